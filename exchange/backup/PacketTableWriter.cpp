/*
 * Matches a packet's fields to a table's columns once, in the constructor, and then turns each
 * packet row into a row of those columns for one RowStore. The constructor also settles which
 * conversions apply; each is kept as a column index, and -1 switches it off. insert() either
 * passes the row straight through or builds it in m_values, converts it, checks it when asked to,
 * stores it and notes its highest key. finish() must follow the last insert, since rows may still
 * be waiting in the store.
 */
#include "exchange/backup/PacketTableWriter.h"

#include <QDateTime>
#include <algorithm>
#include <limits>

#include "exchange/backup/BackupRules.h"
#include "platform/db/DataPacket.h"
#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/db/RowStore.h"

namespace backup {

namespace {

// Rows per message when they go together: a call into the engine for every
// row cost the restore about a fifth of its time.
constexpr unsigned kRowsTogether = 32;
constexpr int kSqlShort = 500;  // SMALLINT
constexpr int kSqlLong = 496;   // INTEGER

// Writes out even on failure, as 0 when the text is no number. Byte arrays are refused by name
// because QVariant would otherwise try to parse them as text.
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

// Text passes when it reads as any one of the three ISO forms, such as "2020-01-31" or "14:30";
// which of the three the column holds is not looked at.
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
            // Counts code points, not UTF-16 units, so a character stored as a surrogate pair
            // counts once. A length of 0 or less means no limit is checked.
            return column.charLength <= 0 ||
                   value.toString().toUcs4().size() <= qsizetype(column.charLength);
        case ColumnType::Integer:
        case ColumnType::BigInt: {
            double d = 0;
            if (!readsAsNumber(value, &d))
                return false;
            // The limits lie half a unit outside the type's range because fractions are let in:
            // 32767.4 passes, being nearest to 32767, and 32767.5 does not. NaN fails these
            // comparisons and is refused.
            if (column.sqlType == kSqlShort)
                return d >= -32768.5 && d < 32767.5;
            if (column.sqlType == kSqlLong)
                return d >= -2147483648.5 && d < 2147483647.5;
            // Kept a little below 2^63 (about 9.223e18), near which a double can no longer tell
            // neighbouring whole numbers apart.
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
    // With packet fields REVKEY, OLDCOL, COUNTRY and a table without OLDCOL, m_columns becomes
    // REVKEY, COUNTRY and m_sources 0, 2. Of two fields with the same name the first counts. Names
    // go into SQL text, hence the identifier test.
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
    // Needs ACC_PRATE in the packet as its source. An ACC_PRATE1 that the packet brings is
    // overwritten too.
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
        // Folding writes all four columns, so it is off when the table lacks one of them; those
        // missing only from the packet were added just above.
        m_fold = m_action[0] >= 0 && m_action[1] >= 0 && m_action[2] >= 0 && m_action[3] >= 0;
    }

    if (!options.highestOf.isEmpty()) {
        m_highestAt = int(m_columns.indexOf(options.highestOf.toUpper()));
        m_highestSound = m_highestAt >= 0;
    }
    // Must come after the last column() call: the store is built for the columns known here. When
    // no field matches there is no store, and insert() and finish() do nothing.
    if (!m_columns.isEmpty()) {
        m_store = std::make_unique<RowStore>(db, m_table, m_columns);
        if (options.rowsTogether)
            m_store->setRowsPerSend(kRowsTogether);
    }
    m_asItIs = m_rcmdKey < 0 && m_rcmdReference < 0 && m_docId < 0 && m_accRate1 < 0 &&
               m_country < 0 && !m_fold;
    // Sources 0, 1, 2 qualify; 0, 2 do not, nor does a derived column's -1. m_state needs no test
    // of its own, since only the country conversion changes it.
    for (int c = 0; c < m_sources.size(); ++c) m_asItIs = m_asItIs && m_sources[c] == c;
}

// Defined here because the header only declares RowStore, and unique_ptr needs the whole type to
// delete it.
PacketTableWriter::~PacketTableWriter() = default;

void PacketTableWriter::finish() {
    if (m_store)
        m_store->finish();
}

// Returns the index in m_columns, or -1. With derive, a column that the table has and the packet
// lacks is added with source -1, so that a conversion has a place to write to.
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
    if (!m_store)
        return;
    if (m_asItIs && !dropped) {
        m_store->store(row);
        noteHighest(row);
        return;
    }
    Database& db = m_db;
    // Kept between rows: its storage is reused.
    QVariantList& values = m_values;
    values.resize(m_columns.size());
    // Every slot is set again, so nothing of the previous row remains. Derived columns start out
    // null.
    for (int c = 0; c < m_columns.size(); ++c)
        values[c] = m_sources[c] >= 0 ? row.value(m_sources[c]) : QVariant();
    if (m_rcmdKey >= 0) {
        // Read at the first row, not in the constructor: restoreTable deletes the old rows in
        // between, so a replaced table starts at "i1" (no rows give a null maximum, read as 0).
        // The cast compares numbers: "i7" and "i12" lead to "i13", where text order would put "i7"
        // last.
        if (m_nextKey < 0)
            m_nextKey = db.value(QStringLiteral(
                                     "select max(cast(substring(rcmdkey from 2 for 5) as integer)) "
                                     "as mx from rcmdcust where substring(rcmdkey from 1 for 1) = "
                                     ":I"),
                                 {{QStringLiteral("I"), QStringLiteral("i")}})
                            .toLongLong() +
                        1;
        const QString key = QStringLiteral("i") + QString::number(m_nextKey++);
        // Noted before the key is overwritten, and trimmed because the RCMDDATA lookup below trims
        // as well.
        m_renumbered.append({values[m_rcmdKey].toString().trimmed(), key});
        values[m_rcmdKey] = key;
    }
    if (m_rcmdReference >= 0) {
        const auto it =
            m_options.renumberedRcmdKeys.constFind(values[m_rcmdReference].toString().trimmed());
        // A key that was not renumbered stays as the packet gave it.
        if (it != m_options.renumberedRcmdKeys.constEnd())
            values[m_rcmdReference] = it.value();
    }
    // A DOC_ID that the packet does give is kept; only null ones draw a number from the generator.
    if (m_docId >= 0 && values[m_docId].isNull())
        values[m_docId] =
            db.value(QStringLiteral("select gen_id(hrsfdoc_id_gen,1) as id  from RDB$Database "));
    // Rounds to two decimals by way of text: 0.756 becomes 0.76. Null stays null.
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
        // ConvertCountry needs a variable to refer to even when there is no STATE column, as with
        // REVIEW; whatever it holds afterwards is discarded.
        QVariant noState;
        ConvertCountry(m_addresses, values[m_country], m_state >= 0 ? values[m_state] : noState,
                       lookups);
    }
    if (m_fold) {
        ReviewActions a{values[m_action[0]], values[m_action[1]], values[m_action[2]],
                        values[m_action[3]]};
        // a holds copies, so without a fold the row keeps its values. The last slot is ACTION5,
        // not ACTION4.
        if (FoldReviewActions(a)) {
            values[m_action[0]] = a.action1;
            values[m_action[1]] = a.action2;
            values[m_action[2]] = a.action3;
            values[m_action[3]] = a.action5;
        }
    }
    // Checked after the conversions, so that the values tested are the ones to be stored. m_info
    // and m_tableColumns share the table's order, so one index serves both.
    if (dropped) {
        for (int c = 0; c < m_columns.size(); ++c) {
            const int at = int(m_tableColumns.indexOf(m_columns[c]));
            if (at >= 0 && !FitsColumn(values[c], m_info[at])) {
                values[c] = QVariant();
                dropped->append(m_columns[c]);
            }
        }
    }
    m_store->store(values);
    // Comes after store(), so a row that raises there is not counted.
    noteHighest(values);
}

void PacketTableWriter::noteHighest(const QVariantList& values) {
    if (m_highestAt < 0 || !m_highestSound)
        return;
    const QVariant& v = values.value(m_highestAt);
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            if (!v.isNull()) {
                const qlonglong n = v.toLongLong();
                m_highest = m_highest ? std::max(*m_highest, n) : n;
                return;
            }
            break;
        default:
            break;
    }
    // Reached by null, text or any other type, and final: after 5, 9 and a null, highest() gives
    // nothing, and resetViolationGenerator asks the table for its maximum instead.
    m_highestSound = false;
}

}  // namespace backup
