#include "platform/db/Database.h"

#include "platform/db/DateText.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTime>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/db/ServerPath.h"

using namespace Firebird;

namespace {

constexpr unsigned kDialect = 1;
constexpr int kCharsetUtf8 = 4;
constexpr int kCharsetOctets = 1;

// The engine reads its lock folder once, at the first attach: when the one it
// would use cannot be written, a per-user folder takes its place.
void prepareEnvironment() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Every timestamp read becomes a local date and time. Without TZ the C
        // library looks at the zone file again for each conversion; naming
        // that same file keeps the zone and reads it once.
        if (!qEnvironmentVariableIsSet("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime"))) {
            qputenv("TZ", ":/etc/localtime");
            tzset();
        }
        if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
            return;
        // The engine makes its folder itself (with its own permissions) when
        // it is missing; then the folder above it must be writable.
        const QFileInfo info(Database::engineLockFolder());
        const QFileInfo above(info.absolutePath());
        if (info.exists() ? info.isDir() && info.isWritable() : above.isDir() && above.isWritable())
            return;
        QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
        if (cache.isEmpty())
            cache = QDir::homePath() + "/.cache";
        const QString own = cache + "/ravlo/firebird-lock";
        QDir().mkpath(own);
        qputenv("FIREBIRD_LOCK", QFile::encodeName(own));
    });
}

IMaster* master() {
    prepareEnvironment();
    static IMaster* m = fb_get_master_interface();
    return m;
}

IUtil* util() {
    static IUtil* u = master()->getUtilInterface();
    return u;
}

// Owns one status object for one call sequence.
class Status {
public:
    Status() : m_status(master()->getStatus()), m_wrap(m_status) {}
    ~Status() { m_status->dispose(); }
    ThrowStatusWrapper* operator&() { return &m_wrap; }
    ThrowStatusWrapper* get() { return &m_wrap; }

private:
    IStatus* m_status;
    ThrowStatusWrapper m_wrap;
};

DbError toError(const FbException& e, const QString& context = {}) {
    char buf[4096];
    util()->formatStatus(buf, sizeof buf, e.getStatus());
    QString text = QString::fromUtf8(buf).trimmed();
    const intptr_t* v = e.getStatus()->getErrors();
    long code = (v && v[0] == isc_arg_gds) ? static_cast<long>(v[1]) : 0;
    if (!context.isEmpty() && !text.contains(context))
        text = QStringLiteral("%1: %2").arg(context, text);
    return DbError(text, code);
}

ISC_TIMESTAMP toTimestamp(const QDateTime& dt) {
    ISC_TIMESTAMP ts;
    const QDate d = dt.date();
    const QTime t = dt.time();
    ts.timestamp_date = util()->encodeDate(d.year(), d.month(), d.day());
    ts.timestamp_time = util()->encodeTime(t.hour(), t.minute(), t.second(), t.msec() * 10);
    return ts;
}

QDate fromIscDate(ISC_DATE d) {
    unsigned y, m, day;
    util()->decodeDate(d, &y, &m, &day);
    return QDate(y, m, day);
}

QTime fromIscTime(ISC_TIME t) {
    unsigned h, mi, s, frac;
    util()->decodeTime(t, &h, &mi, &s, &frac);
    return QTime(h, mi, s, frac / 10);
}

ColumnType columnType(unsigned type, int subType, int scale) {
    switch (type) {
        case SQL_TEXT:
        case SQL_VARYING:
            return ColumnType::Text;
        case SQL_SHORT:
        case SQL_LONG:
            return scale < 0 ? ColumnType::Float : ColumnType::Integer;
        case SQL_INT64:
            return scale < 0 ? ColumnType::Float : ColumnType::BigInt;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return ColumnType::Float;
        case SQL_TIMESTAMP:
            return ColumnType::DateTime;
        case SQL_TYPE_DATE:
            return ColumnType::Date;
        case SQL_TYPE_TIME:
            return ColumnType::Time;
        case SQL_BLOB:
            return subType == 1 ? ColumnType::Memo : ColumnType::Blob;
        case SQL_BOOLEAN:
            return ColumnType::Boolean;
        default:
            return ColumnType::Unknown;
    }
}

}  // namespace

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database& db) : m_db(db) {}

Transaction::~Transaction() {
    // Work not committed explicitly is not kept.
    if (m_handle) {
        try {
            Status st;
            m_handle->rollback(&st);
        } catch (const FbException&) {
            m_handle->release();
        }
        m_handle = nullptr;
    }
}

void Transaction::start() {
    if (m_handle)
        return;
    if (!m_db.m_att)
        throw DbError(QStringLiteral("The database is not open."));
    static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                        isc_tpb_rec_version, isc_tpb_nowait};
    try {
        Status st;
        m_handle = m_db.m_att->startTransaction(&st, sizeof tpb, tpb);
    } catch (const FbException& e) {
        throw toError(e);
    }
}

ITransaction* Transaction::handle() {
    start();
    return m_handle;
}

void Transaction::commit() {
    if (!m_handle)
        return;
    try {
        Status st;
        m_handle->commit(&st);
        m_handle = nullptr;
    } catch (const FbException& e) {
        throw toError(e);
    }
}

void Transaction::commitRetaining() {
    if (!m_handle)
        return;
    try {
        Status st;
        m_handle->commitRetaining(&st);
    } catch (const FbException& e) {
        throw toError(e);
    }
}

void Transaction::rollback() {
    if (!m_handle)
        return;
    try {
        Status st;
        m_handle->rollback(&st);
        m_handle = nullptr;
    } catch (const FbException& e) {
        throw toError(e);
    }
}

void Transaction::rollbackRetaining() {
    if (!m_handle)
        return;
    try {
        Status st;
        m_handle->rollbackRetaining(&st);
    } catch (const FbException& e) {
        throw toError(e);
    }
}

void Transaction::detach() {
    if (m_handle) {
        m_handle->release();
        m_handle = nullptr;
    }
}

TransactionScope::TransactionScope(Database& db) : m_tr(db) {
    m_tr.start();
}

TransactionScope::~TransactionScope() {
    if (!m_done) {
        try {
            m_tr.rollback();
        } catch (const RavloError&) {
        }
    }
}

void TransactionScope::commit() {
    m_tr.commit();
    m_done = true;
}

// ------------------------------------------------------------------- Database

Database::Database(QObject* parent) : QObject(parent), m_default(std::make_unique<Transaction>(*this)) {
    m_idle.setSingleShot(true);
    m_idle.setInterval(m_idleMs);
    connect(&m_idle, &QTimer::timeout, this, [this] {
        // Work left pending by a window becomes durable even when nobody saves.
        if (m_att && m_default->isActive()) {
            try {
                m_default->commitRetaining();
            } catch (const RavloError&) {
            }
        }
    });
}

Database::~Database() {
    try {
        close();
    } catch (const RavloError&) {
        releaseStatements();
        m_default->detach();
        if (m_att) {
            m_att->release();
            m_att = nullptr;
        }
    }
}

QString Database::engineLockFolder() {
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return qEnvironmentVariable("FIREBIRD_LOCK");
    return QStringLiteral("/tmp/firebird");
}

void Database::open(const QString& path) {
    attach(path, false, 0);
}

void Database::create(const QString& path, int pageSize, bool forcedWrites) {
    if (!isServerPath(path) && QFileInfo::exists(path))
        throw DbError(QStringLiteral("The database file \"%1\" already exists.").arg(path));
    attach(path, true, pageSize, forcedWrites);
}

void Database::attach(const QString& path, bool createNew, int pageSize, bool forcedWrites) {
    if (m_att)
        close();
    if (!createNew && !isServerPath(path) && !QFileInfo::exists(path))
        throw DbError(QStringLiteral("The database file \"%1\" does not exist.").arg(path));
    // The engine takes every name with a colon for a server name and refuses
    // it; the user is told why rather than "unavailable database".
    if (!isServerPath(path) && path.contains(':'))
        throw DbError(QStringLiteral("The database file \"%1\" cannot be opened: the database "
                                     "engine opens no local path that holds a colon. Move the "
                                     "file to a folder without one.")
                          .arg(path));
    IXpbBuilder* dpb = nullptr;
    try {
        Status st;
        dpb = util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
        dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
        if (isServerPath(path) && !m_password.isEmpty())
            dpb->insertString(&st, isc_dpb_password, m_password.toUtf8().constData());
        if (!isServerPath(path)) {
            // A plain path always means the embedded engine, never a server
            // that may happen to run on this machine.
            dpb->insertString(&st, isc_dpb_config, "Providers=Engine12");
        }
        if (createNew) {
            dpb->insertInt(&st, isc_dpb_sql_dialect, kDialect);
            dpb->insertString(&st, isc_dpb_set_db_charset, "UTF8");
            if (pageSize > 0)
                dpb->insertInt(&st, isc_dpb_page_size, pageSize);
            if (!forcedWrites)
                dpb->insertInt(&st, isc_dpb_force_write, 0);
        }
        IProvider* prov = master()->getDispatcher();
        const QByteArray p = QFile::encodeName(path);
        try {
            m_att = createNew ? prov->createDatabase(&st, p.constData(), dpb->getBufferLength(&st),
                                                     dpb->getBuffer(&st))
                              : prov->attachDatabase(&st, p.constData(), dpb->getBufferLength(&st),
                                                     dpb->getBuffer(&st));
        } catch (...) {
            prov->release();
            throw;
        }
        prov->release();
        dpb->dispose();
        dpb = nullptr;
    } catch (const FbException& e) {
        if (dpb)
            dpb->dispose();
        throw toError(e, path);
    }
    m_path = path;
    touch();
    emit opened();
}

void Database::close() {
    if (!m_att)
        return;
    emit aboutToClose();
    m_idle.stop();
    releaseStatements();
    m_default->commit();
    try {
        Status st;
        m_att->detach(&st);
        m_att = nullptr;
    } catch (const FbException& e) {
        m_att->release();
        m_att = nullptr;
        throw toError(e);
    }
}

QByteArray Database::serviceQuery(const QByteArray& items, int answerSize) {
    if (!m_att)
        throw DbError(QStringLiteral("The database is not open."));
    const QString server = serverOfPath(m_path);
    const QByteArray name = server.isEmpty() ? QByteArrayLiteral("service_mgr")
                                             : (server + QStringLiteral(":service_mgr")).toUtf8();
    IXpbBuilder* spb = nullptr;
    IService* svc = nullptr;
    IProvider* prov = nullptr;
    QByteArray answer(answerSize, '\0');
    try {
        Status st;
        spb = util()->getXpbBuilder(&st, IXpbBuilder::SPB_ATTACH, nullptr, 0);
        spb->insertString(&st, isc_spb_user_name, "SYSDBA");
        if (server.isEmpty())
            spb->insertString(&st, isc_spb_config, "Providers=Engine12");
        else if (!m_password.isEmpty())
            spb->insertString(&st, isc_spb_password, m_password.toUtf8().constData());
        prov = master()->getDispatcher();
        svc = prov->attachServiceManager(&st, name.constData(), spb->getBufferLength(&st),
                                         spb->getBuffer(&st));
        svc->query(&st, 0, nullptr, static_cast<unsigned>(items.size()),
                   reinterpret_cast<const unsigned char*>(items.constData()),
                   static_cast<unsigned>(answer.size()),
                   reinterpret_cast<unsigned char*>(answer.data()));
        svc->detach(&st);
        svc = nullptr;
    } catch (const FbException& e) {
        if (svc)
            svc->release();
        if (spb)
            spb->dispose();
        if (prov)
            prov->release();
        throw toError(e);
    }
    spb->dispose();
    prov->release();
    return answer;
}

bool Database::isConnectionAlive() {
    if (!m_att)
        return false;
    try {
        Status st;
        m_att->ping(&st);
        return true;
    } catch (const FbException&) {
        return false;
    }
}

namespace {
// A shutdown asked for by a signal is refused; every other one goes on.
int refuseSignalShutdown(const int reason, const int, void*) {
    return reason == fb_shutrsn_signal ? 1 : 0;
}
}  // namespace

void Database::keepAttachmentsOnSignals() {
    static std::once_flag once;
    std::call_once(once, [] {
        master();  // the library reads its environment first
        ISC_STATUS_ARRAY status = {};
        fb_shutdown_callback(status, refuseSignalShutdown, fb_shut_confirmation, nullptr);
    });
}

void Database::releaseStatements() {
    qDeleteAll(m_cache);
    m_cache.clear();
    const auto live = m_live;
    for (Statement* s : live)
        s->release();
}

void Database::setIdleCommitInterval(int ms) {
    m_idleMs = ms;
    if (ms <= 0) {
        m_idle.stop();
        return;
    }
    m_idle.setInterval(ms);
}

void Database::touch() {
    if (m_idleMs > 0)
        m_idle.start();
}

Statement& Database::cached(const QString& sql) {
    auto it = m_cache.find(sql);
    if (it != m_cache.end())
        return **it;
    if (m_cache.size() >= 64) {
        qDeleteAll(m_cache);
        m_cache.clear();
    }
    auto* s = new Statement(*this, sql);
    m_cache.insert(sql, s);
    return *s;
}

void Database::inSavepoint(const QString& name, const std::function<void()>& work) {
    executeRaw(QStringLiteral("SAVEPOINT ") + name);
    try {
        work();
    } catch (...) {
        try {
            executeRaw(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
        } catch (...) {
            // The first failure is the one to report.
        }
        throw;
    }
    executeRaw(QStringLiteral("RELEASE SAVEPOINT ") + name);
}

qint64 Database::execute(const QString& sql, const Params& params, Transaction* tr) {
    Statement& s = cached(sql);
    s.setTransaction(tr);
    s.clearBindings();
    s.bind(params);
    s.execute();
    const qint64 n = s.rowsAffected();
    s.closeCursor();
    return n;
}

qint64 Database::executeRaw(const QString& sql, Transaction* tr) {
    Statement s(*this, sql, tr, Statement::Parsing::Raw);
    s.execute();
    return s.rowsAffected();
}

QVariant Database::value(const QString& sql, const Params& params, Transaction* tr) {
    Statement& s = cached(sql);
    s.setTransaction(tr);
    s.clearBindings();
    s.bind(params);
    s.execute();
    QVariant v;
    if (s.next() && s.columnCount() > 0)
        v = s.value(0);
    s.closeCursor();
    return v;
}

bool Database::exists(const QString& sql, const Params& params, Transaction* tr) {
    Statement& s = cached(sql);
    s.setTransaction(tr);
    s.clearBindings();
    s.bind(params);
    s.execute();
    const bool any = s.next();
    s.closeCursor();
    return any;
}

QList<QVariantList> Database::rows(const QString& sql, const Params& params, Transaction* tr) {
    Statement& s = cached(sql);
    s.setTransaction(tr);
    s.clearBindings();
    s.bind(params);
    s.execute();
    QList<QVariantList> out;
    while (s.next())
        out.append(s.row());
    s.closeCursor();
    return out;
}

QStringList Database::strings(const QString& sql, const Params& params, Transaction* tr) {
    QStringList out;
    for (const QVariantList& r : rows(sql, params, tr)) out.append(r.value(0).toString());
    return out;
}

QStringList Database::tableNames() {
    QStringList out;
    for (const auto& r : rows(QStringLiteral(
             "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
             "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY RDB$RELATION_NAME")))
        out.append(r.value(0).toString());
    return out;
}

bool Database::tableExists(const QString& table) {
    return exists(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :T"),
                  {{"T", table.trimmed().toUpper()}});
}

QStringList Database::columnNames(const QString& table) {
    QStringList out;
    for (const auto& r : rows(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                             "WHERE RDB$RELATION_NAME = :T ORDER BY RDB$FIELD_POSITION"),
                              {{"T", table.trimmed().toUpper()}}))
        out.append(r.value(0).toString());
    return out;
}

bool Database::columnExists(const QString& table, const QString& column) {
    return exists(QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS "
                                 "WHERE RDB$RELATION_NAME = :T AND RDB$FIELD_NAME = :C"),
                  {{"T", table.trimmed().toUpper()}, {"C", column.trimmed().toUpper()}});
}

QStringList Database::primaryKey(const QString& table) {
    QStringList out;
    for (const auto& r : rows(QStringLiteral(
             "SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
             "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
             "WHERE C.RDB$RELATION_NAME = :T AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
             "ORDER BY S.RDB$FIELD_POSITION"),
                              {{"T", table.trimmed().toUpper()}}))
        out.append(r.value(0).toString());
    return out;
}

QString Database::checkedTable(const QString& table) {
    if (!tableExists(table))
        throw DbError(QStringLiteral("Table \"%1\" does not exist.").arg(table));
    return table.trimmed().toUpper();
}

QString Database::checkedColumn(const QString& table, const QString& column) {
    if (!columnExists(table, column))
        throw DbError(QStringLiteral("Column \"%1\" does not exist in table \"%2\".").arg(column, table));
    return column.trimmed().toUpper();
}

// ------------------------------------------------------------------ Statement

struct Statement::Impl {
    IStatement* stmt = nullptr;
    IResultSet* cursor = nullptr;
    IMessageMetadata* inMeta = nullptr;   // as described by the engine
    IMessageMetadata* outMeta = nullptr;
    std::vector<unsigned char> outBuf;
    // Per output column, taken from outMeta once: where its value and null
    // flag sit and whether it holds octets. Each call into the engine costs
    // more than decoding a value.
    std::vector<unsigned> outOffset, outNullOffset;
    std::vector<char> outOctets;
    unsigned type = 0;
    // The type the engine describes for each parameter (without the null bit).
    std::vector<unsigned> described;
    // The input message of the last execute and the shape it was built for
    // (type, length and character set of each parameter): rows of one
    // statement mostly share it, and building one costs more than the insert.
    IMessageMetadata* inMessage = nullptr;
    std::vector<unsigned> inShape;
    std::vector<unsigned char> inBuf;
    // Of inMessage, per parameter: data offset, null offset and type.
    std::vector<unsigned> inOffset, inNullOffset, inType;
    // Reused by every execute: the shape of this row's values, and the text
    // of each text value.
    std::vector<unsigned> rowShape;
    std::vector<QByteArray> texts;
    unsigned inCount = 0;

    void freeCursor() {
        if (cursor) {
            try {
                Status st;
                cursor->close(&st);
            } catch (const FbException&) {
                cursor->release();
            }
            cursor = nullptr;
        }
    }
    void freeAll() {
        freeCursor();
        if (inMeta)
            inMeta->release();
        if (outMeta)
            outMeta->release();
        if (inMessage)
            inMessage->release();
        inMeta = outMeta = inMessage = nullptr;
        inShape.clear();
        if (stmt) {
            try {
                Status st;
                stmt->free(&st);
            } catch (const FbException&) {
                stmt->release();
            }
            stmt = nullptr;
        }
    }
};

QString Statement::parseParams(const QString& sql, QList<QString>* positional) {
    QString out;
    out.reserve(sql.size());
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"') {
            // Quoted text: copied unchanged, doubled quotes included.
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            int j = sql.indexOf('\n', i);
            if (j < 0)
                j = n;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            int j = sql.indexOf("*/", i + 2);
            j = j < 0 ? n : j + 2;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == ':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == '_')) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == '_' || sql[j] == '$'))
                ++j;
            if (positional)
                positional->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += '?';
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

Statement::Statement(Database& db, const QString& sql, Transaction* tr, Parsing parsing)
    : m_db(&db), m_tr(tr), m_sql(sql), d(std::make_unique<Impl>()) {
    if (!db.m_att)
        throw DbError(QStringLiteral("The database is not open."));
    const QString text = parsing == Parsing::Raw ? sql : parseParams(sql, &m_positional);
    for (const QString& p : m_positional) {
        qsizetype at = m_paramNames.indexOf(p);
        if (at < 0) {
            at = m_paramNames.size();
            m_paramNames.append(p);
        }
        m_slotOf.append(int(at));
    }
    m_bound.resize(m_paramNames.size());
    Transaction& t = m_tr ? *m_tr : db.defaultTransaction();
    try {
        Status st;
        const QByteArray utf = text.toUtf8();
        d->stmt = db.m_att->prepare(&st, t.handle(), utf.size(), utf.constData(), kDialect,
                                    IStatement::PREPARE_PREFETCH_METADATA);
        d->type = d->stmt->getType(&st);
        d->inMeta = d->stmt->getInputMetadata(&st);
        d->inCount = d->inMeta->getCount(&st);
        d->described.resize(d->inCount);
        for (unsigned i = 0; i < d->inCount; ++i) d->described[i] = d->inMeta->getType(&st, i) & ~1u;
        d->outMeta = d->stmt->getOutputMetadata(&st);
        const unsigned count = d->outMeta->getCount(&st);
        d->outBuf.resize(d->outMeta->getMessageLength(&st));
        for (unsigned i = 0; i < count; ++i) {
            ColumnInfo c;
            c.name = QString::fromUtf8(d->outMeta->getAlias(&st, i));
            c.field = QString::fromUtf8(d->outMeta->getField(&st, i));
            c.relation = QString::fromUtf8(d->outMeta->getRelation(&st, i));
            c.sqlType = d->outMeta->getType(&st, i) & ~1u;
            c.subType = d->outMeta->getSubType(&st, i);
            c.length = d->outMeta->getLength(&st, i);
            c.scale = d->outMeta->getScale(&st, i);
            c.nullable = d->outMeta->isNullable(&st, i);
            c.type = columnType(c.sqlType, c.subType, c.scale);
            const unsigned cs = d->outMeta->getCharSet(&st, i);
            c.charLength = (c.type == ColumnType::Text && cs == kCharsetUtf8) ? c.length / 4 : c.length;
            m_columns.append(c);
            d->outOffset.push_back(d->outMeta->getOffset(&st, i));
            d->outNullOffset.push_back(d->outMeta->getNullOffset(&st, i));
            d->outOctets.push_back(cs == unsigned(kCharsetOctets));
        }
    } catch (const FbException& e) {
        d->freeAll();
        throw toError(e);
    }
    m_isSelect = d->type == isc_info_sql_stmt_select || d->type == isc_info_sql_stmt_select_for_upd;
    m_isDdl = d->type == isc_info_sql_stmt_ddl;
    db.m_live.insert(this);
}

Statement::~Statement() {
    release();
}

void Statement::release() {
    if (d)
        d->freeAll();
    if (m_db) {
        m_db->m_live.remove(this);
        m_db = nullptr;
    }
}

int Statement::paramIndex(QStringView name) const {
    // Parameter names are upper-cased when parsed; the caller's may be in any case.
    for (int i = 0; i < m_paramNames.size(); ++i)
        if (QStringView(m_paramNames[i]).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    // Full upper-casing can change the length ("ß" becomes "SS"), which a
    // case-insensitive comparison does not follow.
    for (const QChar c : name)
        if (c.unicode() >= 0x80)
            return int(m_paramNames.indexOf(name.toString().toUpper()));
    return -1;
}

bool Statement::hasParam(const QString& name) const {
    return paramIndex(name) >= 0;
}

void Statement::bind(const QString& name, const QVariant& value) {
    const int at = paramIndex(name);
    if (at >= 0)
        m_bound[at] = value;
}

void Statement::bind(const Params& params) {
    for (auto it = params.begin(); it != params.end(); ++it) bind(it.key(), it.value());
}

void Statement::clearBindings() {
    for (QVariant& v : m_bound) v = QVariant();
}

namespace {

// Writes one blob and returns its id.
ISC_QUAD writeBlob(IAttachment* att, ITransaction* tr, const QByteArray& data) {
    Status st;
    ISC_QUAD id;
    IBlob* blob = att->createBlob(&st, tr, &id, 0, nullptr);
    try {
        constexpr int kSegment = 32 * 1024 - 1;
        for (qsizetype off = 0; off < data.size(); off += kSegment) {
            const unsigned len = static_cast<unsigned>(std::min<qsizetype>(kSegment, data.size() - off));
            blob->putSegment(&st, len, data.constData() + off);
        }
        blob->close(&st);
    } catch (...) {
        blob->release();
        throw;
    }
    return id;
}

QByteArray readBlob(IAttachment* att, ITransaction* tr, ISC_QUAD id) {
    Status st;
    IBlob* blob = att->openBlob(&st, tr, &id, 0, nullptr);
    QByteArray out;
    try {
        char buf[32 * 1024];
        for (;;) {
            unsigned got = 0;
            const int rc = blob->getSegment(&st, sizeof buf, buf, &got);
            if (rc == IStatus::RESULT_NO_DATA)
                break;
            out.append(buf, got);
        }
        blob->close(&st);
    } catch (...) {
        blob->release();
        throw;
    }
    return out;
}

}  // namespace

void Statement::execute() {
    if (!m_db || !d->stmt)
        throw DbError(QStringLiteral("The statement is no longer prepared: the database was closed."));
    d->freeCursor();
    m_row.clear();
    m_affected = 0;
    Transaction& t = m_tr ? *m_tr : m_db->defaultTransaction();
    IAttachment* att = m_db->m_att;
    m_db->touch();
    try {
        Status st;
        ITransaction* tra = t.handle();
        const unsigned count = d->inCount;
        static const QVariant kNull;
        // The value of each '?'; one without a name (raw SQL) is null.
        const auto valueAt = [&](unsigned i) -> const QVariant& {
            return i < unsigned(m_slotOf.size()) ? m_bound[m_slotOf[int(i)]] : kNull;
        };
        // The message is built to fit each value: its natural type, and the
        // engine converts to the column's type (as it would for a literal).
        // Text lengths are rounded up so that the next rows can reuse it: the
        // message of the row before serves as long as each value fits its
        // slot (a null fits any), since building one costs more than the insert.
        std::vector<unsigned>& shape = d->rowShape;
        shape.clear();
        shape.reserve(count * 3);
        std::vector<QByteArray>& texts = d->texts;
        texts.resize(count);
        const bool haveMessage = d->inMessage && d->inShape.size() == std::size_t(count) * 3;
        bool fits = haveMessage;
        for (unsigned i = 0; i < count; ++i) {
            const QVariant& v = valueAt(i);
            if (d->described[i] == SQL_BLOB) {
                shape.insert(shape.end(), {SQL_BLOB, 0, 0});
                continue;
            }
            unsigned type = SQL_VARYING;
            unsigned length = 1;
            switch (v.typeId()) {
                case QMetaType::Int:
                case QMetaType::Short:
                case QMetaType::UShort:
                case QMetaType::UInt:
                case QMetaType::Long:
                case QMetaType::LongLong:
                case QMetaType::ULong:
                case QMetaType::ULongLong:
                    type = SQL_INT64;
                    length = sizeof(ISC_INT64);
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    type = SQL_DOUBLE;
                    length = sizeof(double);
                    break;
                case QMetaType::QDateTime:
                case QMetaType::QDate:
                    type = SQL_TIMESTAMP;
                    length = sizeof(ISC_TIMESTAMP);
                    break;
                case QMetaType::QTime:
                    type = SQL_TYPE_TIME;
                    length = sizeof(ISC_TIME);
                    break;
                case QMetaType::Bool:
                    type = SQL_SHORT;
                    length = sizeof(short);
                    break;
                case QMetaType::QByteArray:
                    texts[i] = v.toByteArray();
                    length = std::max<unsigned>(1, texts[i].size());
                    break;
                default:
                    texts[i] = v.isNull() ? QByteArray() : v.toString().toUtf8();
                    length = std::max<unsigned>(1, texts[i].size());
                    break;
            }
            unsigned charSet = 0;
            if (type == SQL_VARYING) {
                charSet = v.typeId() == QMetaType::QByteArray ? kCharsetOctets : kCharsetUtf8;
                constexpr unsigned kMaxVarying = 32765;
                unsigned rounded = 32;
                while (rounded < length)
                    rounded *= 2;
                length = std::max(length, std::min(rounded, kMaxVarying));
            }
            if (fits && !v.isNull()) {
                const unsigned* slot = d->inShape.data() + std::size_t(i) * 3;
                fits = slot[0] == type && slot[2] == charSet &&
                       (type == SQL_VARYING ? slot[1] >= length : slot[1] == length);
            }
            shape.insert(shape.end(), {type, length, charSet});
        }
        if (count && !fits) {
            // A null keeps the type its slot had, so that the rows after it
            // can use the message too.
            if (haveMessage)
                for (unsigned i = 0; i < count; ++i)
                    if (d->described[i] != SQL_BLOB && valueAt(i).isNull() &&
                        d->inShape[std::size_t(i) * 3] != SQL_VARYING)
                        std::copy_n(d->inShape.data() + std::size_t(i) * 3, 3,
                                    shape.data() + std::size_t(i) * 3);
            IMetadataBuilder* builder = d->inMeta->getBuilder(&st);
            try {
                for (unsigned i = 0; i < count; ++i) {
                    const unsigned type = shape[i * 3];
                    builder->setType(&st, i, type + 1);
                    if (type == SQL_BLOB)
                        continue;
                    builder->setSubType(&st, i, 0);
                    builder->setScale(&st, i, 0);
                    builder->setLength(&st, i, shape[i * 3 + 1]);
                    if (type == SQL_VARYING)
                        builder->setCharSet(&st, i, shape[i * 3 + 2]);
                }
                IMessageMetadata* built = builder->getMetadata(&st);
                builder->release();
                if (d->inMessage)
                    d->inMessage->release();
                d->inMessage = built;
                d->inShape = shape;
                d->inOffset.resize(count);
                d->inNullOffset.resize(count);
                d->inType.resize(count);
                for (unsigned i = 0; i < count; ++i) {
                    d->inOffset[i] = built->getOffset(&st, i);
                    d->inNullOffset[i] = built->getNullOffset(&st, i);
                    d->inType[i] = built->getType(&st, i) & ~1u;
                }
                d->inBuf.resize(built->getMessageLength(&st));
            } catch (...) {
                builder->release();
                throw;
            }
        }
        IMessageMetadata* meta = count ? d->inMessage : nullptr;
        std::vector<unsigned char>& inBuf = d->inBuf;
        {
            for (unsigned i = 0; i < count; ++i) {
                const QVariant& v = valueAt(i);
                unsigned char* p = inBuf.data() + d->inOffset[i];
                short* null = reinterpret_cast<short*>(inBuf.data() + d->inNullOffset[i]);
                *null = v.isNull() ? -1 : 0;
                if (v.isNull())
                    continue;
                switch (d->inType[i]) {
                    case SQL_INT64: {
                        bool ok = false;
                        const qlonglong n = v.toLongLong(&ok);
                        *reinterpret_cast<ISC_INT64*>(p) = n;
                        break;
                    }
                    case SQL_DOUBLE:
                        *reinterpret_cast<double*>(p) = v.toDouble();
                        break;
                    case SQL_TIMESTAMP: {
                        const QDateTime dt = v.typeId() == QMetaType::QDate
                                                 ? QDateTime(v.toDate(), QTime(0, 0))
                                                 : v.toDateTime();
                        *reinterpret_cast<ISC_TIMESTAMP*>(p) = toTimestamp(dt);
                        break;
                    }
                    case SQL_TYPE_TIME: {
                        const QTime t0 = v.toTime();
                        *reinterpret_cast<ISC_TIME*>(p) =
                            util()->encodeTime(t0.hour(), t0.minute(), t0.second(), t0.msec() * 10);
                        break;
                    }
                    case SQL_SHORT:
                        *reinterpret_cast<short*>(p) = v.toBool() ? 1 : 0;
                        break;
                    case SQL_BLOB: {
                        const QByteArray data = v.typeId() == QMetaType::QByteArray
                                                    ? v.toByteArray()
                                                    : v.toString().toUtf8();
                        *reinterpret_cast<ISC_QUAD*>(p) = writeBlob(att, tra, data);
                        break;
                    }
                    default: {
                        const QByteArray& b = texts[i];
                        *reinterpret_cast<unsigned short*>(p) = static_cast<unsigned short>(b.size());
                        std::memcpy(p + 2, b.constData(), b.size());
                        break;
                    }
                }
            }
            if (m_isSelect) {
                d->cursor = d->stmt->openCursor(&st, tra, meta, meta ? inBuf.data() : nullptr,
                                                d->outMeta, 0);
            } else {
                d->stmt->execute(&st, tra, meta, meta ? inBuf.data() : nullptr, d->outMeta,
                                 d->outBuf.empty() ? nullptr : d->outBuf.data());
                m_affected = static_cast<qint64>(d->stmt->getAffectedRecords(&st));
            }
        }
    } catch (const FbException& e) {
        throw toError(e);
    }
    // EXECUTE PROCEDURE and INSERT ... RETURNING give their one row at once.
    if (!m_isSelect && !m_columns.isEmpty())
        decodeRow();
}

bool Statement::next() {
    // The row's list stays until the next row is decoded into it.
    if (!d->cursor) {
        m_row.clear();
        return false;
    }
    try {
        Status st;
        const int rc = d->cursor->fetchNext(&st, d->outBuf.data());
        if (rc != IStatus::RESULT_OK) {
            m_row.clear();
            d->freeCursor();
            return false;
        }
    } catch (const FbException& e) {
        m_row.clear();
        d->freeCursor();
        throw toError(e);
    }
    decodeRow();
    return true;
}

void Statement::decodeRow() {
    // The values go into the slots of the last row where nobody else holds
    // that row: a value of the same type as before is assigned in place.
    const int count = int(m_columns.size());
    if (m_row.size() != count || !m_row.isDetached()) {
        m_row = QVariantList();
        m_row.resize(count);
    }
    QVariant* out = m_row.data();
    Transaction& t = m_tr ? *m_tr : m_db->defaultTransaction();
    try {
        const unsigned char* base = d->outBuf.data();
        for (int c = 0; c < m_columns.size(); ++c) {
            const ColumnInfo& col = m_columns[c];
            if (*reinterpret_cast<const short*>(base + d->outNullOffset[c])) {
                if (out[c].isValid())
                    out[c].clear();
                continue;
            }
            const unsigned char* p = base + d->outOffset[c];
            const double scale = col.scale < 0 ? std::pow(10.0, -col.scale) : 1.0;
            const bool octets = d->outOctets[c];
            switch (col.sqlType) {
                case SQL_TEXT: {
                    const char* s = reinterpret_cast<const char*>(p);
                    int len = col.length;
                    if (octets) {
                        out[c].setValue(QByteArray(s, len));
                        break;
                    }
                    // CHAR pads with blanks; the padding is not part of the value.
                    while (len > 0 && s[len - 1] == ' ')
                        --len;
                    out[c].setValue(QString::fromUtf8(s, len));
                    break;
                }
                case SQL_VARYING: {
                    const unsigned short len = *reinterpret_cast<const unsigned short*>(p);
                    const char* s = reinterpret_cast<const char*>(p + 2);
                    if (octets)
                        out[c].setValue(QByteArray(s, len));
                    else
                        out[c].setValue(QString::fromUtf8(s, len));
                    break;
                }
                case SQL_SHORT: {
                    const short v = *reinterpret_cast<const short*>(p);
                    out[c] = col.scale < 0 ? QVariant(v / scale) : QVariant(int(v));
                    break;
                }
                case SQL_LONG: {
                    const ISC_LONG v = *reinterpret_cast<const ISC_LONG*>(p);
                    out[c] = col.scale < 0 ? QVariant(v / scale) : QVariant(int(v));
                    break;
                }
                case SQL_INT64: {
                    const ISC_INT64 v = *reinterpret_cast<const ISC_INT64*>(p);
                    out[c] = col.scale < 0 ? QVariant(double(v) / scale) : QVariant(qlonglong(v));
                    break;
                }
                case SQL_FLOAT:
                    out[c].setValue(double(*reinterpret_cast<const float*>(p)));
                    break;
                case SQL_DOUBLE:
                case SQL_D_FLOAT:
                    out[c].setValue(*reinterpret_cast<const double*>(p));
                    break;
                case SQL_TIMESTAMP: {
                    const ISC_TIMESTAMP* ts = reinterpret_cast<const ISC_TIMESTAMP*>(p);
                    out[c].setValue(wallClockDateTime(fromIscDate(ts->timestamp_date), fromIscTime(ts->timestamp_time)));
                    break;
                }
                case SQL_TYPE_DATE:
                    out[c].setValue(fromIscDate(*reinterpret_cast<const ISC_DATE*>(p)));
                    break;
                case SQL_TYPE_TIME:
                    out[c].setValue(fromIscTime(*reinterpret_cast<const ISC_TIME*>(p)));
                    break;
                case SQL_BOOLEAN:
                    out[c].setValue(bool(*reinterpret_cast<const unsigned char*>(p)));
                    break;
                case SQL_BLOB: {
                    const QByteArray data =
                        readBlob(m_db->m_att, t.handle(), *reinterpret_cast<const ISC_QUAD*>(p));
                    if (col.subType == 1)
                        out[c].setValue(QString::fromUtf8(data));
                    else
                        out[c].setValue(data);
                    break;
                }
                default:
                    out[c].clear();
                    break;
            }
        }
    } catch (const FbException& e) {
        m_row.clear();
        throw toError(e);
    }
}

void Statement::closeCursor() {
    if (d)
        d->freeCursor();
}

int Statement::columnIndex(const QString& name) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Statement::value(int column) const {
    return m_row.value(column);
}

QVariant Statement::value(const QString& column) const {
    return m_row.value(columnIndex(column));
}
