/*
 * Gives a test a database file of its own in a temporary folder, either a copy of the shipped one
 * or a new empty one. It also reads the engine's monitoring tables for the connection passed in,
 * so that a test can take the counts before and after a step and compare them.
 */
#include "TestDb.h"

#include <QFile>
#include <stdexcept>

TestDb::TestDb() {
    if (!m_dir.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    m_path = m_dir.filePath(QStringLiteral("RavloIBData.GDB"));
    if (!QFile::copy(QStringLiteral(RAVLO_SHIPPED_DB), m_path))
        throw std::runtime_error("cannot copy the shipped database " RAVLO_SHIPPED_DB);
    // A copied file takes over its source's permissions, so a read-only shipped database would
    // otherwise yield a copy that cannot be written.
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    m_db = std::make_unique<Database>();
    m_db->open(m_path);
}

TestDb::~TestDb() {
    // An exception leaving a destructor would end the process, so a RavloError from closing stops
    // here.
    try {
        m_db->close();
    } catch (const RavloError&) {
    }
}

// Closes the connection but keeps the path, so attachAgain can still open the file afterwards.
void TestDb::release() {
    m_db->close();
}

std::unique_ptr<Database> TestDb::attachAgain() const {
    auto db = std::make_unique<Database>();
    db->open(m_path);
    return db;
}

EmptyDb::EmptyDb() {
    m_path = m_dir.filePath(QStringLiteral("empty.fdb"));
    m_db = std::make_unique<Database>();
    m_db->create(m_path, 8192, false);
}

QString testDataPath(const QString& name) {
    return QStringLiteral(RAVLO_TEST_DATA_DIR "/") + name;
}

QPair<qint64, qint64> rowReads(Database& db, const QString& table) {
    Transaction tr(db);  // a fresh snapshot of the monitoring tables
    // Sequential reads come first, indexed reads second: a full scan of 40 rows adds 40 to the
    // first number. A sum over no rows is null, which coalesce turns into 0.
    const QList<QVariantList> rows = db.rows(
        QStringLiteral("select coalesce(sum(r.MON$RECORD_SEQ_READS), 0), "
                       "coalesce(sum(r.MON$RECORD_IDX_READS), 0) "
                       "from MON$TABLE_STATS t "
                       "join MON$ATTACHMENTS a on a.MON$STAT_ID = t.MON$STAT_ID "
                       "join MON$RECORD_STATS r on r.MON$STAT_ID = t.MON$RECORD_STAT_ID "
                       "where a.MON$ATTACHMENT_ID = current_connection and t.MON$TABLE_NAME = :T"),
        {{QStringLiteral("T"), table}}, &tr);
    tr.commit();
    return {rows.value(0).value(0).toLongLong(), rows.value(0).value(1).toLongLong()};
}

QMap<QString, qint64> rowChanges(Database& db) {
    Transaction tr(db);  // a fresh snapshot of the monitoring tables
    QMap<QString, qint64> out;
    // Inserts, updates and deletes are added up per table, so two inserts and one delete give 3.
    // System and monitoring tables are left out.
    for (const QVariantList& r :
         db.rows(QStringLiteral("select trim(t.MON$TABLE_NAME), r.MON$RECORD_INSERTS + "
                                "r.MON$RECORD_UPDATES + r.MON$RECORD_DELETES "
                                "from MON$TABLE_STATS t "
                                "join MON$ATTACHMENTS a on a.MON$STAT_ID = t.MON$STAT_ID "
                                "join MON$RECORD_STATS r on r.MON$STAT_ID = t.MON$RECORD_STAT_ID "
                                "where a.MON$ATTACHMENT_ID = current_connection and "
                                "t.MON$TABLE_NAME not starting with 'RDB$' and "
                                "t.MON$TABLE_NAME not starting with 'MON$'"),
                 {}, &tr))
        out.insert(r[0].toString(), r[1].toLongLong());
    tr.commit();
    return out;
}
