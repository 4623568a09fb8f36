/*
 * Tests the upload through TdmExportToZOLTA, which sends each review's PDFs as a zip and then all
 * reviews in one XML package. Single steps are tested by themselves first: the target letter, the
 * review query, the package, merging and zipping, the size question and the handling of the
 * answer. Whole uploads then run against local SOAP peers that answer as setScenario tells them
 * and keep the requests for inspection. Three fixture reviews are shared and stand for different
 * sets of PDFs; init resets their database rows, Ravlo.ini and the PDF folder before each test
 * row. A review counts as uploaded only when the service accepted it and none of its documents
 * failed, which most checks here come back to.
 */
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "AppDataModule.h"
#include "Controls.h"
#include "ReviewFixture.h"
#include "SoapPeer.h"
#include "UploadThroughDialog.h"
#include "exchange/upload/TdlgUploadStatus.h"
#include "exchange/upload/TdlgWebServiceUpload.h"
#include "exchange/upload/UploadService.h"
#include "exchange/upload2/TXMLPackageWriter.h"
#include "exchange/upload2/TdmExportToZOLTA.h"
#include "platform/db/DataPacket.h"
#include "platform/db/MemTable.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/SafeFile.h"

namespace {

// An array of rows. Written out, because a braced array holding one array is
// taken for a copy of that array by some compilers and not by others.
QJsonArray rows(std::initializer_list<QJsonArray> list) {
    QJsonArray out;
    for (const QJsonArray& row : list) out.append(row);
    return out;
}

const QString kMoewe = QStringLiteral("S450SKZZ000AA");     // tracked PDFs, non-ASCII name
const QString kLarkspur = QStringLiteral("S450SLZZ000AA");  // one combined PDF
const QString kWren = QStringLiteral("S450SMZZ000AA");      // no PDFs

// Runs an outside tool to its end, for at most 30 seconds, and returns what it printed. A tool
// that crashed gives the exit code -1, so a check for 0 cannot take it for a success.
QString run(const QString& program, const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    // Error output is read together with normal output, so the text shown by a failing check
    // includes the tool's complaints.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(30000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll());
}

// Writes a PDF of one page with a marker word that pdftotext can find again after merging. The
// painter is declared after the writer and so is destroyed first, which ends the page before the
// writer completes the file.
void writePdf(const QString& file, const QString& text) {
    QPdfWriter pdf(file);
    QPainter painter(&pdf);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
    painter.drawText(QRect(200, 200, 6000, 1000), text);
}

// The answer packet of a table of rows, as ZOLTA sends it.
QString packet(const QStringList& names, const QList<QStringList>& rows) {
    // Values stand in the order of the names. An empty list of rows still gives a packet with its
    // fields, which is how the tests say "no errors"; that differs from a packet that cannot be
    // read.
    MemTable t;
    for (const QString& n : names) t.addField(n, ColumnType::Text, 256);
    t.open();
    for (const QStringList& r : rows) t.appendRecord(QVariantList(r.begin(), r.end()));
    return QString::fromUtf8(DataPacket::fromDataset(t).toXml());
}

}  // namespace

// The slots of the middle part set up the module by hand and call one step of the upload each; the
// slots after them call UploadReviews and let it take the steps in its own order.
class TestZoltaUpload : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void targetLetters_data();
    void targetLetters();
    void reviewQueryBindsKeysVersionAndId();
    void packageGoldenBytes();
    void pdfsMergedAndZipped();
    void largeFileAsksFirst_data();
    void largeFileAsksFirst();
    void processResult_data();
    void processResult();
    void againstThePeer_data();
    void againstThePeer();
    void documentsOfOneReview_data();
    void documentsOfOneReview();
    void throughTheUploadDialog();

private:
    Database& db() { return m_app->db(); }
    // Gives "P" for a review not uploaded and "M" for one marked as uploaded, read directly from
    // the database.
    QString status(const QString& key) {
        return db()
            .value(QStringLiteral("select S_COMPLETE from REVIEW where REVKEY = :K"), {{"K", key}})
            .toString();
    }
    // Lists the stored errors of the three reviews, each headed by the first seven characters of
    // its key, so S450SKZZ000AA becomes "S450SKZ: ". Seven are enough to tell the three apart.
    QStringList storedErrors() {
        QStringList out;
        for (const QString& k : {kMoewe, kLarkspur, kWren}) {
            Query q(db(), QStringLiteral("select ERRORTEXT from UPLOAD_ERRORS where REVKEY = :K"));
            q.setParam(QStringLiteral("K"), k);
            q.open();
            for (q.first(); !q.eof(); q.next())
                out << k.left(7) + QStringLiteral(": ") +
                           q.value(QStringLiteral("ERRORTEXT")).toString();
        }
        return out;
    }
    // The module borrows the database of m_app and must not outlive it. The names and the version
    // given here are the ones againstThePeer expects to find in each request.
    std::unique_ptr<TdmExportToZOLTA> module() {
        UploadContext c;
        c.database = &db();
        c.computerName = QStringLiteral("PC-7");
        c.userName = QStringLiteral("inspector");
        c.userCode = QStringLiteral("ZZ0");
        c.fullVersion = QStringLiteral("6.5.0.0");
        return std::make_unique<TdmExportToZOLTA>(c);
    }
    void writePdfs();
    // Makes the peer's script for both calls of the service. "documents" is keyed by zip name and
    // names the documents that get a special answer; left out, none does.
    QJsonObject scenario(const QJsonObject& reviews, const QJsonObject& documents = {}) {
        return QJsonObject{{"path_suffix", "/ravlo/RWS.dll/soap/IDataServices"},
                           {"namespace", "urn:ravlo-IDataServices"},
                           {"action_prefix", "urn:ravlo-IDataServices#"},
                           {"UploadReviews", reviews},
                           {"UploadDocument", documents}};
    }

    // Destroyed in reverse order, so m_app goes before the fixture it was built on.
    std::unique_ptr<ReviewFixture> m_t;
    std::unique_ptr<AppDataModule> m_app;
    SoapPeers m_peers;
};

void TestZoltaUpload::initTestCase() {
    m_t = std::make_unique<ReviewFixture>();
    m_app = std::make_unique<AppDataModule>(*m_t);
    // The folder must exist before init calls writePdfs, because writing a PDF does not create the
    // folder for it.
    QDir().mkpath(ProgramFolder::path() + QStringLiteral("/PDF"));

    QVERIFY(m_peers.start());
}

void TestZoltaUpload::cleanupTestCase() {
    // m_app holds on to the fixture, so it has to be released first.
    m_app.reset();
    m_t.reset();
}

// Puts the three reviews back to "P" without upload date or errors and sets their PDFs to not
// sent. PDFTRACKING is reset for two reviews only, since the third has no tracked PDFs.
void TestZoltaUpload::init() {
    db().execute(QStringLiteral("update REVIEW set S_COMPLETE = 'P', S_UPLOADED = null where "
                                "REVKEY in (:A, :B, :C)"),
                 {{"A", kMoewe}, {"B", kLarkspur}, {"C", kWren}});
    db().execute(QStringLiteral("update PDFTRACKING set UPLOADED = 'F' where REVKEY in (:A, :B)"),
                 {{"A", kMoewe}, {"B", kLarkspur}});
    db().execute(QStringLiteral("delete from UPLOAD_ERRORS where REVKEY in (:A, :B, :C)"),
                 {{"A", kMoewe}, {"B", kLarkspur}, {"C", kWren}});
    db().commitRetaining();
    IniFile(ProgramFolder::file("Ravlo.ini")).deleteKey("General", "LastUpload");
    IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    // Also removes the time-out and the CA file that some rows of againstThePeer write. Left in
    // place, a later row would give up after 400 ms or accept the self-signed certificate it is
    // meant to refuse.
    ini.eraseSection(QStringLiteral("General"));
    ini.writeString("General", "BrimholtID", "OH12345");
    // The letter D selects mtDev, so the requests below must name mtDev as their target.
    ini.writeString("General", "ZOLTATarget", "D");
    ini.writeString("General", "WebServiceHost2",
                    QStringLiteral("http://127.0.0.1:%1/").arg(m_peers.plain.port));
    writePdfs();
}

// Gives the first review two combined PDFs, 001 and 003, and two single forms, the second review
// one combined PDF and the third none. The marker words later show which file went where.
void TestZoltaUpload::writePdfs() {
    const QString pdf = ProgramFolder::path() + QStringLiteral("/PDF/");
    // Empties the folder completely, so merged files and zips made by an earlier test cannot be
    // taken for the work of the next.
    for (const QString& f : QDir(pdf).entryList(QDir::Files)) QFile::remove(pdf + f);
    writePdf(pdf + kMoewe + "_combo_001.pdf", "OLDCOMBO");
    writePdf(pdf + kMoewe + "_combo_003.pdf", "NEWCOMBO");
    writePdf(pdf + kMoewe + "_S_TOV.pdf", "INACTIVATION");
    writePdf(pdf + kMoewe + "_S_C.pdf", "PARTCREPORT");
    writePdf(pdf + kLarkspur + "_combo_001.pdf", "LARKCOMBO");
}

// The first character decides, and capitals count: B gives beta and D development, while anything
// else, an empty text and a lower-case b included, falls to production. "Dev" therefore gives
// mtDev.
void TestZoltaUpload::targetLetters_data() {
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("name");
    QTest::newRow("P") << "P" << int(mtProd) << "mtProd";
    QTest::newRow("lower-case p") << "p" << int(mtProd) << "mtProd";
    QTest::newRow("X") << "X" << int(mtProd) << "mtProd";
    QTest::newRow("empty") << "" << int(mtProd) << "mtProd";
    QTest::newRow("B") << "B" << int(mtBeta) << "mtBeta";
    QTest::newRow("lower-case b") << "b" << int(mtProd) << "mtProd";
    QTest::newRow("D") << "D" << int(mtDev) << "mtDev";
    QTest::newRow("first letter counts") << "Dev" << int(mtDev) << "mtDev";
}

// Checks the name as well as the value, because the name is what goes out as ZOLTATarget in a
// request.
void TestZoltaUpload::targetLetters() {
    QFETCH(QString, letter);
    QFETCH(int, target);
    QFETCH(QString, name);
    QCOMPARE(int(ZoltaTargetFromLetter(letter)), target);
    QCOMPARE(ZoltaTargetName(ZoltaTargetFromLetter(letter)), name);
}

void TestZoltaUpload::reviewQueryBindsKeysVersionAndId() {
    // A key, version and id with quotes reach the database as values only.
    auto m = module();
    m->RavloVersion = QStringLiteral("6.5'0");
    m->BrimholtID = QStringLiteral("O'H");
    // Spliced into the SQL text, the second key would make the condition true for every review.
    // Bound as a value it matches none, so exactly one record must come back.
    m->PrepareDatasets({kMoewe, QStringLiteral("x' or '1'='1")});
    QCOMPARE(m->REVIEW->recordCount(), 1);
    QCOMPARE(m->REVIEW->value("REVKEY").toString(), kMoewe);
    QCOMPARE(m->REVIEW->value("RAVLOVERSION").toString(), QStringLiteral("6.5'0"));
    QCOMPARE(m->REVIEW->value("BRIM_ID").toString(), QStringLiteral("O'H"));
    QCOMPARE(m->REVIEW->value("VIOLATION_COUNT").toInt(), 2);
    // The computed fields stand after the contact title, as the format has them.
    const QStringList names = [&] {
        QStringList n;
        for (const Field* f : m->REVIEW->fields()) n << f->name();
        return n;
    }();
    // If the title field were missing, the five names taken from this place would not match
    // either, so the comparison also covers its presence.
    const int at = int(names.indexOf(QStringLiteral("CORPORATECONTACTTITLE")));
    QCOMPARE(names.mid(at, 5), QStringList({"CORPORATECONTACTTITLE", "RAVLOVERSION", "BRIM_ID",
                                            "VIOLATION_COUNT", "NOVIOLATION"}));
    // INCLUDE_SCR has to stay the last field; a field added to the query must go in before it.
    QCOMPARE(names.last(), QStringLiteral("INCLUDE_SCR"));
}

// Builds the package for two reviews and checks chosen details first, so that a failure says what
// is wrong, then the whole text against the golden file.
void TestZoltaUpload::packageGoldenBytes() {
    auto m = module();
    // The review query binds the version and the id, so the settings from Ravlo.ini have to be
    // read before the datasets are prepared.
    m->ReadSettings();
    m->PrepareDatasets({kMoewe, kLarkspur});
    const QString package = m->BuildPackage();
    const QByteArray bytes = package.toUtf8();

    QVERIFY(!package.contains(QStringLiteral("ACC_PRATE1")));
    QVERIFY(package.contains(QStringLiteral("attrname=\"ACC_PRATE\"")));
    // Non-ASCII text is encoded once, in the message.
    QVERIFY(package.contains(QStringLiteral("MÖWE &amp; SÖHNE &lt;FREIGHT&gt;")));
    // The umlaut Ö is C3 96 in UTF-8. Encoded a second time, its first byte would become C3 83, so
    // that pair in the message would show double encoding.
    QVERIFY(!bytes.contains("\xc3\x83"));
    // An address in a country ZOLTA does not know is left out; a blank state
    // takes the country's value.
    QVERIFY(package.contains(QStringLiteral("1 Harbour Rd")));
    QVERIFY(!package.contains(QStringLiteral("Atlantis")));

    const QString golden = QStringLiteral(RAVLO_TEST_DATA_DIR "/upload2/package.xml");
    // In this mode the expected file is written from the present package just before it is read
    // back, so the test then proves nothing about the bytes; compare the changed file by hand.
    if (qEnvironmentVariableIsSet("RAVLO_WRITE_GOLDEN")) {
        QFile out(golden);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QFile f(golden);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(golden));
    QCOMPARE(bytes, f.readAll());
}

// Runs the two packing steps by hand and examines the results with qpdf, pdftotext and unzip, so
// the files are judged by tools other than the code that wrote them.
void TestZoltaUpload::pdfsMergedAndZipped() {
    const QString pdf = ProgramFolder::path() + QStringLiteral("/PDF/");
    // A stale archive of an earlier upload is replaced, not added to.
    {
        QFile stale(pdf + kMoewe + ".zip");
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("not a zip");
    }
    auto m = module();
    // The list is changed in place: ZipReviewPdfs replaces each key by the path of its archive, in
    // the same position, or by an empty string when there is nothing to send.
    QStringList keys{kMoewe, kLarkspur, kWren};
    // Merging comes first because it makes the files named _001 and _003 that the archive then
    // takes in.
    m->MergeComboPdfs(keys);
    m->ZipReviewPdfs(keys);
    // A review without tracked PDFs has nothing to send.
    QCOMPARE(keys, QStringList({pdf + kMoewe + ".zip", pdf + kLarkspur + ".zip", QString()}));
    QVERIFY(!QFile::exists(pdf + kWren + ".zip"));

    // The newest combined PDF, then the inactivation request, then Part C.
    const QString merged = pdf + kMoewe + "_003.pdf";
    int code = 0;
    QString out = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), merged}, &code);
    QVERIFY2(code == 0, qPrintable(out));
    out = run(QStringLiteral("pdftotext"), {merged, QStringLiteral("-")});
    const qsizetype a = out.indexOf("NEWCOMBO"), b = out.indexOf("INACTIVATION"),
                    c = out.indexOf("PARTCREPORT");
    // A word that was not found has position -1. Since a must be at least 0 and the others must
    // rise from it, the one condition covers both a missing word and a wrong order.
    QVERIFY2(a >= 0 && a < b && b < c, qPrintable(out));
    // Combined PDFs without a merge still travel under their zipped name.
    QVERIFY(run("pdftotext", {pdf + kMoewe + "_001.pdf", "-"}).contains("OLDCOMBO"));
    QVERIFY(run("pdftotext", {pdf + kLarkspur + "_001.pdf", "-"}).contains("LARKCOMBO"));

    out = run(QStringLiteral("unzip"), {QStringLiteral("-t"), keys[0]}, &code);
    QVERIFY2(code == 0, qPrintable(out));
    // The names are sorted before the comparison because their order within the archive does not
    // matter.
    QStringList entries = run("unzip", {"-Z1", keys[0]}).split('\n', Qt::SkipEmptyParts);
    entries.sort();
    // Part C travels only inside the merged _003 file, while the inactivation request is in the
    // merged file and is also sent by itself.
    QCOMPARE(entries,
             QStringList({kMoewe + "_001.pdf", kMoewe + "_003.pdf", kMoewe + "_S_TOV.pdf"}));
    QCOMPARE(run("unzip", {"-Z1", keys[1]}).trimmed(), kLarkspur + "_001.pdf");
    // Zip files are only written into the PDF folder.
    QCOMPARE(QDir(ProgramFolder::path()).entryList({"*.zip"}, QDir::Files), QStringList());
}

// The limit of 50000000 bytes itself still passes without a question; one byte more brings it up.
void TestZoltaUpload::largeFileAsksFirst_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("asked");
    QTest::newRow("exactly the limit") << qint64(50000000) << false;
    QTest::newRow("one byte more") << qint64(50000001) << true;
}

// UploadDocument returns false in both rows, so the reason is what counts. Above the limit the
// user declined; at the limit the file went past the size check and failed because no server could
// be reached.
void TestZoltaUpload::largeFileAsksFirst() {
    QFETCH(qint64, size);
    QFETCH(bool, asked);
    QTemporaryDir dir;
    const QString file = dir.filePath("big.zip");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Gives the file its length without composing 50 million bytes of content, which the size
        // check does not look at.
        QVERIFY(f.resize(size));
    }
    auto m = module();
    m->ReadSettings();
    // Nothing listens there: a file that is sent fails fast.
    m->Soap.url = QStringLiteral("http://127.0.0.1:1/ravlo/RWS.dll/soap/IDataServices");
    QStringList questions;
    // Stands in for the question to the user and answers no, so the large file must not be sent.
    m->ConfirmLargeFile = [&](const QString& text) {
        questions << text;
        return false;
    };
    TdlgUploadStatus log;
    // UploadReviews is given its log by the caller; when a single step is called directly, the log
    // has to be set beforehand.
    m->SetLog(&log);
    QVERIFY(!m->UploadDocument(file));
    QCOMPARE(!questions.isEmpty(), asked);
    const QStringList messages = log.Messages();
    if (asked) {
        QCOMPARE(
            questions.first(),
            file + " is 50000001 bytes, which may be too large to process.\r\nContinue anyway?");
        QCOMPARE(messages.mid(messages.size() - 2),
                 QStringList({"An error occured while uploading " + file,
                              " - file size considered too large"}));
    } else {
        QVERIFY2(messages.last().startsWith(" - The web service could not be reached"),
                 qPrintable(messages.join('\n')));
    }
}

// Each row gives the two packets of an answer, the reviews whose documents failed, and what must
// follow: the reviews marked, the errors stored and the log lines in their order.
void TestZoltaUpload::processResult_data() {
    QTest::addColumn<QString>("statusPacket");
    QTest::addColumn<QString>("errorsPacket");
    QTest::addColumn<QStringList>("failedDocuments");
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("logged");

    const QStringList statusFields{"REVKEY", "RESULT"};
    const QStringList errorFields{"REVKEY", "ERRMSG"};
    // The first key comes back in lower case and must still be matched. Its warning is stored
    // although the review is accepted, and is logged without the dash that refusals carry. The
    // third review is in neither packet, so it counts as failed and gets the default text.
    QTest::newRow("accepted with warnings, refused, missing")
        << packet(statusFields, {{kMoewe.toLower(), "A"}, {kLarkspur, "R"}})
        << packet(errorFields, {{kMoewe, "Warning: fax missing"}, {kLarkspur, "FATAL no date"}})
        << QStringList() << QStringList{kMoewe}
        << QStringList{"S450SKZ: Warning: fax missing", "S450SLZ: FATAL no date",
                       "S450SMZ: Error description not returned by ZOLTA"}
        << QStringList{"Processing results from ZOLTA.",
                       "Upload completed sucessfully.",
                       "Upload validation succeeded for MÖWE & SÖHNE <FREIGHT>",
                       "Warning: fax missing",
                       "Upload validation failed for LARKSPUR CARRIERS",
                       " - FATAL no date",
                       "Upload validation failed for WREN BULK",
                       " - Error description not returned by ZOLTA"};
    // The service accepts all three reviews, but the second stays unmarked because its PDFs did
    // not arrive. It gets an error of its own, though the errors packet is empty.
    QTest::newRow("accepted but its PDFs were not sent")
        << packet(statusFields, {{kMoewe, "A"}, {kLarkspur, "A"}, {kWren, "A"}})
        << packet(errorFields, {}) << QStringList{kLarkspur} << QStringList{kMoewe, kWren}
        << QStringList{"S450SLZ: The review's PDF documents were not uploaded."}
        << QStringList{"Processing results from ZOLTA.",
                       "Upload completed sucessfully.",
                       "Upload validation succeeded for MÖWE & SÖHNE <FREIGHT>",
                       "Upload validation failed for LARKSPUR CARRIERS",
                       " - The review's PDF documents were not uploaded.",
                       "Upload validation succeeded for WREN BULK"};
    // With an unreadable status packet nothing is known about any review, so none is marked and no
    // error is stored, not even the default one.
    QTest::newRow("unreadable status packet")
        << "<DATAPACKET>" << packet(errorFields, {}) << QStringList() << QStringList()
        << QStringList()
        << QStringList{"Processing results from ZOLTA.", "Upload did not complete sucessfully."};
    // Here the status packet is good and accepts the first review, yet it stays unmarked: both
    // packets must be read before any review is touched.
    QTest::newRow("null errors packet")
        << packet(statusFields, {{kMoewe, "A"}}) << "" << QStringList() << QStringList()
        << QStringList()
        << QStringList{"Processing results from ZOLTA.", "Upload did not complete sucessfully."};
    QTest::newRow("errors packet without ERRMSG")
        << packet(statusFields, {{kMoewe, "A"}}) << packet({"REVKEY", "TEXT"}, {}) << QStringList()
        << QStringList() << QStringList()
        << QStringList{"Processing results from ZOLTA.", "Upload did not complete sucessfully.",
                       " - The upload errors packet has no field ERRMSG."};
}

// Hands ProcessResult a made-up answer, with no peer involved, and checks the log, the marks, the
// tracked PDFs and the stored errors.
void TestZoltaUpload::processResult() {
    QFETCH(QString, statusPacket);
    QFETCH(QString, errorsPacket);
    QFETCH(QStringList, failedDocuments);
    QFETCH(QStringList, marked);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, logged);

    auto m = module();
    TdlgUploadStatus log;
    m->SetLog(&log);
    // The answer is held against the reviews prepared here, which is how a review the service left
    // out can be noticed.
    m->PrepareDatasets({kMoewe, kLarkspur, kWren});
    // No document is sent in this test, so the failed ones are entered by hand, as a real upload
    // would have left them.
    for (const QString& key : failedDocuments) m->DocumentSent.insert(key, false);

    TResultData r;
    r.Xml_UploadStatus = statusPacket;
    r.Xml_UploadErrors = errorsPacket;
    m->ProcessResult(r);

    // A refused packet adds the reader's own words on what is wrong.
    const QStringList messages = log.Messages();
    QCOMPARE(messages.mid(0, logged.size()), logged);
    // One more log line is allowed in the rows where nothing is marked or stored, for the words of
    // the packet reader. In the other rows the log must end exactly where the expected list does.
    QVERIFY(messages.size() - logged.size() <= (marked.isEmpty() && stored.isEmpty() ? 1 : 0));
    for (const QString& key : {kMoewe, kLarkspur, kWren}) {
        QCOMPARE(status(key), marked.contains(key) ? QStringLiteral("M") : QStringLiteral("P"));
        // "T" sorts after "F", so a maximum of "F" proves that no PDF of the review was set to
        // sent, and "T" that at least one was.
        const QString tracked =
            db().value("select max(UPLOADED) from PDFTRACKING where REVKEY = :K", {{"K", key}})
                .toString();
        if (key != kWren)
            QCOMPARE(tracked, marked.contains(key) ? QStringLiteral("T") : QStringLiteral("F"));
    }
    if (!marked.isEmpty())
        QCOMPARE(db().value("select S_UPLOADED from REVIEW where REVKEY = :K", {{"K", marked[0]}})
                     .toDate(),
                 QDate::currentDate());
    // The rows of one review are read without a fixed order, so both lists are sorted before they
    // are compared.
    QStringList got = storedErrors();
    got.sort();
    stored.sort();
    QCOMPARE(got, stored);
}

// Here "message" must equal a whole line of the log, including the leading dash that details
// carry. A time-out of 0 means that none is written to Ravlo.ini.
void TestZoltaUpload::againstThePeer_data() {
    QTest::addColumn<QJsonObject>("reviews");
    QTest::addColumn<QJsonObject>("documents");
    QTest::addColumn<QString>("peer");  // plain, tls, tls+ca, none (no host set)
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<int>("storedErrors");
    QTest::addColumn<QString>("message");  // a message the log must show

    // Accepts both reviews with one warning for the second, which is why rows with a full success
    // still expect one stored error.
    const QJsonObject accepted{
        {"status", QJsonArray{QJsonArray{kMoewe, "A"}, QJsonArray{kLarkspur, "A"}}},
        {"errors", rows({QJsonArray{kLarkspur, "Warning: check"}})}};
    QTest::newRow("both accepted")
        << accepted << QJsonObject() << "plain" << 0 << QStringList{kMoewe, kLarkspur} << 1
        << "Upload validation succeeded for LARKSPUR CARRIERS";
    QTest::newRow("refused with errors")
        << QJsonObject{{"status", QJsonArray{QJsonArray{kMoewe, "R"}, QJsonArray{kLarkspur, "A"}}},
                       {"errors", rows({QJsonArray{kMoewe, "FATAL: carrier unknown"}})}}
        << QJsonObject() << "plain" << 0 << QStringList{kLarkspur} << 1
        << " - FATAL: carrier unknown";
    // The service accepts both reviews but refuses the first one's zip, so only the second is
    // marked. The two stored errors are the second review's warning and the failed documents of
    // the first.
    QTest::newRow("document refused")
        << accepted
        << QJsonObject{{kMoewe + ".zip",
                        QJsonObject{{"status", "Failed"}, {"error", "Zip too old"}}}}
        << "plain" << 0 << QStringList{kLarkspur} << 2 << " - Zip too old";
    QTest::newRow("fault") << QJsonObject{{"answer", "fault"},
                                          {"fault", QJsonArray{"SOAP-ENV:Server",
                                                               "Access violation", "", ""}}}
                           << QJsonObject() << "plain" << 0 << QStringList() << 0
                           << " - Access violation (SOAP fault SOAP-ENV:Server)";
    QTest::newRow("http 500")
        << QJsonObject{{"answer", "http500"}} << QJsonObject() << "plain" << 0 << QStringList() << 0
        << " - The server answered with HTTP error 500 Internal Server Error.";
    QTest::newRow("not soap") << QJsonObject{{"answer", "garbage"}} << QJsonObject() << "plain" << 0
                              << QStringList() << 0
                              << "An error occured while trying to upload data...";
    QTest::newRow("no result") << QJsonObject{{"answer", "none"}} << QJsonObject() << "plain" << 0
                               << QStringList() << 0
                               << "result packet not returned from Webservice. Please contact "
                                  "technical support";
    QTest::newRow("unreadable packet")
        << QJsonObject{{"status_packet", "<DATAPACKET"}} << QJsonObject() << "plain" << 0
        << QStringList() << 0 << "Upload did not complete sucessfully.";
    // The peer holds back its answer for longer than the 400 ms allowed; the log gives that limit
    // in seconds, 0.4.
    QTest::newRow("time-out") << QJsonObject{{"delay", 3}, {"status", accepted["status"]}}
                              << QJsonObject() << "plain" << 400 << QStringList() << 0
                              << " - The server did not answer within 0.4 seconds.";
    QTest::newRow("self-signed certificate refused")
        << accepted << QJsonObject() << "tls" << 0 << QStringList() << 0
        << " - The server's certificate was not accepted, so nothing was sent: The certificate is "
           "self-signed, and untrusted";
    QTest::newRow("no host set") << accepted << QJsonObject() << "none" << 0 << QStringList() << 0
                                 << " - Set it as \"WebServiceHost2\" in [General] of "
                                    "\"Ravlo.ini\".";
    // The same TLS peer as in the self-signed row. The CA file is the only difference, and with it
    // the upload goes through.
    QTest::newRow("certificate trusted through the CA file")
        << accepted << QJsonObject() << "tls+ca" << 0 << QStringList{kMoewe, kLarkspur} << 1
        << "Upload completed sucessfully.";
}

// Runs a whole upload of two reviews, then checks the local results and, where a connection was
// made, the content and order of the requests.
void TestZoltaUpload::againstThePeer() {
    QFETCH(QJsonObject, reviews);
    QFETCH(QJsonObject, documents);
    QFETCH(QString, peer);
    QFETCH(int, timeoutMs);
    QFETCH(QStringList, marked);
    QFETCH(int, storedErrors);
    QFETCH(QString, message);

    // The row without a host also takes the plain peer, so there is a list of requests that can be
    // shown to be empty.
    SoapPeer& p = peer == QLatin1String("plain") || peer == QLatin1String("none") ? m_peers.plain
                                                                                  : m_peers.tls;
    p.setScenario(scenario(reviews, documents));
    IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    ini.writeString("General", "WebServiceHost2",
                    peer == QLatin1String("none")
                        ? QString()
                        : QStringLiteral("%1://127.0.0.1:%2/")
                              .arg(peer == QLatin1String("plain") ? "http" : "https")
                              .arg(p.port));
    // The peer's own certificate serves as the CA file, which makes the otherwise refused
    // connection acceptable.
    if (peer == QLatin1String("tls+ca"))
        ini.writeString("General", "WebServiceCAFile2", m_peers.cert);
    if (timeoutMs)
        ini.writeInteger("General", "WebServiceTimeout2", timeoutMs);

    auto m = module();
    TdlgUploadStatus log;
    bool finished = false;
    connect(m.get(), &UploadService::finished, this, [&] { finished = true; });
    m->UploadReviews({kMoewe, kLarkspur}, log);
    QVERIFY(finished);
    const QStringList messages = log.Messages();
    QVERIFY2(messages.contains(message), qPrintable(messages.join('\n')));
    // The elapsed time closes the log after failures as well as successes, so a missing last line
    // means the upload ended early.
    QVERIFY(messages.last().startsWith("Elapsed time for upload: "));
    QCOMPARE(log.Progress(), 100);
    for (const QString& key : {kMoewe, kLarkspur})
        QCOMPARE(status(key), marked.contains(key) ? QStringLiteral("M") : QStringLiteral("P"));
    // The local variable fetched from the row hides the method of the same name, hence the this->.
    QCOMPARE(storedErrors, int(this->storedErrors().size()));
    // An upload the service answered is recorded for the start page, as the
    // first service records it.
    QCOMPARE(
        IniFile(ProgramFolder::file("Ravlo.ini")).readString("General", "LastUpload").isEmpty(),
        marked.isEmpty());

    const QList<QJsonObject> requests = p.requests();
    if (peer == QLatin1String("none"))
        QVERIFY(messages.contains("No upload host is set."));
    // In these rows the upload must end before anything is sent, so there are no requests to
    // examine.
    if (peer == QLatin1String("tls") || peer == QLatin1String("none")) {
        QVERIFY(requests.isEmpty());
        return;
    }
    // Two documents, then the reviews, each as the service expects them.
    QCOMPARE(requests.size(), 3);
    for (const QJsonObject& r : requests) {
        QCOMPARE(r["check"].toString(), QStringLiteral("ok"));
        QCOMPARE(r["ZOLTATarget"].toString(), QStringLiteral("mtDev"));
        QCOMPARE(r["BrimholtID"].toString(), QStringLiteral("OH12345"));
        QCOMPARE(r["WindowsComputerName"].toString(), QStringLiteral("PC-7"));
        QCOMPARE(r["RavloVersion"].toString(), QStringLiteral("6.5.0.0"));
    }
    QCOMPARE(requests[0]["DocumentName"].toString(), kMoewe + ".zip");
    // QJsonObject returns its keys sorted, so the expected names stand in alphabetical order and
    // say nothing about the order within the zip.
    QCOMPARE(requests[0]["entries"].toObject().keys(),
             QStringList({kMoewe + "_001.pdf", kMoewe + "_003.pdf", kMoewe + "_S_TOV.pdf"}));
    QCOMPARE(requests[1]["DocumentName"].toString(), kLarkspur + ".zip");
    const QJsonObject items = requests[2]["items"].toObject();
    QCOMPARE(items["REVIEW"].toArray(), QJsonArray({kMoewe, kLarkspur}));
    QCOMPARE(items["VIOLDATA"].toArray().size(), 2);
    const QString package = requests[2]["package"].toString();
    // Notes where each dataset begins in the package. The positions must rise, which fixes the
    // order of the items; a later name that is missing gives -1 and breaks the rise.
    QStringList order;
    for (const char* name :
         {"REVIEW", "PTACARGO", "SADATA", "PTACLASS", "MEMO", "RCMDDATA", "PTAHM", "ADDRESSES",
          "VIOLDATA", "CTFR", "CTFRACT", "VEHICLE_DATA", "LOCAL_DATA", "SCR_ANSWERS"})
        order << QString::number(package.indexOf("<DatasetItem Name=\"" + QString(name) + "\">"));
    for (int i = 1; i < order.size(); ++i) QVERIFY(order[i - 1].toInt() < order[i].toInt());
    QVERIFY(package.contains(QStringLiteral("MÖWE &amp; SÖHNE")));
}

// A review accepted by the service is marked uploaded unless a document of
// it failed: one without tracked PDFs has none; a tracked PDF whose file is
// gone fails it.
void TestZoltaUpload::documentsOfOneReview_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("removeFile");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<int>("requests");
    QTest::addColumn<bool>("fullDisk");  // the review's archive cannot be written
    // The number of requests shows what was sent: one for the reviews, and one more if there is a
    // zip. A review without tracked PDFs needs none and is still marked, whereas a missing file or
    // an unwritten archive leaves one request and an unmarked review.
    QTest::newRow("no tracked PDFs") << kWren << false << true << 1 << false;
    QTest::newRow("tracked PDF missing") << kLarkspur << true << false << 1 << false;
    QTest::newRow("tracked PDF sent") << kLarkspur << false << true << 2 << false;
    QTest::newRow("archive of the PDFs not written") << kLarkspur << false << false << 1 << true;
}

// The service accepts the review in each row, so whether it ends as "M" depends on its documents
// alone.
void TestZoltaUpload::documentsOfOneReview() {
    QFETCH(QString, key);
    QFETCH(bool, removeFile);
    QFETCH(bool, marked);
    QFETCH(int, requests);
    QFETCH(bool, fullDisk);
    const QString missing = key + "_combo_001.pdf";
    if (removeFile)
        QVERIFY(QFile::remove(ProgramFolder::path() + "/PDF/" + missing));
    m_peers.plain.setScenario(scenario({{"status", rows({QJsonArray{key, "A"}})}}));
    auto m = module();
    TdlgUploadStatus log;
    {
        // While this object lives, writing the named file fails. The other rows name a file that
        // is not written, so nothing is disturbed. The block ends the fault before the results are
        // checked.
        const SafeFileFault fault(fullDisk ? key + ".zip" : QStringLiteral("no such file"), 10);
        m->UploadReviews({key}, log);
    }
    const QStringList messages = log.Messages();
    QCOMPARE(
        messages.contains(
            QStringLiteral("The PDF files of review %1 could not be packed for upload.").arg(key)),
        fullDisk);
    // A failed archive must not leave a partial zip behind in the PDF folder.
    QVERIFY(!fullDisk || !QFile::exists(ProgramFolder::path() + "/PDF/" + key + ".zip"));
    QCOMPARE(status(key), marked ? QStringLiteral("M") : QStringLiteral("P"));
    // The log names the file as it would be called in the zip, without "combo":
    // S450SLZZ000AA_combo_001.pdf is reported as S450SLZZ000AA_001.pdf.
    QCOMPARE(messages.contains(QStringLiteral("The PDF file %1 of review %2 is missing.")
                                   .arg(QString(missing).replace("_combo_", "_"), key)),
             removeFile);
    QCOMPARE(m_peers.plain.requests().size(), requests);
}

// Goes the user's way, through the dialog, instead of calling the module directly. The service
// must be registered first, and WebserviceVersion 1 then selects it.
void TestZoltaUpload::throughTheUploadDialog() {
    RegisterZoltaUpload();
    m_peers.plain.setScenario(scenario({{"status", rows({QJsonArray{kLarkspur, "A"}})}}));
    IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    ini.writeInteger("General", "WebserviceVersion", 1);
    const auto d = UploadThroughDialog(kLarkspur);
    QVERIFY(d);
    NAMED(server, QLineEdit, d.get(), "edServer");
    TdlgUploadStatus* log = StatusLogOf(d.get());
    QVERIFY(log);
    // Version 1 is shown as v2, and the development target comes from the letter D that init
    // writes.
    QCOMPARE(server->text(), QStringLiteral(" (Development) v2"));
    NAMED(cancel, QPushButton, d.get(), "btnCancel");
    // The button must be usable again after the upload, so that the user can leave the dialog.
    QVERIFY(cancel->isEnabled());
    QVERIFY2(log->Messages().contains("Upload validation succeeded for LARKSPUR CARRIERS"),
             qPrintable(log->Messages().join('\n')));
    QCOMPARE(status(kLarkspur), QStringLiteral("M"));
    // One request for the zip of the review and one for the review itself.
    QCOMPARE(m_peers.plain.requests().size(), 2);
    // Removes the entry under number 1 again, because the registration is not part of what init
    // resets.
    upload::RegisterUploadService(1, nullptr);
}

// The tests open dialogs, so they need the application object that QTEST_MAIN creates. The moc
// output is included below since the test class is declared in this .cpp file.
QTEST_MAIN(TestZoltaUpload)
#include "tst_zoltaupload.moc"
