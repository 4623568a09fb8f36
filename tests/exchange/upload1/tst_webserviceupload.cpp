/*
 * Tests the upload of reviews through TdmWebService, from the XML document it builds to the marks
 * and error rows it leaves in the database. The tests share one review database and one pair of
 * local SOAP peers; init puts the two reviews, their errors and the [General] section of Ravlo.ini
 * back before each test row, so no row builds on another. Some tests call a single step such as
 * ReviewsXmlBytes, ReadResults or TestAndBrimId, others give a peer its answer with setScenario
 * and then run a whole upload, directly or through the dialog. The outcome is read back from
 * REVIEW.S_COMPLETE, UPLOAD_ERRORS, the status log and the requests the peer has kept.
 */
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "AppDataModule.h"
#include "Controls.h"
#include "ReviewFixture.h"
#include "SoapPeer.h"
#include "UploadThroughDialog.h"
#include "exchange/upload/TdlgUploadStatus.h"
#include "exchange/upload/TdlgWebServiceUpload.h"
#include "exchange/upload1/TdmWebService.h"
#include "exchange/upload1/WriteReviewsXml.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "review/startpage/TfrmStartPage.h"

namespace {

// Both keys are 13 characters long, the full width of the REVKEY field, so they pass the cutting
// of ids that resultLetters checks. The first review also has a name with umlauts and markup
// characters, which the document has to encode.
const QString kMoeweReview = QStringLiteral("S450SKZZ000AA");
const QString kLarkspurReview = QStringLiteral("S450SLZZ000AA");

// Builds the answer document of the service from rows of {review key, error text}. Each row needs
// both entries. A key may come more than once, and the rows keep their order, which matters
// because a later row can change the letter of its review.
QString results(const QList<QStringList>& rows) {
    QString out = QStringLiteral("<?xml version=\"1.0\"?>\n<sa-results>\n");
    // The two-argument arg() fills both places in one pass, so a percent sign with a digit in an
    // error text is not taken for another place. The text is escaped here; the key goes in as it
    // is.
    for (const QStringList& r : rows)
        out += QStringLiteral(
                   "<results><id>%1</id><error>%2</error><messageID>1</messageID>"
                   "</results>\n")
                   .arg(r[0], r[1].toHtmlEscaped());
    return out + QStringLiteral("</sa-results>\n");
}

}  // namespace

// Slots ending in _data supply the rows for the slot of the same name. Qt Test calls init before
// each row, and a failed check returns from the running slot at once, so whatever a test must undo
// has to be undone before its next check or by init.
class TestWebServiceUpload : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void documentGoldenBytes();
    void floatValues_data();
    void floatValues();
    void resultLetters_data();
    void resultLetters();
    void testFlagAndBrimId_data();
    void testFlagAndBrimId();
    void againstThePeer_data();
    void noHostSaysWhichSetting();
    void againstThePeer();
    void throughTheUploadDialog();
    void aRefusalReadsWholeAndTheStartPageKnowsAtOnce();
    void controlCharactersWrittenAsQuestionMarks();
    void faultShownAsPlainText();

private:
    // Usable from initTestCase until cleanupTestCase, since the database belongs to m_app.
    Database& db() { return m_app->db(); }
    // Reads the review's letter afresh from the database: "P" as init sets it, "M" once an upload
    // has marked it.
    QString status(const QString& key) {
        return db()
            .value(QStringLiteral("select S_COMPLETE from REVIEW where REVKEY = :K"), {{"K", key}})
            .toString();
    }
    // Counts the error rows of the two test reviews alone, so errors the fixture may hold for
    // other reviews do not disturb the figure.
    int storedErrors() {
        return db()
            .value(QStringLiteral("select count(*) from UPLOAD_ERRORS where REVKEY in (:A, :B)"),
                   {{"A", kMoeweReview}, {"B", kLarkspurReview}})
            .toInt();
    }
    // Makes a new upload module for each test with fixed computer and user names. The context
    // carries a bare pointer to the database of m_app, so the module must be gone before m_app is.
    // With dev set, the upload goes out as a development one: test 0 and the id RWSBETA instead of
    // test 1 and the id from Ravlo.ini.
    std::unique_ptr<TdmWebService> module(bool dev = false) {
        UploadContext c;
        c.database = &db();
        c.uploadToDev = dev;
        c.computerName = QStringLiteral("PC-7");
        c.userName = QStringLiteral("inspector");
        c.userCode = QStringLiteral("ZZ0");
        return std::make_unique<TdmWebService>(c);
    }

    // m_app is built on the fixture and stands after it, so that it is destroyed first even when
    // cleanupTestCase has not run.
    std::unique_ptr<ReviewFixture> m_t;
    std::unique_ptr<AppDataModule> m_app;
    SoapPeers m_peers;
};

void TestWebServiceUpload::initTestCase() {
    m_t = std::make_unique<ReviewFixture>();
    m_app = std::make_unique<AppDataModule>(*m_t);
    // When this check fails, Qt Test runs none of the test functions, which would otherwise report
    // one missing peer many times over.
    QVERIFY(m_peers.start());
}

void TestWebServiceUpload::cleanupTestCase() {
    // The application data goes before the fixture it was built on; the other order would leave
    // m_app with a reference to a destroyed object.
    m_app.reset();
    m_t.reset();
}

// Returns both reviews to the state before an upload: letter "P", no upload date, no stored
// errors. Without this a review marked by one row would make the next row's check for "M" pass by
// itself.
void TestWebServiceUpload::init() {
    db().execute(QStringLiteral("update REVIEW set S_COMPLETE = 'P', S_UPLOADED = null where "
                                "REVKEY in (:A, :B)"),
                 {{"A", kMoeweReview}, {"B", kLarkspurReview}});
    db().execute(QStringLiteral("delete from UPLOAD_ERRORS where REVKEY in (:A, :B)"),
                 {{"A", kMoeweReview}, {"B", kLarkspurReview}});
    db().commitRetaining();
    IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    // Erasing the whole section also removes what single tests add, such as UploadToDev,
    // WebserviceVersion or LastUpload. Left in place, UploadToDev would turn later dialog uploads
    // into development ones.
    ini.eraseSection(QStringLiteral("General"));
    ini.writeString("General", "BrimholtID", "OH12345");
    // The port comes from the running peer, so the host can be written only after initTestCase has
    // started it. againstThePeer overwrites this entry with the scheme and port of the peer its
    // row asks for.
    ini.writeString("General", "WebServiceHost",
                    QStringLiteral("http://127.0.0.1:%1/").arg(m_peers.plain.port));
}

// Builds the document of both reviews twice, under two locales, and checks it in two stages: first
// chosen pieces, so that a failure names the piece that is wrong, then every byte against the
// golden file.
void TestWebServiceUpload::documentGoldenBytes() {
    auto m = module();
    m->PrepareData({kMoeweReview, kLarkspurReview});
    // The program's version is sent as it is.
    QCOMPARE(m->cdsReviews->value("RAVLOVERSION").toString(), QStringLiteral(RAVLO_VERSION_TEXT));
    // The version changes with every build; the document's form does not.
    for (m->cdsReviews->first(); !m->cdsReviews->eof(); m->cdsReviews->next()) {
        // Each record is put into edit mode and posted by itself, because the version stands in
        // every review of the document and all of them must hold the fixed text before the bytes
        // are compared.
        m->cdsReviews->edit();
        m->cdsReviews->setValue("RAVLOVERSION", "6.5.0.123");
        m->cdsReviews->post();
    }
    // The writer takes plain Dataset pointers, so the queries are handed over one by one. Their
    // order has to be kept: the groups are told apart by their place in this list, as the test of
    // control characters shows with its four empty tables.
    QList<Dataset*> children;
    for (Query* q : m->ChildQueries) children << q;
    QString brimId;
    const QByteArray bytes = ReviewsXmlBytes(*m->cdsReviews, children, &brimId);
    QCOMPARE(brimId, QStringLiteral("OH12345"));
    // The same bytes whatever the locale's decimal separator.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QByteArray german = ReviewsXmlBytes(*m->cdsReviews, children, nullptr);
    // The locale is set to C before the comparison below. If that check fails it returns from the
    // test, and the German separator would otherwise stay in force for the tests that follow.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(german, bytes);

    // The document is ISO-8859-1, so an umlaut is the single byte \xd6. Including the line ends
    // and indents in the pieces fixes the layout as well. The literal is broken after \xf3 because
    // the d behind it is a hex digit and would be read as part of the escape.
    for (const QByteArray& line :
         {QByteArray(
              "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<sa-reviews>\r\n <review>\r\n"),
          QByteArray("\r\n  <name->M\xd6WE &amp; S\xd6HNE &lt;FREIGHT&gt;</name->\r\n"),
          QByteArray("\r\n  <revdate>03072009</revdate>\r\n"),
          QByteArray("\r\n  <trandate></trandate>\r\n"),
          QByteArray("\r\n  <acc-prate1>1.25</acc-prate1>\r\n"),
          QByteArray("\r\n  <accident>0.1</accident>\r\n"),
          QByteArray("\r\n  <revenue>1E20</revenue>\r\n"), QByteArray("\r\n  <cdl>1E-5</cdl>\r\n"),
          QByteArray("\r\n  <violation-count>2</violation-count>\r\n"),
          QByteArray("\r\n  <SCR_ANSWERS>\r\n  <revkey>S450SLZZ000AA</revkey>\r\n"),
          QByteArray("<scr-comments>Seen \"on site\" in ?\xf3"
                     "d?</scr-comments>"),
          QByteArray("\r\n </review>\r\n</sa-reviews>\r\n\r\n")})
        QVERIFY2(bytes.contains(line), line.constData());
    // Fixed-point columns keep their scale through the memory table and go
    // out with it; an empty one stays an empty element.
    QVERIFY(bytes.contains("\r\n  <acc-prate1></acc-prate1>\r\n"));
    // The counts run over both reviews together. The indent and line end in the pattern keep
    // closing tags out of the count.
    QCOMPARE(bytes.count("  <viol>\r\n"), 2);
    QCOMPARE(bytes.count("<memodata>"), 1);  // the empty memo is not sent
    QCOMPARE(bytes.count("  <addresses>\r\n"), 3);

    const QString golden = QStringLiteral(RAVLO_TEST_DATA_DIR "/upload1/SAReview.xml");
    // With RAVLO_WRITE_GOLDEN set, the golden file is overwritten with the present bytes first, so
    // the comparison below then passes whatever they are. Look at the change in the file itself
    // before keeping it.
    if (qEnvironmentVariableIsSet("RAVLO_WRITE_GOLDEN")) {
        QDir().mkpath(QFileInfo(golden).path());
        // The file object ends with this block, which closes and flushes it before the same path
        // is opened for reading.
        QFile out(golden);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QFile f(golden);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(golden));
    QCOMPARE(bytes, f.readAll());
}

// The rows pin down where the exponent form begins at the small end: 0.0001 is still written out,
// 0.00001 becomes 1E-5. The exponent has neither a plus sign nor leading zeros, and a whole number
// of 15 digits keeps all of them.
void TestWebServiceUpload::floatValues_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("tenth") << 0.1 << "0.1";
    QTest::newRow("small") << 1e-5 << "1E-5";
    QTest::newRow("not yet small") << 1e-4 << "0.0001";
    QTest::newRow("large") << 1e20 << "1E20";
    QTest::newRow("15 digits") << 123456789012345.0 << "123456789012345";
    QTest::newRow("negative") << -2.5 << "-2.5";
}

// Puts the value through a memory table with one Float field, since ReviewXmlValue formats a field
// and not a bare number. The appended record is the current one, so its field can be read at once.
void TestWebServiceUpload::floatValues() {
    QFETCH(double, value);
    QFETCH(QString, text);
    MemTable t;
    t.addField("F", ColumnType::Float);
    t.open();
    t.appendRecord({value});
    QCOMPARE(ReviewXmlValue(*t.fieldByName("F")), text);
}

// Each row gives result rows as the service would send them, the letter expected for each review
// and the error rows expected to be kept. In the first row the "E" is followed by a plain warning,
// so the letter ends as A, yet the database error stays in the list as text.
void TestWebServiceUpload::resultLetters_data() {
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QStringList>("letters");  // key=letter in order
    QTest::addColumn<QStringList>("errors");   // key: text
    QTest::newRow("database error, then a warning")
        << results({{"K1", "E"}, {"K1", "Fax missing"}}) << QStringList{"K1=A"}
        << QStringList{"K1: ZOLTA Database error, unable to complete upload", "K1: Fax missing"};
    // A text beginning with FATAL gives the letter R, and the later "A" for the same key does not
    // lift it. K2 shows that a plain "A" accepts a review without leaving an error row.
    QTest::newRow("fatal stays refused")
        << results({{"K1", "FATAL no carrier"}, {"K1", "A"}, {"K2", "A"}})
        << QStringList{"K1=R", "K2=A"} << QStringList{"K1: FATAL no carrier"};
    // The reverse order of the first case: the warning alone would give A, but "E" comes last and
    // sets the letter. Both texts are still kept.
    QTest::newRow("last row decides E")
        << results({{"K1", "warning"}, {"K1", "E"}}) << QStringList{"K1=E"}
        << QStringList{"K1: warning", "K1: ZOLTA Database error, unable to complete upload"};
    // An empty error text accepts the review but still leaves a row with an empty message, unlike
    // the "A" of the case above.
    QTest::newRow("empty error is kept")
        << results({{"K1", ""}}) << QStringList{"K1=A"} << QStringList{"K1: "};
    // The id of 16 characters is cut to 13, giving K123456789012, and the text of 200 characters
    // to 140. The letter is filed under the cut key as well.
    QTest::newRow("long values are cut")
        << results({{"K123456789012345", QString(200, 'x')}}) << QStringList{"K123456789012=A"}
        << QStringList{"K123456789012: " + QString(140, 'x')};
}

// Tests the reading of results without any server: the document is placed as result.xml in the
// program folder, where ReadResults looks for it.
void TestWebServiceUpload::resultLetters() {
    QFETCH(QString, xml);
    QFETCH(QStringList, letters);
    QFETCH(QStringList, errors);
    QFile f(ProgramFolder::path() + "/result.xml");
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(xml.toUtf8());
    // The file must be closed before ReadResults opens it, or the text could still sit in the
    // write buffer.
    f.close();
    auto m = module();
    m->ReadResults();
    QStringList gotLetters, gotErrors;
    for (const auto& [k, l] : m->Results) gotLetters << k + "=" + l;
    QCOMPARE(gotLetters, letters);
    for (m->cdsUploadErrors->first(); !m->cdsUploadErrors->eof(); m->cdsUploadErrors->next())
        gotErrors << m->cdsUploadErrors->value("REVKEY").toString() + ": " +
                         m->cdsUploadErrors->value("ERRMSG").toString();
    QCOMPARE(gotErrors, errors);
    // The master table holds one record for each review, however many error rows that review has;
    // in the first case that is one record for two errors.
    QCOMPARE(m->cdsUploadMaster->recordCount(), int(letters.size()));
}

// The development switch turns test from 1 to 0 and replaces the id by RWSBETA, but an empty id
// stays empty. For RavloWSFinal2.dll the id is followed by computer name, user name and user code,
// each ended with a comma, including the last.
void TestWebServiceUpload::testFlagAndBrimId_data() {
    QTest::addColumn<bool>("dev");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("module");
    QTest::addColumn<int>("test");
    QTest::addColumn<QString>("sent");
    QTest::newRow("production") << false << "OH12345"
                                << "RavloWSFinal.dll" << 1 << "OH12345";
    QTest::newRow("development") << true << "OH12345"
                                 << "RavloWSFinal.dll" << 0 << "RWSBETA";
    QTest::newRow("development without id") << true << ""
                                            << "RavloWSFinal.dll" << 0 << "";
    QTest::newRow("second module") << false << "OH12345"
                                   << "RavloWSFinal2.dll" << 1 << "OH12345,PC-7,inspector,ZZ0,";
}

// TestAndBrimId is static and gets all it needs as arguments, so neither database nor peer takes
// part here.
void TestWebServiceUpload::testFlagAndBrimId() {
    QFETCH(bool, dev);
    QFETCH(QString, id);
    QFETCH(QString, module);
    QFETCH(int, test);
    QFETCH(QString, sent);
    const auto [t, b] = TdmWebService::TestAndBrimId(dev, id, module, "PC-7", "inspector", "ZZ0");
    QCOMPARE(t, test);
    QCOMPARE(b, sent);
}

// "marked" lists the reviews that must end as "M"; the others must still be "P". "errors" is the
// number of stored error rows for both reviews, and "message" is a piece of text that must occur
// somewhere in the log.
void TestWebServiceUpload::againstThePeer_data() {
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<bool>("dev");
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<int>("errors");
    QTest::addColumn<QString>("message");

    // One answer with both outcomes: the warning accepts the first review, the FATAL text refuses
    // the second. Both texts are stored, hence one marked review and two errors.
    const QString mixed =
        results({{kMoeweReview, "Fax missing"}, {kLarkspurReview, "FATAL no carrier"}});
    QTest::newRow("one accepted, one refused")
        << QJsonObject{{"result_xml", mixed}, {"test", 1}, {"brim_id", "OH12345"}} << false << false
        << QStringList{kMoeweReview} << 2 << "Upload validation failed for LARKSPUR CARRIERS";
    // The answer is the same as above, and so are the marks and errors; test and brim_id agree
    // with what testFlagAndBrimId expects for development, 0 and RWSBETA.
    QTest::newRow("development upload")
        << QJsonObject{{"result_xml", mixed}, {"test", 0}, {"brim_id", "RWSBETA"}} << false << true
        << QStringList{kMoeweReview} << 2 << "Reviews/Audits uploaded Successfully!";
    // The answer speaks of the first review alone. The second must not pass as accepted because
    // nothing was said against it: it stays "P" and gets the one error, with a default text.
    QTest::newRow("missing review gets the default error")
        << QJsonObject{{"result_xml", results({{kMoeweReview, "A"}})}} << false << false
        << QStringList{kMoeweReview} << 1 << " - Error description not returned by ZOLTA";
    QTest::newRow("fault") << QJsonObject{{"answer", "fault"},
                                          {"fault", QJsonArray{"SOAP-ENV:Server", "Echo failed",
                                                               "RWS", "trace 7"}}}
                           << false << false << QStringList() << 0
                           << "Echo failed (SOAP fault SOAP-ENV:Server)";
    QTest::newRow("http 500") << QJsonObject{{"answer", "http500"}} << false << false
                              << QStringList() << 0
                              << "The server answered with HTTP error 500 Internal Server Error.";
    QTest::newRow("no attachment")
        << QJsonObject{{"answer", "none"}} << false << false << QStringList() << 0
        << "The service returned no result document.";
    // The document is 238 characters long and is cut at 119, inside the closing tag of the first
    // row, which would have ended at 127. That row's key and text have already gone by, yet no
    // review may be marked from a broken document.
    QTest::newRow("truncated result")
        << QJsonObject{{"result_xml", mixed.left(mixed.size() / 2)}} << false << false
        << QStringList() << 0 << "Unable to connect to server or complete upload.";
    QTest::newRow("self-signed certificate")
        << QJsonObject{{"result_xml", mixed}} << true << false << QStringList() << 0
        << "The server's certificate was not accepted, so nothing was sent: The certificate is "
           "self-signed, and untrusted";
}

// Runs a whole upload of both reviews against a peer and checks each trace it leaves: the finished
// signal, log, progress, database, Ravlo.ini and the requests received.
void TestWebServiceUpload::againstThePeer() {
    QFETCH(QJsonObject, answer);
    QFETCH(bool, tls);
    QFETCH(bool, dev);
    QFETCH(QStringList, marked);
    QFETCH(int, errors);
    QFETCH(QString, message);

    SoapPeer& p = tls ? m_peers.tls : m_peers.plain;
    // QFETCH made a copy of the row's object, so the entry added here does not change the test
    // table.
    answer["expect_file"] = ProgramFolder::path() + "/SAReview.xml";
    p.setScenario({{"path_suffix", "/ravlosa/RavloWSFinal.dll/soap/IReviewTransfer"},
                   {"namespace", "urn:ravlo-IReviewTransfer"},
                   {"action_prefix", "urn:ravlo-IReviewTransfer#"},
                   {"SendReviewsWS", answer}});
    IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    // Replaces the host written by init. The scheme must match the chosen peer, as plain and tls
    // listen on ports of their own.
    ini.writeString("General", "WebServiceHost",
                    QStringLiteral("%1://127.0.0.1:%2/").arg(tls ? "https" : "http").arg(p.port));

    auto m = module(dev);
    QStringList faults;
    // The default ShowFault opens a message box and waits for the user, which would stop the run.
    // Here the text is collected instead and compared further down.
    m->ShowFault = [&](const QString& text) { faults << text; };
    TdlgUploadStatus log;
    bool finished = false;
    // Connected before the upload starts, because finished is checked directly after UploadReviews
    // returns and must have been emitted by then.
    connect(m.get(), &UploadService::finished, this, [&] { finished = true; });
    m->UploadReviews({kMoeweReview, kLarkspurReview}, log);
    QVERIFY(finished);
    const QStringList messages = log.Messages();
    QVERIFY2(messages.join('\n').contains(message), qPrintable(messages.join('\n')));
    // The bar has to reach its end after a failed upload too.
    QCOMPARE(log.Progress(), 100);
    for (const QString& key : {kMoeweReview, kLarkspurReview})
        QCOMPARE(status(key), marked.contains(key) ? QStringLiteral("M") : QStringLiteral("P"));
    QCOMPARE(storedErrors(), errors);
    // LastUpload is written exactly when at least one review was marked, so a failed upload leaves
    // the entry empty.
    QCOMPARE(
        IniFile(ProgramFolder::file("Ravlo.ini")).readString("General", "LastUpload").isEmpty(),
        marked.isEmpty());
    if (answer["answer"] == "fault")
        QCOMPARE(faults, QStringList{"Echo failed (SOAP fault SOAP-ENV:Server)\nRWS\n"
                                     "SOAP-ENV:Server\ntrace 7"});
    const QList<QJsonObject> requests = p.requests();
    // The TLS row must show no request at all: the certificate is refused before any review data
    // leaves the program.
    QCOMPARE(requests.size(), tls ? 0 : 1);
    if (!tls)
        QCOMPARE(requests[0]["check"].toString(), QStringLiteral("ok"));
}

// With an empty host the upload must stop before it changes anything, and the log must name both
// the setting and the file where it belongs. The review stays "P" and no error is stored for it.
void TestWebServiceUpload::noHostSaysWhichSetting() {
    IniFile(ProgramFolder::file(QStringLiteral("Ravlo.ini")))
        .writeString("General", "WebServiceHost", QString());
    auto m = module(false);
    TdlgUploadStatus log;
    m->UploadReviews({kMoeweReview}, log);
    const QStringList messages = log.Messages();
    QVERIFY2(
        messages.contains("No upload host is set.") &&
            messages.contains(" - Set it as \"WebServiceHost\" in [General] of \"Ravlo.ini\"."),
        qPrintable(messages.join('\n')));
    QCOMPARE(status(kMoeweReview), QStringLiteral("P"));
    QCOMPARE(storedErrors(), 0);
}

void TestWebServiceUpload::throughTheUploadDialog() {
    // Version 0 with the development switch: the first service, Test 0.
    RegisterReviewTransferUpload();
    m_peers.plain.setScenario(
        {{"path_suffix", "/ravlosa/RavloWSFinal.dll/soap/IReviewTransfer"},
         {"namespace", "urn:ravlo-IReviewTransfer"},
         {"action_prefix", "urn:ravlo-IReviewTransfer#"},
         {"SendReviewsWS", QJsonObject{{"result_xml", results({{kLarkspurReview, "A"}})},
                                       {"test", 0},
                                       {"brim_id", "RWSBETA"}}}});
    IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    ini.writeInteger("General", "WebserviceVersion", 0);
    ini.writeBool("General", "UploadToDev", true);
    const auto d = UploadThroughDialog(kLarkspurReview);
    QVERIFY(d);
    NAMED(server, QLineEdit, d.get(), "edServer");
    TdlgUploadStatus* log = StatusLogOf(d.get());
    QVERIFY(log);
    // The dialog counts versions from one, so WebserviceVersion 0 appears as v1.
    QCOMPARE(server->text(), QStringLiteral(" (Development) v1"));
    NAMED(cancel, QPushButton, d.get(), "btnCancel");
    QVERIFY(cancel->isEnabled());
    QVERIFY2(log->Messages().contains("Upload validation succeeded for LARKSPUR CARRIERS"),
             qPrintable(log->Messages().join('\n')));
    QCOMPARE(status(kLarkspurReview), QStringLiteral("M"));
    QCOMPARE(m_peers.plain.requests().value(0)["check"].toString(), QStringLiteral("ok"));
    // The registration is kept outside this object, so it is taken back here; later tests then
    // start without a service under number 0.
    upload::RegisterUploadService(0, nullptr);
}

// The server's refusal, however long, reads whole in the status log: its
// line wraps in the list, nothing is cut with "...". And an open start page
// tells the upload at once, not when it is next activated.
void TestWebServiceUpload::aRefusalReadsWholeAndTheStartPageKnowsAtOnce() {
    RegisterReviewTransferUpload();
    // The text is 129 characters long: more than a line of the list holds, but within the 140 that
    // are kept, so left(140) further down still gives the whole of it.
    const QString refusal = QStringLiteral(
        "FATAL the census on file does not match the carrier named in the review "
        "and its profile, please check the number and upload again");
    m_peers.plain.setScenario(
        {{"path_suffix", "/ravlosa/RavloWSFinal.dll/soap/IReviewTransfer"},
         {"namespace", "urn:ravlo-IReviewTransfer"},
         {"action_prefix", "urn:ravlo-IReviewTransfer#"},
         {"SendReviewsWS",
          QJsonObject{{"result_xml", results({{kMoeweReview, "A"}, {kLarkspurReview, refusal}})},
                      {"test", 0},
                      {"brim_id", "RWSBETA"}}}});
    IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    ini.writeInteger("General", "WebserviceVersion", 0);
    ini.writeBool("General", "UploadToDev", true);
    ini.writeString("General", "LastUpload", "");
    auto* page = new TfrmStartPage(nullptr, false, false);
    // The unique_ptr below owns the page. Without this line, closing the page could delete it a
    // second time.
    page->setAttribute(Qt::WA_DeleteOnClose, false);
    const std::unique_ptr<TfrmStartPage> pageGoes(page);
    // The page is refreshed by hand once, before the upload, to show the starting text. It is not
    // refreshed again in this test, so the changed label below has to come from the upload itself.
    page->RefreshPage();
    NAMED(uploaded, QLabel, page, "lblUploadDate");
    QCOMPARE(uploaded->text(), QStringLiteral("(You have not done an Upload yet.)"));

    const auto d = UploadThroughDialog(kLarkspurReview);
    QVERIFY(d);
    TdlgUploadStatus* log = StatusLogOf(d.get());
    QVERIFY(log);
    QVERIFY(uploaded->text().startsWith("(Your last upload to ZOLTA was 0 days ago"));

    NAMED(list, QTreeWidget, log, "lvMessages");
    // Lets pending layout events run, since the row rectangles measured below are right only after
    // the list has been laid out.
    QCoreApplication::processEvents();
    QTreeWidgetItem* line = nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0).contains(QStringLiteral("FATAL the census")))
            line = list->topLevelItem(i);
    QVERIFY2(line, qPrintable(log->Messages().join('\n')));
    // What the service keeps of the server's words (its first 140 characters).
    const QString text = line->text(0);
    QCOMPARE(text, QStringLiteral(" - ") + refusal.left(140));
    // The line wraps within the list's room and its row is as tall as the
    // wrapped text.
    const QRect row = list->visualItemRect(line);
    QVERIFY2(row.right() <= list->viewport()->width(),
             qPrintable(QString("%1 > %2").arg(row.right()).arg(list->viewport()->width())));
    // The width left for the text: the column less the icon and a further 12 pixels. The height of
    // 10000 in the next call merely gives the wrapped text room to grow, so the result is the
    // height it needs.
    const int room = list->columnWidth(0) - list->iconSize().width() - 12;
    const QRect needed =
        list->fontMetrics().boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, text);
    QVERIFY2(row.height() >= needed.height(),
             qPrintable(QString("%1 < %2").arg(row.height()).arg(needed.height())));
    // The refusal is longer than one line of the list.
    QVERIFY(needed.height() > list->fontMetrics().height());
    upload::RegisterUploadService(0, nullptr);
}

// XML 1.0 takes no control character but TAB, LF and CR: the others go as
// "?", and each value where that happened is named.
void TestWebServiceUpload::controlCharactersWrittenAsQuestionMarks() {
    MemTable reviews;
    reviews.addField("REVKEY", ColumnType::Text, 13);
    reviews.addField("NAME_DBA", ColumnType::Text, 40);
    reviews.open();
    reviews.appendRecord({"K1", QString::fromUtf16(u"Soft\u000bbreak\ttab\u0001")});
    reviews.appendRecord({"K2", "Plain"});
    MemTable memo;
    memo.addField("REVKEY", ColumnType::Text, 13);
    memo.addField("MEMO", ColumnType::Memo);
    memo.open();
    memo.appendRecord({"K2", QString::fromUtf16(u"line\r\nend\u001f")});
    MemTable none;  // the groups before the memos
    none.addField("REVKEY", ColumnType::Text, 13);
    none.open();
    QStringList replaced;
    // The memos are recognised by standing fifth among the children, so four empty tables fill the
    // places before them.
    const QByteArray bytes =
        ReviewsXmlBytes(reviews, {&none, &none, &none, &none, &memo}, nullptr, &replaced);
    QVERIFY(bytes.contains("<name-dba>Soft?break\ttab?</name-dba>"));
    QVERIFY(bytes.contains("<memo>line\r\nend?</memo>"));
    // Searches for each forbidden control character from 1 to 31 in the whole document, not just
    // in the two fields above.
    for (char c = 1; c < 0x20; ++c)
        if (c != '\t' && c != '\n' && c != '\r')
            QVERIFY(!bytes.contains(c));
    // A value is named once however many characters were replaced in it: the name of K1 lost two.
    QCOMPARE(replaced,
             QStringList({"review K1, review field NAME_DBA", "review K2, memodata field MEMO"}));
}

// A fault's text from the peer is shown as it is, never as markup.
void TestWebServiceUpload::faultShownAsPlainText() {
    // ShowFault keeps its default here, which opens a modal message box and does not return until
    // that box is closed. A timer therefore has to read and close the box from within its event
    // loop.
    auto m = module();
    // Starts as a format other than the expected one, so the test fails if the timer never met a
    // box.
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    QTimer timer;
    timer.setInterval(10);
    connect(&timer, &QTimer::timeout, this, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                format = box->textFormat();
                shown = box->text();
                // Closing the box lets ShowFault return; without it the test would hang.
                box->done(QMessageBox::Ok);
            }
    });
    timer.start();
    m->ShowFault("<b>Access</b> violation<br><a href=\"x\">x</a>");
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shown, QString("<b>Access</b> violation<br><a href=\"x\">x</a>"));
}

// QTEST_MAIN creates the application object that the dialogs and message boxes need. The moc file
// is included below because the Q_OBJECT class stands in a .cpp file.
QTEST_MAIN(TestWebServiceUpload)
#include "tst_webserviceupload.moc"
