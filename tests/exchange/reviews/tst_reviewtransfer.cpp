/*
 * Exercises the export of carrier reviews to zip archives and their import into a second database,
 * from the small text rules up to a full disk or a failing commit. Most transfer tests follow one
 * path: take a snapshot of a review, export or build an archive, import it, then compare rows, PDF
 * files and the collected messages. Both databases, the temporary program folder and the transfer
 * module are set up once and shared by the tests. Qt Test runs the slots in declaration order and
 * changes to the databases are not undone, so a test has to set the state it depends on. A test
 * that imports into the second database must select it itself, because init() goes back to the
 * first one.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cerrno>

#include "ReviewFixture.h"
#include "TestZip.h"
#include "exchange/reviews/ReviewTransferRules.h"
#include "exchange/reviews/TdmReviewTransfers.h"
#include "platform/db/DataPacket.h"
#include "platform/db/MemTable.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/SafeFile.h"
#include "platform/io/ZipArchive.h"

using namespace reviewtransfer;

namespace {

// The keys are 13 upper-case letters and digits, the width of the REVKEY field in the manifest
// table below. One character more is refused in reviewKeys_data().
const QString kN0 = QStringLiteral("S450N0ZZ000AA");  // GRANITE PASS FREIGHT
const QString kN1 = QStringLiteral("S450N1ZZ000AA");  // HOLLOW CREEK CARRIERS
const QString kN2 = QStringLiteral("S450N2ZZ000AA");  // IRONWOOD TRANSIT CO
// Matched as a part of the message, so the archive name or other text may stand around it. The
// full-disk test also checks that this text is absent.
const QString kOldVersion = QStringLiteral(
    "This transfer file was created by an older version of RAVLO and cannot be imported.");

// Builds the XML of one table packet. The lists run in parallel: types needs an entry for each
// name, and the values of a row follow the order of names. Text fields are declared 60 wide, which
// is wider than some target columns, so a packet can carry a value that its column cannot hold.
QByteArray packetXml(const QStringList& names, const QList<ColumnType>& types,
                     const QList<QVariantList>& rows) {
    DataPacket p;
    for (int i = 0; i < names.size(); ++i)
        p.fields.append(
            PacketField::forColumn(names[i], types[i], types[i] == ColumnType::Text ? 60 : 0));
    p.rows = rows;
    return p.toXml();
}

// One row per key, marked selected with "T". The name is made up from the key, so it differs from
// the NAME_ in the REVIEW packets and a mix-up of the two would show.
QByteArray manifestXml(const QStringList& keys) {
    QList<QVariantList> rows;
    for (const QString& k : keys) rows.append({"T", k, "Carrier " + k});
    return packetXml({"SELECTED", "REVKEY", "NAME_"},
                     {ColumnType::Text, ColumnType::Text, ColumnType::Text}, rows);
}

using ZipEntries = QList<std::pair<QString, QByteArray>>;

// Version 6.5.0 lies above the 6.1 limit that versionText_data() pins down, so archives with this
// entry pass the version check and a test reaches the failure it is about.
const QByteArray kCurrentInfo =
    "[Transfer]\r\nDateTime=12/14/2026\r\nSI=ZZ0000\r\n"
    "RavloVersion=6.5.0 build 0\r\n";

}  // namespace

class TestReviewTransfer : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase() once before the tests and init() before each test function, and
    // again for each data row of a test that has rows.
    void initTestCase();
    void init();

    void versionText_data();
    void versionText();
    void reviewKeys_data();
    void reviewKeys();
    void importOrder();
    void statusTexts_data();
    void statusTexts();

    void exportThenImportIntoAnotherDatabase();
    void everyCharacterTravels();
    void importOneOfThreeKeepsTheRest();
    void failureInLastTableChangesNothing();
    void droppedValuesAndStrayEntriesAreListed();
    void refusedArchives_data();
    void refusedArchives();
    void refusedWhileOthersAreConnected();
    void fullDiskImportsNothing_data();
    void fullDiskImportsNothing();
    void failedCommitImportsNothing();
    void fullDiskExportsNothing();

private:
    // Every row of the review in every review table, as sorted text.
    QStringList snapshot(Database& db, const QString& key);
    // Resolved through ProgramFolder, so it is valid only after initTestCase() has set the folder.
    QString pdf(const QString& name) { return ProgramFolder::file("PDF/" + name); }
    // Replaces an existing file. A failed QVERIFY leaves just this helper: the test is marked as
    // failed, but the caller goes on with its next statement.
    void writeFile(const QString& path, const QByteArray& data) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    QStringList entries(const QString& archive) {
        QStringList names;
        ZipArchive::list(archive, &names);
        return names;
    }
    QString reviewName(Database& db, const QString& key) {
        return db.value("select NAME_ from REVIEW where REVKEY = :K", {{"K", key}}).toString();
    }
    // An archive of kN0 named name (its REVIEW row with newName, parts A and
    // B as PDFs) beside a local part A and no local part B.
    QString archiveOverLocalPdfs(const QString& name, const QString& newName) {
        // The two parts cover both kinds of undo. Part A exists locally and would be replaced, so
        // a failed import must bring the old bytes back; part B is new, so a failed import must
        // take it away again.
        writeFile(pdf(kN0 + "_PartA.pdf"), "local part A");
        QFile::remove(pdf(kN0 + "_PartB.pdf"));
        const QString archive = m_dir.filePath(name);
        // The entry names repeat the PDF names above apart from the folder, which makes the
        // archive's part A collide with the local one.
        writeTestZip(archive, {{"Manifest.xml", manifestXml({kN0})},
                               {"Transfer.info", kCurrentInfo},
                               {"REVIEW.xml",
                                packetXml({"REVKEY", "NAME_", "COUNTRY"},
                                          {ColumnType::Text, ColumnType::Text, ColumnType::Text},
                                          {{kN0, newName, "US"}})},
                               {kN0 + "_PartA.pdf", "%PDF-1.4 part A from the archive"},
                               {kN0 + "_PartB.pdf", "%PDF-1.4 part B from the archive"}});
        return archive;
    }
    // The local PDFs as archiveOverLocalPdfs left them, and no working file.
    void checkLocalPdfsKept() {
        // The content is compared and not just the presence of the file, since the archive holds a
        // part A under the same name.
        QFile kept(pdf(kN0 + "_PartA.pdf"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("local part A"));
        QVERIFY(!QFile::exists(pdf(kN0 + "_PartB.pdf")));
        // Looks for files still being written (*.part) and for replaced files set aside (.*.old).
        // The latter start with a dot, so QDir lists them only with the Hidden flag. A folder that
        // does not exist gives an empty list and passes.
        for (const char* f : {"PDF", "Backup/Temp"})
            QVERIFY(QDir(m_dir.filePath(f))
                        .entryList({"*.part", ".*.old"}, QDir::Files | QDir::Hidden)
                        .isEmpty());
        // Removes the local part A so that later tests do not find it. After a failed check this
        // line is not reached, but archiveOverLocalPdfs() writes both parts' starting state anew
        // anyway.
        QFile::remove(pdf(kN0 + "_PartA.pdf"));
    }

    // Serves as the program folder and also takes the test archives. It is declared before the
    // fixtures and so destroyed after them.
    QTemporaryDir m_dir;
    // m_a is the database reviews are exported from and m_b the one they are imported into. Both
    // live for the whole run.
    std::unique_ptr<ReviewFixture> m_a;
    std::unique_ptr<ReviewFixture> m_b;
    // What the module reported since the last init(). Tests compare its size with 1 to prove that
    // a failure is told once and not in several messages.
    QStringList m_messages;
};

void TestReviewTransfer::initTestCase() {
    QVERIFY(m_dir.isValid());
    // Must come before the PDF folder is made, because ProgramFolder::file() builds its path from
    // this setting.
    ProgramFolder::setPath(m_dir.path());
    QDir().mkpath(ProgramFolder::file("PDF"));
    m_a = std::make_unique<ReviewFixture>();
    m_b = std::make_unique<ReviewFixture>();
    dmReviewTransfers()->ShowProgress = false;
    // Messages land in a list instead of in front of a user. The lambda holds this, so the module
    // must not report anything after the test object is gone.
    dmReviewTransfers()->OnMessage = [this](const QString& text) { m_messages << text; };
}

void TestReviewTransfer::init() {
    m_messages.clear();
    // Exports start from the first database. A test that switched to the second one does not
    // affect the next, even if it stopped at a failed check.
    dmReviewTransfers()->SetDatabase(m_a->db());
}

// A disk that fills while the export writes its archive: the message names
// the archive the user chose in the system's words, never the file it is
// written as on its way; the old archive stays, the review is not marked
// exported, and nothing is left.
void TestReviewTransfer::fullDiskExportsNothing() {
    Database& a = m_a->db();
    // An export that succeeded earlier leaves 'T' here. Without the reset, the check at the end
    // could not tell an old mark from a new one.
    a.execute("update REVIEW set EXPORTED = 'F' where REVKEY = :K", {{"K", kN0}});
    a.commitRetaining();
    const QString archive = m_dir.filePath("export-full.zip");
    writeFile(archive, "an older archive");
    // Starts as true, so the check below passes only if the export itself returned false.
    bool exported = true;
    {
        // The fault lives in its own block and ends before the results are read back. The pattern
        // matches the working file of the archive, not the name the user chose.
        const SafeFileFault fault("*.zip.part", 100);
        exported = dmReviewTransfers()->ExportReviews({kN0}, archive);
    }
    QVERIFY(!exported);
    QCOMPARE(m_messages.size(), 1);
    // The expected text is built from the chosen path and the system's own wording for ENOSPC, so
    // the test does not depend on the language of the system.
    QVERIFY2(m_messages[0].contains(SafeFile::failureText(archive, qt_error_string(ENOSPC))) &&
                 !m_messages[0].contains(".part"),
             qPrintable(m_messages[0]));
    QFile old(archive);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("an older archive"));
    QCOMPARE(a.value("select EXPORTED from REVIEW where REVKEY = :K", {{"K", kN0}}).toString(),
             QString("F"));
    // Hidden files directly in the program folder would be leftovers of the write. With
    // QDir::Files the entries "." and ".." do not count.
    QVERIFY(QDir(m_dir.path()).entryList({".*"}, QDir::Files | QDir::Hidden).isEmpty());
    QVERIFY(QDir(m_dir.filePath("Backup/Steps")).entryList(QDir::Files).isEmpty());
}

QStringList TestReviewTransfer::snapshot(Database& db, const QString& key) {
    QStringList out;
    // The table list comes from the database itself, in import order. Names are trimmed because
    // they go straight into the SQL text and into the row prefix. A listed table that exists needs
    // a REVKEY column, or the query below fails.
    for (const QVariantList& t :
         db.rows("select trim(FILENAME) from FILELIST where BACKUP = 'Y' order by IMPORTORDER")) {
        const QString table = t.value(0).toString();
        if (!db.tableExists(table))
            continue;
        QStringList rows;
        for (const QVariantList& r :
             db.rows("select * from " + table + " where REVKEY = :K", {{"K", key}})) {
            QStringList values;
            // Null gets its own mark so that it differs from an empty string. A row reads like
            // "NOTE: key|PA|<null>", and importOneOfThreeKeepsTheRest() filters on that "NOTE: "
            // prefix.
            for (const QVariant& v : r) values << (v.isNull() ? "<null>" : v.toString());
            rows << table + ": " + values.join('|');
        }
        // The query has no order by, so rows are sorted as text to make two databases comparable.
        // Sorting is done per table, which leaves the tables in import order.
        std::sort(rows.begin(), rows.end());
        out << rows;
    }
    return out;
}

// ---------------------------------------------------------------- rules

void TestReviewTransfer::versionText_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("current");
    // The limit is 6.1. "6.1" itself passes and "6.0.5" fails whatever its last part. "7.0.0"
    // passes although its minor number is below 1, so the minor number decides only within version
    // 6.
    QTest::newRow("6.2.0 build 3") << "6.2.0 build 3" << true;
    QTest::newRow("6.0.5") << "6.0.5" << false;
    QTest::newRow("5.9.1") << "5.9.1" << false;
    QTest::newRow("7.0.0") << "7.0.0" << true;
    QTest::newRow("6.1 exactly") << "6.1" << true;
    QTest::newRow("empty") << "" << false;
    // A major number alone is refused: without a minor part it cannot be shown to reach 6.1.
    QTest::newRow("no minor") << "6" << false;
    QTest::newRow("not numbers") << "x.y" << false;
}

void TestReviewTransfer::versionText() {
    QFETCH(QString, version);
    QFETCH(bool, current);
    QCOMPARE(IsCurrentVersionText(version), current);
}

void TestReviewTransfer::reviewKeys_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("valid");
    QTest::newRow("program key") << kN0 << true;
    // Length has an upper limit but no fixed value: 1 and 13 characters pass, 14 do not.
    QTest::newRow("one character") << "A" << true;
    QTest::newRow("fourteen characters") << "S450N0ZZ000AAB" << false;
    // Lower case is refused and not converted, although the same key in upper case is valid.
    QTest::newRow("lower case") << "s450n0zz000aa" << false;
    // This row and the next two hold characters with a meaning of their own in SQL text, file
    // masks and paths.
    QTest::newRow("quote") << "S450'--" << false;
    QTest::newRow("mask") << "S450*" << false;
    QTest::newRow("path") << "../S450" << false;
    QTest::newRow("empty") << "" << false;
}

void TestReviewTransfer::reviewKeys() {
    QFETCH(QString, key);
    QFETCH(bool, valid);
    QCOMPARE(IsValidReviewKey(key), valid);
}

void TestReviewTransfer::importOrder() {
    // FILELIST order first (names compared without regard to case), then the
    // files no table names, last one first.
    const QStringList files = {"/t/note.xml", "/t/X.xml", "/t/REVIEW.xml", "/t/Y.xml",
                               "/t/ADDRESSES.xml"};
    // MEMO has no file and adds nothing, while note.xml takes the place of NOTE. X and Y are in no
    // table list, so they come last in reverse: Y before X.
    QCOMPARE(
        OrderByImportOrder({"REVIEW", "ADDRESSES", "NOTE", "MEMO"}, files),
        (QStringList{"/t/REVIEW.xml", "/t/ADDRESSES.xml", "/t/note.xml", "/t/Y.xml", "/t/X.xml"}));
    // The module reads the order from FILELIST.
    QCOMPARE(dmReviewTransfers()->OrderByImportOrder({"/t/DRDATA.xml", "/t/REVIEW.xml"}),
             (QStringList{"/t/REVIEW.xml", "/t/DRDATA.xml"}));
}

void TestReviewTransfer::statusTexts_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("C") << "C"
                       << "Completed";
    QTest::newRow("P") << "P"
                       << "Printed";
    QTest::newRow("R") << "R"
                       << "Rejected";
    QTest::newRow("A") << "A"
                       << "Authorized";
    QTest::newRow("L") << "L"
                       << "Varnel Updated";
    QTest::newRow("F") << "F"
                       << "Archived (FTP)";
    QTest::newRow("M uploaded") << "M"
                                << "Uploaded";
    QTest::newRow("I") << "I"
                       << "Incomplete";
    // A review without a status reads the same as one with status "I".
    QTest::newRow("empty") << ""
                           << "Incomplete";
}

void TestReviewTransfer::statusTexts() {
    QFETCH(QString, status);
    QFETCH(QString, text);
    QCOMPARE(ExportStatusText(status), text);
}

// ---------------------------------------------------------------- export and import

void TestReviewTransfer::exportThenImportIntoAnotherDatabase() {
    Database& a = m_a->db();
    Database& b = m_b->db();
    // The upper-case extension must be found as well and must keep its spelling in the archive.
    // The file of the other review below must stay out.
    writeFile(pdf(kN0 + "_PartA.PDF"), "%PDF-1.4 part A");
    writeFile(pdf(kN0 + ".ZIP"), "zip of the review's PDFs");
    writeFile(pdf(kN1 + "_PartA.pdf"), "%PDF-1.4 another review");
    const QStringList before = snapshot(a, kN0);
    // Guards the comparison at the end: two empty snapshots would be equal too.
    QVERIFY(before.size() > 8);

    const QString archive = m_dir.filePath("one.zip");
    QVERIFY(dmReviewTransfers()->ExportReviews({kN0}, archive));
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
    QCOMPARE(a.value("select EXPORTED from REVIEW where REVKEY = :K", {{"K", kN0}}).toString(),
             QString("T"));
    // An independent program tests the archive, so an error shared by the writer and reader here
    // would not go unnoticed. It needs unzip on the search path; if it cannot start, the wait
    // returns false and the test fails.
    QProcess unzip;
    unzip.start("unzip", {"-t", archive});
    QVERIFY(unzip.waitForFinished(20000));
    QVERIFY2(unzip.exitCode() == 0, unzip.readAllStandardOutput().constData());
    const QStringList names = entries(archive);
    for (const QString& e :
         {QString("Manifest.xml"), QString("Transfer.info"), QString("REVIEW.xml"),
          QString("HRSFDOC.xml"), kN0 + "_PartA.PDF", kN0 + ".ZIP"})
        QVERIFY2(names.contains(e), qPrintable(e));
    QVERIFY(!names.contains(kN1 + "_PartA.pdf"));
    QVERIFY(!names.contains("FILELIST.xml"));
    QVERIFY(dmReviewTransfers()->HasTransferInfo(archive));
    // The packets are written as files on their way into the archive and must be gone from the
    // working folder after the export.
    QVERIFY(QDir(m_dir.filePath("Backup/Temp")).entryList({"*.xml", "*.info"}).isEmpty());

    // The other database holds an older state of the review and no PDFs.
    b.execute("update REVIEW set NAME_ = 'OLD NAME' where REVKEY = :K", {{"K", kN0}});
    // With the changed name above, this gives three kinds of difference: a changed row, a missing
    // row and, with the insert below, an extra one. The import has to replace the review's rows,
    // not just add to them.
    b.execute("delete from DRDATA where REVKEY = :K and DRKEY = '00002'", {{"K", kN0}});
    b.execute("insert into PTACLASS (REVKEY, CLASSCODE) values (:K, '09')", {{"K", kN0}});
    b.commitRetaining();
    // Both databases share one PDF folder, so the files have to go first. Finding them after the
    // import then proves that they came out of the archive.
    QFile::remove(pdf(kN0 + "_PartA.PDF"));
    QFile::remove(pdf(kN0 + ".ZIP"));

    // The caller defines the fields and LoadManifest() fills them. NAME_ must hold the real name
    // of the review as it was exported.
    MemTable manifest;
    manifest.addField("SELECTED", ColumnType::Text, 1);
    manifest.addField("REVKEY", ColumnType::Text, 13);
    manifest.addField("NAME_", ColumnType::Text, 55);
    dmReviewTransfers()->LoadManifest(manifest, archive);
    QCOMPARE(manifest.rowCount(), 1);
    QCOMPARE(manifest.value("REVKEY").toString(), kN0);
    QCOMPARE(manifest.value("NAME_").toString(), QString("GRANITE PASS FREIGHT"));

    dmReviewTransfers()->SetDatabase(b);
    const ReviewImportResult r = dmReviewTransfers()->ImportReviews({kN0}, archive);
    QVERIFY2(r.imported, qPrintable(m_messages.join('\n')));
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
    // The snapshot dates from before the export, so the second database must match the first as it
    // was then, including the deleted row and without the added one.
    QCOMPARE(snapshot(b, kN0), before);
    QVERIFY(QFile::exists(pdf(kN0 + "_PartA.PDF")));
    QVERIFY(QFile::exists(pdf(kN0 + ".ZIP")));
    // Committed: another attachment sees the rows.
    auto again = m_b->attachAgain();
    QCOMPARE(reviewName(*again, kN0), QString("GRANITE PASS FREIGHT"));
}

// Every character from U+0001 to U+FFFF (surrogates aside) goes through an
// archive: a review whose name holds a pasted soft line break (U+000B) is
// exported, marked and imported like any other.
void TestReviewTransfer::everyCharacterTravels() {
    Database& a = m_a->db();
    Database& b = m_b->db();
    // Collects 63487 characters: 65535 code points less 2048 surrogates. The counter is 32 bits
    // wide because a 16-bit one would wrap from 0xFFFF to 0 and the loop would not end.
    QString all;
    for (char32_t cp = 1; cp <= 0xFFFF; ++cp)
        if (!QChar::isSurrogate(cp))
            all += QChar(char16_t(cp));
    a.execute("update REVIEW set NAME_DBA = :D, EXPORTED = 'F' where REVKEY = :K",
              {{"D", QString::fromUtf16(u"Soft\u000bbreak\u0001\uffff")}, {"K", kN2}});
    // The text is bound as a parameter, so its quotes and control characters do not become part of
    // the SQL.
    a.execute(
        "insert into NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) values (:K, 'PA', 'X', "
        "'Part A', :M)",
        {{"M", all}, {"K", kN2}});
    a.commitRetaining();
    const QStringList before = snapshot(a, kN2);

    const QString archive = m_dir.filePath("characters.zip");
    QVERIFY(dmReviewTransfers()->ExportReviews({kN2}, archive));
    QCOMPARE(a.value("select EXPORTED from REVIEW where REVKEY = :K", {{"K", kN2}}).toString(),
             QString("T"));
    dmReviewTransfers()->SetDatabase(b);
    const ReviewImportResult r = dmReviewTransfers()->ImportReviews({kN2}, archive);
    QVERIFY2(r.imported, qPrintable(m_messages.join('\n')));
    QCOMPARE(snapshot(b, kN2), before);
    // Takes the long note out of both databases again, along with any other note of this review.
    // The changed NAME_DBA stays.
    for (Database* db : {&a, &b}) {
        db->execute("delete from NOTE where REVKEY = :K", {{"K", kN2}});
        db->commitRetaining();
    }
}

void TestReviewTransfer::importOneOfThreeKeepsTheRest() {
    Database& a = m_a->db();
    Database& b = m_b->db();
    // Taken from the source database before the export; it is what the second database should hold
    // for this review, apart from the notes.
    const QStringList wantN1 = snapshot(a, kN1);
    const QString full = m_dir.filePath("three.zip");
    QVERIFY(dmReviewTransfers()->ExportReviews({kN0, kN1, kN2}, full));

    // The same archive without the NOTE packet.
    const QString unpacked = m_dir.filePath("unpacked");
    QVERIFY(ZipArchive::extract(full, "*", unpacked).ok());
    QList<std::pair<QString, QByteArray>> kept;
    // QDir lists the files by name, so the rebuilt archive has its entries in another order than
    // the tables are loaded in. The import has to sort them itself.
    for (const QString& name : QDir(unpacked).entryList(QDir::Files)) {
        if (name == "NOTE.xml")
            continue;
        QFile f(QDir(unpacked).filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        kept.append({name, f.readAll()});
    }
    const QString archive = m_dir.filePath("three-without-notes.zip");
    writeTestZip(archive, kept);

    // All three reviews are changed though one is imported. The other two must still read CHANGED
    // afterwards, which shows that the choice of keys limits the import and not the content of the
    // archive.
    for (const QString& k : {kN0, kN1, kN2})
        b.execute("update REVIEW set NAME_ = 'CHANGED' where REVKEY = :K", {{"K", k}});
    b.execute("delete from DRDATA where REVKEY = :K", {{"K", kN1}});
    b.execute("update NOTE set MEMO = 'Edited here' where REVKEY = :K", {{"K", kN1}});
    b.commitRetaining();
    // Taken after the edits, because the edited state is what the import must leave alone.
    const QStringList keepN0 = snapshot(b, kN0);
    const QStringList keepN2 = snapshot(b, kN2);

    dmReviewTransfers()->SetDatabase(b);
    const ReviewImportResult r = dmReviewTransfers()->ImportReviews({kN1}, archive);
    QVERIFY2(r.imported, qPrintable(m_messages.join('\n')));
    QVERIFY(!r.tables.contains("NOTE"));
    QCOMPARE(snapshot(b, kN0), keepN0);
    QCOMPARE(snapshot(b, kN2), keepN2);
    QCOMPARE(reviewName(b, kN1), QString("HOLLOW CREEK CARRIERS"));
    QCOMPARE(b.value("select count(*) from DRDATA where REVKEY = :K", {{"K", kN1}}).toInt(), 1);
    // No packet, no delete: the note stays as it was edited here.
    QCOMPARE(b.value("select MEMO from NOTE where REVKEY = :K", {{"K", kN1}}).toString(),
             QString("Edited here"));
    // The notes are left out on both sides before comparing, as the second database rightly keeps
    // its edited note while the source has the original one.
    QStringList withoutNotes;
    for (const QString& row : wantN1)
        if (!row.startsWith("NOTE: "))
            withoutNotes << row;
    QStringList got;
    for (const QString& row : snapshot(b, kN1))
        if (!row.startsWith("NOTE: "))
            got << row;
    QCOMPARE(got, withoutNotes);
}

void TestReviewTransfer::failureInLastTableChangesNothing() {
    Database& b = m_b->db();
    dmReviewTransfers()->SetDatabase(b);
    const QStringList before = snapshot(b, kN0);
    const QDateTime day(QDate(2026, 4, 9), QTime(0, 0));
    const QString archive = m_dir.filePath("duplicate-documents.zip");
    // REVIEW and DRDATA hold rows that load without trouble, and the error comes with the last
    // table. The new name and driver 00009 have been written by then, so an import that kept work
    // table by table would be caught.
    writeTestZip(archive,
                 {{"Manifest.xml", manifestXml({kN0})},
                  {"Transfer.info", kCurrentInfo},
                  {"REVIEW.xml", packetXml({"REVKEY", "NAME_", "COUNTRY"},
                                           {ColumnType::Text, ColumnType::Text, ColumnType::Text},
                                           {{kN0, "NEW NAME", "US"}})},
                  {"DRDATA.xml", packetXml({"REVKEY", "DRKEY", "LNAME"},
                                           {ColumnType::Text, ColumnType::Text, ColumnType::Text},
                                           {{kN0, "00009", "Vale"}})},
                  // The last table in load order: the same document twice.
                  {"HRSFDOC.xml",
                   packetXml({"REVKEY", "DRKEY", "DATE_", "DOCTYPE", "DOC_ID"},
                             {ColumnType::Text, ColumnType::Text, ColumnType::DateTime,
                              ColumnType::Text, ColumnType::Integer},
                             {{kN0, "00001", day, "Toll", 7}, {kN0, "00001", day, "Toll", 7}})}});
    const ReviewImportResult r = dmReviewTransfers()->ImportReviews({kN0}, archive);
    QVERIFY(!r.imported);
    QCOMPARE(m_messages.size(), 1);
    // The message has to name both the archive and the table that failed.
    QVERIFY2(m_messages[0].contains("duplicate-documents.zip") && m_messages[0].contains("HRSFDOC"),
             qPrintable(m_messages[0]));
    QCOMPARE(snapshot(b, kN0), before);
    // The first comparison reads through the importing connection. A second attachment sees
    // committed rows only, so this one proves that nothing was committed either.
    auto again = m_b->attachAgain();
    QCOMPARE(snapshot(*again, kN0), before);
}

void TestReviewTransfer::droppedValuesAndStrayEntriesAreListed() {
    Database& b = m_b->db();
    dmReviewTransfers()->SetDatabase(b);
    // Counted beforehand because the archive brings a SILOG packet, which must not add, replace or
    // remove rows.
    const qlonglong silog = b.value("select count(*) from SILOG").toLongLong();
    const QString archive = m_dir.filePath("odd.zip");
    // SILOG.xml is well formed but is no review table. review.XML differs from REVIEW.xml only in
    // case and holds no valid XML, so it must be passed over without failing the import. The PDF
    // entries vary in path and in the start of their name, and only the last one belongs in the
    // PDF folder.
    writeTestZip(archive,
                 {{"Manifest.xml", manifestXml({kN2})},
                  {"Transfer.info", kCurrentInfo},
                  // FED_NUM holds 8 characters; DOB is no date.
                  {"REVIEW.xml", packetXml({"REVKEY", "NAME_", "FED_NUM"},
                                           {ColumnType::Text, ColumnType::Text, ColumnType::Text},
                                           {{kN2, "IRONWOOD TRANSIT CO", "123456789012"}})},
                  {"DRDATA.xml", packetXml({"REVKEY", "DRKEY", "LNAME", "DOB"},
                                           {ColumnType::Text, ColumnType::Text, ColumnType::Text,
                                            ColumnType::Text},
                                           {{kN2, "00001", "Tarn", "someday"}})},
                  {"SILOG.xml", packetXml({"SICODE"}, {ColumnType::Text}, {{"XX9999"}})},
                  {"review.XML", "<not a table>"},
                  {"../" + kN2 + "_up.pdf", "%PDF outside"},
                  {"sub/" + kN2 + "_in_folder.pdf", "%PDF folder"},
                  {"ZZZZ_no_review.pdf", "%PDF stray"},
                  {kN2 + "_PartB.pdf", "%PDF kept"}});
    const ReviewImportResult r = dmReviewTransfers()->ImportReviews({kN2}, archive);
    QVERIFY2(r.imported, qPrintable(m_messages.join('\n')));
    // Dropped values are listed in load order by table, review and field. Non-table XML entries go
    // to ignored, and refused PDF entries to skipped.
    QCOMPARE(r.dropped, (QStringList{"REVIEW, review " + kN2 + ", field FED_NUM",
                                     "DRDATA, review " + kN2 + ", field DOB"}));
    QCOMPARE(r.ignored, (QStringList{"SILOG.xml", "review.XML"}));
    QCOMPARE(r.skipped, (QStringList{"../" + kN2 + "_up.pdf", "sub/" + kN2 + "_in_folder.pdf",
                                     "ZZZZ_no_review.pdf"}));
    // The import succeeds and still reports, in one message that has to contain each listed item.
    QCOMPARE(m_messages.size(), 1);
    for (const QString& s : r.dropped + r.ignored + r.skipped)
        QVERIFY2(m_messages[0].contains(s), qPrintable(s));

    // A value that does not fit is stored as null and not cut short: the 12 digits do not turn
    // into the first 8.
    QVERIFY(b.value("select FED_NUM from REVIEW where REVKEY = :K", {{"K", kN2}}).isNull());
    QVERIFY(b.value("select DOB from DRDATA where REVKEY = :K", {{"K", kN2}}).isNull());
    QCOMPARE(b.value("select count(*) from SILOG").toLongLong(), silog);
    QVERIFY(QFile::exists(pdf(kN2 + "_PartB.pdf")));
    QVERIFY(!QFile::exists(pdf("ZZZZ_no_review.pdf")));
    // Seen from the PDF folder, "../" leads to the program folder, so this is where the entry
    // would land. The next check rules out that it was stored in the PDF folder without its path.
    QVERIFY(!QFile::exists(m_dir.filePath(kN2 + "_up.pdf")));
    QVERIFY(!QFile::exists(pdf(kN2 + "_up.pdf")));
}

void TestReviewTransfer::refusedArchives_data() {
    QTest::addColumn<ZipEntries>("zipEntries");
    QTest::addColumn<QString>("message");
    using Entries = ZipEntries;
    // The name REFUSED would show in the snapshot if any row of these archives got through.
    const QByteArray review =
        packetXml({"REVKEY", "NAME_"}, {ColumnType::Text, ColumnType::Text}, {{kN0, "REFUSED"}});
    const std::pair<QString, QByteArray> manifest{"Manifest.xml", manifestXml({kN0})};
    // Rows whose Transfer.info is missing, too old, unreadable or in a folder expect the same
    // message, since none of them shows a current version.
    QTest::newRow("no Transfer.info") << Entries{manifest, {"REVIEW.xml", review}} << kOldVersion;
    QTest::newRow("version 6.0") << Entries{manifest,
                                            {"Transfer.info",
                                             "[Transfer]\r\nRavloVersion=6.0.5\r\n"},
                                            {"REVIEW.xml", review}}
                                 << kOldVersion;
    QTest::newRow("Transfer.info without a version")
        << Entries{manifest, {"Transfer.info", "garbage"}, {"REVIEW.xml", review}} << kOldVersion;
    // The content is current, so the folder alone is the reason for the refusal: the entry counts
    // only at the top level.
    QTest::newRow("Transfer.info in a folder")
        << Entries{manifest, {"x/Transfer.info", kCurrentInfo}, {"REVIEW.xml", review}}
        << kOldVersion;
    QTest::newRow("malformed manifest") << Entries{{"Manifest.xml", "<DATAPACKET"},
                                                   {"Transfer.info", kCurrentInfo},
                                                   {"REVIEW.xml", review}}
                                        << "Manifest.xml";
    // REVIEW.xml is sound and DRDATA.xml breaks off inside its metadata. One bad packet refuses
    // the whole archive, including the good one.
    QTest::newRow("malformed packet")
        << Entries{manifest,
                   {"Transfer.info", kCurrentInfo},
                   {"REVIEW.xml", review},
                   {"DRDATA.xml", "<DATAPACKET Version=\"2.0\"><METADATA>"}}
        << "DRDATA.xml";
    // Well-formed XML is not enough: without REVKEY the rows cannot be tied to the chosen review.
    QTest::newRow("packet without REVKEY")
        << Entries{manifest,
                   {"Transfer.info", kCurrentInfo},
                   {"REVIEW.xml", review},
                   {"NOTE.xml", packetXml({"SOURCE"}, {ColumnType::Text}, {{"PA"}})}}
        << "NOTE.xml holds no REVKEY";
}

void TestReviewTransfer::refusedArchives() {
    QFETCH(ZipEntries, zipEntries);
    QFETCH(QString, message);
    Database& b = m_b->db();
    dmReviewTransfers()->SetDatabase(b);
    // Taken anew for each data row, as the test function runs once per row.
    const QStringList before = snapshot(b, kN0);
    const QString archive = m_dir.filePath("refused.zip");
    writeTestZip(archive, zipEntries);
    const ReviewImportResult r = dmReviewTransfers()->ImportReviews({kN0}, archive);
    QVERIFY(!r.imported);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].contains(message), qPrintable(m_messages[0]));
    QCOMPARE(snapshot(b, kN0), before);
}

void TestReviewTransfer::fullDiskImportsNothing_data() {
    QTest::addColumn<QString>("failing");  // the file the disk cannot take
    QTest::addColumn<QString>("folder");   // of the program folder
    // Part B has no local file, so the failed import must leave nothing under that name, and it
    // must keep or restore the local part A.
    QTest::newRow("a review PDF") << kN0 + "_PartB.pdf"
                                  << "PDF";
    // A Transfer.info that could not be written must not be mistaken for a missing one, which
    // would give the message about an older version.
    QTest::newRow("Transfer.info") << "Transfer.info"
                                   << "Backup/Temp";
    QTest::newRow("the manifest") << "Manifest.xml"
                                  << "Backup/Temp";
    QTest::newRow("a packet") << "REVIEW.xml"
                              << "Backup/Temp";
}

// A disk that fills while the archive's files are extracted: the import says
// which folder could not take which file and why (never that the archive is
// old or empty), imports no row and leaves no file cut short under its name.
void TestReviewTransfer::fullDiskImportsNothing() {
    QFETCH(QString, failing);
    QFETCH(QString, folder);
    Database& b = m_b->db();
    dmReviewTransfers()->SetDatabase(b);
    const QStringList before = snapshot(b, kN0);
    const QString archive = archiveOverLocalPdfs("full-disk.zip", "NEW NAME");
    // Declared outside the block because the result is checked after the fault has ended.
    ReviewImportResult r;
    {
        const SafeFileFault fault(failing, 10);
        r = dmReviewTransfers()->ImportReviews({kN0}, archive);
    }
    QVERIFY(!r.imported);
    QCOMPARE(m_messages.size(), 1);
    // Cleaned so that it has the form expected in the message, where the folder stands in quotes
    // and the file follows in the failure text.
    const QString where = QDir::cleanPath(m_dir.filePath(folder));
    const QString& said = m_messages[0];
    QVERIFY2(
        said.contains("full-disk.zip") && said.contains("\"" + where + "\"") &&
            said.contains(SafeFile::failureText(where + "/" + failing, qt_error_string(ENOSPC))),
        qPrintable(said));
    QVERIFY2(!said.contains(kOldVersion) && !said.contains("empty"), qPrintable(said));
    QCOMPARE(snapshot(b, kN0), before);
    // Compares what another attachment sees with what the importing connection sees, so a
    // half-finished transaction would show as a difference.
    QCOMPARE(reviewName(*m_b->attachAgain(), kN0), reviewName(b, kN0));
    checkLocalPdfsKept();
}

// An import whose last step, the commit, fails (a full disk; here a commit
// trigger of the database that refuses the imported name): no row is kept,
// the PDF files it had put in place go and the ones they replaced come back.
void TestReviewTransfer::failedCommitImportsNothing() {
    Database& b = m_b->db();
    dmReviewTransfers()->SetDatabase(b);
    // Committed before the trigger is created, because the trigger refers to this exception.
    b.executeRaw("create exception E_TEST_COMMIT 'the disk is full'");
    b.commitRetaining();
    // The trigger fires at commits in this database but raises the error only while a review has
    // the refused name. The inserts of the import succeed, and the failure comes at the last step.
    b.executeRaw(
        "create trigger TEST_FAIL_COMMIT on transaction commit as begin "
        "if (exists(select 1 from REVIEW where NAME_ = 'COMMIT REFUSED')) then "
        "exception E_TEST_COMMIT; end");
    b.commitRetaining();
    // Runs on any way out of the test, including a failed QVERIFY; otherwise the trigger would
    // stay in the shared database for later tests. The trigger goes first because it depends on
    // the exception.
    const auto dropTrigger = qScopeGuard([&b] {
        b.executeRaw("drop trigger TEST_FAIL_COMMIT");
        b.commitRetaining();
        b.executeRaw("drop exception E_TEST_COMMIT");
        b.commitRetaining();
    });
    const QStringList before = snapshot(b, kN0);
    const QString archive = archiveOverLocalPdfs("commit.zip", "COMMIT REFUSED");
    const ReviewImportResult r = dmReviewTransfers()->ImportReviews({kN0}, archive);
    QVERIFY(!r.imported);
    QCOMPARE(m_messages.size(), 1);
    // The text of the database exception must reach the user along with the assurance that nothing
    // has changed.
    QVERIFY2(m_messages[0].contains("the database and the review PDF files are as they were") &&
                 m_messages[0].contains("the disk is full"),
             qPrintable(m_messages[0]));
    QCOMPARE(snapshot(b, kN0), before);
    QCOMPARE(reviewName(*m_b->attachAgain(), kN0), reviewName(b, kN0));
    checkLocalPdfsKept();
}

// With another user connected the import refuses, saying how many, and
// changes nothing (rows and PDF files); alone, it runs.
void TestReviewTransfer::refusedWhileOthersAreConnected() {
    Database& b = m_b->db();
    writeFile(pdf(kN0 + "_Others.PDF"), "%PDF-1.4 refused");
    const QString archive = m_dir.filePath("others.zip");
    QVERIFY(dmReviewTransfers()->ExportReviews({kN0}, archive));
    // Removed after the export, so the file can come back only through an import. Its absence
    // below shows that the refusal came before any PDF was put in place.
    QFile::remove(pdf(kN0 + "_Others.PDF"));
    b.execute("update REVIEW set NAME_ = 'KEPT' where REVKEY = :K", {{"K", kN0}});
    b.commitRetaining();
    const QStringList before = snapshot(b, kN0);
    dmReviewTransfers()->SetDatabase(b);
    {
        // This second attachment lasts until the end of the block. With two connections open the
        // message says 1, since the importing one does not count itself.
        auto other = m_b->attachAgain();
        const ReviewImportResult r = dmReviewTransfers()->ImportReviews({kN0}, archive);
        QVERIFY(!r.imported);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].contains("1 other user is connected"), qPrintable(m_messages[0]));
        QCOMPARE(snapshot(*other, kN0), before);
        QVERIFY(!QFile::exists(pdf(kN0 + "_Others.PDF")));
    }
    // The same archive is imported once the other connection is gone, so the refusal was due to
    // that connection and not to the archive.
    QVERIFY(dmReviewTransfers()->ImportReviews({kN0}, archive).imported);
    QCOMPARE(reviewName(b, kN0), reviewName(m_a->db(), kN0));
    // remove() returns true only for a file that was there, so this checks that the PDF arrived
    // and clears it away in one step.
    QVERIFY(QFile::remove(pdf(kN0 + "_Others.PDF")));
}

// The class with Q_OBJECT is defined in this source file and not in a header, so its generated moc
// code has to be included after it.
QTEST_MAIN(TestReviewTransfer)
#include "tst_reviewtransfer.moc"
