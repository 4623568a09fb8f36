#include "platform/db/Database.h"

#include "platform/db/BulkWrites.h"
#include "platform/db/DateText.h"
#include "platform/db/RawCursor.h"
#include "platform/db/RowStore.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QThread>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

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
        if (!qEnvironmentVariableIsSet("TZ") &&
            QFileInfo::exists(QStringLiteral("/etc/localtime"))) {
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

// Writes what the system holds of a file to the disk.
void syncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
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
    DbError error(text, code);
    // The engine says anywhere in its answer that it invalidated the
    // transaction (a savepoint it could not back out).
    for (const intptr_t* a = v; a && *a != isc_arg_end; a += *a == isc_arg_cstring ? 3 : 2)
        if (a[0] == isc_arg_gds && (a[1] == isc_savepoint_backout_err || a[1] == isc_trans_invalid))
            error.setInvalidatesTransaction();
    return error;
}

ISC_TIMESTAMP toTimestamp(const QDateTime& dt) {
    ISC_TIMESTAMP ts;
    const QDate d = dt.date();
    const QTime t = dt.time();
    // The engine counts days from 17 November 1858 (Julian day 2,400,001) and
    // time in tenths of milliseconds, in the Gregorian calendar as QDate does
    // also before 1582: counted straight, a date costs no split into year,
    // month and day (each of them a calendar computation) and no call into
    // the client library. Dates outside the engine's years 1 to 9999, and
    // invalid ones, go through its own encoding as before.
    constexpr qint64 kDayZero = 2400001;
    constexpr qint64 kFirstDay = 1721426;  // 1 January 1
    constexpr qint64 kLastDay = 5373484;   // 31 December 9999
    const qint64 jd = d.toJulianDay();
    ts.timestamp_date = d.isValid() && jd >= kFirstDay && jd <= kLastDay
                            ? ISC_DATE(jd - kDayZero)
                            : util()->encodeDate(d.year(), d.month(), d.day());
    ts.timestamp_time = t.isValid()
                            ? ISC_TIME(t.msecsSinceStartOfDay()) * 10
                            : util()->encodeTime(t.hour(), t.minute(), t.second(), t.msec() * 10);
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

// Column i of an output message as the engine describes it.
ColumnInfo describedColumn(IMessageMetadata* meta, ThrowStatusWrapper* st, unsigned i,
                           unsigned* charSet) {
    ColumnInfo c;
    c.name = QString::fromUtf8(meta->getAlias(st, i));
    c.field = QString::fromUtf8(meta->getField(st, i));
    c.relation = QString::fromUtf8(meta->getRelation(st, i));
    c.sqlType = meta->getType(st, i) & ~1u;
    c.subType = meta->getSubType(st, i);
    c.length = meta->getLength(st, i);
    c.scale = meta->getScale(st, i);
    c.nullable = meta->isNullable(st, i);
    c.type = columnType(c.sqlType, c.subType, c.scale);
    *charSet = meta->getCharSet(st, i);
    c.charLength =
        (c.type == ColumnType::Text && *charSet == kCharsetUtf8) ? c.length / 4 : c.length;
    return c;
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

namespace {
// Why a statement cannot run without an attachment: after a lost connection
// that could not be attached again, the loss itself (with the engine's code
// for it, so that the next step attaches again), never a database "not open".
DbError notAttached(const Database& db) {
    if (db.isLost())
        return DbError(QStringLiteral("The connection to the database was lost."),
                       isc_network_error);
    return DbError(QStringLiteral("The database is not open."));
}
}  // namespace

void Transaction::start() {
    if (m_handle)
        return;
    if (!m_db.m_att)
        throw notAttached(m_db);
    static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                        isc_tpb_rec_version, isc_tpb_nowait};
    try {
        Status st;
        m_handle = m_db.m_att->startTransaction(&st, sizeof tpb, tpb);
    } catch (const FbException& e) {
        throw toError(e);
    }
    m_db.noteTransaction(m_handle);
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
    ended();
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
    ended();
    // Going on after a commit-retaining is a transaction of a new number.
    m_db.noteTransaction(m_handle);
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
    ended();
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
    ended();
    m_db.noteTransaction(m_handle);
}

void Transaction::ended() {
    // A definition changed by this transaction is final now (or undone).
    if (m_db.m_definitionsChanging) {
        m_db.m_definitionsChanging = false;
        m_db.forgetDefinitions();
    }
    if (this == m_db.m_default.get()) {
        m_db.m_dirty = false;
        m_db.m_work.clear();
        m_db.m_otherWrites = false;
        emit m_db.workEnded();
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

Database::Database(QObject* parent)
    : QObject(parent), m_default(std::make_unique<Transaction>(*this)) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(0);
    connect(&m_settle, &QTimer::timeout, this, &Database::settle);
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
    attach(path, true, pageSize, forcedWrites ? -1 : 0);
}

void Database::attach(const QString& path, bool createNew, int pageSize, int forcedWrites) {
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
    const bool leftOff = !createNew && forcedWrites < 0 && !isServerPath(path) &&
                         QFileInfo::exists(BulkWritesMarker(path)) && !BulkWritesRunning(path);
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
        // Forced writes left off by bulk work of a process that was killed
        // come on again before anything else reads or writes the file.
        if (leftOff)
            forcedWrites = 1;
        if (forcedWrites >= 0)
            dpb->insertInt(&st, isc_dpb_force_write, forcedWrites);
        if (createNew) {
            dpb->insertInt(&st, isc_dpb_sql_dialect, kDialect);
            dpb->insertString(&st, isc_dpb_set_db_charset, "UTF8");
            if (pageSize > 0)
                dpb->insertInt(&st, isc_dpb_page_size, pageSize);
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
    if (leftOff) {
        syncFile(path);
        QFile::remove(BulkWritesMarker(path));
    }
    m_path = path;
    m_lost = false;
    emit opened();
}

void Database::openWithForcedWrites(const QString& path, bool on) {
    attach(path, false, 0, on ? 1 : 0);
    if (on)
        syncFile(path);
}

void Database::reopenWithForcedWrites(bool on) {
    const QString path = m_path;
    // The last attachment gone, the engine has written every page it held
    // and closed the file: nothing else writes it while it changes them.
    close();
    openWithForcedWrites(path, on);
}

bool ForcedWrites(Database& db) {
    IAttachment* att = db.attachment();
    if (!att)
        throw DbError(QStringLiteral("The database is not open."));
    if (isServerPath(db.path()))
        return true;
    try {
        Status st;
        const unsigned char item = isc_info_forced_writes;
        unsigned char answer[32] = {};
        att->getInfo(&st, 1, &item, sizeof answer, answer);
        if (answer[0] != isc_info_forced_writes)
            return true;
        const int length = answer[1] | (answer[2] << 8);
        int value = 0;
        for (int i = 0; i < length && i < 4; ++i) value |= answer[3 + i] << (8 * i);
        return value != 0;
    } catch (const FbException& e) {
        throw toError(e);
    }
}

void Database::close() {
    if (!m_att)
        return;
    emit aboutToClose();
    m_settle.stop();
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

namespace {

// The services manager of the embedded engine for an empty server, else of
// the server, with the connection's own credentials. Its provider is released
// with it (ServiceManager's destructor).
class ServiceManager {
public:
    ServiceManager(const QString& server, const QString& password) {
        const QByteArray name = server.isEmpty()
                                    ? QByteArrayLiteral("service_mgr")
                                    : (server + QStringLiteral(":service_mgr")).toUtf8();
        IXpbBuilder* spb = nullptr;
        try {
            Status st;
            spb = util()->getXpbBuilder(&st, IXpbBuilder::SPB_ATTACH, nullptr, 0);
            spb->insertString(&st, isc_spb_user_name, "SYSDBA");
            if (server.isEmpty())
                spb->insertString(&st, isc_spb_config, "Providers=Engine12");
            else if (!password.isEmpty())
                spb->insertString(&st, isc_spb_password, password.toUtf8().constData());
            m_prov = master()->getDispatcher();
            m_svc = m_prov->attachServiceManager(&st, name.constData(), spb->getBufferLength(&st),
                                                 spb->getBuffer(&st));
        } catch (const FbException& e) {
            if (spb)
                spb->dispose();
            if (m_prov)
                m_prov->release();
            throw toError(e);
        }
        spb->dispose();
    }
    ~ServiceManager() {
        if (m_svc) {
            try {
                Status st;
                m_svc->detach(&st);
            } catch (const FbException&) {
                m_svc->release();
            }
        }
        m_prov->release();
    }
    ServiceManager(const ServiceManager&) = delete;
    ServiceManager& operator=(const ServiceManager&) = delete;

    QByteArray query(const QByteArray& items, int answerSize) {
        QByteArray answer(answerSize, '\0');
        try {
            Status st;
            m_svc->query(&st, 0, nullptr, static_cast<unsigned>(items.size()),
                         reinterpret_cast<const unsigned char*>(items.constData()),
                         static_cast<unsigned>(answer.size()),
                         reinterpret_cast<unsigned char*>(answer.data()));
        } catch (const FbException& e) {
            throw toError(e);
        }
        return answer;
    }

    // Starts the action the builder holds and waits until it has ended,
    // reading what it writes (nothing but its failure, without a verbose
    // option). The engine reports a failure through the query that meets it.
    void run(IXpbBuilder* action) {
        try {
            Status st;
            m_svc->start(&st, action->getBufferLength(&st), action->getBuffer(&st));
        } catch (const FbException& e) {
            throw toError(e);
        }
        const unsigned char item = isc_info_svc_line;
        for (;;) {
            const QByteArray answer =
                query(QByteArray(reinterpret_cast<const char*>(&item), 1), 4096);
            const auto* a = reinterpret_cast<const unsigned char*>(answer.constData());
            if (a[0] != isc_info_svc_line)
                return;
            const int length = a[1] | (a[2] << 8);
            if (length == 0)
                return;
        }
    }

private:
    IProvider* m_prov = nullptr;
    IService* m_svc = nullptr;
};

// A builder of one service action, disposed with it.
class ServiceAction {
public:
    explicit ServiceAction(unsigned char action) {
        try {
            Status st;
            m_spb = util()->getXpbBuilder(&st, IXpbBuilder::SPB_START, nullptr, 0);
            m_spb->insertTag(&st, action);
        } catch (const FbException& e) {
            throw toError(e);
        }
    }
    ~ServiceAction() { m_spb->dispose(); }
    ServiceAction(const ServiceAction&) = delete;
    ServiceAction& operator=(const ServiceAction&) = delete;

    ServiceAction& text(unsigned char tag, const QString& value) {
        try {
            Status st;
            m_spb->insertString(&st, tag, value.toUtf8().constData());
        } catch (const FbException& e) {
            throw toError(e);
        }
        return *this;
    }
    ServiceAction& options(int value) {
        try {
            Status st;
            m_spb->insertInt(&st, isc_spb_options, value);
        } catch (const FbException& e) {
            throw toError(e);
        }
        return *this;
    }
    IXpbBuilder* get() { return m_spb; }

private:
    IXpbBuilder* m_spb = nullptr;
};

}  // namespace

QByteArray Database::serviceQuery(const QByteArray& items, int answerSize) {
    if (!m_att)
        throw DbError(QStringLiteral("The database is not open."));
    ServiceManager manager(serverOfPath(m_path), m_password);
    return manager.query(items, answerSize);
}

void Database::copyInto(const QString& target, const QStringList& withoutRowsOf,
                        const QString& work, bool indexesInactive) {
    if (!m_att || isServerPath(m_path) || isServerPath(target))
        throw DbError(QStringLiteral("Only a local database file is copied."));
    if (QFileInfo::exists(target))
        throw DbError(QStringLiteral("The file \"%1\" exists already.").arg(target));
    const auto removeWork = qScopeGuard([&] { QFile::remove(work); });
    QFile::remove(work);
    try {
        ServiceManager manager{QString(), QString()};
        {
            ServiceAction backup(isc_action_svc_backup);
            backup.text(isc_spb_dbname, m_path).text(isc_spb_bkp_file, work);
            // The engine reads the names as a pattern of SIMILAR TO; the
            // caller checks that it names no other table (plain names only).
            if (!withoutRowsOf.isEmpty())
                backup.text(isc_spb_bkp_skip_data,
                            QStringLiteral("(") + withoutRowsOf.join('|') + QStringLiteral(")"));
            // What the copy leaves behind is no reason to clean this file now.
            backup.options(isc_spb_bkp_no_garbage_collect);
            manager.run(backup.get());
        }
        ServiceAction restore(isc_action_svc_restore);
        restore.text(isc_spb_bkp_file, work).text(isc_spb_dbname, target);
        restore.options(isc_spb_res_create | (indexesInactive ? isc_spb_res_deactivate_idx : 0));
        manager.run(restore.get());
    } catch (...) {
        QFile::remove(target);
        throw;
    }
    if (!QFileInfo::exists(target))
        throw DbError(QStringLiteral("The engine made no copy of \"%1\".").arg(m_path));
}

void Database::commit() {
    try {
        m_default->commit();
    } catch (const DbError& e) {
        if (!recoverConnection(e))
            throw;
    }
}

void Database::commitRetaining() {
    try {
        m_default->commitRetaining();
    } catch (const DbError& e) {
        // Nothing was pending when the handler lets it go on; a new
        // transaction has nothing to commit.
        if (!recoverConnection(e))
            throw;
    }
}

void Database::noteTransaction(ITransaction* handle) {
    if (!handle)
        return;
    try {
        Status st;
        const unsigned char items[] = {isc_info_tra_id, isc_info_end};
        unsigned char buf[32] = {};
        handle->getInfo(&st, sizeof items, items, sizeof buf, buf);
        if (buf[0] != isc_info_tra_id)
            return;
        const short len = static_cast<short>(isc_portable_integer(buf + 1, 2));
        if (len <= 0 || len > 8)
            return;
        m_ownTransactions.insert(isc_portable_integer(buf + 3, len));
    } catch (const FbException&) {
        // Not knowing a number only makes a later conflict check ask.
    }
}

void Database::noteUncommittedWork(const QString& what) {
    // Work without a name (rows stored in bulk) never goes back into an edit.
    if (what.isEmpty() && m_postScopes == 0)
        m_otherWrites = true;
    wrote();
    if (!what.isEmpty() && !m_work.contains(what))
        m_work.append(what);
}

void Database::wrote() {
    m_dirty = true;
    // Committed from the event loop of the thread that works with this
    // connection; a program without one (a tool) commits by itself.
    if (!m_settle.isActive() && thread() == QThread::currentThread() &&
        QAbstractEventDispatcher::instance())
        m_settle.start();
}

void Database::settle() {
    if (!m_att || !m_dirty || m_savepoints > 0 || m_saveScopes > 0 || m_recovering)
        return;
    try {
        // Without the reconnect of commitRetaining(): a commit that fails
        // keeps its work noted for the next step, which meets the failure
        // with the user there to be told what it held.
        m_default->commitRetaining();
    } catch (const RavloError&) {
    }
}

Database::SaveScope::SaveScope(Database& db) : m_db(db) {
    ++m_db.m_saveScopes;
}

Database::SaveScope::~SaveScope() {
    if (--m_db.m_saveScopes == 0 && m_db.m_dirty)
        m_db.wrote();
}

Database::ConnectionLoss Database::currentLoss() const {
    ConnectionLoss loss;
    loss.workLost = m_dirty || m_savepoints > 0;
    loss.work = m_work;
    return loss;
}

bool Database::forgetLostWork() {
    if (m_otherWrites || m_savepoints > 0)
        return false;
    m_dirty = false;
    m_work.clear();
    m_workForgotten = true;
    return true;
}

bool Database::recoverConnection(const DbError& error) {
    if (!m_reconnect || m_recovering || m_path.isEmpty())
        return false;
    if (!error.isConnectionLost() && !m_lost && (!m_att || isConnectionAlive()))
        return false;
    ConnectionLoss loss = currentLoss();
    loss.serverText = error.message();
    m_recovering = true;
    m_workForgotten = false;
    try {
        m_reconnect(loss);
    } catch (...) {
        m_recovering = false;
        throw;
    }
    m_recovering = false;
    return !loss.workLost || m_workForgotten;
}

void Database::reattach() {
    const QString path = m_path;
    if (m_att) {
        emit aboutToClose();
        m_settle.stop();
        releaseStatements();
        try {
            m_default->rollback();
        } catch (const RavloError&) {
        }
        m_default->detach();
        try {
            Status st;
            m_att->detach(&st);
        } catch (const FbException&) {
            m_att->release();
        }
        m_att = nullptr;
    }
    m_lost = true;
    attach(path, false, 0);
    // The work of the lost transaction went with it; a failed attach keeps
    // its record for the next try.
    m_dirty = false;
    m_work.clear();
    m_otherWrites = false;
    m_lost = false;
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

int Database::otherAttachmentCount() {
    Transaction tr(*this);
    const QVariant n = value(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS "
                                            "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                            "AND COALESCE(MON$SYSTEM_FLAG, 0) = 0"),
                             {}, &tr);
    tr.commit();
    return n.toInt();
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

Database::StatementWatch::StatementWatch(Database& db, StatementSeen seen)
    : m_db(db), m_before(std::move(db.m_statementSeen)) {
    m_db.m_statementSeen = std::move(seen);
}

Database::StatementWatch::~StatementWatch() {
    m_db.m_statementSeen = std::move(m_before);
}

void Database::releaseStatements() {
    // Detached: the next attachment may be to another file.
    forgetDefinitions();
    for (const CachedStatement& c : std::as_const(m_cache)) delete c.statement;
    m_cache.clear();
    const auto live = m_live;
    for (Statement* s : live) s->release();
}

Statement& Database::cached(const QString& sql) {
    auto it = m_cache.find(sql);
    if (it != m_cache.end()) {
        it->lastUse = ++m_useClock;
        return *it->statement;
    }
    // Prepared before anything goes: a statement the engine refuses leaves the cache whole.
    auto s = std::make_unique<Statement>(*this, sql);
    if (m_cache.size() >= kCachedStatements) {
        // A scan of a few dozen entries costs nothing beside a prepare.
        auto oldest = m_cache.begin();
        for (auto c = m_cache.begin(); c != m_cache.end(); ++c)
            if (c->lastUse < oldest->lastUse)
                oldest = c;
        delete oldest->statement;
        m_cache.erase(oldest);
    }
    Statement& out = *s;
    m_cache.insert(sql, {s.release(), ++m_useClock});
    return out;
}

void Database::inSavepoint(const QString& name, const std::function<void()>& work) {
    // The savepoint's statements are prepared once, as every cached
    // statement (the name is a plain identifier of the caller's, so the text
    // holds no parameter); a save that writes one row would otherwise pay
    // for preparing two statements more than for its row.
    execute(QStringLiteral("SAVEPOINT ") + name);
    ++m_savepoints;
    const auto leave = qScopeGuard([this] {
        if (--m_savepoints == 0 && m_dirty)
            wrote();
    });
    bool undone = true;
    const auto undo = [&] {
        try {
            execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
        } catch (...) {
            // The first failure is the one to report.
            undone = false;
        }
    };
    try {
        work();
    } catch (DbError& e) {
        // A transaction the engine invalidated takes nothing more.
        if (!e.invalidatesTransaction())
            undo();
        // Work that stays in the transaction cannot be committed: it is good
        // for its rollback only.
        if (!undone)
            e.setInvalidatesTransaction();
        throw;
    } catch (...) {
        undo();
        throw;
    }
    execute(QStringLiteral("RELEASE SAVEPOINT ") + name);
}

namespace {
// A cached statement run afresh: in tr, with only these values bound.
Statement& executed(Statement& s, const Params& params, Transaction* tr) {
    s.setTransaction(tr);
    s.clearBindings();
    s.bind(params);
    s.execute();
    return s;
}
}  // namespace

qint64 Database::execute(const QString& sql, const Params& params, Transaction* tr) {
    return recovering(tr, [&] {
        Statement& s = executed(cached(sql), params, tr);
        const qint64 n = s.rowsAffected();
        s.closeCursor();
        return n;
    });
}

qint64 Database::executeBound(const QString& sql, const QVariantList& values) {
    return recovering(nullptr, [&] {
        Statement& s = cached(sql);
        s.setTransaction(nullptr);
        for (qsizetype i = 0; i < values.size(); ++i) s.bindAt(int(i), values.at(i));
        s.execute();
        const qint64 n = s.rowsAffected();
        s.closeCursor();
        return n;
    });
}

qint64 Database::executeRaw(const QString& sql, Transaction* tr) {
    // A savepoint opens a save's writes: it meets a lost connection first
    // and reconnects as every other statement does.
    return recovering(tr, [&] {
        Statement s(*this, sql, tr, Statement::Parsing::Raw);
        s.execute();
        return s.rowsAffected();
    });
}

QVariant Database::value(const QString& sql, const Params& params, Transaction* tr) {
    return recovering(tr, [&] {
        Statement& s = executed(cached(sql), params, tr);
        QVariant v;
        if (s.next() && s.columnCount() > 0)
            v = s.value(0);
        s.closeCursor();
        return v;
    });
}

bool Database::exists(const QString& sql, const Params& params, Transaction* tr) {
    return recovering(tr, [&] {
        Statement& s = executed(cached(sql), params, tr);
        const bool any = s.next();
        s.closeCursor();
        return any;
    });
}

QList<QVariantList> Database::rows(const QString& sql, const Params& params, Transaction* tr) {
    return recovering(tr, [&] {
        Statement& s = executed(cached(sql), params, tr);
        QList<QVariantList> out;
        while (s.next()) out.append(s.row());
        s.closeCursor();
        return out;
    });
}

QList<QVariantList> Database::rowsAndColumns(const QString& sql, const Params& params,
                                             QList<ColumnInfo>& columns, Transaction* tr) {
    // A dataset's open takes the reconnect road too: after a reattach that
    // failed, opening a list or a window is the step that attaches again.
    return recovering(tr, [&] {
        Statement& s = executed(cached(sql), params, tr);
        const auto close = qScopeGuard([&] { s.closeCursor(); });
        columns = s.columns();
        QList<QVariantList> out;
        while (s.next()) out.append(s.row());
        return out;
    });
}

QList<ColumnInfo> Database::columnsOf(const QString& sql) {
    return recovering(nullptr, [&] { return cached(sql).columns(); });
}

void Database::eachRow(const QString& sql, const Params& params,
                       const std::function<void(const QVariantList&)>& visit, Transaction* tr) {
    bool handed = false;
    const auto walk = [&] {
        Statement& s = executed(cached(sql), params, tr);
        const auto close = qScopeGuard([&] { s.closeCursor(); });
        while (s.next()) {
            handed = true;
            visit(s.currentRow());
        }
    };
    try {
        walk();
    } catch (const DbError& e) {
        if (handed || (tr && tr != m_default.get()) || !recoverConnection(e))
            throw;
        walk();
    }
}

QStringList Database::strings(const QString& sql, const Params& params, Transaction* tr) {
    QStringList out;
    for (const QVariantList& r : rows(sql, params, tr)) out.append(r.value(0).toString());
    return out;
}

QStringList Database::tableNames() {
    QStringList out;
    for (const auto& r :
         rows(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                             "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY RDB$RELATION_NAME")))
        out.append(r.value(0).toString());
    return out;
}

void Database::forgetDefinitions() {
    m_knownTables.clear();
    m_knownColumns.clear();
    m_primaryKeys.clear();
    m_columnNames.clear();
}

bool Database::tableExists(const QString& table) {
    // A table's name, columns and key are read from the engine once and kept
    // (every opening of a table checks them) until a definition changes
    // through this connection or it attaches again. Only what exists is
    // kept, so a table made by another connection is found at once.
    const QString name = table.trimmed().toUpper();
    if (m_knownTables.contains(name))
        return true;
    const bool found = exists(
        QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :T"), {{"T", name}});
    if (found && !m_definitionsChanging)
        m_knownTables.insert(name);
    return found;
}

QStringList Database::columnNames(const QString& table) {
    // Kept as a table's key is: a list made of a table's columns (a window's
    // lists each make theirs) reads them once.
    const QString name = table.trimmed().toUpper();
    if (const auto it = m_columnNames.constFind(name); it != m_columnNames.cend())
        return *it;
    QStringList out;
    for (const auto& r :
         rows(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                             "WHERE RDB$RELATION_NAME = :T ORDER BY RDB$FIELD_POSITION"),
              {{"T", name}}))
        out.append(r.value(0).toString());
    // A table without columns does not exist (yet): it is asked again.
    if (!m_definitionsChanging && !out.isEmpty())
        m_columnNames.insert(name, out);
    return out;
}

bool Database::columnExists(const QString& table, const QString& column) {
    const QString name = table.trimmed().toUpper();
    const QString field = column.trimmed().toUpper();
    const QString key = name + QLatin1Char('\n') + field;
    if (m_knownColumns.contains(key))
        return true;
    const bool found =
        exists(QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS "
                              "WHERE RDB$RELATION_NAME = :T AND RDB$FIELD_NAME = :C"),
               {{"T", name}, {"C", field}});
    if (found && !m_definitionsChanging)
        m_knownColumns.insert(key);
    return found;
}

QStringList Database::primaryKey(const QString& table) {
    const QString name = table.trimmed().toUpper();
    if (const auto it = m_primaryKeys.constFind(name); it != m_primaryKeys.cend())
        return *it;
    QStringList out;
    for (const auto& r :
         rows(QStringLiteral(
                  "SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
                  "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                  "WHERE C.RDB$RELATION_NAME = :T AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                  "ORDER BY S.RDB$FIELD_POSITION"),
              {{"T", name}}))
        out.append(r.value(0).toString());
    // A table without a key is kept as such only while it is known to exist.
    if (!m_definitionsChanging && (!out.isEmpty() || m_knownTables.contains(name)))
        m_primaryKeys.insert(name, out);
    return out;
}

QString Database::checkedTable(const QString& table) {
    if (!tableExists(table))
        throw DbError(QStringLiteral("Table \"%1\" does not exist.").arg(table));
    return table.trimmed().toUpper();
}

QString Database::checkedColumn(const QString& table, const QString& column) {
    if (!columnExists(table, column))
        throw DbError(
            QStringLiteral("Column \"%1\" does not exist in table \"%2\".").arg(column, table));
    return column.trimmed().toUpper();
}

// ------------------------------------------------------------------ Statement

namespace {

// Ends an engine object (close, free) and drops it; when ending fails, the
// reference is released all the same.
template <class T, class End>
void endOrRelease(T*& object, End end) {
    if (!object)
        return;
    try {
        Status st;
        end(object, st.get());
    } catch (const FbException&) {
        object->release();
    }
    object = nullptr;
}

// Stops a started request where it stands; one the engine ended already (its
// transaction ended) needs nothing.
void unwindRequest(IRequest* request) {
    try {
        Status st;
        request->unwind(&st, 0);
    } catch (const FbException&) {
    }
}

// A request's BLR as it is written: bytes, two-byte words low byte first,
// and names after their length.
struct Blr {
    QByteArray text;
    void byte(int b) { text.append(char(b & 0xff)); }
    void word(int w) {
        byte(w);
        byte(w >> 8);
    }
    void name(const QByteArray& n) {
        byte(int(n.size()));
        text.append(n);
    }
    // A SMALLINT of value v.
    void literal(int v) {
        byte(blr_literal);
        byte(blr_short);
        byte(0);
        word(v);
    }
    // Field n of message 0, without its null flag.
    void parameter(int n) {
        byte(blr_parameter);
        byte(0);
        word(n);
    }
    // The declaration of a message field of the engine's type sqlType
    // (without its null bit), then of its null flag; false for a type no
    // message of ours carries.
    bool field(unsigned sqlType, unsigned length, unsigned charSet, int scale, int subType);
};

// The most a message of several rows holds: enough rows that the calls into
// the engine no longer count, in a message of a few dozen kilobytes (the
// engine copies it whole, however many rows it holds).
constexpr unsigned kRowsMessageBytes = 48 * 1024;

// The engine's fixed-size types as a request's message declares them: their
// code, whether a scale follows, and their alignment and size in a message.
struct FixedType {
    unsigned sqlType;
    int blr;
    bool scaled;
    unsigned align, size;
};

const FixedType* fixedType(unsigned sqlType) {
    static constexpr FixedType kFixed[] = {
        {SQL_SHORT, blr_short, true, 2, 2},         {SQL_LONG, blr_long, true, 4, 4},
        {SQL_INT64, blr_int64, true, 8, 8},         {SQL_FLOAT, blr_float, false, 4, 4},
        {SQL_DOUBLE, blr_double, false, 8, 8},      {SQL_TIMESTAMP, blr_timestamp, false, 4, 8},
        {SQL_TYPE_DATE, blr_sql_date, false, 4, 4}, {SQL_TYPE_TIME, blr_sql_time, false, 4, 4},
        {SQL_BOOLEAN, blr_bool, false, 1, 1},
    };
    const FixedType* f =
        std::find_if(std::begin(kFixed), std::end(kFixed),
                     [sqlType](const FixedType& x) { return x.sqlType == sqlType; });
    return f == std::end(kFixed) ? nullptr : f;
}

bool Blr::field(unsigned sqlType, unsigned length, unsigned charSet, int scale, int subType) {
    if (sqlType == SQL_TEXT || sqlType == SQL_VARYING) {
        byte(sqlType == SQL_VARYING ? blr_varying2 : blr_text2);
        word(int(charSet));
        word(int(length));
    } else if (sqlType == SQL_BLOB) {
        byte(blr_blob2);
        word(subType);
        word(int(charSet));
    } else {
        const FixedType* f = fixedType(sqlType);
        if (!f)
            return false;
        byte(f->blr);
        if (f->scaled)
            byte(scale);
    }
    byte(blr_short);  // its null flag
    byte(0);
    return true;
}

// Writes one blob and returns its id.
ISC_QUAD writeBlob(IAttachment* att, ITransaction* tr, const QByteArray& data) {
    Status st;
    ISC_QUAD id;
    IBlob* blob = att->createBlob(&st, tr, &id, 0, nullptr);
    try {
        constexpr int kSegment = 32 * 1024 - 1;
        for (qsizetype off = 0; off < data.size(); off += kSegment) {
            const unsigned len =
                static_cast<unsigned>(std::min<qsizetype>(kSegment, data.size() - off));
            blob->putSegment(&st, len, data.constData() + off);
        }
        blob->close(&st);
    } catch (...) {
        blob->release();
        throw;
    }
    return id;
}

// The input message of a statement or a store run row after row. It is laid
// out to fit each value in its natural type, and the engine converts to the
// column's type (as it would for a literal). Text lengths are rounded up so
// that the next rows can reuse it: the message of the row before serves as
// long as each value fits its slot (a null fits any), since building one costs
// more than the insert.
//
// A compiled request's message may instead give a value the very type of its
// column (see ColumnSlot): the engine then copies it into the record as it
// is, where any other type takes a conversion and, for text, a check of its
// characters that costs more than the copy.
class InputMessage {
public:
    // The type, length in bytes, character set and scale of a column, as the
    // engine describes a parameter that is stored into it.
    struct ColumnSlot {
        unsigned type = 0;
        unsigned length = 0;
        unsigned charSet = 0;
        int scale = 0;
    };

    // textInCharacters: the engine reads a text slot of a compiled request's
    // message as holding a quarter of its bytes in characters (the most a
    // character takes), so such a slot is sized at four bytes per character.
    explicit InputMessage(bool textInCharacters = false) : m_textInCharacters(textInCharacters) {}
    ~InputMessage() { reset(); }
    InputMessage(const InputMessage&) = delete;
    InputMessage& operator=(const InputMessage&) = delete;

    // Makes the message fit one row: count values, valueAt(i) the i-th, and
    // described[i] the engine's type of it (a blob keeps the described
    // metadata's subtype and character set). True when it was built anew.
    template <class ValueAt>
    bool fit(IMessageMetadata* described, const std::vector<unsigned>& types, unsigned count,
             ValueAt valueAt);
    // Writes the values of the row fit() saw last into the buffer; blobs are
    // written first through the attachment in the transaction.
    template <class ValueAt>
    void fill(IAttachment* att, ITransaction* tra, unsigned count, ValueAt valueAt) {
        fill(att, tra, count, valueAt, m_buf.data(), m_offset.data(), m_nullOffset.data());
    }
    // The same into the slots of another message laid out as this one for
    // each value: buf, and where each value and its null flag sit in it.
    template <class ValueAt>
    void fill(IAttachment* att, ITransaction* tra, unsigned count, ValueAt valueAt,
              unsigned char* buf, const unsigned* offset, const unsigned* nullOffset);

    IMessageMetadata* metadata() const { return m_meta; }
    unsigned char* buffer() { return m_buf.data(); }
    unsigned length() const { return unsigned(m_buf.size()); }
    // Of the message as built: each value's type, length, character set and
    // scale (kShape entries a value).
    static constexpr std::size_t kShape = 4;
    const std::vector<unsigned>& shape() const { return m_shape; }
    // The columns the values go into, one each: a value that their own type
    // holds exactly (text of UTF8 VARCHAR no longer than the column in
    // characters, a whole number that a SMALLINT or INTEGER holds) gets a
    // slot of that type. A column that once had a value of another kind keeps
    // the slot of natural types, so that rows of mixed kinds do not lay the
    // message out anew row after row.
    void setColumns(std::vector<ColumnSlot> columns) {
        m_columns = std::move(columns);
        m_natural.clear();
        // Columns of other types always take the natural slots.
        for (const ColumnSlot& c : m_columns)
            m_natural.push_back(
                !(c.scale == 0 && ((c.type == SQL_VARYING && c.charSet == unsigned(kCharsetUtf8)) ||
                                   c.type == SQL_SHORT || c.type == SQL_LONG)));
    }

    void reset() {
        if (m_meta)
            m_meta->release();
        m_meta = nullptr;
        m_shape.clear();
    }

private:
    bool m_textInCharacters = false;
    IMessageMetadata* m_meta = nullptr;
    std::vector<unsigned> m_shape;
    std::vector<unsigned char> m_buf;
    std::vector<unsigned> m_offset, m_nullOffset, m_type;
    std::vector<ColumnSlot> m_columns;
    std::vector<char> m_natural;  // per column: it had a value its own type does not hold
    // Reused by every row: the shape of its values, which are null, the text
    // of each text value, and the whole number of each one in a column's own
    // slot.
    std::vector<unsigned> m_rowShape;
    std::vector<char> m_null;
    std::vector<QByteArray> m_texts;
    std::vector<qint64> m_whole;
    std::vector<char> m_own;  // per value: in its column's own slot

    // The column's own slot for the value (already known not null), or false.
    bool ownSlot(unsigned i, const QVariant& v);

    // s in UTF-8 as QString::toUtf8() gives it, into out's own storage: the
    // text of a column is made again for every row, and a fresh array each
    // time cost an allocation and a release per value.
    QStringEncoder m_utf8{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
    void utf8Into(const QString& s, QByteArray& out) {
        out.resize(m_utf8.requiredSpace(s.size()));
        char* end = m_utf8.appendToBuffer(out.data(), s);
        if (m_utf8.hasError()) {
            // An unpaired surrogate: toUtf8() writes it as '?', the encoder
            // otherwise.
            m_utf8.resetState();
            out = s.toUtf8();
            return;
        }
        out.resize(end - out.data());
    }
};

bool InputMessage::ownSlot(unsigned i, const QVariant& v) {
    if (i >= m_columns.size() || m_natural[i])
        return false;
    const ColumnSlot& c = m_columns[i];
    switch (v.typeId()) {
        case QMetaType::QString: {
            if (c.type != SQL_VARYING)
                break;
            QByteArray& text = m_texts[i];
            utf8Into(*static_cast<const QString*>(v.constData()), text);
            unsigned characters = 0;
            for (const char ch : std::as_const(text)) characters += (uchar(ch) & 0xc0) != 0x80;
            // Longer text goes through the engine's conversion, which refuses
            // it as an insert does.
            if (unsigned(text.size()) > c.length || characters * 4 > c.length)
                break;
            return true;
        }
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong: {
            if (c.type == SQL_VARYING)
                break;
            const qint64 n = v.toLongLong();
            const qint64 low = c.type == SQL_SHORT ? std::numeric_limits<short>::min()
                                                   : std::numeric_limits<ISC_LONG>::min();
            const qint64 high = c.type == SQL_SHORT ? std::numeric_limits<short>::max()
                                                    : std::numeric_limits<ISC_LONG>::max();
            // Out of range goes through the conversion, which refuses it.
            if (n < low || n > high)
                break;
            m_whole[i] = n;
            return true;
        }
        default:
            break;
    }
    m_natural[i] = 1;
    return false;
}

template <class ValueAt>
bool InputMessage::fit(IMessageMetadata* described, const std::vector<unsigned>& types,
                       unsigned count, ValueAt valueAt) {
    std::vector<unsigned>& shape = m_rowShape;
    shape.clear();
    shape.reserve(count * kShape);
    m_texts.resize(count);
    m_null.resize(count);
    m_whole.resize(count);
    m_own.assign(count, 0);
    const bool haveMessage = m_meta && m_shape.size() == std::size_t(count) * kShape;
    bool fits = haveMessage;
    for (unsigned i = 0; i < count; ++i) {
        const QVariant& v = valueAt(i);
        const bool null = v.isNull();
        m_null[i] = null;
        if (types[i] == SQL_BLOB) {
            shape.insert(shape.end(), {SQL_BLOB, 0, 0, 0});
            continue;
        }
        // A null fits the column's own slot as well as any.
        if (null ? i < m_columns.size() && !m_natural[i] : ownSlot(i, v)) {
            const ColumnSlot& c = m_columns[i];
            m_own[i] = 1;
            if (fits && !null) {
                const unsigned* slot = m_shape.data() + std::size_t(i) * kShape;
                fits = slot[0] == c.type && slot[1] == c.length && slot[2] == c.charSet &&
                       slot[3] == unsigned(c.scale);
            }
            shape.insert(shape.end(), {c.type, c.length, c.charSet, unsigned(c.scale)});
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
                m_texts[i] = v.toByteArray();
                length = std::max<unsigned>(1, m_texts[i].size());
                break;
            default: {
                QByteArray& text = m_texts[i];
                text = null ? QByteArray() : v.toString().toUtf8();
                length = unsigned(text.size());
                if (m_textInCharacters) {
                    unsigned characters = 0;
                    for (const char c : std::as_const(text))
                        characters += (uchar(c) & 0xc0) != 0x80;
                    length = characters * 4;
                }
                length = std::max(1u, length);
                break;
            }
        }
        unsigned charSet = 0;
        if (type == SQL_VARYING) {
            charSet = v.typeId() == QMetaType::QByteArray ? kCharsetOctets : kCharsetUtf8;
            constexpr unsigned kMaxVarying = 32765;
            unsigned rounded = 32;
            while (rounded < length) rounded *= 2;
            length = std::max(length, std::min(rounded, kMaxVarying));
        }
        if (fits && !null) {
            const unsigned* slot = m_shape.data() + std::size_t(i) * kShape;
            fits = slot[0] == type && slot[2] == charSet && slot[3] == 0 &&
                   (type == SQL_VARYING ? slot[1] >= length : slot[1] == length);
        }
        shape.insert(shape.end(), {type, length, charSet, 0});
    }
    if (!count || fits)
        return false;
    // A null keeps the type its slot had, so that the rows after it can use
    // the message too.
    if (haveMessage)
        for (unsigned i = 0; i < count; ++i)
            if (types[i] != SQL_BLOB && m_null[i] && !m_own[i] &&
                m_shape[std::size_t(i) * kShape] != SQL_VARYING)
                std::copy_n(m_shape.data() + std::size_t(i) * kShape, kShape,
                            shape.data() + std::size_t(i) * kShape);
    Status st;
    IMetadataBuilder* builder = described->getBuilder(&st);
    try {
        for (unsigned i = 0; i < count; ++i) {
            const unsigned* slot = shape.data() + std::size_t(i) * kShape;
            const unsigned type = slot[0];
            builder->setType(&st, i, type + 1);
            if (type == SQL_BLOB)
                continue;
            builder->setSubType(&st, i, 0);
            builder->setScale(&st, i, int(slot[3]));
            builder->setLength(&st, i, slot[1]);
            if (type == SQL_VARYING)
                builder->setCharSet(&st, i, slot[2]);
        }
        IMessageMetadata* built = builder->getMetadata(&st);
        builder->release();
        if (m_meta)
            m_meta->release();
        m_meta = built;
        m_shape = shape;
        m_offset.resize(count);
        m_nullOffset.resize(count);
        m_type.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            m_offset[i] = built->getOffset(&st, i);
            m_nullOffset[i] = built->getNullOffset(&st, i);
            m_type[i] = built->getType(&st, i) & ~1u;
        }
        m_buf.resize(built->getMessageLength(&st));
    } catch (...) {
        builder->release();
        throw;
    }
    return true;
}

template <class ValueAt>
void InputMessage::fill(IAttachment* att, ITransaction* tra, unsigned count, ValueAt valueAt,
                        unsigned char* buf, const unsigned* offset, const unsigned* nullOffset) {
    for (unsigned i = 0; i < count; ++i) {
        short* null = reinterpret_cast<short*>(buf + nullOffset[i]);
        *null = m_null[i] ? -1 : 0;
        if (m_null[i])
            continue;
        const QVariant& v = valueAt(i);
        unsigned char* p = buf + offset[i];
        switch (m_type[i]) {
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
                *reinterpret_cast<short*>(p) = m_own[i] ? short(m_whole[i]) : v.toBool() ? 1 : 0;
                break;
            case SQL_LONG:
                *reinterpret_cast<ISC_LONG*>(p) = ISC_LONG(m_whole[i]);
                break;
            case SQL_BLOB: {
                const QByteArray data =
                    v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
                *reinterpret_cast<ISC_QUAD*>(p) = writeBlob(att, tra, data);
                break;
            }
            default: {
                const QByteArray& b = m_texts[i];
                *reinterpret_cast<unsigned short*>(p) = static_cast<unsigned short>(b.size());
                std::memcpy(p + 2, b.constData(), b.size());
                // The engine copies a slot of the column's own type whole:
                // what lies beyond the text is zeros, as its conversion
                // leaves it.
                if (m_own[i])
                    std::memset(p + 2 + b.size(), 0,
                                m_shape[std::size_t(i) * kShape + 1] - b.size());
                break;
            }
        }
    }
}

}  // namespace

struct Statement::Impl {
    IStatement* stmt = nullptr;
    IResultSet* cursor = nullptr;
    IMessageMetadata* inMeta = nullptr;  // as described by the engine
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
    // The input message, kept between executes.
    InputMessage in;
    unsigned inCount = 0;
    // The index of each parameter name as parsed (upper-case): a statement
    // bound with dozens of named values finds each at once, not by comparing
    // it with every name before it.
    QHash<QString, int> paramAt;

    void freeCursor() {
        endOrRelease(cursor, [](IResultSet* c, ThrowStatusWrapper* st) { c->close(st); });
    }
    void freeAll() {
        freeCursor();
        if (inMeta)
            inMeta->release();
        if (outMeta)
            outMeta->release();
        in.reset();
        inMeta = outMeta = nullptr;
        endOrRelease(stmt, [](IStatement* s, ThrowStatusWrapper* st) { s->free(st); });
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
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == '_' || sql[j] == '$')) ++j;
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
        throw notAttached(db);
    const QString text = parsing == Parsing::Raw ? sql : parseParams(sql, &m_positional);
    for (const QString& p : m_positional) {
        qsizetype at = m_paramNames.indexOf(p);
        if (at < 0) {
            at = m_paramNames.size();
            m_paramNames.append(p);
        }
        m_slotOf.append(int(at));
    }
    for (qsizetype i = 0; i < m_paramNames.size(); ++i) d->paramAt.insert(m_paramNames[i], int(i));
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
        for (unsigned i = 0; i < d->inCount; ++i)
            d->described[i] = d->inMeta->getType(&st, i) & ~1u;
        d->outMeta = d->stmt->getOutputMetadata(&st);
        const unsigned count = d->outMeta->getCount(&st);
        d->outBuf.resize(d->outMeta->getMessageLength(&st));
        for (unsigned i = 0; i < count; ++i) {
            unsigned cs = 0;
            m_columns.append(describedColumn(d->outMeta, &st, i, &cs));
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
    // Parameter names are upper-cased when parsed; callers mostly give them so.
    if (const auto it = d->paramAt.constFind(QString::fromRawData(name.data(), name.size()));
        it != d->paramAt.cend())
        return *it;
    // The caller's may be in any case.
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
        throw DbError(
            QStringLiteral("The statement is no longer prepared: the database was closed."));
    if (m_db->m_statementSeen) {
        Params values;
        for (qsizetype i = 0; i < m_paramNames.size(); ++i)
            values.insert(m_paramNames[i], m_bound.value(i));
        m_db->m_statementSeen(m_sql, values);
    }
    d->freeCursor();
    m_row.clear();
    m_affected = 0;
    Transaction& t = m_tr ? *m_tr : m_db->defaultTransaction();
    IAttachment* att = m_db->m_att;
    try {
        Status st;
        ITransaction* tra = t.handle();
        const unsigned count = d->inCount;
        static const QVariant kNull;
        // The value of each '?'; one without a name (raw SQL) is null.
        const auto valueAt = [&](unsigned i) -> const QVariant& {
            return i < unsigned(m_slotOf.size()) ? m_bound[m_slotOf[int(i)]] : kNull;
        };
        IMessageMetadata* meta = nullptr;
        unsigned char* in = nullptr;
        if (count) {
            d->in.fit(d->inMeta, d->described, count, valueAt);
            d->in.fill(att, tra, count, valueAt);
            meta = d->in.metadata();
            in = d->in.buffer();
        }
        if (m_isSelect) {
            d->cursor = d->stmt->openCursor(&st, tra, meta, in, d->outMeta, 0);
        } else {
            d->stmt->execute(&st, tra, meta, in, d->outMeta,
                             d->outBuf.empty() ? nullptr : d->outBuf.data());
            m_affected = static_cast<qint64>(d->stmt->getAffectedRecords(&st));
        }
    } catch (const FbException& e) {
        throw toError(e);
    }
    if (m_isDdl) {
        m_db->m_definitionsChanging = true;
        m_db->forgetDefinitions();
    }
    // Writes of the default transaction not yet committed: a lost connection
    // takes them along, and says so.
    if (&t == m_db->m_default.get() &&
        (d->type == isc_info_sql_stmt_insert || d->type == isc_info_sql_stmt_update ||
         d->type == isc_info_sql_stmt_delete || d->type == isc_info_sql_stmt_exec_procedure)) {
        // Only a dataset's post can go back into an edit after a loss.
        if (m_db->m_postScopes == 0)
            m_db->m_otherWrites = true;
        m_db->wrote();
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
                    while (len > 0 && s[len - 1] == ' ') --len;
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
                    out[c].setValue(wallClockDateTime(fromIscDate(ts->timestamp_date),
                                                      fromIscTime(ts->timestamp_time)));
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

// ------------------------------------------------------------------ RowStore

struct RowStore::Impl {
    Database* db = nullptr;
    Transaction* tr = nullptr;
    QByteArray table;
    QList<QByteArray> columns;
    // The insert of these columns, prepared only to learn how the engine
    // describes each value (and to refuse a table or column it lacks).
    IStatement* insert = nullptr;
    IMessageMetadata* described = nullptr;
    std::vector<unsigned> types;
    std::vector<InputMessage::ColumnSlot> columnSlots;
    // The columns the request assigns: all of them, but with several rows a
    // message (a bulk load) a column that has had no value in any row so far
    // and has no default is left out: the engine leaves it null as the
    // assignment of a null does, and a wide table's rows are mostly nulls,
    // each of which cost an assignment per row and room in the message (the
    // restore of 80,000 rows of a table of 139 columns, 6 of them with
    // values, took 0.4 s instead of 0.8-1.2 s). A column joins with the first
    // row that gives it a value; after kMostWidenings such changes every
    // column is assigned, so that a table whose columns come late does not
    // compile its request again and again. A column with a default (or an
    // identity) is always assigned, so that a null stays null.
    static constexpr unsigned kMostWidenings = 8;
    std::vector<char> assigned;  // per column
    unsigned widenings = 0;
    // Of the columns assigned, in the columns' order: which they are, their
    // names, the engine's types and description (the message holds only them).
    std::vector<unsigned> active;
    QList<QByteArray> activeNames;
    std::vector<unsigned> activeTypes;
    IMessageMetadata* activeDescribed = nullptr;
    InputMessage message{true};
    IRequest* request = nullptr;
    ITransaction* startedIn = nullptr;
    QMetaObject::Connection closing;
    // Rows sent together: the most a message may hold (setRowsPerSend), and
    // for the request as compiled the rows its message holds. With more than
    // one, the message starts with the number of rows that hold values, and
    // rows (laid out as the engine lays out that message) gathers them.
    unsigned together = 1;
    unsigned perMessage = 1;
    unsigned pending = 0;
    std::vector<unsigned char> rows;
    std::vector<unsigned> rowOffset, rowNullOffset;  // of value i of row r: r * count + i
    unsigned filledOffset = 0;

    void stop() {
        if (request && startedIn)
            unwindRequest(request);
        startedIn = nullptr;
    }
    void freeRequest() {
        stop();
        pending = 0;
        endOrRelease(request, [](IRequest* r, ThrowStatusWrapper* st) { r->free(st); });
    }
    void freeAll() {
        freeRequest();
        message.reset();
        if (described)
            described->release();
        described = nullptr;
        if (activeDescribed)
            activeDescribed->release();
        activeDescribed = nullptr;
        active.clear();
        endOrRelease(insert, [](IStatement* s, ThrowStatusWrapper* st) { s->free(st); });
    }
    // The request for the message as built: it receives a message of one row
    // (or of up to perMessage rows and their number) and stores its rows,
    // until it is unwound.
    void compile() {
        const std::vector<unsigned>& shape = message.shape();
        const unsigned count = unsigned(active.size());
        perMessage = std::clamp(kRowsMessageBytes / std::max(1u, message.length()), 1u, together);
        if (perMessage > 1)
            layOutRows(count);
        const bool several = perMessage > 1;
        Blr blr;
        blr.byte(blr_version5);
        blr.byte(blr_begin);
        blr.byte(blr_message);
        blr.byte(0);
        blr.word(int(count * perMessage * 2 + (several ? 2 : 0)));
        if (several) {
            blr.byte(blr_short);  // the rows that hold values
            blr.byte(0);
            blr.byte(blr_short);  // its null flag
            blr.byte(0);
        }
        // One row's values, declared once for every row of the message.
        Status st;
        Blr row;
        for (unsigned i = 0; i < count; ++i) {
            const unsigned* slot = shape.data() + std::size_t(i) * InputMessage::kShape;
            const bool blob = slot[0] == SQL_BLOB;
            if (!row.field(slot[0], slot[1], blob ? activeDescribed->getCharSet(&st, i) : slot[2],
                           int(slot[3]), blob ? activeDescribed->getSubType(&st, i) : 0))
                throw DbError(
                    QStringLiteral("A value of engine type %1 cannot be stored.").arg(slot[0]));
        }
        for (unsigned r = 0; r < perMessage; ++r) blr.text += row.text;
        blr.byte(blr_loop);
        blr.byte(blr_receive);
        blr.byte(0);
        const int first = several ? 2 : 0;
        if (several)
            blr.byte(blr_begin);
        for (unsigned r = 0; r < perMessage; ++r) {
            // Row r is stored when the message holds more than r rows.
            if (several) {
                blr.byte(blr_if);
                blr.byte(blr_gtr);
                blr.parameter(0);
                blr.literal(int(r));
            }
            blr.byte(blr_store);
            blr.byte(blr_relation);
            blr.name(table);
            blr.byte(int(r));  // each store its own context
            blr.byte(blr_begin);
            for (unsigned i = 0; i < count; ++i) {
                const int param = first + int((r * count + i) * 2);
                blr.byte(blr_assignment);
                blr.byte(blr_parameter2);
                blr.byte(0);
                blr.word(param);
                blr.word(param + 1);
                blr.byte(blr_field);
                blr.byte(int(r));
                blr.name(activeNames[int(i)]);
            }
            blr.byte(blr_end);
            if (several)
                blr.byte(blr_end);  // no else
        }
        if (several)
            blr.byte(blr_end);
        blr.byte(blr_end);
        blr.byte(blr_eoc);
        request = db->attachment()->compileRequest(
            &st, unsigned(blr.text.size()),
            reinterpret_cast<const unsigned char*>(blr.text.constData()));
    }

    // Where the engine expects each value of each row in a message of
    // perMessage rows and their number, as it lays out such a message.
    void layOutRows(unsigned count) {
        const std::vector<unsigned>& shape = message.shape();
        Status st;
        const unsigned fields = 1 + perMessage * count;
        IMetadataBuilder* builder = master()->getMetadataBuilder(&st, fields);
        IMessageMetadata* built = nullptr;
        try {
            builder->setType(&st, 0, SQL_SHORT + 1);
            builder->setLength(&st, 0, sizeof(short));
            for (unsigned r = 0; r < perMessage; ++r) {
                for (unsigned i = 0; i < count; ++i) {
                    const unsigned* slot = shape.data() + std::size_t(i) * InputMessage::kShape;
                    const unsigned f = 1 + r * count + i;
                    builder->setType(&st, f, slot[0] + 1);
                    if (slot[0] == SQL_BLOB) {
                        builder->setLength(&st, f, sizeof(ISC_QUAD));
                        builder->setSubType(&st, f, activeDescribed->getSubType(&st, i));
                        builder->setCharSet(&st, f, activeDescribed->getCharSet(&st, i));
                        continue;
                    }
                    builder->setSubType(&st, f, 0);
                    builder->setScale(&st, f, int(slot[3]));
                    builder->setLength(&st, f, slot[1]);
                    if (slot[0] == SQL_VARYING)
                        builder->setCharSet(&st, f, slot[2]);
                }
            }
            built = builder->getMetadata(&st);
            builder->release();
            builder = nullptr;
            filledOffset = built->getOffset(&st, 0);
            rowOffset.resize(std::size_t(perMessage) * count);
            rowNullOffset.resize(rowOffset.size());
            for (unsigned f = 1; f < fields; ++f) {
                rowOffset[f - 1] = built->getOffset(&st, f);
                rowNullOffset[f - 1] = built->getNullOffset(&st, f);
            }
            rows.assign(built->getMessageLength(&st), 0);
            // The number's null flag: never null.
            *reinterpret_cast<short*>(rows.data() + built->getNullOffset(&st, 0)) = 0;
            built->release();
        } catch (...) {
            if (builder)
                builder->release();
            if (built)
                built->release();
            throw;
        }
        pending = 0;
    }

    // Takes in the columns that get their first value in values (all of them
    // the first time, with those that have a default); true when the columns
    // assigned changed, and the message and request are to be made anew.
    template <class ValueAt>
    bool widen(unsigned count, ValueAt valueAt) {
        bool grown = !activeDescribed;
        for (unsigned i = 0; i < count; ++i) {
            if (assigned[i])
                continue;
            const QVariant& v = valueAt(i);
            if (v.isValid() && !v.isNull()) {
                assigned[i] = 1;
                grown = true;
            }
        }
        if (!grown)
            return false;
        if (activeDescribed && ++widenings > kMostWidenings)
            std::fill(assigned.begin(), assigned.end(), 1);
        // A message of no value at all is not one the engine takes.
        if (std::find(assigned.begin(), assigned.end(), 1) == assigned.end())
            assigned[0] = 1;
        return true;
    }
    // Before the first row: assigns only the columns that a store leaving
    // them out would not leave null (those with a default of their own or of
    // their domain, and identities); the others join as their values come.
    void assignDefaultedOnly() {
        std::vector<char> defaulted(columns.size(), 0);
        const QList<QVariantList> names = db->rows(
            QStringLiteral(
                "select rf.RDB$FIELD_NAME from RDB$RELATION_FIELDS rf join RDB$FIELDS f on "
                "f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE where rf.RDB$RELATION_NAME = :T and "
                "(rf.RDB$DEFAULT_SOURCE is not null or f.RDB$DEFAULT_SOURCE is not null or "
                "rf.RDB$IDENTITY_TYPE is not null)"),
            {{QStringLiteral("T"), QString::fromUtf8(table)}}, tr);
        for (const QVariantList& row : names) {
            const qsizetype at = columns.indexOf(row.value(0).toString().trimmed().toUtf8());
            if (at >= 0)
                defaulted[std::size_t(at)] = 1;
        }
        assigned = std::move(defaulted);
    }
    // The description of the columns assigned, after widen().
    void describeActive() {
        active.clear();
        activeNames.clear();
        activeTypes.clear();
        std::vector<InputMessage::ColumnSlot> activeSlots;
        for (unsigned i = 0; i < assigned.size(); ++i) {
            if (!assigned[i])
                continue;
            active.push_back(i);
            activeNames.append(columns[int(i)]);
            activeTypes.push_back(types[i]);
            activeSlots.push_back(columnSlots[i]);
        }
        if (activeDescribed)
            activeDescribed->release();
        activeDescribed = nullptr;
        Status st;
        if (active.size() == assigned.size()) {
            described->addRef();
            activeDescribed = described;
        } else {
            IMetadataBuilder* builder = master()->getMetadataBuilder(&st, unsigned(active.size()));
            try {
                for (unsigned j = 0; j < active.size(); ++j) {
                    const unsigned i = active[j];
                    builder->setType(&st, j, described->getType(&st, i));
                    builder->setSubType(&st, j, described->getSubType(&st, i));
                    builder->setLength(&st, j, described->getLength(&st, i));
                    builder->setCharSet(&st, j, described->getCharSet(&st, i));
                    builder->setScale(&st, j, described->getScale(&st, i));
                }
                activeDescribed = builder->getMetadata(&st);
            } catch (...) {
                builder->release();
                throw;
            }
            builder->release();
        }
        message.reset();
        message.setColumns(std::move(activeSlots));
    }

    // Hands one message to the request, starting it in tra first when it is
    // not started there.
    void send(ITransaction* tra, unsigned char* buffer, unsigned length) {
        const auto start = [&] {
            stop();
            Status started;
            request->start(&started, tra, 0);
            startedIn = tra;
        };
        if (startedIn != tra)
            start();
        try {
            Status st;
            request->send(&st, 0, 0, length, buffer);
        } catch (const FbException& e) {
            // A commit ends the requests of its transaction, and a transaction
            // started after it may have the same handle: then the request is
            // started again, and the message goes once.
            const intptr_t* v = e.getStatus()->getErrors();
            if (!v || v[0] != isc_arg_gds || (v[1] != isc_req_no_trans && v[1] != isc_req_sync))
                throw;
            startedIn = nullptr;
            start();
            Status again;
            request->send(&again, 0, 0, length, buffer);
        }
    }

    // Sends the rows gathered so far, if any.
    void sendRows(ITransaction* tra) {
        if (!pending)
            return;
        *reinterpret_cast<short*>(rows.data() + filledOffset) = short(pending);
        pending = 0;
        send(tra, rows.data(), unsigned(rows.size()));
    }
};

RowStore::RowStore(Database& db, const QString& table, const QStringList& columns, Transaction* tr)
    : d(std::make_unique<Impl>()) {
    if (!db.attachment())
        throw notAttached(db);
    d->db = &db;
    d->tr = tr;
    // Names reach the SQL text and the request only as plain identifiers
    // (dialect 1 has no quoted ones), upper-cased as the engine keeps them.
    static const QRegularExpression plain(QStringLiteral("\\A[A-Za-z][A-Za-z0-9_$]{0,62}\\z"));
    if (columns.isEmpty())
        throw DbError(QStringLiteral("No columns to store into table \"%1\".").arg(table));
    const auto requirePlain = [&](const QString& n) {
        if (!plain.match(n).hasMatch())
            throw DbError(QStringLiteral("\"%1\" is not a plain table or column name.").arg(n));
    };
    requirePlain(table);
    for (const QString& n : columns) requirePlain(n);
    d->table = table.toUpper().toUtf8();
    QStringList marks;
    for (const QString& c : columns) {
        d->columns.append(c.toUpper().toUtf8());
        marks.append(QStringLiteral("?"));
    }
    const QString sql =
        QStringLiteral("insert into %1 (%2) values (%3)")
            .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    Transaction& t = tr ? *tr : db.defaultTransaction();
    try {
        Status st;
        const QByteArray utf = sql.toUtf8();
        d->insert = db.attachment()->prepare(&st, t.handle(), utf.size(), utf.constData(), kDialect,
                                             IStatement::PREPARE_PREFETCH_METADATA);
        d->described = d->insert->getInputMetadata(&st);
        const unsigned count = d->described->getCount(&st);
        d->types.resize(count);
        d->columnSlots.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            d->types[i] = d->described->getType(&st, i) & ~1u;
            d->columnSlots[i] = {d->types[i], d->described->getLength(&st, i),
                                 d->described->getCharSet(&st, i), d->described->getScale(&st, i)};
        }
    } catch (const FbException& e) {
        d->freeAll();
        throw toError(e);
    }
    d->assigned.assign(d->columns.size(), 1);
    Impl* impl = d.get();
    d->closing = QObject::connect(&db, &Database::aboutToClose, [impl] {
        impl->freeAll();
        impl->db = nullptr;
    });
}

RowStore::~RowStore() {
    QObject::disconnect(d->closing);
    d->freeAll();
}

void RowStore::setRowsPerSend(unsigned rows) {
    d->together = std::max(1u, rows);
    if (d->together > 1 && !d->activeDescribed && d->db)
        d->assignDefaultedOnly();
}

void RowStore::finish() {
    try {
        if (d->pending && d->db) {
            Transaction& t = d->tr ? *d->tr : d->db->defaultTransaction();
            d->sendRows(t.handle());
        }
    } catch (const FbException& e) {
        d->stop();
        throw toError(e);
    }
    d->stop();
}

void RowStore::store(const QVariantList& values) {
    if (!d->db)
        throw DbError(QStringLiteral("The rows cannot be stored: the database was closed."));
    Database& db = *d->db;
    Transaction& t = d->tr ? *d->tr : db.defaultTransaction();
    if (&t == &db.defaultTransaction())
        db.noteUncommittedWork({});
    const unsigned count = unsigned(d->columns.size());
    static const QVariant kNull;
    const auto valueAt = [&](unsigned i) -> const QVariant& {
        return i < unsigned(values.size()) ? values[qsizetype(i)] : kNull;
    };
    try {
        ITransaction* tra = t.handle();
        if (d->widen(count, valueAt)) {
            // The rows gathered were laid out for the request as it was.
            d->sendRows(tra);
            d->freeRequest();
            d->describeActive();
        }
        // The message holds the values of the columns assigned.
        const unsigned n = unsigned(d->active.size());
        const auto activeAt = [&](unsigned j) -> const QVariant& { return valueAt(d->active[j]); };
        if (d->message.fit(d->activeDescribed, d->activeTypes, n, activeAt) || !d->request) {
            d->sendRows(tra);
            d->freeRequest();
            d->compile();
        }
        if (d->perMessage == 1) {
            d->message.fill(db.attachment(), tra, n, activeAt);
            d->send(tra, d->message.buffer(), d->message.length());
            return;
        }
        const std::size_t at = std::size_t(d->pending) * n;
        d->message.fill(db.attachment(), tra, n, activeAt, d->rows.data(), d->rowOffset.data() + at,
                        d->rowNullOffset.data() + at);
        if (++d->pending == d->perMessage)
            d->sendRows(tra);
    } catch (const FbException& e) {
        // The engine ends a request whose row it refused.
        d->stop();
        d->pending = 0;
        throw toError(e);
    }
}

// ----------------------------------------------------------------- RawCursor

namespace {

// The table of a select of its every column ("select * from NAME"); empty
// for any other text.
QString wholeTableOf(const QString& sql) {
    static const QRegularExpression whole(
        QStringLiteral("\\A\\s*select\\s+\\*\\s+from\\s+([A-Za-z][A-Za-z0-9_$]{0,62})\\s*\\z"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = whole.match(sql);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

// A request that sends the rows of table, several to a message, each in the
// layout of the select's output message: row r of a message starts at r *
// layout->stride, and a count of the rows it holds follows the last one; a
// message holding fewer than layout->rows rows is the last. The engine
// assigns each field straight into the message, as a loading tool reads a
// table, where a select's cursor copies each row once more; and a message of
// many rows spares a call into the engine per row (each takes the
// attachment's lock and saves and restores the floating-point state: about a
// third of the backup's main thread). Null when a column is not the table's
// own or its place would differ from the select's.
struct TableReadLayout {
    unsigned rowLength = 0;  // one row as the select lays it out
    unsigned stride = 0;     // from one row to the next in a message
    unsigned rows = 0;       // the most a message holds
    unsigned countAt = 0;    // where the count of rows sits
    unsigned length = 0;     // of the whole message
};

IRequest* compileTableRead(IAttachment* att, IMessageMetadata* meta, const QString& table,
                           TableReadLayout* layout) {
    Status st;
    const unsigned count = meta->getCount(&st);
    const QByteArray relation = table.toUtf8();
    unsigned offset = 0;
    // Each value in turn at its type's alignment, then its null flag.
    const auto place = [&](unsigned align, unsigned size, unsigned at) {
        offset = (offset + align - 1) & ~(align - 1);
        const bool same = offset == at;
        offset += size;
        return same;
    };
    QList<QByteArray> fields;
    Blr row;  // one row's fields, and a flag the select's layout ends with
    for (unsigned i = 0; i < count; ++i) {
        if (QString::fromUtf8(meta->getRelation(&st, i)).compare(table, Qt::CaseInsensitive) != 0)
            return nullptr;
        fields.append(QByteArray(meta->getField(&st, i)));
        if (fields.last().isEmpty())
            return nullptr;
        const unsigned type = meta->getType(&st, i) & ~1u;
        const unsigned len = meta->getLength(&st, i);
        const int scale = meta->getScale(&st, i);
        const unsigned at = meta->getOffset(&st, i);
        if (!row.field(type, len, meta->getCharSet(&st, i), scale,
                       type == SQL_BLOB ? meta->getSubType(&st, i) : 0))
            return nullptr;
        bool same = false;
        if (type == SQL_TEXT || type == SQL_VARYING) {
            same = type == SQL_VARYING ? place(2, len + 2, at) : place(1, len, at);
        } else if (type == SQL_BLOB) {
            same = place(4, 8, at);
        } else {
            const FixedType* f = fixedType(type);
            same = place(f->align, f->size, at);
        }
        if (!same || !place(2, 2, meta->getNullOffset(&st, i)))
            return nullptr;
    }
    row.byte(blr_short);
    row.byte(0);
    place(2, 2, 0);
    layout->rowLength = offset;
    // Rows start at a multiple of 16, so that each lies in the message as a
    // row alone does; bytes of no use fill the gap.
    layout->stride = (offset + 15) & ~15u;
    const unsigned gap = layout->stride - offset;
    if (gap) {
        row.byte(blr_text2);
        row.word(1);  // OCTETS
        row.word(int(gap));
    }
    const unsigned perRow = count * 2 + 1 + (gap ? 1 : 0);  // fields of a row
    layout->rows = std::clamp(kRowsMessageBytes / layout->stride, 1u, 32u);
    layout->rows = std::min(layout->rows, std::max(1u, 60000u / perRow));
    const unsigned rows = layout->rows;
    layout->countAt = rows * layout->stride;
    layout->length = layout->countAt + 2;

    Blr blr;
    blr.byte(blr_version5);
    blr.byte(blr_begin);
    blr.byte(blr_message);
    blr.byte(0);
    blr.word(int(rows * perRow + 1));
    for (unsigned r = 0; r < rows; ++r) blr.text += row.text;
    blr.byte(blr_short);  // the count of rows
    blr.byte(0);
    const auto variable = [&] {
        blr.byte(blr_variable);
        blr.word(0);
    };
    const int countParameter = int(rows * perRow);
    // The rows in the message so far.
    blr.byte(blr_dcl_variable);
    blr.word(0);
    blr.byte(blr_short);
    blr.byte(0);
    blr.byte(blr_assignment);
    blr.literal(0);
    variable();
    // Row r's values: the fields of the row read into its place.
    const std::function<void(unsigned, unsigned)> assignRow = [&](unsigned low, unsigned high) {
        if (high - low > 1) {
            // Halving: a handful of comparisons, however many rows.
            const unsigned middle = (low + high) / 2;
            blr.byte(blr_if);
            blr.byte(blr_lss);
            variable();
            blr.literal(int(middle));
            assignRow(low, middle);
            assignRow(middle, high);
            return;
        }
        blr.byte(blr_begin);
        for (unsigned i = 0; i < count; ++i) {
            const int param = int(low * perRow + i * 2);
            blr.byte(blr_assignment);
            blr.byte(blr_field);
            blr.byte(0);
            blr.name(fields[int(i)]);
            blr.byte(blr_parameter2);
            blr.byte(0);
            blr.word(param);
            blr.word(param + 1);
        }
        blr.byte(blr_end);
    };
    blr.byte(blr_for);
    blr.byte(blr_rse);
    blr.byte(1);
    blr.byte(blr_relation);
    blr.name(relation);
    blr.byte(0);
    blr.byte(blr_end);
    blr.byte(blr_begin);
    assignRow(0, rows);
    blr.byte(blr_assignment);
    blr.byte(blr_add);
    variable();
    blr.literal(1);
    variable();
    // A full message goes.
    blr.byte(blr_if);
    blr.byte(blr_eql);
    variable();
    blr.literal(int(rows));
    blr.byte(blr_begin);
    blr.byte(blr_send);
    blr.byte(0);
    blr.byte(blr_assignment);
    blr.literal(int(rows));
    blr.parameter(countParameter);
    blr.byte(blr_assignment);
    blr.literal(0);
    variable();
    blr.byte(blr_end);
    blr.byte(blr_end);  // no else
    blr.byte(blr_end);
    // Then the rest, fewer than a full message (maybe none).
    blr.byte(blr_send);
    blr.byte(0);
    blr.byte(blr_assignment);
    variable();
    blr.parameter(countParameter);
    blr.byte(blr_end);
    blr.byte(blr_eoc);
    return att->compileRequest(&st, unsigned(blr.text.size()),
                               reinterpret_cast<const unsigned char*>(blr.text.constData()));
}

}  // namespace

struct RawCursor::Impl {
    IAttachment* att = nullptr;
    ITransaction* tra = nullptr;
    IStatement* stmt = nullptr;
    IResultSet* cursor = nullptr;
    IMessageMetadata* outMeta = nullptr;
    // A whole table's rows: the compiled request, started, its messages of
    // several rows, the rows of the last one received and the next to hand
    // out.
    IRequest* request = nullptr;
    bool wholeTable = false;
    bool running = false;
    TableReadLayout layout;
    std::vector<unsigned char> batch;
    unsigned received = 0;
    unsigned next = 0;

    void endRequest() {
        if (request && running)
            unwindRequest(request);
        running = false;
        endOrRelease(request, [](IRequest* r, ThrowStatusWrapper* st) { r->free(st); });
    }

    ~Impl() {
        endRequest();
        endOrRelease(cursor, [](IResultSet* c, ThrowStatusWrapper* st) { c->close(st); });
        if (outMeta)
            outMeta->release();
        endOrRelease(stmt, [](IStatement* s, ThrowStatusWrapper* st) { s->free(st); });
    }
};

RawCursor::RawCursor(Database& db, const QString& sql) : d(std::make_unique<Impl>()) {
    if (!db.attachment())
        throw notAttached(db);
    d->att = db.attachment();
    d->tra = db.defaultTransaction().handle();
    try {
        Status st;
        const QByteArray utf = sql.toUtf8();
        d->stmt = d->att->prepare(&st, d->tra, utf.size(), utf.constData(), kDialect,
                                  IStatement::PREPARE_PREFETCH_METADATA);
        d->outMeta = d->stmt->getOutputMetadata(&st);
        const unsigned count = d->outMeta->getCount(&st);
        m_length = d->outMeta->getMessageLength(&st);
        for (unsigned i = 0; i < count; ++i) {
            unsigned cs = 0;
            m_columns.append(describedColumn(d->outMeta, &st, i, &cs));
            m_places.push_back({d->outMeta->getOffset(&st, i), d->outMeta->getNullOffset(&st, i),
                                cs == unsigned(kCharsetOctets)});
        }
        const QString table = wholeTableOf(sql);
        if (!table.isEmpty() && count > 0) {
            try {
                d->request = compileTableRead(d->att, d->outMeta, table, &d->layout);
            } catch (const FbException&) {
                d->request = nullptr;  // the select's cursor serves it
            }
            if (d->request) {
                d->request->start(&st, d->tra, 0);
                d->wholeTable = true;
                d->running = true;
                d->batch.resize(d->layout.length);
                m_length = d->layout.rowLength;
                return;
            }
        }
        d->cursor = d->stmt->openCursor(&st, d->tra, nullptr, nullptr, d->outMeta, 0);
    } catch (const FbException& e) {
        d.reset();
        throw toError(e);
    }
}

RawCursor::~RawCursor() = default;

bool RawCursor::readsWholeTable() const {
    return d->wholeTable;
}

bool RawCursor::fetch(unsigned char* message) {
    try {
        Status st;
        if (d->wholeTable) {
            if (d->next == d->received) {
                if (!d->running)
                    return false;  // the last message's rows were handed out
                unsigned char* batch = d->batch.data();
                d->request->receive(&st, 0, 0, d->layout.length, batch);
                d->received = unsigned(*reinterpret_cast<const short*>(batch + d->layout.countAt));
                d->next = 0;
                if (d->received < d->layout.rows) {
                    // A message that holds fewer rows than it could is the
                    // last: the request has ended, its rows stay in the batch.
                    d->running = false;
                    d->endRequest();
                }
                if (!d->received)
                    return false;
            }
            std::memcpy(message, d->batch.data() + std::size_t(d->next) * d->layout.stride,
                        m_length);
            ++d->next;
            return true;
        }
        if (!d->cursor)
            return false;
        if (d->cursor->fetchNext(&st, message) == IStatus::RESULT_OK)
            return true;
    } catch (const FbException& e) {
        throw toError(e);
    }
    endOrRelease(d->cursor, [](IResultSet* c, ThrowStatusWrapper* st) { c->close(st); });
    return false;
}

QByteArray RawCursor::blob(const unsigned char* message, int column) {
    try {
        return readBlob(d->att, d->tra,
                        *reinterpret_cast<const ISC_QUAD*>(message + m_places[column].offset));
    } catch (const FbException& e) {
        throw toError(e);
    }
}
