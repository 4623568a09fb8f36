#include "exchange/backup/PacketTableWriter.h"

#include <QDateTime>
#include <limits>

#include "exchange/backup/BackupRules.h"
#include "platform/db/DataPacket.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Decimal.h"

namespace backup {

namespace {

constexpr int kSqlShort = 500;  // SMALLINT
constexpr int kSqlLong = 496;   // INTEGER
constexpr int kSqlBlob = 520;

// Gathered rows: the engine refuses messages beyond 64 KB and statements
// beyond 64 KB of text; both stay well below. Fewer rows than the minimum per
// statement are not worth a statement of their own.
constexpr int kMessageBudget = 48000;
constexpr int kSqlBudget = 60000;
constexpr int kMaxBlockRows = 64;
constexpr int kMinBlockRows = 4;

bool readsAsNumber(const QVariant& v, double* out) {
    bool ok = false;
    double d = 0;
    switch (v.typeId()) {
        case QMetaType::QString:
            d = v.toString().trimmed().toDouble(&ok);
            break;
        case QMetaType::QByteArray:
            ok = false;
            break;
        default:
            if (isDecimal(v)) {
                d = v.value<Decimal>().toDouble();
                ok = true;
            } else {
                d = v.toDouble(&ok);
            }
    }
    if (out)
        *out = d;
    return ok;
}

bool readsAsDate(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::QDateTime:
            return v.toDateTime().isValid();
        case QMetaType::QDate:
            return v.toDate().isValid();
        case QMetaType::QTime:
            return v.toTime().isValid();
        case QMetaType::QString: {
            const QString s = v.toString().trimmed();
            return QDateTime::fromString(s, Qt::ISODate).isValid() ||
                   QDate::fromString(s, Qt::ISODate).isValid() ||
                   QTime::fromString(s, Qt::ISODate).isValid();
        }
        default:
            return false;
    }
}

}  // namespace

bool FitsColumn(const QVariant& value, const ColumnInfo& column) {
    if (value.isNull() || !value.isValid())
        return true;
    switch (column.type) {
        case ColumnType::Text:
            return column.charLength <= 0 ||
                   value.toString().toUcs4().size() <= qsizetype(column.charLength);
        case ColumnType::Integer:
        case ColumnType::BigInt: {
            double d = 0;
            if (!readsAsNumber(value, &d))
                return false;
            if (column.sqlType == kSqlShort)
                return d >= -32768.5 && d < 32767.5;
            if (column.sqlType == kSqlLong)
                return d >= -2147483648.5 && d < 2147483647.5;
            return std::abs(d) < 9.2e18;
        }
        case ColumnType::Float:
            return readsAsNumber(value, nullptr);
        case ColumnType::DateTime:
        case ColumnType::Date:
        case ColumnType::Time:
            return readsAsDate(value);
        default:
            return true;
    }
}

PacketTableWriter::PacketTableWriter(Database& db, const QString& table, const DataPacket& packet,
                                     const PacketWriteOptions& options)
    : m_db(db), m_table(table.toUpper()), m_options(options) {
    {
        Statement probe(db, QStringLiteral("select * from ") + m_table);
        m_info = probe.columns();
    }
    for (const ColumnInfo& c : m_info) m_tableColumns.append(c.name.trimmed().toUpper());
    for (int f = 0; f < packet.fields.size(); ++f) {
        const QString name = packet.fields[f].name.trimmed().toUpper();
        if (m_tableColumns.contains(name) && IsPlainIdentifier(name) && !m_columns.contains(name)) {
            m_columns.append(name);
            m_sources.append(f);
        }
    }
    const bool isReview = m_table == QLatin1String("REVIEW");
    m_addresses = m_table == QLatin1String("ADDRESSES");
    if (m_table == QLatin1String("RCMDCUST"))
        m_rcmdKey = column(QStringLiteral("RCMDKEY"), true);
    if (m_table == QLatin1String("RCMDDATA") && !options.renumberedRcmdKeys.isEmpty())
        m_rcmdReference = column(QStringLiteral("RCMDKEY"), false);
    if (m_table == QLatin1String("HRSFDOC") && options.version < kDocIdVersion)
        m_docId = column(QStringLiteral("DOC_ID"), true);
    m_accRate = column(QStringLiteral("ACC_PRATE"), false);
    if (m_accRate >= 0 && options.version < kAccidentRateVersion)
        m_accRate1 = column(QStringLiteral("ACC_PRATE1"), true);
    if (isReview || m_addresses)
        m_country = column(QStringLiteral("COUNTRY"), false);
    if (m_addresses)
        m_state = column(QStringLiteral("STATE"), true);
    m_fold = isReview && options.foldReviewActions;
    if (m_fold) {
        const char* names[4] = {"ACTION1", "ACTION2", "ACTION3", "ACTION5"};
        for (int i = 0; i < 4; ++i) m_action[i] = column(QLatin1String(names[i]), true);
        m_fold = m_action[0] >= 0 && m_action[1] >= 0 && m_action[2] >= 0 && m_action[3] >= 0;
    }

    for (int c = 0; c < m_columns.size(); ++c) m_params.append(QStringLiteral("P%1").arg(c));
    if (!m_columns.isEmpty())
        m_insert =
            std::make_unique<Statement>(db, QStringLiteral("insert into %1 (%2) values (:%3)")
                                                .arg(m_table, m_columns.join(QStringLiteral(", ")),
                                                     m_params.join(QStringLiteral(", :"))));
    if (m_insert && options.gatherRows)
        prepareBlock();
}

// One statement that inserts m_blockRows rows: a block whose parameters
// have the types of the columns, so that each value is converted as the
// single insert would convert it.
void PacketTableWriter::prepareBlock() {
    const int count = int(m_columns.size());
    int rowBytes = 0;
    for (int c = 0; c < count; ++c) {
        const ColumnInfo& info = m_info[m_tableColumns.indexOf(m_columns[c])];
        if (info.sqlType == kSqlBlob) {
            // Written as a blob of its own; the messages carry its id.
            m_allowed.append(std::numeric_limits<int>::max());
            rowBytes += 16;
            continue;
        }
        // A value goes into the message of the values as text of up to
        // twice its length (see Statement::execute), or as a number.
        const int allowed = std::max(32, info.length);
        int slot = 32;
        while (slot < allowed) slot *= 2;
        m_allowed.append(allowed);
        rowBytes += std::max(slot, info.length) + 8;
    }
    int rows = std::min(kMaxBlockRows, kMessageBudget / std::max(1, rowBytes));
    QString sql;
    for (; rows >= kMinBlockRows; rows /= 2) {
        QStringList declared;
        QStringList inserts;
        const QString into = QStringLiteral("insert into %1 (%2) values (")
                                 .arg(m_table, m_columns.join(QStringLiteral(", ")));
        for (int r = 0; r < rows; ++r) {
            QStringList names;
            for (int c = 0; c < count; ++c) {
                const QString name = QStringLiteral("B%1").arg(r * count + c);
                declared.append(
                    QStringLiteral("%1 type of column %2.%3 = :%1").arg(name, m_table, m_columns[c]));
                // ": B1" and not ":B1": a variable of the block, not a
                // parameter of the statement.
                names.append(QStringLiteral(": ") + name);
            }
            inserts.append(into + names.join(QStringLiteral(", ")) + QStringLiteral(");"));
        }
        sql = QStringLiteral("execute block (") + declared.join(QStringLiteral(", ")) +
              QStringLiteral(") as begin\n") + inserts.join(u'\n') + QStringLiteral("\nend");
        if (sql.size() <= kSqlBudget)
            break;
    }
    if (rows < kMinBlockRows)
        return;
    m_block = std::make_unique<Statement>(m_db, sql);
    m_blockRows = rows;
    m_gathered.resize(qsizetype(rows) * count);
}

PacketTableWriter::~PacketTableWriter() = default;

int PacketTableWriter::column(const QString& name, bool derive) {
    int at = int(m_columns.indexOf(name));
    if (at < 0 && derive && m_tableColumns.contains(name)) {
        m_columns.append(name);
        m_sources.append(-1);
        at = int(m_columns.size()) - 1;
    }
    return at;
}

void PacketTableWriter::insert(const QVariantList& row, QStringList* dropped) {
    if (!m_insert)
        return;
    Database& db = m_db;
    // Kept between rows: its storage is reused.
    QVariantList& values = m_values;
    values.resize(m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c)
        values[c] = m_sources[c] >= 0 ? row.value(m_sources[c]) : QVariant();
    if (m_rcmdKey >= 0) {
        if (m_nextKey < 0)
            m_nextKey = db.value(QStringLiteral(
                                     "select max(cast(substring(rcmdkey from 2 for 5) as integer)) "
                                     "as mx from rcmdcust where substring(rcmdkey from 1 for 1) = "
                                     ":I"),
                                 {{QStringLiteral("I"), QStringLiteral("i")}})
                            .toLongLong() +
                        1;
        const QString key = QStringLiteral("i") + QString::number(m_nextKey++);
        m_renumbered.append({values[m_rcmdKey].toString().trimmed(), key});
        values[m_rcmdKey] = key;
    }
    if (m_rcmdReference >= 0) {
        const auto it =
            m_options.renumberedRcmdKeys.constFind(values[m_rcmdReference].toString().trimmed());
        if (it != m_options.renumberedRcmdKeys.constEnd())
            values[m_rcmdReference] = it.value();
    }
    if (m_docId >= 0 && values[m_docId].isNull())
        values[m_docId] =
            db.value(QStringLiteral("select gen_id(hrsfdoc_id_gen,1) as id  from RDB$Database "));
    if (m_accRate1 >= 0)
        values[m_accRate1] =
            values[m_accRate].isNull()
                ? QVariant()
                : QVariant(QString::asprintf("%1.2f", values[m_accRate].toDouble()).toDouble());
    if (m_country >= 0) {
        CountryLookups lookups;
        lookups.isoCodeOfZoltaValue = [&db](const QString& st) {
            return db
                .value(QStringLiteral(
                           "select ISO_CODE_ALPHA2 from ISO_COUNTRIES where ZOLTA_VALUE = :STATE"),
                       {{QStringLiteral("STATE"), st}})
                .toString();
        };
        lookups.countryOfState = [&db](const QString& st) {
            return db
                .value(QStringLiteral("select COUNTRY from STATES where STATE = :STATE"),
                       {{QStringLiteral("STATE"), st}})
                .toString();
        };
        QVariant noState;
        ConvertCountry(m_addresses, values[m_country], m_state >= 0 ? values[m_state] : noState,
                       lookups);
    }
    if (m_fold) {
        ReviewActions a{values[m_action[0]], values[m_action[1]], values[m_action[2]],
                        values[m_action[3]]};
        if (FoldReviewActions(a)) {
            values[m_action[0]] = a.action1;
            values[m_action[1]] = a.action2;
            values[m_action[2]] = a.action3;
            values[m_action[3]] = a.action5;
        }
    }
    if (dropped) {
        for (int c = 0; c < m_columns.size(); ++c) {
            const int at = int(m_tableColumns.indexOf(m_columns[c]));
            if (at >= 0 && !FitsColumn(values[c], m_info[at])) {
                values[c] = QVariant();
                dropped->append(m_columns[c]);
            }
        }
    }
    if (m_block && fitsBlock(values)) {
        std::copy(values.cbegin(), values.cend(),
                  m_gathered.begin() + qsizetype(m_gatheredRows) * m_columns.size());
        if (++m_gatheredRows == m_blockRows)
            insertBlock();
        return;
    }
    // The rows stay in order.
    insertGatheredOneByOne();
    insertOne(values);
}

void PacketTableWriter::finish() {
    insertGatheredOneByOne();
}

bool PacketTableWriter::fitsBlock(const QVariantList& values) const {
    for (int c = 0; c < values.size(); ++c) {
        const QVariant& v = values[c];
        const int allowed = m_allowed[c];
        if (v.isNull() || allowed == std::numeric_limits<int>::max())
            continue;
        switch (v.typeId()) {
            case QMetaType::QString: {
                const QString& s = *static_cast<const QString*>(v.constData());
                if (s.size() * 3 > allowed && s.toUtf8().size() > allowed)
                    return false;
                break;
            }
            case QMetaType::QByteArray:
                if (static_cast<const QByteArray*>(v.constData())->size() > allowed)
                    return false;
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Double:
            case QMetaType::QDateTime:
            case QMetaType::QDate:
            case QMetaType::QTime:
            case QMetaType::Bool:
                break;
            default:
                // Goes as its text.
                if (v.toString().toUtf8().size() > allowed)
                    return false;
        }
    }
    return true;
}

void PacketTableWriter::insertBlock() {
    const qsizetype count = m_gathered.size();
    for (qsizetype i = 0; i < count; ++i) m_block->bindAt(int(i), m_gathered[i]);
    m_gatheredRows = 0;
    try {
        m_block->execute();
    } catch (const DbError& e) {
        // The fault as the single insert would tell it, without the place in
        // the block.
        QStringList lines = e.message().split(u'\n');
        lines.removeIf([](const QString& l) {
            QStringView line = QStringView(l).trimmed();
            if (line.startsWith(u'-'))
                line = line.mid(1);
            return line.startsWith(QLatin1String("At block line"));
        });
        throw DbError(lines.join(u'\n'), e.code(), e.sqlCode());
    }
}

void PacketTableWriter::insertGatheredOneByOne() {
    const int rows = m_gatheredRows;
    m_gatheredRows = 0;
    const qsizetype count = m_columns.size();
    QVariantList values(count);
    for (int r = 0; r < rows; ++r) {
        std::copy_n(m_gathered.cbegin() + r * count, count, values.begin());
        insertOne(values);
    }
}

void PacketTableWriter::insertOne(const QVariantList& values) {
    // The parameters are P0, P1, ... in column order.
    for (int c = 0; c < m_columns.size(); ++c) m_insert->bindAt(c, values[c]);
    m_insert->execute();
}

}  // namespace backup
