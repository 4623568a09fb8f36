/*
 * Tests zip handling at two levels: the stateful TZipServices object, which opens one archive,
 * works on it by mask and gathers error lines until it is closed, and the ZipArchive functions,
 * which take the archive path with each call and return a ZipResult. Ordinary archives are built
 * through these classes, while archives with odd entry names are written with libzip directly and
 * damaged ones by flipping bytes on disk. SafeFileFault makes writes to a named file run out of
 * room. The checks look at files, links and error texts left behind as well as at return values.
 */
#include <zip.h>

#include <cerrno>

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "exchange/TZipServices.h"
#include "platform/io/SafeFile.h"
#include "platform/io/ZipArchive.h"

// Tests that touch files make their own QTemporaryDir, so no state passes from one to the next. Qt
// Test runs a slot ending in _data first and then the slot of the same name once per row, so the
// two names and the column names in QFETCH must stay in step.
class TestZipServices : public QObject {
    Q_OBJECT
private slots:
    void createAddReplaceExtract();
    void masksAndContains();
    void secondArchiveRefused();
    void nothingMatches();
    void zipSlip_data();
    void zipSlip();
    void corruptArchive();
    void dottedNamesExtract_data();
    void dottedNamesExtract();
    void linkInTargetNotFollowed_data();
    void linkInTargetNotFollowed();
    void damagedEntryLeavesNoFile_data();
    void damagedEntryLeavesNoFile();
    void successCodes_data();
    void successCodes();
    void readEntryIntoMemory_data();
    void readEntryIntoMemory();
    void fullDiskLeavesFilesAsTheyWere_data();
    void fullDiskLeavesFilesAsTheyWere();
    void severalSpecsAndDeflatedAhead_data();
    void severalSpecsAndDeflatedAhead();
};

// An archive holding the given entries, each with the given content.
static void makeArchive(const QString& zip, const QStringList& entries, const char* data) {
    int err = 0;
    zip_t* a = zip_open(QFile::encodeName(zip).constData(), ZIP_CREATE, &err);
    // QVERIFY in a helper returns from the helper only: the failure is recorded, but the calling
    // test runs on.
    QVERIFY(a);
    for (const QString& e : entries) {
        // The final 0 tells libzip not to free the buffer. It does not copy it either, so data
        // must stay alive until zip_close, which is when the content is read. Because qstrlen
        // measures it, content with a zero byte would be cut there.
        zip_source_t* src = zip_source_buffer(a, data, qstrlen(data), 0);
        QVERIFY(zip_file_add(a, e.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) >= 0);
    }
    // libzip writes the archive to disk only here; before this call the entries are merely queued.
    QCOMPARE(zip_close(a), 0);
}

static void writeFile(const QString& path, const QByteArray& data) {
    // WriteOnly truncates an existing file, so a second call replaces the content. The data is
    // flushed when f goes out of scope, before the caller goes on.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

static QByteArray readFile(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty bytes. The full-disk test relies on this for the
    // case in which no archive exists yet.
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void TestZipServices::createAddReplaceExtract() {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("src"));
    writeFile(dir.filePath("src/REVIEW.xml"), "<a/>");
    writeFile(dir.filePath("src/Manifest.xml"), "<m/>");
    writeFile(dir.filePath("src/r.pdf"), "%PDF");
    TZipServices z;
    z.ShowErrors = false;
    const QString zip = dir.filePath("t.zip");
    // The archive file does not exist yet, and opening it still succeeds.
    QVERIFY(z.OpenArchive(zip));
    QVERIFY(z.Zip(dir.filePath("src/*.xml")));
    // Entries carry the bare file name, without the src folder they came from.
    QVERIFY(z.ArchiveContains("REVIEW.xml"));
    QVERIFY(!z.ArchiveContains("r.pdf"));
    writeFile(dir.filePath("src/REVIEW.xml"), "<b/>");
    QVERIFY(z.Zip(dir.filePath("src/*")));  // replaces REVIEW.xml, adds r.pdf
    // The out folder has not been created at this point; extraction has to make it.
    z.SetUnzipFolder(dir.filePath("out"));
    QVERIFY(z.Unzip("*.xml"));
    QCOMPARE(readFile(dir.filePath("out/REVIEW.xml")), QByteArray("<b/>"));
    // The archive holds r.pdf by now, so its absence shows that the mask limits what is extracted.
    QVERIFY(!QFile::exists(dir.filePath("out/r.pdf")));
    QVERIFY(z.Unzip("r.pdf"));
    QVERIFY(QFile::exists(dir.filePath("out/r.pdf")));
    z.CloseArchive();
    QVERIFY(z.Errors().isEmpty());
}

void TestZipServices::masksAndContains() {
    QTemporaryDir dir;
    writeFile(dir.filePath("CENCR1.DAT"), "x");
    TZipServices z;
    z.ShowErrors = false;
    z.OpenArchive(dir.filePath("a.zip"));
    QVERIFY(z.Zip(dir.filePath("*.dat")));  // masks match without regard to case
    QVERIFY(z.ArchiveContains("CENCR1.DAT"));
    QVERIFY(!z.ArchiveContains("cencr1.dat"));  // names compare exactly
    QVERIFY(!z.ArchiveContains("CENCR1"));
    z.CloseArchive();
}

void TestZipServices::secondArchiveRefused() {
    QTemporaryDir dir;
    TZipServices z;
    z.ShowErrors = false;
    QVERIFY(z.OpenArchive(dir.filePath("a.zip")));
    // One object holds one archive at a time. The refused call must leave a.zip open, and only
    // after CloseArchive can the same object take b.zip.
    QVERIFY(!z.OpenArchive(dir.filePath("b.zip")));
    QVERIFY(z.isOpen());
    z.CloseArchive();
    QVERIFY(z.OpenArchive(dir.filePath("b.zip")));
}

void TestZipServices::nothingMatches() {
    QTemporaryDir dir;
    TZipServices z;
    z.ShowErrors = false;
    z.OpenArchive(dir.filePath("a.zip"));
    // A mask that matches no file is a success, not an error, and it must not leave an empty
    // archive behind.
    QVERIFY(z.Zip(dir.filePath("*.none")));
    QVERIFY(!QFile::exists(dir.filePath("a.zip")));
    QVERIFY(z.Errors().isEmpty());
}

void TestZipServices::zipSlip_data() {
    QTest::addColumn<QString>("entry");
    QTest::newRow("parent") << "../evil.xml";
    QTest::newRow("absolute") << "/tmp/evil.xml";
    QTest::newRow("folder") << "sub/evil.xml";
    // Backslashes and drive letters are refused on all platforms, even where the file system would
    // take them as ordinary characters in a name.
    QTest::newRow("backslash") << "..\\evil.xml";
    QTest::newRow("drive letter") << "C:evil.xml";
    QTest::newRow("drive root") << "c:\\evil.xml";
}

void TestZipServices::zipSlip() {
    QFETCH(QString, entry);
    QTemporaryDir dir;
    const QString zip = dir.filePath("evil.zip");
    // The refused entry comes first, so good.xml can appear only if extraction carries on after
    // refusing it.
    makeArchive(zip, {entry, "good.xml"}, "<x/>");

    TZipServices z;
    z.ShowErrors = false;
    z.OpenArchive(zip);
    z.SetUnzipFolder(dir.filePath("out"));
    // One refused entry makes the whole call return false, although the other entry is extracted.
    // It adds exactly one error line, which names the entry.
    QVERIFY(!z.Unzip("*.xml"));
    QCOMPARE(z.Errors().size(), 1);
    QVERIFY(z.Errors().first().startsWith("Zip Error "));
    QVERIFY(z.Errors().first().contains(entry));
    // This is where "../evil.xml" would land when resolved from the out folder; the next check
    // covers "sub/evil.xml".
    QVERIFY(!QFile::exists(dir.filePath("evil.xml")));
    QVERIFY(!QFile::exists(dir.filePath("out/sub/evil.xml")));
    QVERIFY(QFile::exists(dir.filePath("out/good.xml")));
    z.CloseArchive();
}

void TestZipServices::corruptArchive() {
    QTemporaryDir dir;
    // The text begins with the signature of a zip local header but has no central directory, so it
    // cannot be read as an archive.
    writeFile(dir.filePath("bad.zip"), "PK\x03\x04 this is not really a zip file");
    TZipServices z;
    z.ShowErrors = false;
    z.OpenArchive(dir.filePath("bad.zip"));
    QVERIFY(!z.ArchiveContains("x"));
    // Opening and the lookup together give a single error line, and it names the archive file.
    QCOMPARE(z.Errors().size(), 1);
    QVERIFY(z.Errors().first().contains("bad.zip"));
    z.SetUnzipFolder(dir.filePath("out"));
    QVERIFY(!z.Unzip("*"));
    z.CloseArchive();
}

// Dots inside a flat name are ordinary characters.
void TestZipServices::dottedNamesExtract_data() {
    QTest::addColumn<QString>("entry");
    QTest::newRow("double dot inside") << "a..b.xml";
    QTest::newRow("leading dot") << ".hidden.xml";
    QTest::newRow("dots only before extension") << "...xml";
    // A colon counts as a drive letter only after a single leading letter: "C:evil.xml" is refused
    // in zipSlip, while "ab:c.xml" is a plain name.
    QTest::newRow("colon later") << "ab:c.xml";
}

void TestZipServices::dottedNamesExtract() {
    QFETCH(QString, entry);
    QTemporaryDir dir;
    const QString zip = dir.filePath("dots.zip");
    makeArchive(zip, {entry}, "<d/>");
    TZipServices z;
    z.ShowErrors = false;
    z.OpenArchive(zip);
    z.SetUnzipFolder(dir.filePath("out"));
    QVERIFY2(z.Unzip("*.xml"), qPrintable(z.Errors().join('\n')));
    QVERIFY(z.Errors().isEmpty());
    QCOMPARE(readFile(dir.filePath("out/" + entry)), QByteArray("<d/>"));
    z.CloseArchive();
}

void TestZipServices::linkInTargetNotFollowed_data() {
    QTest::addColumn<bool>("working");
    QTest::newRow("synced") << false;
    QTest::newRow("working files") << true;
}

// A link in the target folder named like an entry is replaced by the entry;
// the file it points to stays as it was.
void TestZipServices::linkInTargetNotFollowed() {
    QFETCH(bool, working);
    QTemporaryDir dir;
    const QString zip = dir.filePath("a.zip");
    makeArchive(zip, {"REVIEW.xml", "MISSING.xml"}, "<new/>");
    writeFile(dir.filePath("outside.xml"), "keep");
    QDir().mkpath(dir.filePath("out"));
    QVERIFY(QFile::link(dir.filePath("outside.xml"), dir.filePath("out/REVIEW.xml")));
    // This link points to nothing. Writing through it would create nowhere.xml, which is checked
    // for below.
    QVERIFY(QFile::link(dir.filePath("nowhere.xml"), dir.filePath("out/MISSING.xml")));
    TZipServices z;
    z.ShowErrors = false;
    z.OpenArchive(zip);
    z.SetUnzipFolder(dir.filePath("out"));
    QVERIFY2(z.Unzip("*.xml", working), qPrintable(z.Errors().join('\n')));
    z.CloseArchive();
    QCOMPARE(readFile(dir.filePath("outside.xml")), QByteArray("keep"));
    QVERIFY(!QFile::exists(dir.filePath("nowhere.xml")));
    for (const char* name : {"out/REVIEW.xml", "out/MISSING.xml"}) {
        const QFileInfo fi(dir.filePath(name));
        // Reading the content alone would not be enough, since a link that was written through
        // would give the same bytes.
        QVERIFY2(!fi.isSymLink(), name);
        QCOMPARE(readFile(fi.filePath()), QByteArray("<new/>"));
    }
}

// 0, 526 (nothing to do) and 527 (files skipped) count as success.
void TestZipServices::successCodes_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("ok");
    QTest::newRow("done") << 0 << true;
    QTest::newRow("nothing to do") << 526 << true;
    QTest::newRow("skipped") << 527 << true;
    QTest::newRow("cannot open") << int(ZipResult::CannotOpen) << false;
    QTest::newRow("unsafe entry") << int(ZipResult::UnsafeEntry) << false;
}

void TestZipServices::successCodes() {
    QFETCH(int, code);
    QFETCH(bool, ok);
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    QCOMPARE((ZipResult{code, QStringLiteral("x")}.ok()), ok);
}

void TestZipServices::damagedEntryLeavesNoFile_data() {
    QTest::addColumn<bool>("working");
    QTest::newRow("synced") << false;
    QTest::newRow("working files") << true;
}

// An entry whose compressed data is damaged fails the extraction and leaves
// no file, whole or in part, under its name.
void TestZipServices::damagedEntryLeavesNoFile() {
    QFETCH(bool, working);
    QTemporaryDir dir;
    const QString zip = dir.filePath("d.zip");
    // 40 bytes times 20000 is 800,000 bytes. Deflate shrinks data by about 1000 to 1 at best, so
    // several hundred compressed bytes remain and offsets 200 to 259 fall among them.
    const QByteArray text = QByteArray("a line of a packet that compresses well\n").repeated(20000);
    makeArchive(zip, {"DRDATA.xml"}, text.constData());
    QFile f(zip);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // Past the local header (30 bytes and the name), inside the deflated data.
    for (int i = 200; i < 260; ++i) bytes[i] = char(bytes[i] ^ 0x5a);
    // Reading left the position at the end, so without the seek the changed bytes would be
    // appended. The length stays the same, which keeps the central directory where the archive
    // says it is.
    f.seek(0);
    f.write(bytes);
    f.close();
    TZipServices z;
    z.ShowErrors = false;
    z.OpenArchive(zip);
    z.SetUnzipFolder(dir.filePath("out"));
    QVERIFY(!z.Unzip("*.xml", working));
    z.CloseArchive();
    QVERIFY(!z.Errors().isEmpty());
    QVERIFY(!QFile::exists(dir.filePath("out/DRDATA.xml")));
}

void TestZipServices::readEntryIntoMemory_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("spec");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("error");  // the start of the error line
    QTest::newRow("whole entry, over several read parts") << "plain"
                                                          << "DRDATA.xml" << true << "";
    // The lookup ignores case here, unlike ArchiveContains, which compares names exactly.
    QTest::newRow("name in another case") << "plain"
                                          << "drdata.XML" << true << "";
    // A missing entry is not a failure: the call returns true with empty content and no error
    // line.
    QTest::newRow("no such entry") << "plain"
                                   << "NOTE.xml" << true << "";
    QTest::newRow("damaged data")
        << "damaged"
        << "DRDATA.xml" << false
        << "Zip Error 12: Cannot read \"DRDATA.xml\": the archive is damaged.";
    QTest::newRow("entry outside the folder") << "unsafe"
                                              << "DRDATA.xml" << false << "Zip Error 14: ";
}

// An entry read into memory comes whole, or not at all with the line the
// extraction would give; the size the archive states for it comes with it.
void TestZipServices::readEntryIntoMemory() {
    QFETCH(QString, kind);
    QFETCH(QString, spec);
    QFETCH(bool, ok);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString zip = dir.filePath("r.zip");
    const QByteArray text = QByteArray("a line of a packet that compresses well\n").repeated(60000);
    makeArchive(zip, {kind == "unsafe" ? "../DRDATA.xml" : "DRDATA.xml"}, text.constData());
    if (kind == "damaged") {
        QByteArray bytes = readFile(zip);
        for (int i = 200; i < 260; ++i) bytes[i] = char(bytes[i] ^ 0x5a);
        writeFile(zip, bytes);
    }
    TZipServices z;
    z.ShowErrors = false;
    QVERIFY(z.OpenArchive(zip));
    // Both outputs start filled, so the checks below show that ReadEntry clears them even when it
    // finds nothing or fails.
    QByteArray content = "left over";
    QString line = "left over";
    QCOMPARE(z.ReadEntry(spec, &content, &line), ok);
    const bool found = spec != "NOTE.xml";
    QCOMPARE(content, ok && found ? text : QByteArray());
    // An empty expected text needs its own branch, because every string starts with the empty
    // string and an unexpected error line would pass.
    QVERIFY2(error.isEmpty() ? line.isEmpty() : line.startsWith(error), qPrintable(line));
    // The size comes from what the archive states, so it is given even for the damaged entry and
    // for the one ReadEntry refuses. A name that matches nothing gives -1, and the results keep
    // the order of the request.
    QCOMPARE(z.EntrySizes({spec, "*.none"}),
             (QList<qint64>{found ? qint64(text.size()) : qint64(-1), -1}));
    z.CloseArchive();
    // ReadEntry hands its error to the caller through line and adds nothing to the object's own
    // list.
    QVERIFY(z.Errors().isEmpty());
}

void TestZipServices::fullDiskLeavesFilesAsTheyWere_data() {
    QTest::addColumn<QString>("operation");
    QTest::newRow("new archive") << "new";
    QTest::newRow("archive added to") << "add";
    QTest::newRow("extracted file") << "extract";
    QTest::newRow("working file") << "working";
}

// A disk that fills while a file is written: the operation fails with the
// file and the system's reason, and no file under a name is cut short.
void TestZipServices::fullDiskLeavesFilesAsTheyWere() {
    QFETCH(QString, operation);
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("src"));
    QDir().mkpath(dir.filePath("out"));
    // Bytes that do not compress, so that the archive outgrows the room.
    QByteArray noise(3000, '\0');
    for (char& c : noise) c = char(QRandomGenerator::global()->generate());
    writeFile(dir.filePath("src/R1.pdf"), "%PDF-1.4 " + noise);
    const QString zip = dir.filePath("t.zip");
    const QString previous = dir.filePath("out/R1.pdf");
    // Extraction would replace this file, so its old content must survive a failed write.
    writeFile(previous, "previous PDF");
    if (operation != "new") {
        // This archive is made before the fault is set up, so it is whole. Adding R2.pdf later
        // means writing an archive that still holds the 3009 bytes of R1.pdf, far beyond the 200
        // allowed.
        QVERIFY(ZipArchive::add(zip, dir.filePath("src"), "*.pdf").ok());
        writeFile(dir.filePath("src/R2.pdf"), QByteArray("%PDF-1.4 two ").repeated(300));
    }
    const QByteArray archiveBefore = readFile(zip);
    ZipResult r;
    QString failing;
    {
        const bool adding = operation == "new" || operation == "add";
        failing = adding ? zip : previous;
        // The fault applies by file name and only while this object lives. The block ends before
        // the checks, so they run without it.
        const SafeFileFault fault(adding ? "t.zip" : "R1.pdf", 200);
        if (adding)
            r = ZipArchive::add(zip, dir.filePath("src"), "*.pdf");
        else
            r = ZipArchive::extract(zip, "*.pdf", dir.filePath("out"), nullptr,
                                    operation == "working" ? ZipArchive::Written::Working
                                                           : ZipArchive::Written::Synced);
    }
    QCOMPARE(r.code, ZipResult::CannotWrite);
    // The text must name the file under its final name, not a temporary one, together with the
    // system's message for a full disk.
    QCOMPARE(r.text, SafeFile::failureText(failing, qt_error_string(ENOSPC)));
    QCOMPARE(QFile::exists(zip), operation != "new");
    // For a new archive both sides are empty; otherwise the earlier archive must be unchanged byte
    // for byte.
    QCOMPARE(readFile(zip), archiveBefore);
    QCOMPARE(readFile(previous), QByteArray("previous PDF"));
    for (const char* folder : {"", "out"})
        QVERIFY(
            QDir(dir.filePath(folder)).entryList({"*.part"}, QDir::Files | QDir::Hidden).isEmpty());
}

void TestZipServices::severalSpecsAndDeflatedAhead_data() {
    QTest::addColumn<bool>("ahead");  // the packets are handed to DeflatedFiles
    QTest::newRow("deflated by add") << false;
    QTest::newRow("deflated ahead") << true;
}

// One add takes the files of several folders and masks in their order; files
// deflated ahead go in as deflated there, with the same content.
void TestZipServices::severalSpecsAndDeflatedAhead() {
    QFETCH(bool, ahead);
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("packets"));
    QDir().mkpath(dir.filePath("pdf"));
    const QByteArray big = QByteArray("<ROW NAME=\"repeated\"/>").repeated(50000);
    const QString a = dir.filePath("packets/A.xml");
    writeFile(a, big);
    writeFile(dir.filePath("packets/B.xml"), "<b/>");
    writeFile(dir.filePath("packets/backup.info"), "[Backup]");
    writeFile(dir.filePath("pdf/r.pdf"), "%PDF");
    ZipArchive::DeflatedFiles deflated;
    // Only the two packets are deflated ahead, so backup.info and r.pdf go through the ordinary
    // path in the same add.
    if (ahead) {
        deflated.deflate(a);
        // Named another way: the same file.
        deflated.deflate(dir.filePath("packets/../packets/B.xml"));
    }
    const QString zip = dir.filePath("t.zip");
    QStringList added;
    const ZipResult r = ZipArchive::add(zip,
                                        {{dir.filePath("packets"), "*.xml"},
                                         {dir.filePath("packets"), "*.info"},
                                         {dir.filePath("pdf"), "*.pdf"}},
                                        &added, &deflated);
    QVERIFY2(r.ok(), qPrintable(r.text));
    // The order follows the list of folders and masks, not the names overall: B.xml comes before
    // backup.info because *.xml is listed first.
    QCOMPARE(added, (QStringList{"A.xml", "B.xml", "backup.info", "r.pdf"}));
    QStringList names;
    QVERIFY(ZipArchive::list(zip, &names).ok());
    QCOMPARE(names, added);
    QByteArray content;
    QVERIFY(ZipArchive::read(zip, "A.xml", &content).ok());
    QVERIFY(content == big);
    QVERIFY(ZipArchive::read(zip, "B.xml", &content).ok());
    QCOMPARE(content, QByteArray("<b/>"));
    // Deflated either way, with the size and checksum of the file.
    int err = 0;
    // libzip is used directly because the compression method and compressed size are not among
    // what the list and read calls above return.
    zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &err);
    QVERIFY(z);
    zip_stat_t st;
    zip_stat_init(&st);
    QCOMPARE(zip_stat(z, "A.xml", 0, &st), 0);
    QCOMPARE(int(st.comp_method), ZIP_CM_DEFLATE);
    QCOMPARE(qint64(st.size), qint64(big.size()));
    // The content is 22 bytes times 50000, or 1,100,000, so the entry must take less than 110,000
    // bytes. Data that was stored, or deflated in name only, would fail.
    QVERIFY(qint64(st.comp_size) < big.size() / 10);
    // Releases the handle without writing anything, which suits an archive opened only for
    // reading.
    zip_discard(z);
}

QTEST_MAIN(TestZipServices)
#include "tst_zipservices.moc"
