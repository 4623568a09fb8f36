/*
 * Drives the backup and restore engine against scratch Firebird databases and checks both the
 * archive bytes and the database left behind. The rule tests call the free functions with plain
 * values. The other tests mostly fill a source database, back it up, often edit the archive
 * through the zip helpers, restore it into another database and compare. The tests share one
 * temporary folder, which doubles as the program folder, and one message list that is emptied
 * before each test function or data row. Files a test leaves in the PDF folder can end up in a
 * later test's archive, so tests that put some there take them away again.
 */
#include <sys/stat.h>
#include <zip.h>

#include <cerrno>

#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "TestDb.h"
#include "exchange/XMLDataTransfer.h"
#include "exchange/backup/BackupRules.h"
#include "exchange/backup/TdmBackupRestore.h"
#include "platform/db/BulkWrites.h"
#include "platform/db/DataPacket.h"
#include "platform/db/DbError.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/RavloError.h"
#include "platform/io/SafeFile.h"

using namespace backup;

namespace {

using Entries = QList<std::pair<QString, QByteArray>>;

// Archives are read and written here with libzip itself, so that a test can
// build what no backup of ours would write (folders, "..", odd names).
Entries readZip(const QString& path) {
    Entries out;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    // A path that libzip cannot open gives an empty list, which looks the same as an archive
    // without entries. Tests that depend on the content therefore check names, sizes or bytes
    // afterwards.
    if (!z)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, i, 0, &st);
        // The buffer gets the uncompressed size from the directory, so one read can take the whole
        // entry. An empty entry gives empty bytes and still appears in the list under its name.
        QByteArray data(qsizetype(st.size), '\0');
        zip_file_t* f = zip_fopen_index(z, i, 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        out.append({QString::fromUtf8(st.name), data});
    }
    // Discarding closes the archive without writing, which is all a handle opened for reading
    // needs.
    zip_discard(z);
    return out;
}

void writeZip(const QString& path, const Entries& entries) {
    // ZIP_CREATE opens a file that already exists and adds to it. Without this removal, entries of
    // the old archive that are not in the list would survive the rewrite, and a test that took an
    // entry out would still find it.
    QFile::remove(path);
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE, &err);
    for (const auto& [name, data] : entries) {
        // The last argument of zip_source_buffer hands the buffer to libzip, which releases it
        // with free(), so it has to come from malloc and must not be freed here. A pointer into
        // the QByteArray would not do. The extra byte keeps the request above zero for an empty
        // entry, such as the empty manifest in badArchives.
        auto* copy = static_cast<char*>(malloc(size_t(data.size()) + 1));
        memcpy(copy, data.constData(), size_t(data.size()));
        zip_source_t* src = zip_source_buffer(z, copy, zip_uint64_t(data.size()), 1);
        // A name that occurs twice in the list ends up once in the archive, with the later data,
        // because of the overwrite flag. Names go in just as given, so "sub/STATES.xml" or
        // "../evil.pdf" is stored as it stands.
        zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    }
    // libzip reads the sources and writes the file only at this point, so the buffers added above
    // have to stay valid until here.
    zip_close(z);
}

// Takes the first entry whose name matches exactly, case included. A missing entry and an empty
// one both give empty bytes, and failedBackupKeepsOldArchive uses that to see that a packet is
// gone.
QByteArray entry(const Entries& entries, const QString& name) {
    for (const auto& [n, d] : entries)
        if (n == name)
            return d;
    return {};
}

// Replaces the data in place, so the entry keeps its position in the archive. A new name goes to
// the end.
void setEntry(Entries& entries, const QString& name, const QByteArray& data) {
    for (auto& e : entries)
        if (e.first == name) {
            e.second = data;
            return;
        }
    entries.append({name, data});
}

// Takes out every entry of that name. A name that is not in the list changes nothing.
void removeEntry(Entries& entries, const QString& name) {
    entries.removeIf([&](const auto& e) { return e.first == name; });
}

// Removes a field and its values from a packet of the archive.
void dropPacketField(Entries& entries, const QString& packetName, const QString& field) {
    DataPacket p = DataPacket::fromXml(entry(entries, packetName), packetName);
    // A value sits in its row at the same position as its field in the field list. Both must lose
    // that position together, or the later columns would read their neighbours' values. The field
    // has to be in the packet, because the index is used as it comes.
    const int at = p.fieldIndex(field);
    p.fields.removeAt(at);
    for (QVariantList& row : p.rows) row.removeAt(at);
    setEntry(entries, packetName, p.toXml());
}

// Builds just enough of a backup.info to tell the restore which version wrote the archive. The
// version decides which conversions run, so tests turn a current archive into an older one by
// swapping this entry and dropping the columns that came later.
QByteArray backupInfo(const QString& version) {
    return "[Backup]\r\nComponents=Select tables\r\nRavloVersion=" + version.toUtf8() + "\r\n";
}

// The table name is pasted into the statement, since SQL takes no parameter in that place. Callers
// pass plain names only.
qlonglong count(Database& db, const QString& table) {
    return db.value("select count(*) from " + table).toLongLong();
}

// Opening for writing only cuts an existing file to nothing first, so the old content never shows
// through behind shorter data. The result is false if the file cannot be opened or takes fewer
// bytes than given.
bool writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A file that cannot be opened reads as empty. Comparing the result with non-empty bytes therefore
// also fails when the file is missing.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// HRSFDOC as databases from before DOC_ID hold it: without the key's last
// column and its trigger, and (withKey false) without any primary key.
void makeFalseLogTableOfOldDatabase(Database& db, bool withKey) {
    db.executeRaw("DROP TRIGGER BI_HRSFDOC_DOC_ID");
    db.executeRaw("DROP TABLE HRSFDOC");
    // Firebird carries out table changes at commit, so the drop has to be committed before a table
    // of the same name is created. The commit at the end is needed for the same reason, before
    // rows can go into the new table.
    db.commitRetaining();
    db.executeRaw(
        QStringLiteral(
            "CREATE TABLE HRSFDOC (REVKEY VARCHAR(15) NOT NULL, DRKEY VARCHAR(5) NOT "
            "NULL, DATE_ DATE NOT NULL, TIME_ VARCHAR(5), DOCTYPE VARCHAR(64) NOT NULL%1)")
            .arg(withKey ? QStringLiteral(", CONSTRAINT PK_HRSFDOC PRIMARY KEY (REVKEY, "
                                          "DRKEY, DATE_, DOCTYPE)")
                         : QString()));
    db.commitRetaining();
}

}  // namespace

// Qt Test calls the private slots in the order they are declared, with init() before each test
// function and again before each data row. A slot whose name ends in _data fills the table for the
// slot of the same name without the ending, and QFETCH reads the current row from it. Keep such
// names paired when renaming.
class TestBackupRestore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void componentsText_data();
    void componentsText();
    void archiveVersion_data();
    void archiveVersion();
    void versionIgnoresCommaLocale();
    void countryCodes_data();
    void countryCodes();
    void actionFold_data();
    void actionFold();
    void manifestOrder();

    void backupWritesArchive();
    void emptyListRefused();
    void failedBackupKeepsOldArchive();
    void unreadableFileFailsBackup();
    void packetsAsSavedSelects();
    void orphanViolations_data();
    void orphanViolations();
    void conversionsByVersion_data();
    void conversionsByVersion();
    void falseLogDocumentMigration();
    void countryLookupsPerRow();
    void keysAndGenerators();
    void violationGeneratorAfterRestore_data();
    void violationGeneratorAfterRestore();
    void emptyPacketKeepsTable();
    void failingTableRolledBack();
    void badArchives_data();
    void badArchives();
    void unsafeEntriesStayOut();
    void loadManifestAndInfo();
    void roundTripIsExact();
    void everyCharacterRestores();
    void customRecommendationLinks_data();
    void customRecommendationLinks();
    void refusedWhileOthersAreConnected();
    void forcedWritesOffOnlyWhileRestoring();
    void replacingRestoreWritesANewFile();
    void newFileKeepsEachIndexAsItWas();
    void repeatedKeyInNewFileRestoresInPlace();
    void replacedRowsLeaveNothingBehind_data();
    void replacedRowsLeaveNothingBehind();
    void fullDiskRestoresNothing_data();
    void fullDiskRestoresNothing();
    void failedCommitRestoresNothing();
    void stopBeforeFirstTableWhileReadingAhead();
    // The rows of badArchives share this database, so no single row can release it. It goes once
    // all tests have run, and resetting is harmless if it was never made.
    void cleanupTestCase() { m_badArchiveDb.reset(); }

private:
    // A fresh engine on db whose messages land in m_messages.
    std::unique_ptr<TdmBackupRestore> engine(Database& db);
    // Returns the full path of the archive in the Backup folder, or an empty string if the backup
    // reported failure. Callers check for empty where the archive matters to them. A refused table
    // list throws instead and passes through.
    QString backupOf(Database& db, const QStringList& tables, const QString& name);
    // An archive of tables from a database holding the review NEW1
    // ("Archived") and the row that insert adds.
    QString archiveOfReviewNew1(const QString& insert, const QStringList& tables,
                                const QString& name);

    // Serves as the program folder for the whole run, with the PDF and Backup folders below it,
    // and is deleted with the test object.
    QTemporaryDir m_folder;
    // Collects the messages of every engine that engine() makes. Within one test, those of the
    // backup and of the restore add up, so an exact count or an empty list also says that the
    // earlier steps were silent.
    QStringList m_messages;
    // Filled by the first row of conversionsByVersion and kept unchanged, since each row works on
    // its own copy.
    Entries m_conversionEntries;
    // Made by the first row of badArchives and kept over its rows, which reset the one column they
    // look at.
    std::unique_ptr<TestDb> m_badArchiveDb;
};

void TestBackupRestore::initTestCase() {
    QVERIFY(m_folder.isValid());
    // The engine looks for review PDFs and its working folder below the program folder, so the
    // path must be set before a test makes its first engine.
    ProgramFolder::setPath(m_folder.path());
    QDir().mkpath(m_folder.filePath("PDF"));
    QDir().mkpath(m_folder.filePath("Backup"));
}

void TestBackupRestore::init() {
    m_messages.clear();
}

// Each call gives a new engine, so settings such as UserCode or OnProgress of one run do not carry
// over into the next. The message handler holds a pointer to this test object, which outlives the
// engines because they are local to its methods.
std::unique_ptr<TdmBackupRestore> TestBackupRestore::engine(Database& db) {
    auto e = std::make_unique<TdmBackupRestore>();
    e->SetDatabase(db);
    e->ShowMessages = true;
    e->OnMessage = [this](const QString& text) { m_messages.append(text); };
    return e;
}

QString TestBackupRestore::backupOf(Database& db, const QStringList& tables, const QString& name) {
    const QString archive = m_folder.filePath("Backup/" + name);
    // The engine is a temporary that lives to the end of this statement, so the backup is finished
    // and the engine gone before the path is returned.
    if (!engine(db)->BackupTables(tables, archive))
        return {};
    return archive;
}

QString TestBackupRestore::archiveOfReviewNew1(const QString& insert, const QStringList& tables,
                                               const QString& name) {
    TestDb source;
    // The review goes in first and must be there before the backup. A backup deletes violations
    // whose review is missing, so a violation of NEW1 passed as the extra row would otherwise
    // never reach the archive.
    source.db().execute("insert into REVIEW (REVKEY, NAME_) values ('NEW1', 'Archived')");
    source.db().execute(insert);
    source.db().commitRetaining();
    // The source database ends with this function. The archive is a file of its own, and callers
    // need nothing else.
    return backupOf(source.db(), tables, name);
}

// ---------------------------------------------------------------- rules

void TestBackupRestore::componentsText_data() {
    // The set is a bit mask: 1 complete, 2 user data, 4 system reference data, 8 custom reference
    // data, 16 selected tables. The text lists them in the order 1, 2, 8, 4, 16, so 10 = 2 + 8
    // gives "User Data, User custom Ref. Data,". The closing comma belongs to the text, except
    // that nothing follows "Select tables".
    QTest::addColumn<int>("set");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << "";
    QTest::newRow("complete") << 1 << "Complete,";
    QTest::newRow("user data") << 2 << "User Data,";
    QTest::newRow("system ref") << 4 << "System Ref. Data,";
    QTest::newRow("user data and custom ref ends in a comma")
        << 10 << "User Data, User custom Ref. Data,";
    QTest::newRow("select tables alone") << 16 << "Select tables";
    QTest::newRow("all in order 1 2 8 4 16")
        << 31 << "Complete, User Data, User custom Ref. Data, System Ref. Data, Select tables";
}

void TestBackupRestore::componentsText() {
    QFETCH(int, set);
    QFETCH(QString, text);
    QCOMPARE(ComponentsText(quint8(set)), text);
}

void TestBackupRestore::archiveVersion_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("version");
    QTest::newRow("ours") << RAVLO_VERSION_TEXT << 6.5;
    QTest::newRow("with build") << "6.5.0 build 12" << 6.5;
    QTest::newRow("older") << "6.3.1.7" << 6.3;
    // The bare word "ver" is a case of its own and stands for 6.2, although it holds no digits.
    QTest::newRow("ver") << "ver" << 6.2;
    // Text that is empty or not a number gives 0.0. That lies below the versions the conversions
    // are compared with, so an archive that does not name its version is treated as an old one.
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("not a number") << "x.y" << 0.0;
    QTest::newRow("comma") << "6,5" << 0.0;
}

void TestBackupRestore::archiveVersion() {
    QFETCH(QString, value);
    QFETCH(double, version);
    QCOMPARE(ArchiveVersion(value), version);
}

void TestBackupRestore::versionIgnoresCommaLocale() {
    // Copies the default locale so that it can be put back. German writes a decimal comma, so a
    // conversion that followed the locale would not read "6.4" as 6.4.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const double v = ArchiveVersion("6.4.0.0");
    // The old locale returns before the first check, because a failing QCOMPARE leaves the
    // function at once and would leave the German locale to the tests after it.
    QLocale::setDefault(before);
    QCOMPARE(v, 6.4);
    // Version 6.4 lies between the two limits: old enough to need new document keys, new enough to
    // keep its accident rate. The 6.4 row of conversionsByVersion shows the same split in a real
    // restore.
    QVERIFY(v < kDocIdVersion);
    QVERIFY(!(v < kAccidentRateVersion));
}

// Each row gives a country and state as an old archive holds them and the pair expected after
// conversion. Old codes are renamed first, and the address rules then work on the new code: "CD"
// with "ON" becomes "CA", and as ON is a Canadian province the state stays.
void TestBackupRestore::countryCodes_data() {
    QTest::addColumn<bool>("addresses");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("newCountry");
    QTest::addColumn<QString>("newState");
    // Lookups below: ZOLTA value "GU" is ISO "GT"; ON and BC are Canadian.
    QTest::newRow("CD renamed first") << true << "CD"
                                      << "ON"
                                      << "CA"
                                      << "ON";
    // Plain renames apply to reviews as well as addresses, as this row and the next show with
    // addresses set to false.
    QTest::newRow("ES") << false << "ES"
                        << ""
                        << "SV"
                        << "";
    QTest::newRow("HO") << false << "HO"
                        << ""
                        << "HN"
                        << "";
    // A rename leaves the state alone, even where it does not fit the new country: "PN" with "TX"
    // becomes "PA" with "TX".
    QTest::newRow("PN") << true << "PN"
                        << "TX"
                        << "PA"
                        << "TX";
    QTest::newRow("FG") << true << "FG"
                        << ""
                        << "DE"
                        << "";
    // In a review "CW" is left as it is. Only for an address does it mean that the real country is
    // hidden in the state field, as the next row shows.
    QTest::newRow("review CW stays") << false << "CW"
                                     << "GU"
                                     << "CW"
                                     << "GU";
    // The state "GU" is looked up as a ZOLTA value and gives "GT", which becomes the country. The
    // state is then emptied, because it held a country and not a state.
    QTest::newRow("address CW") << true << "CW"
                                << "GU"
                                << "GT"
                                << "";
    // A state that the lookup does not know leaves both fields empty. The "CW" is not kept as a
    // fallback.
    QTest::newRow("address CW unknown") << true << "CW"
                                        << "QQ"
                                        << ""
                                        << "";
    // The state's own country decides. BC belongs to "CA", so country and state are both right
    // already and stay.
    QTest::newRow("address CA province") << true << "CA"
                                         << "BC"
                                         << "CA"
                                         << "BC";
    // GU belongs to no country in the state lookup, so it cannot be a province. It is then read as
    // a ZOLTA value, which makes the country "GT" and empties the state, just as for "CW".
    QTest::newRow("address CA not a province") << true << "CA"
                                               << "GU"
                                               << "GT"
                                               << "";
    // "CN" with a Canadian province is taken for Canada and the province is kept. With any other
    // state, such as TX in the next row, country and state stay unchanged.
    QTest::newRow("address CN province") << true << "CN"
                                         << "ON"
                                         << "CA"
                                         << "ON";
    QTest::newRow("address CN elsewhere") << true << "CN"
                                          << "TX"
                                          << "CN"
                                          << "TX";
    QTest::newRow("address US") << true << "US"
                                << "TX"
                                << "US"
                                << "TX";
}

void TestBackupRestore::countryCodes() {
    QFETCH(bool, addresses);
    QFETCH(QString, country);
    QFETCH(QString, state);
    QFETCH(QString, newCountry);
    QFETCH(QString, newState);
    // Fixed answers stand in for the database lookups, so the rule can be tested without one. A
    // code they do not know gives an empty string. countryLookupsPerRow covers the same rules with
    // the real tables.
    CountryLookups lookups;
    lookups.isoCodeOfZoltaValue = [](const QString& s) {
        return s == "GU" ? QString("GT") : QString();
    };
    lookups.countryOfState = [](const QString& s) {
        return s == "ON" || s == "BC" ? QString("CA") : s == "TX" ? QString("US") : QString();
    };
    // ConvertCountry changes both values in place, so the row's own strings are copied into
    // variants first.
    QVariant c = country, st = state;
    ConvertCountry(addresses, c, st, lookups);
    QCOMPARE(c.toString(), newCountry);
    QCOMPARE(st.toString(), newState);
}

// The first X in the order ACTION1, 2, 3, 5 decides the digit put into ACTION1, and the other
// fields are emptied. With X in 2, 3 and 5 the result is "2" alone.
void TestBackupRestore::actionFold_data() {
    QTest::addColumn<QStringList>("before");  // ACTION1, 2, 3, 5
    QTest::addColumn<QStringList>("after");
    QTest::newRow("X in 1") << QStringList{"X", "X", "", ""} << QStringList{"1", "", "", ""};
    QTest::newRow("X in 2") << QStringList{"", "X", "X", "X"} << QStringList{"2", "", "", ""};
    QTest::newRow("X in 3") << QStringList{"", "", "X", ""} << QStringList{"3", "", "", ""};
    // An X in ACTION5 gives 6, not 5, so the digit is not simply the number of the field.
    QTest::newRow("X in 5 gives six")
        << QStringList{"", "", "", "X"} << QStringList{"6", "", "", ""};
    // A digit already in ACTION1 means the review has been folded before, so even an X beside it
    // stays. Folding a folded review therefore changes nothing, which lets current archives pass
    // through the same step.
    QTest::newRow("digit stays") << QStringList{"3", "X", "", ""} << QStringList{"3", "X", "", ""};
    QTest::newRow("no X") << QStringList{"", "N", "", ""} << QStringList{"", "N", "", ""};
}

void TestBackupRestore::actionFold() {
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    // The four values are ACTION1, 2, 3 and 5. ACTION4 has no part in the folding, and
    // conversionsByVersion checks that its X survives.
    ReviewActions a{before[0], before[1], before[2], before[3]};
    // The return value has to say truthfully whether anything changed, so it is compared with
    // whether the two lists of the row differ.
    QCOMPARE(FoldReviewActions(a), before != after);
    QCOMPARE((QStringList{a.action1.toString(), a.action2.toString(), a.action3.toString(),
                          a.action5.toString()}),
             after);
}

void TestBackupRestore::manifestOrder() {
    // Files are sorted by the manifest's import number: EXTRA without a number first, then STATES
    // with 50, then REVIEW and NOTE, which share 1000 and keep the manifest's order. Names match
    // without regard to case, so "note.XML" belongs to NOTE. ODD.xml is not in the manifest and is
    // left out, while GONE has an entry but no file and is reported as missing.
    const QList<ManifestEntry> manifest = {
        {"REVIEW", 1000}, {"STATES", 50}, {"EXTRA", QVariant()}, {"NOTE", 1000}, {"GONE", 20}};
    QStringList missing;
    const QStringList ordered = OrderByManifest(
        manifest, {"/t/note.XML", "/t/REVIEW.xml", "/t/STATES.xml", "/t/EXTRA.xml", "/t/ODD.xml"},
        &missing);
    QCOMPARE(ordered,
             (QStringList{"/t/EXTRA.xml", "/t/STATES.xml", "/t/REVIEW.xml", "/t/note.XML"}));
    QCOMPARE(missing, QStringList{"GONE"});
}

// ---------------------------------------------------------------- backup

void TestBackupRestore::backupWritesArchive() {
    TestDb t;
    Database& db = t.db();
    db.execute("insert into REVIEW (REVKEY, NAME_) values ('R1', 'One')");
    db.execute("insert into VIOLATIONS_DISCOVERED (VIOL_DISC_ID, REVKEY) values (1, 'R1')");
    // This violation names a review that does not exist. The backup has to delete it from the
    // database itself, which the count further down checks.
    db.execute("insert into VIOLATIONS_DISCOVERED (VIOL_DISC_ID, REVKEY) values (2, 'GONE')");
    db.commitRetaining();
    const QString pdf = m_folder.filePath("PDF/R1.pdf");
    QVERIFY(writeFile(pdf, "%PDF-1.4 test"));

    auto e = engine(db);
    QList<std::pair<int, QString>> progress;
    // Records every progress call, so that the last one can be checked once the backup is over.
    e->OnProgress = [&](int p, const QString& n) { progress.append({p, n}); };
    e->UserCode = "ZZ0000";
    const QString archive = m_folder.filePath("Backup/components.zip");
    QVERIFY(e->BackupComponents(bcUserData | bcUserRefData, archive));
    // The engine keeps the set it was asked for, here 2 + 8, and backup.info takes its text from
    // the same set.
    QCOMPARE(e->Components, quint8(10));

    const Entries entries = readZip(archive);
    QStringList names;
    for (const auto& en : entries) names.append(en.first);
    // The archive must hold a packet for every table the engine itself lists for these components,
    // so the test follows when that list grows.
    for (const QString& n : e->BuildTableList(bcUserData | bcUserRefData))
        QVERIFY2(names.contains(n + ".xml"), qPrintable(n));
    QVERIFY(names.contains("Manifest.xml"));
    QVERIFY(names.contains("backup.info"));
    QVERIFY(names.contains("R1.pdf"));
    // STATES belongs to the system reference data, which was not asked for.
    QVERIFY(!names.contains("STATES.xml"));
    // The archive is flat: even the PDF, which lies in a folder of its own on disk, is stored
    // under its bare file name.
    for (const QString& n : names) QVERIFY2(!n.contains('/'), qPrintable(n));

    // backup.info
    QTemporaryDir d;
    // IniFile reads from a path, so the entry is first written into a folder of its own that
    // vanishes with the test.
    QVERIFY(writeFile(d.filePath("backup.info"), entry(entries, "backup.info")));
    IniFile ini(d.filePath("backup.info"));
    QCOMPARE(ini.readString("Backup", "Components"), QString("User Data, User custom Ref. Data,"));
    QCOMPARE(ini.readString("Backup", "SI"), QString("ZZ0000"));
    QCOMPARE(ini.readString("Backup", "RavloVersion"), QString(RAVLO_VERSION_TEXT));
    QVERIFY(!ini.readString("Backup", "DateTime").isEmpty());

    // The manifest: plain variant, every row ticked, in import order.
    const QByteArray manifestXml = entry(entries, "Manifest.xml");
    QVERIFY(!manifestXml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\""));
    const DataPacket manifest = DataPacket::fromXml(manifestXml, "Manifest.xml");
    // The three names that are not packets are Manifest.xml, backup.info and R1.pdf. Another PDF
    // left behind by an earlier test would upset this count.
    QCOMPARE(manifest.rows.size(), qsizetype(names.count() - 3));
    const int order = manifest.fieldIndex("IMPORTORDER");
    // Equal numbers are allowed, as several tables can share one import number. Only a step down
    // would break the restore order.
    for (int i = 1; i < manifest.rows.size(); ++i)
        QVERIFY(manifest.rows[i - 1][order].toInt() <= manifest.rows[i][order].toInt());
    QCOMPARE(manifest.rows[0][manifest.fieldIndex("SELECTED")].toString(), QString("T"));

    // The orphan violation is gone; progress ends with "NoTable".
    QCOMPARE(count(db, "VIOLATIONS_DISCOVERED"), 1LL);
    QCOMPARE(progress.last().first, 100);
    QCOMPARE(progress.last().second, QString("NoTable"));
    QVERIFY(m_messages.isEmpty());
    // The working folder is left empty of packets.
    QVERIFY(QDir(e->TempFolder).entryList({"*.xml", "*.info"}, QDir::Files).isEmpty());
    // Removed so that it does not turn up in the archives of later tests, some of which compare
    // the exact list of names.
    QFile::remove(pdf);

    // An independent program tests the archive's checksums, so an error shared by the engine and
    // libzip cannot hide. It needs unzip on the search path; if it cannot be started, the result
    // is not 0 and the test fails.
    QCOMPARE(QProcess::execute("unzip", {"-qt", archive}), 0);
}

void TestBackupRestore::emptyListRefused() {
    TestDb t;
    // A list with nothing to do is an error of the caller and throws, while a backup that goes
    // wrong on the disk returns false with a message. A list of unknown names counts as empty too.
    auto e = engine(t.db());
    const QString archive = m_folder.filePath("Backup/never.zip");
    QVERIFY_THROWS_EXCEPTION(RavloError, e->BackupTables({}, archive));
    QVERIFY_THROWS_EXCEPTION(RavloError, e->BackupTables({"NO_SUCH_TABLE"}, archive));
    QVERIFY_THROWS_EXCEPTION(RavloError, e->RestoreTables({}, archive, true));
    // The refusal comes before the target is created, so not even an empty archive is left.
    QVERIFY(!QFile::exists(archive));
}

void TestBackupRestore::failedBackupKeepsOldArchive() {
    TestDb t;
    // The archive starts with two tables, so that the second backup, with one table, can show that
    // the file is replaced and not added to.
    const QString archive = backupOf(t.db(), {"STATES", "REVIEW_TYPES"}, "keep.zip");
    QVERIFY(!archive.isEmpty());
    const QByteArray before = fileBytes(archive);
    // A second backup into the same name replaces it whole: no old entry stays.
    QVERIFY(!backupOf(t.db(), {"STATES"}, "keep.zip").isEmpty());
    QVERIFY(entry(readZip(archive), "REVIEW_TYPES.xml").isEmpty());
    // A target folder that cannot be written: the message names the target,
    // never the file the archive is written as on its way.
    auto e = engine(t.db());
    QVERIFY(!e->BackupTables({"STATES"}, m_folder.filePath("missing/folder/x.zip")));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].contains("missing/folder/x.zip"));
    QVERIFY2(!m_messages[0].contains(".part"), qPrintable(m_messages[0]));
    // A disk that fills while the archive is written: the same, in the
    // system's words, and the old archive stays.
    m_messages.clear();
    // The reference bytes are read after the second backup, since that is the archive the failing
    // one must leave alone.
    const QByteArray second = fileBytes(archive);
    {
        // The pattern matches the name the archive carries while it is being written. The inner
        // block ends the fault together with this one backup, so later writes are normal again.
        const SafeFileFault fault("*.zip.part", 100);
        QVERIFY(!e->BackupTables({"STATES", "REVIEW_TYPES"}, archive));
    }
    QCOMPARE(m_messages.size(), 1);
    // The expected text is built from the final path and the system's wording for a full disk. It
    // therefore fails both when the message names the temporary file and when the reason is lost.
    QVERIFY2(m_messages[0].contains(SafeFile::failureText(archive, qt_error_string(ENOSPC))) &&
                 !m_messages[0].contains(".part"),
             qPrintable(m_messages[0]));
    QCOMPARE(fileBytes(archive), second);
    Q_UNUSED(before);
}

// A file that cannot be read while the archive is written (here a PDF whose
// reading fails with an I/O error) fails the backup with a message naming the
// target; the old archive stays as it was and no partial archive or packet is
// left.
void TestBackupRestore::unreadableFileFailsBackup() {
    TestDb t;
    Database& db = t.db();
    db.execute("insert into REVIEW (REVKEY, NAME_) values ('R1', 'One')");
    db.commitRetaining();
    // The good archive is made before the link exists, so there is something the failing backup
    // could damage.
    const QString archive = backupOf(db, {"REVIEW", "STATES"}, "unreadable.zip");
    QVERIFY(!archive.isEmpty());
    const QByteArray before = fileBytes(archive);
    const QString pdf = m_folder.filePath("PDF/unreadable.pdf");
    // On Linux this file can be opened, but reading it from the start fails with an I/O error.
    // That reaches the reading step, where a missing or locked file would already fail on opening.
    // It ties the test to a system with /proc.
    QVERIFY(QFile::link("/proc/self/mem", pdf));
    // A failing check leaves the function early, so a guard removes the link. Left in place, it
    // would make later backups that pack the PDF folder fail as well.
    const auto removeLink = qScopeGuard([&] { QFile::remove(pdf); });

    auto e = engine(db);
    QVERIFY(!e->BackupTables({"REVIEW", "STATES"}, archive));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].contains(archive), qPrintable(m_messages[0]));
    QCOMPARE(fileBytes(archive), before);
    // Hidden files are listed too, since a name starting with a dot would otherwise escape the
    // check.
    QVERIFY(QDir(m_folder.filePath("Backup"))
                .entryList({"*.part"}, QDir::Files | QDir::Hidden)
                .isEmpty());
    QVERIFY(QDir(e->TempFolder).entryList({"*.xml", "*.info"}, QDir::Files).isEmpty());
}

// Each packet in the archive holds exactly the bytes that saving the table's
// select statement as a packet file writes, and the archive holds nothing but
// the manifest, the packets and backup.info.
void TestBackupRestore::packetsAsSavedSelects() {
    TestDb t;
    Database& db = t.db();
    // The accent, the ampersand and the angle brackets have to be encoded in the XML, so a
    // difference in escaping between the two writers would show.
    db.execute("insert into REVIEW (REVKEY, NAME_) values ('R1', 'Caf\u00e9 & <Sons>')");
    // The piece is 22 characters long and repeated 2000 times, so the memo has 44,000 characters
    // with line ends, quotes, tabs and a character of several bytes spread all through it. That
    // gives a writer that works in blocks many chances to cut in a bad place.
    db.execute("insert into NOTE (REVKEY, SOURCE, SOURCE2, MEMO) values ('R1', 'PA', 'X', :M)",
               {{"M", QString("line one\r\nline \"two\"\t\u20ac").repeated(2000)}});
    db.commitRetaining();
    // RCMDCUST has no rows in a new database, so the packet of an empty table is compared as well.
    const QStringList tables = {"REVIEW", "NOTE", "STATES", "RCMDCUST"};
    const QString archive = backupOf(db, tables, "asselects.zip");
    QVERIFY(!archive.isEmpty());
    const Entries entries = readZip(archive);
    QStringList names;
    for (const auto& e : entries) names.append(e.first);
    // Sorting makes the check independent of the order in the archive. Capitals sort before small
    // letters, which puts backup.info last.
    names.sort();
    QCOMPARE(names, (QStringList{"Manifest.xml", "NOTE.xml", "RCMDCUST.xml", "REVIEW.xml",
                                 "STATES.xml", "backup.info"}));
    QTemporaryDir d;
    for (const QString& table : tables) {
        const QString file = d.filePath(table + ".xml");
        // The reference is written by the general export function from the same database, so both
        // sides see the same rows in the same order.
        QVERIFY(SaveSelectAsXml(db, "select * from " + table, file));
        QCOMPARE(entry(entries, table + ".xml"), fileBytes(file));
    }
    QCOMPARE(QProcess::execute("unzip", {"-qqt", archive}), 0);
}

void TestBackupRestore::orphanViolations_data() {
    QTest::addColumn<QStringList>("reviews");
    QTest::addColumn<QVariantList>("violationKeys");  // REVKEY of violations 1, 2, ...
    QTest::addColumn<QList<int>>("kept");
    // A null key makes SQL's "not in" neither true nor false as soon as the list holds a review,
    // so such a row is not deleted. With no reviews at all the condition is true for every row.
    const QVariant null;
    QTest::newRow("key of a gone review")
        << QStringList{"R1"} << QVariantList{"R1", "GONE"} << QList<int>{1};
    // Violation 1 has a null key and stays, violation 2 belongs to R2 and stays, and violation 3
    // names the unknown "X" and goes. That leaves 1 and 2.
    QTest::newRow("null key beside reviews")
        << QStringList{"R1", "R2"} << QVariantList{null, "R2", "X"} << QList<int>{1, 2};
    // Nothing is "in" an empty set, a null key included.
    QTest::newRow("null key without reviews")
        << QStringList{} << QVariantList{null, "GONE"} << QList<int>{};
    QTest::newRow("nothing orphaned")
        << QStringList{"R1"} << QVariantList{"R1", "R1"} << QList<int>{1, 2};
}

// A backup drops the violations whose review is gone: the rows of
// "REVKEY not in (select REVKEY from REVIEW)", NULLs treated as that form does.
void TestBackupRestore::orphanViolations() {
    QFETCH(QStringList, reviews);
    QFETCH(QVariantList, violationKeys);
    QFETCH(QList<int>, kept);
    TestDb t;
    Database& db = t.db();
    // The tables are emptied first, so that the ids and the reviews are exactly those of the row,
    // whatever a new test database brings along.
    db.execute("delete from VIOLATIONS_DISCOVERED");
    db.execute("delete from REVIEW");
    for (const QString& r : reviews)
        db.execute("insert into REVIEW (REVKEY) values (:K)", {{"K", r}});
    for (int i = 0; i < violationKeys.size(); ++i)
        db.execute("insert into VIOLATIONS_DISCOVERED (VIOL_DISC_ID, REVKEY) values (:I, :K)",
                   {{"I", i + 1}, {"K", violationKeys[i]}});
    db.commitRetaining();
    // Returns the ids of the rows that a where clause selects, in rising order. Without a clause
    // it gives the whole table.
    const auto ids = [&](const QString& where) {
        QList<int> out;
        for (const QVariantList& r :
             db.rows("select VIOL_DISC_ID from VIOLATIONS_DISCOVERED " + where + " order by 1"))
            out.append(r.value(0).toInt());
        return out;
    };
    // The table's rows are those the plain form keeps.
    QList<int> plain = ids({});
    for (int gone : ids("where REVKEY not in (select REVKEY from REVIEW)")) plain.removeOne(gone);
    // Checks the expected list against the database's own answer before the engine runs. A wrong
    // expectation in the data table fails here and not as a fault of the backup.
    QCOMPARE(plain, kept);

    // Only STATES is backed up, yet the orphans must go. The clean-up does not depend on which
    // tables were chosen.
    QVERIFY(!backupOf(db, {"STATES"}, "orphans.zip").isEmpty());
    QCOMPARE(ids({}), kept);
    // A second connection sees committed rows only, so this shows that the deletion was committed
    // and not just pending in the first one.
    auto again = t.attachAgain();
    QCOMPARE(again->value("select count(*) from VIOLATIONS_DISCOVERED").toInt(), int(kept.size()));
}

// ---------------------------------------------------------------- restore

void TestBackupRestore::conversionsByVersion_data() {
    QTest::addColumn<QString>("version");  // empty: no backup.info
    QTest::addColumn<bool>("newDocIds");
    QTest::addColumn<bool>("accRateFromRate");
    // An archive without backup.info counts as older than all limits and gets both conversions.
    // Version 6.4 still gets new document keys but keeps its stored rate, and 6.5 gets neither.
    QTest::newRow("no backup.info") << "" << true << true;
    QTest::newRow("6.3") << "6.3.0.0" << true << true;
    QTest::newRow("6.4") << "6.4.0.0" << true << false;
    QTest::newRow("6.5") << "6.5.0.0" << false << false;
}

void TestBackupRestore::conversionsByVersion() {
    QFETCH(QString, version);
    QFETCH(bool, newDocIds);
    QFETCH(bool, accRateFromRate);
    // One source archive serves every row; each row edits a copy of it.
    if (m_conversionEntries.isEmpty()) {
        TestDb source;
        Database& s = source.db();
        // R1 has X in actions 1, 2 and 4 and a rate of 1.23456 beside a stored 9, so a converted
        // rate (1.23) and a kept one (9) can be told apart. R2 covers the X in action 5, the "CW"
        // that stays in a review, and a rate that is null.
        s.execute(
            "insert into REVIEW (REVKEY, COUNTRY, ACTION1, ACTION2, ACTION3, ACTION4, ACTION5, "
            "ACC_PRATE, ACC_PRATE1) values ('R1', 'CD', 'X', 'X', '', 'X', '', 1.23456, 9)");
        s.execute(
            "insert into REVIEW (REVKEY, COUNTRY, ACTION1, ACTION5, ACC_PRATE) "
            "values ('R2', 'CW', '', 'X', null)");
        s.execute(
            "insert into HRSFDOC (REVKEY, DRKEY, DATE_, DOCTYPE, DOC_ID) "
            "values ('R1', '00001', '2024-01-02', 'Fuel', 7)");
        s.commitRetaining();
        const QString sourceArchive = backupOf(s, {"REVIEW", "HRSFDOC"}, "conv.zip");
        QVERIFY(!sourceArchive.isEmpty());
        m_conversionEntries = readZip(sourceArchive);
    }
    const QString archive = m_folder.filePath("Backup/conv.zip");
    // A copy, so that dropping the column and changing the version here does not spoil the entries
    // for the next row.
    Entries entries = m_conversionEntries;
    if (version.isEmpty())
        removeEntry(entries, "backup.info");
    else
        setEntry(entries, "backup.info", backupInfo(version));
    // Older archives carry no DOC_ID.
    dropPacketField(entries, "HRSFDOC.xml", "DOC_ID");
    writeZip(archive, entries);

    TestDb target;
    Database& db = target.db();
    // Without the trigger only the engine gives DOC_ID a value.
    db.execute("SET GENERATOR HRSFDOC_ID_GEN TO 100");
    // With the generator at 100 and no trigger, a DOC_ID of 101 can only have been assigned by the
    // restore itself.
    db.executeRaw("DROP TRIGGER BI_HRSFDOC_DOC_ID");
    db.commitRetaining();
    // The order of the restored list is the import order, so REVIEW comes before HRSFDOC.
    const RestoreResult r = engine(db)->RestoreArchive(archive);
    QCOMPARE(r.restored, newDocIds ? (QStringList{"REVIEW", "HRSFDOC"}) : QStringList{"REVIEW"});
    // For 6.5 the restore expects the archive to bring its own DOC_ID. The column was dropped
    // above, so the rows have no key and the table fails, while REVIEW is restored all the same.
    if (newDocIds)
        QCOMPARE(db.value("select DOC_ID from HRSFDOC").toInt(), 101);
    else
        QCOMPARE(r.failed, QStringList{"HRSFDOC"});

    const auto review = [&db](const QString& key, const QString& col) {
        return db.value("select " + col + " from REVIEW where REVKEY = :K", {{"K", key}});
    };
    // Country codes and actions are converted in every row, whatever the version. Only the rate
    // and the document keys depend on it.
    QCOMPARE(review("R1", "COUNTRY").toString(), QString("CA"));
    QCOMPARE(review("R2", "COUNTRY").toString(), QString("CW"));
    QCOMPARE(review("R1", "ACTION1").toString(), QString("1"));
    QCOMPARE(review("R1", "ACTION2").toString(), QString(""));
    QCOMPARE(review("R1", "ACTION4").toString(), QString("X"));
    QCOMPARE(review("R2", "ACTION1").toString(), QString("6"));
    // The converted value is ACC_PRATE rounded to two places, 1.23456 to 1.23, and replaces the
    // stored 9. From 6.4 on the stored 9 stays.
    QCOMPARE(review("R1", "ACC_PRATE1").toDouble(), accRateFromRate ? 1.23 : 9.0);
    // A rate that is null must stay null and not turn into 0.
    QVERIFY(review("R2", "ACC_PRATE1").isNull());
}

void TestBackupRestore::falseLogDocumentMigration() {
    TestDb source;
    Database& s = source.db();
    // The two rows differ only in DOCTYPE, which is part of the old key. Once the archive has lost
    // DOC_ID, the restore has to give each one a number of its own.
    for (const char* doc : {"Fuel", "Toll"})
        s.execute(
            "insert into HRSFDOC (REVKEY, DRKEY, DATE_, DOCTYPE, DOC_ID) "
            "values ('R1', '00001', '2024-01-02', :D, 7)",
            {{"D", doc}});
    s.commitRetaining();
    const QString archive = backupOf(s, {"HRSFDOC"}, "hrsfdoc.zip");
    Entries entries = readZip(archive);
    // The lower version together with the missing column makes the archive look as an old program
    // would have written it.
    setEntry(entries, "backup.info", backupInfo("6.3.0.0"));
    dropPacketField(entries, "HRSFDOC.xml", "DOC_ID");
    writeZip(archive, entries);

    // A database from before DOC_ID, holding a row of its own.
    TestDb target;
    Database& db = target.db();
    makeFalseLogTableOfOldDatabase(db, true);
    db.execute(
        "insert into HRSFDOC (REVKEY, DRKEY, DATE_, DOCTYPE) values ('OLD', '1', '2001-01-01', "
        "'x')");
    db.commitRetaining();
    const RestoreResult r = engine(db)->RestoreArchive(archive);
    QVERIFY2(r.ok(), qPrintable(m_messages.join('\n')));
    QVERIFY(db.columnExists("HRSFDOC", "DOC_ID"));
    // The local row is replaced by the two archived ones, although it was there while the table
    // got its new column.
    QCOMPARE(count(db, "HRSFDOC"), 2LL);
    QCOMPARE(db.rows("select DOCTYPE, DOC_ID from HRSFDOC order by DOCTYPE"),
             (QList<QVariantList>{{"Fuel", 11}, {"Toll", 12}}));
    // Rows added later take their key from the trigger.
    db.execute(
        "insert into HRSFDOC (REVKEY, DRKEY, DATE_, DOCTYPE) values ('N', '1', '2001-01-01', 'y')");
    QCOMPARE(db.value("select DOC_ID from HRSFDOC where REVKEY = 'N'").toInt(), 13);
}

void TestBackupRestore::countryLookupsPerRow() {
    TestDb source;
    Database& s = source.db();
    // Two "CW" rows with different states each get the country of their own
    // state; the ISO table gives the codes.
    const QVariant gt =
        s.value("select ZOLTA_VALUE from ISO_COUNTRIES where ISO_CODE_ALPHA2 = 'GT'");
    const QVariant bz =
        s.value("select ZOLTA_VALUE from ISO_COUNTRIES where ISO_CODE_ALPHA2 = 'BZ'");
    // Stops with a clear reason if the shipped country table lacks one of the codes. Otherwise the
    // address checks below would fail in a way that looks like a conversion error.
    QVERIFY2(!gt.isNull() && !bz.isNull(), "the shipped ISO_COUNTRIES lacks GT or BZ");
    s.execute(
        "insert into ADDRESSES (KEY_ADDRESS, REVKEY, STATE, COUNTRY) values (1, 'R', :S, 'CW')",
        {{"S", gt}});
    s.execute(
        "insert into ADDRESSES (KEY_ADDRESS, REVKEY, STATE, COUNTRY) values (2, 'R', :S, 'CW')",
        {{"S", bz}});
    s.execute(
        "insert into ADDRESSES (KEY_ADDRESS, REVKEY, STATE, COUNTRY) values (3, 'R', 'ON', 'CA')");
    // Covers the case of "CN" with a Canadian province, which has to come back as "CA" with the
    // province kept.
    s.execute(
        "insert into ADDRESSES (KEY_ADDRESS, REVKEY, STATE, COUNTRY) values (4, 'R', 'ON', 'CN')");
    s.commitRetaining();
    const QString archive = backupOf(s, {"ADDRESSES"}, "addresses.zip");
    TestDb target;
    Database& db = target.db();
    QVERIFY(engine(db)->RestoreArchive(archive).ok());
    // Sorting by the key puts the rows in the order they were inserted, so index 0 is address 1.
    const QList<QVariantList> rows =
        db.rows("select COUNTRY, STATE from ADDRESSES order by KEY_ADDRESS");
    QCOMPARE(rows.size(), 4);
    // The state comes back empty and not null, since the conversion writes an empty string once
    // the country has been taken out of it.
    QCOMPARE(rows[0], (QVariantList{"GT", ""}));
    QCOMPARE(rows[1], (QVariantList{"BZ", ""}));
    QCOMPARE(rows[2], (QVariantList{"CA", "ON"}));
    QCOMPARE(rows[3], (QVariantList{"CA", "ON"}));
}

void TestBackupRestore::keysAndGenerators() {
    TestDb source;
    Database& s = source.db();
    // The archived keys are "i7" and "x", one in the numbered form and one not. Neither survives
    // the restore, as custom recommendations are numbered anew.
    s.execute("insert into RCMDCUST (RCMDKEY, SHORTTEXT) values ('i7', 'a')");
    s.execute("insert into RCMDCUST (RCMDKEY, SHORTTEXT) values ('x', 'b')");
    s.execute("insert into REVIEW (REVKEY) values ('R1')");
    s.execute("insert into VIOLATIONS_DISCOVERED (VIOL_DISC_ID, REVKEY) values (500, 'R1')");
    s.commitRetaining();
    const QString archive =
        backupOf(s, {"RCMDCUST", "REVIEW", "VIOLATIONS_DISCOVERED"}, "keys.zip");

    TestDb target;
    Database& db = target.db();
    // This row sets the starting point for appending: after "i3" the archived rows become "i4" and
    // "i5". On a replacing restore it is gone, and numbering starts at "i1".
    db.execute("insert into RCMDCUST (RCMDKEY, SHORTTEXT) values ('i3', 'old')");
    db.commitRetaining();
    auto e = engine(db);
    // Appending: numbers go on after the highest "i" key of the table.
    QVERIFY(e->RestoreTables({"rcmdcust"}, archive, false).ok());
    QCOMPARE(db.rows("select RCMDKEY, SHORTTEXT from RCMDCUST order by SHORTTEXT"),
             (QList<QVariantList>{{"i4", "a"}, {"i5", "b"}, {"i3", "old"}}));
    // Replacing: the keys start again at i1.
    QVERIFY(e->RestoreArchive(archive).ok());
    QCOMPARE(db.rows("select RCMDKEY from RCMDCUST order by 1"),
             (QList<QVariantList>{{"i1"}, {"i2"}}));
    // The restored violation has key 500, so the next number is 501. RDB$DATABASE has exactly one
    // row, so gen_id runs once. The check uses up that number itself, so asking a second time
    // would give 502.
    QCOMPARE(db.value("select gen_id(VIOL_DISC_ID_GEN, 1) from RDB$DATABASE").toInt(), 501);
}

void TestBackupRestore::violationGeneratorAfterRestore_data() {
    QTest::addColumn<QString>("packet");  // what is done to the violations' packet
    QTest::addColumn<bool>("replace");
    QTest::addColumn<int>("next");  // the generator's next key after the restore
    // The archived keys are 500 and 20 and replace the local 900, so the generator goes back from
    // 1000 to continue at 501.
    QTest::newRow("rows replace the table") << "" << true << 501;
    // The local row with key 900 stays beside the appended ones and is the highest, so the next
    // key is 901.
    QTest::newRow("rows appended") << "" << false << 901;
    // The row without a key takes 1001 from the generator, which stood at 1000. That is then the
    // table's highest key, and the next one is 1002. The highest key found in the archive, 500,
    // would be wrong here.
    QTest::newRow("a row without its key") << "no key" << true << 1002;
    // Raising the second row's key to 600 shows that all rows are looked at and not just the
    // first.
    QTest::newRow("highest key in the last row") << "highest key last" << true << 601;
    // The overlong review key makes the table fail, so the local row stays and 901 follows its
    // 900, not the archive's 500. A packet without rows leaves the table alone in the same way.
    QTest::newRow("table failed") << "too long" << true << 901;
    QTest::newRow("packet without rows") << "no rows" << true << 901;
}

// After a restore the violations' generator goes on after the table's
// highest key, however the table's rows came: the restored rows' highest key
// when they replaced the table and all gave one, else the table's own.
void TestBackupRestore::violationGeneratorAfterRestore() {
    QFETCH(QString, packet);
    QFETCH(bool, replace);
    QFETCH(int, next);
    TestDb source;
    Database& s = source.db();
    s.execute("insert into REVIEW (REVKEY) values ('R1')");
    s.execute("insert into VIOLATIONS_DISCOVERED (VIOL_DISC_ID, REVKEY) values (500, 'R1')");
    s.execute("insert into VIOLATIONS_DISCOVERED (VIOL_DISC_ID, REVKEY) values (20, 'R1')");
    s.commitRetaining();
    const QString archive = backupOf(s, {"REVIEW", "VIOLATIONS_DISCOVERED"}, "violations.zip");
    Entries entries = readZip(archive);
    DataPacket violations =
        DataPacket::fromXml(entry(entries, "VIOLATIONS_DISCOVERED.xml"), "violations");
    const int key = violations.fieldIndex("VIOL_DISC_ID");
    if (packet == "no key")
        violations.rows[1][key] = QVariant();
    // The changes below work on the second row of the packet, so the first keeps its archived key.
    // With an empty kind the packet goes back unchanged.
    if (packet == "highest key last")
        violations.rows[1][key] = 600;
    if (packet == "too long")
        violations.rows[1][violations.fieldIndex("REVKEY")] = QString(200, 'R');
    if (packet == "no rows")
        violations.rows.clear();
    setEntry(entries, "VIOLATIONS_DISCOVERED.xml", violations.toXml());
    writeZip(archive, entries);

    TestDb target;
    Database& db = target.db();
    db.execute("insert into VIOLATIONS_DISCOVERED (VIOL_DISC_ID, REVKEY) values (900, 'OLD')");
    // Set well above every key in the test, so that a generator the restore forgot would answer
    // 1001, which no row expects.
    db.executeRaw("SET GENERATOR VIOL_DISC_ID_GEN TO 1000");
    db.commitRetaining();
    // The result is not checked, since one of the rows expects the table to fail. What counts is
    // that the generator is right in either case.
    engine(db)->RestoreTables({"REVIEW", "VIOLATIONS_DISCOVERED"}, archive, replace);
    QCOMPARE(db.value("select gen_id(VIOL_DISC_ID_GEN, 1) from RDB$DATABASE").toInt(), next);
}

void TestBackupRestore::emptyPacketKeepsTable() {
    TestDb source;
    const QString archive = backupOf(source.db(), {"RCMDCUST", "STATES"}, "empty.zip");
    TestDb target;
    Database& db = target.db();
    db.execute("insert into RCMDCUST (RCMDKEY, SHORTTEXT) values ('i1', 'kept')");
    db.commitRetaining();
    const RestoreResult r = engine(db)->RestoreArchive(archive);
    // A packet without rows counts as restored but does not empty the table, so the user's own row
    // is still there. STATES comes first by import order, although it was named second in the
    // backup.
    QCOMPARE(r.restored, (QStringList{"STATES", "RCMDCUST"}));
    QCOMPARE(count(db, "RCMDCUST"), 1LL);
}

void TestBackupRestore::failingTableRolledBack() {
    TestDb source;
    Database& s = source.db();
    s.execute("insert into REVIEW (REVKEY, NAME_) values ('NEW1', 'new')");
    s.execute("insert into NOTE (REVKEY, SOURCE, SOURCE2, MEMO) values ('NEW1', 'PA', 'X', 'm')");
    s.execute("insert into ADDRESSES (KEY_ADDRESS, REVKEY, CITY) values (1, 'NEW1', 'Here')");
    s.commitRetaining();
    const QString archive = backupOf(s, {"REVIEW", "NOTE", "ADDRESSES"}, "three.zip");
    // NOTE's packet gets a second row whose SOURCE does not fit its column.
    Entries entries = readZip(archive);
    DataPacket note = DataPacket::fromXml(entry(entries, "NOTE.xml"), "NOTE.xml");
    // The bad row is a copy of the good one with only SOURCE too long, and it comes second. The
    // first row can therefore be written before the failure, and the roll back has to remove it
    // again.
    QVariantList bad = note.rows[0];
    bad[note.fieldIndex("SOURCE")] = "TOO LONG";
    note.rows.append(bad);
    setEntry(entries, "NOTE.xml", note.toXml());
    writeZip(archive, entries);

    TestDb target;
    Database& db = target.db();
    // Each of the three tables gets a local row, so it can be seen afterwards which were replaced
    // and which kept their own.
    db.execute("insert into REVIEW (REVKEY) values ('OLD')");
    db.execute("insert into NOTE (REVKEY, SOURCE, SOURCE2) values ('OLD', 'PA', 'X')");
    db.execute("insert into ADDRESSES (KEY_ADDRESS, REVKEY) values (9, 'OLD')");
    db.commitRetaining();
    const RestoreResult r = engine(db)->RestoreArchive(archive);
    QCOMPARE(r.failed, QStringList{"NOTE"});
    // Sorted because this test is about which tables were restored, not about their order.
    QStringList restored = r.restored;
    restored.sort();
    QCOMPARE(restored, (QStringList{"ADDRESSES", "REVIEW"}));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].startsWith("Restore failed for table NOTE:  "),
             qPrintable(m_messages[0]));
    // NOTE has its old row back and nothing else: neither the good archived row nor the deletion
    // of the local one was kept.
    QCOMPARE(db.value("select REVKEY from NOTE").toString(), QString("OLD"));
    QCOMPARE(count(db, "NOTE"), 1LL);
    QCOMPARE(db.value("select REVKEY from REVIEW").toString(), QString("NEW1"));
    QCOMPARE(db.value("select CITY from ADDRESSES").toString(), QString("Here"));
    // What was restored is committed.
    auto again = target.attachAgain();
    // The other connection finds the new review, so one failed table did not take the restored
    // ones down with it.
    QCOMPARE(again->value("select REVKEY from REVIEW").toString(), QString("NEW1"));
}

void TestBackupRestore::badArchives_data() {
    QTest::addColumn<QString>("kind");
    // A row with an expected text must be refused by an exception before the database changes. A
    // row without one must restore REVIEW, and its bad part is either reported or passed over.
    QTest::addColumn<QString>("expected");  // part of the message; empty: no refusal
    QTest::newRow("not a zip") << "garbage"
                               << "bad.zip";
    QTest::newRow("truncated") << "truncated"
                               << "bad.zip";
    QTest::newRow("missing archive") << "missing"
                                     << "bad.zip";
    QTest::newRow("no manifest") << "nomanifest"
                                 << "Manifest.xml";
    QTest::newRow("malformed manifest") << "malformed"
                                        << "Manifest.xml";
    QTest::newRow("manifest without tables") << "notables"
                                             << "names no tables";
    // A manifest without any bytes gets the same answer as one without rows in the next case. The
    // packets in the archive are not restored on their own account.
    QTest::newRow("empty manifest") << "emptymanifest"
                                    << "bad.zip holds nothing to restore";
    QTest::newRow("manifest without rows") << "norows"
                                           << "bad.zip holds nothing to restore";
    QTest::newRow("unknown table") << "unknown"
                                   << "";
    QTest::newRow("unknown field") << "unknownfield"
                                   << "";
    QTest::newRow("damaged packet") << "damaged"
                                    << "";
}

void TestBackupRestore::badArchives() {
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    // One database serves every row: each row changes NAME_ and the row
    // checks whether the restore brought it back.
    if (!m_badArchiveDb) {
        m_badArchiveDb = std::make_unique<TestDb>();
        m_badArchiveDb->db().execute("insert into REVIEW (REVKEY, NAME_) values ('R1', 'One')");
        m_badArchiveDb->db().commitRetaining();
    }
    Database& db = m_badArchiveDb->db();
    // The row before leaves "Changed" behind when its archive was refused. The good archive has to
    // hold "One", so the value is set back before the backup.
    db.execute("update REVIEW set NAME_ = 'One'");
    db.commitRetaining();
    const QString good = backupOf(db, {"REVIEW"}, "good.zip");
    const QString bad = m_folder.filePath("Backup/bad.zip");
    // For the "missing" kind nothing creates the file again. For the others it makes sure that no
    // archive of the row before is used.
    QFile::remove(bad);
    Entries entries = readZip(good);
    if (kind == "garbage") {
        QVERIFY(writeFile(bad, QByteArray(4000, 'x')));
    } else if (kind == "truncated") {
        // A zip file keeps its directory at the end, so half a file has lost it and cannot be
        // opened, although the first entries may still be whole.
        QVERIFY(writeFile(bad, fileBytes(good).left(fileBytes(good).size() / 2)));
    } else if (kind == "nomanifest") {
        removeEntry(entries, "Manifest.xml");
        writeZip(bad, entries);
    } else if (kind == "malformed") {
        setEntry(entries, "Manifest.xml", "<?xml version=\"1.0\"?><DATAPACKET><ROWDATA><ROW");
        writeZip(bad, entries);
    } else if (kind == "notables") {
        DataPacket m;
        // The packet itself is well formed but has only a SELECTED column, so there is no column
        // to take table names from.
        m.fields = {PacketField::forColumn("SELECTED", ColumnType::Text, 1)};
        m.rows = {{"T"}};
        setEntry(entries, "Manifest.xml", m.toXml(DataPacket::Variant::Plain));
        writeZip(bad, entries);
    } else if (kind == "emptymanifest") {
        setEntry(entries, "Manifest.xml", QByteArray());
        writeZip(bad, entries);
    } else if (kind == "norows") {
        DataPacket m = DataPacket::fromXml(entry(entries, "Manifest.xml"), "Manifest.xml");
        m.rows.clear();
        setEntry(entries, "Manifest.xml", m.toXml(DataPacket::Variant::Plain));
        writeZip(bad, entries);
    } else if (kind == "unknown") {
        DataPacket m = DataPacket::fromXml(entry(entries, "Manifest.xml"), "Manifest.xml");
        // Copying a real row keeps the other columns valid, its import number among them. The new
        // rows go before REVIEW, so REVIEW is only restored if the run goes on after them.
        QVariantList row = m.rows[0];
        row[m.fieldIndex("TABLENAME")] = "NOSUCH";
        m.rows.prepend(row);
        // This table exists in every Firebird database, but it is a system table and must be
        // reported as not found, exactly like a name that does not exist.
        row[m.fieldIndex("TABLENAME")] = "RDB$RELATIONS";
        m.rows.prepend(row);
        setEntry(entries, "Manifest.xml", m.toXml(DataPacket::Variant::Plain));
        // The unknown table gets a real packet, so it is the missing table that stops it and not a
        // missing file.
        setEntry(entries, "NOSUCH.xml", entry(entries, "REVIEW.xml"));
        writeZip(bad, entries);
    } else if (kind == "damaged") {
        // A second table whose packet's compressed bytes are damaged.
        DataPacket m = DataPacket::fromXml(entry(entries, "Manifest.xml"), "Manifest.xml");
        QVariantList row = m.rows[0];
        row[m.fieldIndex("TABLENAME")] = "STATES";
        m.rows.prepend(row);
        setEntry(entries, "Manifest.xml", m.toXml(DataPacket::Variant::Plain));
        QByteArray states;
        // More than 200,000 bytes of varying numbers compress to far more than the 260 bytes
        // reached below, so the damage lands inside the packed data of this entry.
        for (int i = 0; states.size() < 200000; ++i) states += QByteArray::number(i * 7919) + ' ';
        entries.append({"STATES.xml", states});
        writeZip(bad, entries);
        QByteArray bytes = fileBytes(bad);
        // The first place the name occurs is the entry's own header, which stands directly before
        // its data. The directory at the end of the file names it again, but that copy comes
        // later.
        const qsizetype at = bytes.indexOf("STATES.xml");
        QVERIFY(at > 0);
        // Sixty bytes are changed, starting 200 after the name and so past the header. An
        // exclusive or with a value other than zero changes each of them for certain, and the
        // directory stays whole, so the archive still opens.
        for (qsizetype i = at + 200; i < at + 260; ++i) bytes[i] = char(bytes[i] ^ 0x5a);
        QVERIFY(writeFile(bad, bytes));
    } else if (kind == "unknownfield") {
        DataPacket p = DataPacket::fromXml(entry(entries, "REVIEW.xml"), "REVIEW.xml");
        p.fields.append(PacketField::forColumn("NOT_A_COLUMN", ColumnType::Text, 10));
        // Every row needs a value for the new field, or rows and field list would no longer match
        // and the packet would be wrong for another reason.
        for (QVariantList& row : p.rows) row.append("zzz");
        setEntry(entries, "REVIEW.xml", p.toXml());
        writeZip(bad, entries);
    }
    // Changed after the good archive was made, so "One" can only come back through a restore and
    // "Changed" proves that nothing was touched.
    db.execute("update REVIEW set NAME_ = 'Changed'");
    db.commitRetaining();

    auto e = engine(db);
    if (!expected.isEmpty()) {
        try {
            e->RestoreArchive(bad);
            QFAIL("the archive was not refused");
        } catch (const RavloError& err) {
            QVERIFY2(err.message().contains(expected), qPrintable(err.message()));
        }
        // The refusal must come before the table is emptied or written, so the later value is
        // still there.
        QCOMPARE(db.value("select NAME_ from REVIEW").toString(), QString("Changed"));
        return;
    }
    const RestoreResult r = e->RestoreArchive(bad);
    QCOMPARE(r.restored, QStringList{"REVIEW"});
    QCOMPARE(db.value("select NAME_ from REVIEW").toString(), QString("One"));
    if (kind == "damaged") {
        QCOMPARE(r.failed, QStringList{"STATES"});
        // The message is compared as a whole: it names the table, the packet and the cause, and it
        // is the only one.
        QCOMPARE(m_messages, QStringList{"Restore failed for table STATES:  Zip Error 12: Cannot "
                                         "read \"STATES.xml\": the archive is damaged."});
    } else if (kind == "unknown") {
        QCOMPARE(r.notFound, (QStringList{"RDB$RELATIONS", "NOSUCH"}));
        QCOMPARE(m_messages,
                 (QStringList{"Table not found: RDB$RELATIONS", "Table not found: NOSUCH"}));
    } else {
        // A field that the table does not have is passed over without a message, and the other
        // fields of the row are restored.
        QVERIFY(m_messages.isEmpty());
    }
}

void TestBackupRestore::unsafeEntriesStayOut() {
    TestDb t;
    Database& db = t.db();
    db.execute("insert into REVIEW (REVKEY, NAME_) values ('R1', 'One')");
    db.commitRetaining();
    const QString archive = backupOf(db, {"REVIEW", "STATES"}, "unsafe.zip");
    Entries entries = readZip(archive);
    const QByteArray states = entry(entries, "STATES.xml");
    // The packet moves into a folder inside the archive while the manifest still lists STATES. The
    // restore must not pick it up from there, so the table fails.
    removeEntry(entries, "STATES.xml");
    setEntry(entries, "sub/STATES.xml", states);
    // Extracted by its stored name into the PDF folder, this file would land one level up, in the
    // program folder itself. That is where the test looks for it afterwards.
    setEntry(entries, "../evil.pdf", "%PDF");
    // An ordinary PDF beside the odd names shows that the others are left out one by one and that
    // the good file still arrives.
    setEntry(entries, "ok.pdf", "%PDF ok");
    setEntry(entries, "Ravlo.ini", "[General]\r\nRemoteDatabase=/elsewhere\r\n");
    setEntry(entries, "Scripts.xml", "<x/>");
    writeZip(archive, entries);
    const QString ini = m_folder.filePath("Ravlo.ini");
    // A settings file of the user already exists in the program folder, so the test can tell that
    // the archive's file of the same name did not replace it.
    QVERIFY(writeFile(ini, "[General]\r\nAutoStart=1\r\n"));
    db.execute("update REVIEW set NAME_ = 'Changed'");
    db.commitRetaining();
    const qlonglong statesBefore = count(db, "STATES");

    auto e = engine(db);
    const RestoreResult r = e->RestoreArchive(archive);
    QCOMPARE(r.restored, QStringList{"REVIEW"});
    QCOMPARE(r.failed, QStringList{"STATES"});
    // A failed table keeps its rows, so the count is the same as before the restore.
    QCOMPARE(count(db, "STATES"), statesBefore);
    QCOMPARE(db.value("select NAME_ from REVIEW").toString(), QString("One"));
    QVERIFY(QFile::exists(m_folder.filePath("PDF/ok.pdf")));
    QVERIFY(!QFile::exists(m_folder.filePath("evil.pdf")));
    QCOMPARE(fileBytes(ini), QByteArray("[General]\r\nAutoStart=1\r\n"));
    // The names are joined directly to the folder, which relies on TempFolder ending in a
    // separator. Neither file belongs to a backup, so they must not even reach the working folder.
    QVERIFY(!QFile::exists(e->TempFolder + "Ravlo.ini"));
    QVERIFY(!QFile::exists(e->TempFolder + "Scripts.xml"));
    const QString all = m_messages.join('\n');
    QVERIFY2(all.contains("../evil.pdf") && all.contains("sub/STATES.xml"), qPrintable(all));
    // The program folder is shared, so both files are removed before the next test.
    QFile::remove(m_folder.filePath("PDF/ok.pdf"));
    QFile::remove(ini);
}

void TestBackupRestore::loadManifestAndInfo() {
    TestDb t;
    const QString archive = backupOf(t.db(), {"STATES", "REVIEW"}, "manifest.zip");
    auto e = engine(t.db());
    QVERIFY(e->HasBackupInfo(archive));
    // The table starts out closed. LoadManifest fills and opens it from the archive and leaves it
    // on its first record, which is read below.
    MemTable manifest;
    QVERIFY(e->LoadManifest(manifest, archive));
    QCOMPARE(manifest.recordCount(), 2);
    QCOMPARE(manifest.value("TABLENAME").toString(), QString("STATES"));
    // The manifest is unpacked to be read, and nothing of it may be left in the working folder,
    // where a later run could take it for its own.
    QVERIFY(QDir(e->TempFolder).entryList({"*.xml"}, QDir::Files).isEmpty());

    Entries entries = readZip(archive);
    removeEntry(entries, "backup.info");
    writeZip(archive, entries);
    QVERIFY(!e->HasBackupInfo(archive));
    const QString garbage = m_folder.filePath("Backup/garbage.zip");
    QVERIFY(writeFile(garbage, "not a zip"));
    // A file that is no archive simply has no backup information. Asking is not an error, so the
    // call neither throws nor reports.
    QVERIFY(!e->HasBackupInfo(garbage));
    MemTable untouched;
    QVERIFY(!e->LoadManifest(untouched, garbage));
    // On failure the caller's table stays closed and is not left open and empty, so the two
    // outcomes can be told apart.
    QVERIFY(!untouched.isActive());
    QVERIFY(m_messages.isEmpty());
}

void TestBackupRestore::roundTripIsExact() {
    TestDb source;
    Database& s = source.db();
    QString big;
    big.reserve(1 << 20);
    // Adds whole lines until the memo has at least 1,048,576 UTF-16 units, so it may be a little
    // longer. Umlauts, Japanese characters, quotes, markup and line ends recur throughout.
    while (big.size() < (1 << 20))
        big += QStringLiteral("Zeile \u00e4\u00f6\u00fc \u65e5\u672c \"q\" 'a' <b> & \r\n");
    // These are the first and last days a Firebird date can hold, so a conversion that goes
    // through a narrower range would show.
    const QDateTime earliest(QDate(1, 1, 1), QTime(0, 0));
    const QDateTime latest(QDate(9999, 12, 31), QTime(23, 59, 59));
    // The values must pass the restore's conversions unchanged, or the two archives would differ
    // rightly: action 1 already holds a digit and "US" is a current code. One third needs all its
    // digits to come back the same, and 1e15 tests large numbers. The name holds a character
    // outside the 16-bit range.
    s.execute(
        "insert into REVIEW (REVKEY, NAME_, NAME_DBA, COUNTRY, MOVEDATE, TRANDATE, ACTION1, "
        "ACC_PRATE, ACC_PRATE1, MILETOT) values (:K, :N, :D, 'US', :M, :T, '2', :A, :A1, :MI)",
        {{"K", "R1"},
         {"N", "O'Brien \"Haulage\" & <Sons> \u00c9\u00df\u4e2d\U0001F69A"},
         {"D", "line one\r\nline two\ttab  "},
         {"M", earliest},
         {"T", latest},
         {"A", 1.0 / 3.0},
         {"A1", 0.33},
         {"MI", 1e15}});
    // An empty string, a null and a single blank are three different values and must stay so. The
    // NOTE rows further down repeat this for a text blob.
    s.execute(
        "insert into REVIEW (REVKEY, NAME_, NAME_DBA, COUNTRY) values ('R2', '', null, 'MX')");
    s.execute("insert into REVIEW (REVKEY, NAME_, NAME_DBA) values ('R3', ' ', '')");
    s.execute("insert into NOTE (REVKEY, SOURCE, SOURCE2, MEMO) values ('R1', 'PA', 'X', :M)",
              {{"M", big}});
    s.execute("insert into NOTE (REVKEY, SOURCE, SOURCE2, MEMO) values ('R2', 'PA', 'X', '')");
    s.execute("insert into NOTE (REVKEY, SOURCE, SOURCE2, MEMO) values ('R3', 'PA', 'X', null)");
    s.execute(
        "insert into ADDRESSES (KEY_ADDRESS, REVKEY, STATE, COUNTRY, STREET) "
        "values (1, 'R1', 'ON', 'CA', 'Rue de l''\u00c9glise')");
    // Custom recommendations are numbered from "i1" on a replacing restore, so these keys come
    // back as they were and the packets can match byte for byte.
    s.execute("insert into RCMDCUST (RCMDKEY, SHORTTEXT) values ('i1', 'a')");
    s.execute("insert into RCMDCUST (RCMDKEY, SHORTTEXT) values ('i2', 'b')");
    s.execute(
        "insert into HRSFDOC (REVKEY, DRKEY, DATE_, DOCTYPE, DOC_ID) "
        "values ('R1', '00001', '2024-02-29', 'Fuel receipt', 3)");
    s.execute("insert into VIOLATIONS_DISCOVERED (VIOL_DISC_ID, REVKEY) values (42, 'R1')");
    s.commitRetaining();
    const QString pdf = m_folder.filePath("PDF/R1_PartA.pdf");
    QVERIFY(writeFile(pdf, "%PDF-1.4 round trip"));

    auto e = engine(s);
    const QString first = m_folder.filePath("Backup/first.zip");
    QVERIFY(e->BackupComponents(bcComplete, first));
    QCOMPARE(QProcess::execute("unzip", {"-qt", first}), 0);

    TestDb target;
    Database& db = target.db();
    const RestoreResult r = engine(db)->RestoreArchive(first);
    QVERIFY2(r.ok(), qPrintable(m_messages.join('\n') + r.failed.join(',')));
    const QString second = m_folder.filePath("Backup/second.zip");
    QVERIFY(engine(db)->BackupComponents(bcComplete, second));
    // Removed only now, because the second backup has to pack it as well for the two archives to
    // hold the same entries.
    QFile::remove(pdf);

    const Entries a = readZip(first), b = readZip(second);
    QCOMPARE(a.size(), b.size());
    // Guards against a comparison that succeeds because both archives are nearly empty.
    QVERIFY(a.size() > 50);
    for (const auto& [name, data] : a) {
        // This entry records the time of the backup, so it can differ although the data is the
        // same.
        if (name == "backup.info")
            continue;
        // Comparing whole packets covers every table and column of the backup, including those
        // that the direct checks below do not name.
        QVERIFY2(entry(b, name) == data, qPrintable(name + " differs after the round trip"));
    }
    QCOMPARE(db.value("select MEMO from NOTE where REVKEY = 'R1'").toString(), big);
    QVERIFY(db.value("select MEMO from NOTE where REVKEY = 'R3'").isNull());
    QCOMPARE(db.value("select MEMO from NOTE where REVKEY = 'R2'").toString(), QString(""));
    QCOMPARE(db.value("select MOVEDATE from REVIEW where REVKEY = 'R1'").toDateTime(), earliest);
}

// Every character from U+0001 to U+FFFF (surrogates aside) comes back from a
// backup: control characters (a pasted soft line break is U+000B) must not
// make a table unrestorable.
void TestBackupRestore::everyCharacterRestores() {
    TestDb source;
    Database& s = source.db();
    // A control character in an ordinary text column, beside the text blobs below, since the two
    // kinds of column need not take the same path.
    s.execute("insert into REVIEW (REVKEY, NAME_DBA) values ('R1', :D)",
              {{"D", QString::fromUtf16(u"Soft\u000bbreak\u0001\u001f\uffff")}});
    // Starts with one empty piece, so that there is a last one to add to.
    QStringList chunks{QString()};
    for (char32_t cp = 1; cp <= 0xFFFF; ++cp) {
        // Surrogates have no meaning on their own. Leaving out those 2048 of 65,535 gives 63,487
        // characters: 15 full pieces of 4096 and a last one of 2047.
        if (QChar::isSurrogate(cp))
            continue;
        if (chunks.last().size() == 4096)
            chunks.append(QString());
        chunks.last() += QChar(char16_t(cp));
    }
    // The number of the piece goes into SOURCE2 and orders the rows. The order is that of text, so
    // "10" comes before "2", but it is the same in both databases.
    for (int i = 0; i < chunks.size(); ++i)
        s.execute("insert into NOTE (REVKEY, SOURCE, SOURCE2, MEMO) values ('R1', 'PA', :S, :M)",
                  {{"S", QString::number(i)}, {"M", chunks[i]}});
    s.commitRetaining();
    const QString sql = "select REVKEY, NAME_DBA from REVIEW";
    const QString notes = "select SOURCE2, MEMO from NOTE order by 1";
    const QList<QVariantList> reviews = s.rows(sql), memos = s.rows(notes);
    QCOMPARE(memos.size(), chunks.size());
    // Checks that the source database stored the control characters as given. Otherwise both sides
    // could be equally wrong and still agree.
    QCOMPARE(s.value("select MEMO from NOTE where SOURCE2 = '0'").toString(), chunks.first());
    const QString archive = backupOf(s, {"REVIEW", "NOTE"}, "characters.zip");
    QVERIFY(!archive.isEmpty());

    TestDb target;
    Database& db = target.db();
    const RestoreResult r = engine(db)->RestoreArchive(archive);
    QVERIFY2(r.ok(), qPrintable(m_messages.join('\n')));
    QCOMPARE(db.rows(sql), reviews);
    QCOMPARE(db.rows(notes), memos);
}

// Custom recommendations get new keys ("i1", "i2", ...) on a replacing
// restore; the review recommendations that point at them follow, whether
// they come from the archive too or are already in the database.
void TestBackupRestore::customRecommendationLinks_data() {
    QTest::addColumn<QStringList>("tables");
    // In the first case the links come out of the archive and are renumbered on their way in. In
    // the second they are rows already in the database and have to be updated there.
    QTest::newRow("with the review recommendations") << QStringList{"RCMDCUST", "RCMDDATA"};
    QTest::newRow("custom list alone") << QStringList{"RCMDCUST"};
}

void TestBackupRestore::customRecommendationLinks() {
    QFETCH(QStringList, tables);
    TestDb t;
    Database& db = t.db();
    // Keys with a gap, and one that is a new key of another row.
    db.execute("insert into RCMDCUST (RCMDKEY, SHORTTEXT) values ('3', 'Three')");
    db.execute("insert into RCMDCUST (RCMDKEY, SHORTTEXT) values ('7', 'Seven')");
    db.execute("insert into RCMDCUST (RCMDKEY, SHORTTEXT) values ('i1', 'Eye one')");
    // The keys must be changed in one step or by a lookup of the old ones. If "3" first became
    // "i1" and "i1" were then renamed in turn, the link to "Three" would move on with that to "Eye
    // one".
    for (const char* key : {"3", "7", "i1"})
        db.execute("insert into RCMDDATA (REVKEY, RCMDKEY, ORDER_) values ('R1', :K, 1)",
                   {{"K", QString::fromLatin1(key)}});
    db.execute("insert into RCMDDATA (REVKEY, RCMDKEY, ORDER_) values ('R2', '7', 1)");
    db.commitRetaining();
    // Compares the links by the text they lead to, since the keys themselves are meant to change.
    // The outer join keeps a link whose recommendation is lost, with a null text, so it cannot
    // simply drop out of the result.
    const QString links =
        "select D.REVKEY, C.SHORTTEXT from RCMDDATA D left join RCMDCUST C on C.RCMDKEY = "
        "D.RCMDKEY order by 1, 2";
    const QList<QVariantList> before = db.rows(links);
    QCOMPARE(before.size(), 4);
    const QString archive = backupOf(db, tables, "links.zip");

    const RestoreResult r = engine(db)->RestoreArchive(archive);
    QVERIFY2(r.ok(), qPrintable(m_messages.join('\n')));
    QCOMPARE(db.rows("select RCMDKEY from RCMDCUST order by 1"),
             (QList<QVariantList>{{"i1"}, {"i2"}, {"i3"}}));
    QCOMPARE(db.rows(links), before);
    // Committed with the restore.
    auto again = t.attachAgain();
    QCOMPARE(again->rows(links), before);
}

void TestBackupRestore::fullDiskRestoresNothing_data() {
    QTest::addColumn<QString>("failing");  // the file the disk cannot take
    QTest::addColumn<QString>("folder");   // of the program folder
    // The two folders are those the restore extracts into: review PDFs go to PDF, the manifest and
    // backup.info to the working folder. The message has to name the one where it failed.
    QTest::newRow("a review PDF") << "R1_two.pdf"
                                  << "PDF";
    QTest::newRow("the manifest") << "Manifest.xml"
                                  << "Backup/Temp";
    QTest::newRow("backup.info") << "backup.info"
                                 << "Backup/Temp";
}

// With another user connected a restore (whole or chosen tables) refuses,
// saying how many, before any table or PDF file changes; alone, it runs.
void TestBackupRestore::refusedWhileOthersAreConnected() {
    TestDb source;
    source.db().execute("insert into REVIEW (REVKEY, NAME_) values ('NEW1', 'new')");
    source.db().commitRetaining();
    const QString pdf = m_folder.filePath("PDF/NEW1_PartA.pdf");
    QVERIFY(writeFile(pdf, "%PDF-1.4 refused"));
    const QString archive = backupOf(source.db(), {"REVIEW"}, "others.zip");
    // The PDF was needed only for the archive. With it gone, its return would show that a refused
    // restore had already unpacked files.
    QVERIFY(QFile::remove(pdf));

    TestDb target;
    Database& db = target.db();
    db.execute("insert into REVIEW (REVKEY) values ('OLD')");
    db.commitRetaining();
    {
        // This connection lasts until the end of the block, so both ways of restoring meet exactly
        // one other user.
        auto second = target.attachAgain();
        for (const bool chosen : {false, true}) {
            auto e = engine(db);
            try {
                chosen ? e->RestoreTables({"REVIEW"}, archive, true) : e->RestoreArchive(archive);
                QFAIL("the restore ran beside another user");
            } catch (const OtherUsersConnected& refusal) {
                QVERIFY2(refusal.message().contains("1 other user is connected"),
                         qPrintable(refusal.message()));
            }
        }
        // A second extra connection makes it two, which also checks the plural form of the
        // message.
        auto third = target.attachAgain();
        try {
            engine(db)->RestoreArchive(archive);
            QFAIL("the restore ran beside other users");
        } catch (const OtherUsersConnected& refusal) {
            QVERIFY2(refusal.message().contains("2 other users are connected"),
                     qPrintable(refusal.message()));
        }
        // Read through the other connection after three refusals. The list of all keys shows at
        // once that "OLD" is there and that nothing was added.
        QCOMPARE(second->value("select list(REVKEY) from REVIEW").toString(), QString("OLD"));
        QVERIFY(!QFile::exists(pdf));
    }
    // Both extra connections closed with the block, so the same archive now goes through.
    QVERIFY(engine(db)->RestoreArchive(archive).ok());
    QCOMPARE(db.value("select list(REVKEY) from REVIEW").toString(), QString("NEW1"));
    // Removing the file proves that the restore put it there and cleans up for the next test in
    // one step.
    QVERIFY(QFile::remove(pdf));
}

// A restore that adds rows runs with forced writes off (its one commit makes
// it durable) and they are on again when it ends, restored or failed. One
// that replaces tables writes a new file and leaves the database's on.
void TestBackupRestore::forcedWritesOffOnlyWhileRestoring() {
    TestDb source;
    source.db().execute("insert into REVIEW (REVKEY) values ('W1')");
    source.db().commitRetaining();
    const QString archive = backupOf(source.db(), {"STATES", "REVIEW"}, "writes.zip");
    TestDb target;
    Database& db = target.db();
    // Without this the checks that the writes are on again would say nothing.
    QVERIFY(ForcedWrites(db));
    QList<bool> during;
    auto e = engine(db);
    // The progress call comes once per table while the restore is at work, so it shows the setting
    // at that moment. One table gives one value here, and the two tables of the archive give two
    // further down.
    e->OnProgress = [&](int, const QString&) { during.append(ForcedWrites(db)); };
    QVERIFY(e->RestoreTables({"REVIEW"}, archive, false).ok());
    QCOMPARE(during, (QList<bool>{false}));
    QVERIFY(ForcedWrites(db));
    // The marker file stands for a database whose forced writes were turned off. It must be gone
    // when the restore ends, or the database would still look as if a restore were under way.
    QVERIFY(!QFile::exists(BulkWritesMarker(target.path())));

    e->OnProgress = [&](int, const QString&) { throw RavloError("stopped part way"); };
    // An exception thrown by the caller's own handler comes out of the restore unchanged. On the
    // way the writes are turned on, the marker is removed and the connection stays usable.
    QVERIFY_THROWS_EXCEPTION(RavloError, e->RestoreTables({"REVIEW"}, archive, false));
    QVERIFY(ForcedWrites(db));
    QVERIFY(!QFile::exists(BulkWritesMarker(target.path())));
    QVERIFY(db.isOpen());

    during.clear();
    e->OnProgress = [&](int, const QString&) { during.append(ForcedWrites(db)); };
    QVERIFY(e->RestoreArchive(archive).ok());
    // Replacing whole tables goes through a new file, so the database's own setting is never
    // turned off, for either table.
    QCOMPARE(during, (QList<bool>{true, true}));
    QVERIFY(ForcedWrites(db));
}

// A restore that replaces tables writes them into a new file, made by the
// engine from the database without their rows, which then takes the
// database's place: the tables the archive does not hold keep their rows
// (text blobs too), the generators their values, the file its permissions,
// and a dataset the program holds open reads the restored rows. Nothing of
// the new file or its copy stays behind.
void TestBackupRestore::replacingRestoreWritesANewFile() {
    TestDb source;
    source.db().execute("insert into REVIEW (REVKEY, NAME_) values ('NEW1', 'Archived')");
    source.db().commitRetaining();
    const QString archive = backupOf(source.db(), {"REVIEW"}, "newfile.zip");

    TestDb target;
    Database& db = target.db();
    db.execute("insert into REVIEW (REVKEY, NAME_) values ('OLD', 'Local')");
    // No NOTE table is in the archive, so this row has to be carried over into the new file. At 12
    // characters times 200 the memo is a blob of some size.
    db.execute("insert into NOTE (REVKEY, SOURCE, MEMO) values ('OLD', 'A', :M)",
               {{"M", QString("a note kept\n").repeated(200)}});
    db.commitRetaining();
    db.executeRaw("SET GENERATOR HRSFDOC_ID_GEN TO 77");
    db.commitRetaining();
    QVERIFY(QFile::setPermissions(target.path(), QFile::ReadOwner | QFile::WriteOwner));
    // Read back and not taken from the line above, because Qt also reports the rights of the
    // current user and the sets would differ.
    const QFile::Permissions permissions = QFile::permissions(target.path());
    const QList<QVariantList> notes = db.rows("select REVKEY, SOURCE, MEMO from NOTE");
    Query open(db, "select REVKEY from REVIEW");
    // This dataset stays open over the exchange of the file, as one on a form would.
    open.open();
    const auto inode = [&] {
        struct stat st {};
        // The inode number belongs to the file and not to its name. It changes if a new file takes
        // the place of the old one and stays if the rows are written in place. A failed stat gives
        // 0.
        return ::stat(QFile::encodeName(target.path()).constData(), &st) == 0 ? st.st_ino : 0;
    };
    const auto before = inode();

    auto e = engine(db);
    QVERIFY(e->RestoreArchive(archive).ok());
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
    QVERIFY(inode() != before);
    QCOMPARE(db.value("select list(REVKEY) from REVIEW").toString(), QString("NEW1"));
    QCOMPARE(db.rows("select REVKEY, SOURCE, MEMO from NOTE"), notes);
    // Adding 0 reads the generator without moving it on.
    QCOMPARE(db.value("select gen_id(HRSFDOC_ID_GEN, 0) from RDB$DATABASE").toInt(), 77);
    QCOMPARE(QFile::permissions(target.path()), permissions);
    QVERIFY(ForcedWrites(db));
    QVERIFY(open.isActive());
    // The open dataset is expected to have been read again, since its old row is no longer in the
    // database.
    QCOMPARE(open.value("REVKEY").toString(), QString("NEW1"));
    // Hidden files count too, so the database must be the only file in its folder. A left over new
    // file would show here and a left over copy in the check after it.
    QCOMPARE(QDir(target.folder()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(target.path()).fileName()});
    QCOMPARE(QDir(e->TempFolder).entryList({"*.fbk"}, QDir::Files | QDir::Hidden), QStringList());
}

// The new file's indexes are built once its rows are in: afterwards each is
// active or inactive as it was in the database, and the active ones hold the
// restored rows (a key already there is refused, a look-up finds its row).
void TestBackupRestore::newFileKeepsEachIndexAsItWas() {
    const QString archive = archiveOfReviewNew1(
        "insert into VIOLATIONS_DISCOVERED (VIOL_DISC_ID, REVKEY) values (5, 'NEW1')",
        {"REVIEW", "VIOLATIONS_DISCOVERED"}, "indexes.zip");

    TestDb target;
    Database& db = target.db();
    db.execute("insert into REVIEW (REVKEY, NAME_) values ('OLD', 'Local')");
    db.commitRetaining();
    // One index is turned off beforehand. If the new file simply turned on every index at the end,
    // the comparison below would fail at this one.
    db.executeRaw("alter index IX_VIOLATIONS_DISCOVERED_REV inactive");
    db.commitRetaining();
    // Puts all user indexes into one text of name and state, where 1 means inactive and a missing
    // value counts as 0. The inner query sorts them, so that two equal states give equal texts.
    const QString states =
        "select list(trim(RDB$INDEX_NAME) || '=' || "
        "coalesce(RDB$INDEX_INACTIVE, 0), ',') from "
        "(select RDB$INDEX_NAME, RDB$INDEX_INACTIVE from RDB$INDICES "
        "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1)";
    const QString before = db.value(states).toString();
    // Confirms the starting point: the index is really off and the primary key on. Without it, two
    // equally wrong texts would pass.
    QVERIFY(before.contains("IX_VIOLATIONS_DISCOVERED_REV=1"));
    QVERIFY(before.contains("PK_REVIEW=0"));
    const auto inode = [&] {
        struct stat st {};
        return ::stat(QFile::encodeName(target.path()).constData(), &st) == 0 ? st.st_ino : 0;
    };
    const auto was = inode();

    QVERIFY(engine(db)->RestoreArchive(archive).ok());
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
    // Shows that the restore did go through a new file. One that worked in place would leave the
    // indexes as they were without testing anything.
    QVERIFY(inode() != was);
    QCOMPARE(db.value(states).toString(), before);
    QCOMPARE(db.value("select NAME_ from REVIEW where REVKEY = 'NEW1'").toString(),
             QString("Archived"));
    // The primary key must know the restored row and not merely be marked as active, so a second
    // row with the same key has to be refused.
    QVERIFY_THROWS_EXCEPTION(DbError, db.execute("insert into REVIEW (REVKEY) values ('NEW1')"));
    db.rollback();
}

// An archive whose rows repeat a key cannot build the new file's key: the
// restore runs in place, which refuses the table and says so, and the
// table keeps its rows.
void TestBackupRestore::repeatedKeyInNewFileRestoresInPlace() {
    const QString archive = archiveOfReviewNew1(
        "insert into NOTE (REVKEY, SOURCE, SOURCE2, MEMO) values ('NEW1', 'PA', 'X', 'm')",
        {"REVIEW", "NOTE"}, "repeated.zip");
    Entries entries = readZip(archive);
    DataPacket review = DataPacket::fromXml(entry(entries, "REVIEW.xml"), "REVIEW.xml");
    // The same review twice, which the primary key cannot hold.
    review.rows.append(review.rows[0]);
    setEntry(entries, "REVIEW.xml", review.toXml());
    writeZip(archive, entries);

    TestDb target;
    Database& db = target.db();
    db.execute("insert into REVIEW (REVKEY) values ('OLD')");
    db.commitRetaining();
    const RestoreResult r = engine(db)->RestoreArchive(archive);
    // Only the table with the repeated key fails. NOTE from the same archive is restored, which
    // shows that the second attempt goes table by table.
    QCOMPARE(r.failed, QStringList{"REVIEW"});
    QCOMPARE(r.restored, QStringList{"NOTE"});
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].startsWith("Restore failed for table REVIEW:  "),
             qPrintable(m_messages[0]));
    QCOMPARE(db.value("select list(REVKEY) from REVIEW").toString(), QString("OLD"));
    QCOMPARE(db.value("select REVKEY from NOTE").toString(), QString("NEW1"));
    // The new file that was given up has to be deleted too, so only the database is left in its
    // folder.
    QCOMPARE(QDir(target.folder()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(target.path()).fileName()});
}

// A restore over the user's own rows removes the old versions of what it
// replaced before it ends: the next reader (a backup) finds none to remove.
void TestBackupRestore::replacedRowsLeaveNothingBehind_data() {
    QTest::addColumn<bool>("forcedWrites");
    QTest::newRow("forced writes on, as shipped") << true;
    // The restore then leaves them and the connection as they are.
    QTest::newRow("forced writes off already") << false;
}

void TestBackupRestore::replacedRowsLeaveNothingBehind() {
    QFETCH(bool, forcedWrites);
    const auto fill = [](Database& db, const QString& prefix) {
        // The loop runs inside the server, which writes 3000 rows with one statement. The prefix
        // keeps the keys of the two databases apart, so the local rows are really replaced and not
        // met again.
        db.executeRaw(QStringLiteral("execute block as declare i integer = 0; begin "
                                     "while (i < 3000) do begin insert into REVIEW (REVKEY, NAME_) "
                                     "values ('%1' || :i, 'A review of many'); i = i + 1; end end")
                          .arg(prefix));
        db.commitRetaining();
    };
    TestDb source;
    fill(source.db(), "NEW");
    const QString archive = backupOf(source.db(), {"REVIEW"}, "replaced.zip");
    TestDb target;
    Database& db = target.db();
    if (!forcedWrites) {
        // The setting lives in the database file and is changed from outside by Firebird's gfix,
        // so the database is closed for that time. The tool has to be on the search path, or the
        // check of its exit code fails.
        db.close();
        QCOMPARE(QProcess::execute("gfix", {"-write", "async", "-user", "SYSDBA", target.path()}),
                 0);
        db.open(target.path());
    }
    // Confirms the starting state of both rows, so that a setting that did not take effect is
    // noticed here.
    QCOMPARE(ForcedWrites(db), forcedWrites);
    fill(db, "OLD");
    QVERIFY(engine(db)->RestoreArchive(archive).ok());
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));

    // A new connection starts with its counters at zero, so what they show later is the work of
    // this reader alone.
    auto reader = target.attachAgain();
    // Every row read, the replaced ones' places among them.
    QCOMPARE(reader->value("select count(*) from REVIEW").toLongLong(), 3000LL);
    // Firebird removes old row versions when someone reads past them and counts this for each
    // connection. Any number above zero here would mean that the restore had left such work to the
    // next reader.
    const QList<QVariantList> removed = reader->rows(
        "select S.MON$RECORD_BACKOUTS, S.MON$RECORD_PURGES, S.MON$RECORD_EXPUNGES "
        "from MON$ATTACHMENTS A join MON$RECORD_STATS S on S.MON$STAT_ID = A.MON$STAT_ID "
        "where A.MON$ATTACHMENT_ID = current_connection");
    QCOMPARE(removed.size(), 1);
    const QList<qlonglong> backoutsPurgesExpunges = {
        removed[0][0].toLongLong(), removed[0][1].toLongLong(), removed[0][2].toLongLong()};
    QCOMPARE(backoutsPurgesExpunges, (QList<qlonglong>{0, 0, 0}));
}

// A disk that fills while the archive's files are extracted: the restore
// stops before any table is touched, names the folder, the file and the
// reason, and leaves no file cut short under its name.
void TestBackupRestore::fullDiskRestoresNothing() {
    QFETCH(QString, failing);
    QFETCH(QString, folder);
    TestDb t;
    Database& db = t.db();
    db.execute("insert into REVIEW (REVKEY, NAME_) values ('R1', 'One')");
    db.commitRetaining();
    const QString one = m_folder.filePath("PDF/R1_one.pdf");
    const QString two = m_folder.filePath("PDF/R1_two.pdf");
    QVERIFY(writeFile(one, "%PDF-1.4 one"));
    QVERIFY(writeFile(two, "%PDF-1.4 two"));
    const QString archive = backupOf(db, {"REVIEW"}, "pdfs.zip");
    db.execute("update REVIEW set NAME_ = 'Changed'");
    db.commitRetaining();
    // The local file now differs from the archived one of the same name. If the restore had
    // replaced it before it stopped, the bytes would tell.
    QVERIFY(writeFile(one, "local one"));
    QFile::remove(two);

    auto e = engine(db);
    try {
        // The fault hits only the file named in the row and ends with the try block, also when the
        // exception leaves it.
        const SafeFileFault fault(failing, 4);
        e->RestoreArchive(archive);
        QFAIL("restored onto a full disk");
    } catch (const RavloError& error) {
        // The path is cleaned because the message is compared as text, where a doubled or trailing
        // separator would make a difference.
        const QString where = QDir::cleanPath(m_folder.filePath(folder));
        QVERIFY2(error.message().contains("cannot take its files") &&
                     error.message().contains("\"" + where + "\"") &&
                     error.message().contains(
                         SafeFile::failureText(where + "/" + failing, qt_error_string(ENOSPC))),
                 qPrintable(error.message()));
    }
    // Extraction comes before the tables, so a full disk at this stage leaves the rows as they
    // were.
    QCOMPARE(db.value("select NAME_ from REVIEW").toString(), QString("Changed"));
    // Holds for each row, also where the PDF that fails is the other one: a file already taken
    // from the archive must not stay beside one that could not be written.
    QCOMPARE(fileBytes(one), QByteArray("local one"));
    QVERIFY(!QFile::exists(two));
    for (const QString& f : {m_folder.filePath("PDF"), e->TempFolder})
        QVERIFY(QDir(f).entryList({"*.part"}, QDir::Files | QDir::Hidden).isEmpty());
    QFile::remove(one);
}

// A restore whose last step, the commit, fails (a full disk; here a commit
// trigger of the database that refuses the restored review): no row is kept,
// the review PDF files it had put in place go and the old ones come back,
// and the message says that the whole restore was undone.
void TestBackupRestore::failedCommitRestoresNothing() {
    TestDb source;
    source.db().execute("insert into REVIEW (REVKEY, NAME_) values ('RCOMMIT', 'Archived')");
    source.db().commitRetaining();
    const QString replaced = m_folder.filePath("PDF/RCOMMIT_PartA.pdf");
    const QString added = m_folder.filePath("PDF/RCOMMIT_PartB.pdf");
    QVERIFY(writeFile(replaced, "%PDF-1.4 archived A"));
    QVERIFY(writeFile(added, "%PDF-1.4 archived B"));
    const QString archive = backupOf(source.db(), {"REVIEW"}, "commit.zip");
    // One archived PDF has a local counterpart and the other has none. Undoing the restore
    // therefore has two sides: the first gets its old content back and the second has to
    // disappear.
    QVERIFY(writeFile(replaced, "local A"));
    QVERIFY(QFile::remove(added));
    // Only the first file needs the guard. The second must not exist at the end, which the test
    // itself checks.
    const auto cleanup = qScopeGuard([&] { QFile::remove(replaced); });

    TestDb target;
    Database& db = target.db();
    db.execute("insert into REVIEW (REVKEY, NAME_) values ('LOCAL', 'Local')");
    db.commitRetaining();
    db.executeRaw("create exception E_TEST_COMMIT 'the disk is full'");
    // The exception is committed before the trigger that names it is created.
    db.commitRetaining();
    // The trigger runs at every commit of this database but lets it pass until the archived review
    // is in the table. So the setup commits go through, and the first one refused is that of the
    // restore. It also has to come along into the new file to act there.
    db.executeRaw(
        "create trigger TEST_FAIL_COMMIT on transaction commit as begin "
        "if (exists(select 1 from REVIEW where REVKEY = 'RCOMMIT')) then "
        "exception E_TEST_COMMIT; end");
    db.commitRetaining();

    try {
        engine(db)->RestoreArchive(archive);
        QFAIL("the restore was kept although its commit failed");
    } catch (const RavloError& error) {
        QVERIFY2(error.message().contains("was undone as a whole") &&
                     error.message().contains("the disk is full"),
                 qPrintable(error.message()));
    }
    QCOMPARE(db.value("select list(REVKEY) from REVIEW").toString(), QString("LOCAL"));
    QCOMPARE(fileBytes(replaced), QByteArray("local A"));
    QVERIFY(!QFile::exists(added));
    // Nor does the new file the commit failed in.
    QCOMPARE(QDir(target.folder()).entryList({".*"}, QDir::Files | QDir::Hidden), QStringList());
    // The replaced PDFs are set aside under hidden names ending in ".old" until the outcome is
    // known. After the undo neither they nor half-written files may be left.
    QVERIFY(QDir(m_folder.filePath("PDF"))
                .entryList({".*.old", "*.part"}, QDir::Files | QDir::Hidden)
                .isEmpty());
}

// The packets are read ahead while the database is made ready for the
// restore. A restore that stops there, before its first table (here the
// false-log document key of an older database cannot be changed: its table
// has no primary key), ends without waiting for a packet nobody takes (the
// first one holds more rows than are read ahead), and no row changes.
void TestBackupRestore::stopBeforeFirstTableWhileReadingAhead() {
    TestDb source;
    Database& s = source.db();
    // The server writes the 7000 rows itself. Their number matters: with fewer rows than are read
    // ahead, the reader would finish on its own and the test would no longer show that it can be
    // stopped.
    s.executeRaw(
        "execute block as declare i integer = 0; begin while (i < 7000) do begin "
        "insert into REVIEW (REVKEY, NAME_) values ('R' || :i, 'Archived'); i = i + 1; end end");
    s.execute(
        "insert into HRSFDOC (REVKEY, DRKEY, DATE_, DOCTYPE, DOC_ID) "
        "values ('R1', '00001', '2024-01-02', 'Fuel', 7)");
    s.commitRetaining();
    const QString archive = backupOf(s, {"REVIEW", "HRSFDOC"}, "readahead.zip");

    TestDb target;
    Database& db = target.db();
    // Without a primary key there is nothing the change of the document key could start from, so
    // the restore stops while it prepares the database.
    makeFalseLogTableOfOldDatabase(db, false);
    db.execute("insert into REVIEW (REVKEY, NAME_) values ('LOCAL', 'Local')");
    db.commitRetaining();
    // Stays empty if nothing is thrown, and then the check for the table's name fails as well, so
    // no separate QFAIL is needed.
    QString why;
    try {
        engine(db)->RestoreArchive(archive);
    } catch (const std::exception& e) {
        why = QString::fromLocal8Bit(e.what());
    }
    QVERIFY2(why.contains("HRSFDOC"), qPrintable(why));
    QCOMPARE(db.value("select list(REVKEY) from REVIEW").toString(), QString("LOCAL"));
    // The table was empty before and must be empty still, though the archive has a row for it.
    QCOMPARE(count(db, "HRSFDOC"), 0LL);
}

// Supplies main(), which makes the test object and runs its slots. The class is declared in this
// source file, so the code that moc generates for it is included below, after the class is known.
QTEST_MAIN(TestBackupRestore)
#include "tst_backuprestore.moc"
