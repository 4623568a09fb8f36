/*
 * Sends real messages through the mail service and compares what arrived with what was sent. The
 * server process is started once and prints its port, and before each test the settings file is
 * written anew, so a test may spoil one setting for itself. Messages are numbered from 000, and
 * m_sent holds the number of the next one. Tests that deliver raise it, while tests that must be
 * refused check that no folder of that number appeared. Texts meant for the user are caught in
 * m_notices instead of being shown.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include "Gallery.h"

#include "TestDb.h"
#include "app/services/TEmailServices.h"
#include "app/shell/TdlgQuickEmail.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"

// Mail goes to a local SMTP server started by the test; what arrives is read
// back from the folder where it stores each message.
class TestEmail : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void twoAttachmentsArriveIntact();
    void missingAttachmentIsSkippedAndReported();
    void unreachableServerIsReported();
    void badAddressesAreRefused_data();
    void badAddressesAreRefused();
    void quickEmailAppendsDetails();
    void quickEmailMemoLetsTabGo();
    void missingSettingIsNamed_data();
    void missingSettingIsNamed();

private:
    QString messageFolder(int index);
    QByteArray readFile(const QString& path);
    void writeSettings(int port);

    // Holds the settings file, the outbox and the files to attach, and is removed with the test
    // object.
    QTemporaryDir m_dir;
    QString m_outbox;
    QProcess m_server;
    int m_port = 0;
    // Must go up by exactly one for each delivered message. Otherwise the tests that follow look
    // into the wrong folder.
    int m_sent = 0;
    QStringList m_notices;
};

void TestEmail::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_outbox = m_dir.filePath("outbox");
    QVERIFY(QDir().mkpath(m_outbox));
    // A system Python at the fixed path is preferred; otherwise the name is looked up through
    // PATH.
    const QString python =
        QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : "python3";
    m_server.start(python, {testDataPath("email/smtp_sink.py"), m_outbox});
    QVERIFY2(m_server.waitForStarted(5000), "the local SMTP server did not start");
    // The first output line is the port number, so waiting for output also waits until the server
    // has got that far. Text that is no number becomes 0 and is caught by the check on m_port.
    QVERIFY2(m_server.waitForReadyRead(10000), qPrintable(m_server.readAllStandardError()));
    m_port = m_server.readLine().trimmed().toInt();
    QVERIFY(m_port > 0);
    // Has to happen before the first init(), which writes the settings file through ProgramFolder.
    ProgramFolder::setPath(m_dir.path());
}

void TestEmail::cleanupTestCase() {
    // The server gets the end of its input first and five seconds to finish by itself; it is
    // killed only if it is still running then.
    m_server.closeWriteChannel();
    if (!m_server.waitForFinished(5000))
        m_server.kill();
}

// Qt Test calls this before each test function and before each data row. The mail service is one
// shared object, so its notice handler and the collected notices are set afresh here.
void TestEmail::init() {
    writeSettings(m_port);
    m_notices.clear();
    EmailServices().Notify = [this](const QString&, const QString& text) { m_notices << text; };
}

void TestEmail::writeSettings(int port) {
    // Removing the old file drops whatever an earlier test wrote, such as an empty sender.
    QFile::remove(m_dir.filePath("Ravlo.ini"));
    IniFile ini(ProgramFolder::file("Ravlo.ini"));
    ini.writeString("Email", "SmtpHost", "127.0.0.1");
    ini.writeInteger("Email", "SmtpPort", port);
    ini.writeString("Email", "SmtpSecurity", "None");
    ini.writeString("Email", "Sender", "ravlo@example.org");
    ini.writeString("Email", "SupportAddress", "support@example.org");
    ini.writeInteger("Email", "SmtpTimeout", 10);
}

QString TestEmail::messageFolder(int index) {
    // The number is padded to three digits: message 0 is in "000" and message 12 would be in
    // "012".
    const QString folder = QDir(m_outbox).filePath(QString::asprintf("%03d", index));
    // A message that never arrives shows as "<missing>" files in the checks.
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(folder + "/done") && !deadline.hasExpired()) QTest::qWait(20);
    return folder;
}

// An unreadable file gives a marker text rather than nothing, so it cannot pass for an empty file
// in a comparison.
QByteArray TestEmail::readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void TestEmail::twoAttachmentsArriveIntact() {
    // A text file whose lines look like SMTP's own end marks, and a binary file
    // with every byte value.
    const QByteArray text = "first line\r\n.\r\n..dots\r\nlast line without end";
    QByteArray binary;
    // Since 31 is odd, i * 31 runs through all 256 byte values within each block of 256. The term
    // i / 256 shifts the next block by one: byte 0 is 0 and byte 256 is 1, so the blocks differ
    // and a lost or swapped one would show.
    for (int i = 0; i < 70000; ++i) binary.append(char((i * 31 + i / 256) & 0xff));
    const QString textPath = m_dir.filePath("Notes ä.txt");
    const QString binPath = m_dir.filePath("Review.pdf");
    for (const auto& [path, data] : {std::pair{textPath, text}, std::pair{binPath, binary}}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    TEmailServices& mail = EmailServices();
    mail.SetRecipient("reviewer@example.org");
    mail.SetSubject("Data Transfer – Müller");
    // In SMTP a line with a single dot ends the message. The body therefore arrives whole only if
    // such a line is escaped on sending and restored on receipt.
    mail.MailBody = QStringList{"Hello,", ".", "Straße 5"};
    mail.MailAttachments = QStringList{textPath, binPath};
    QVERIFY(mail.Send());
    // Sending empties the attachment list, so the files do not go out again with the next message.
    QVERIFY(mail.MailAttachments.isEmpty());
    QCOMPARE(mail.MailBody.size(), 3);  // left to the caller
    QVERIFY2(m_notices.isEmpty(), qPrintable(m_notices.join('\n')));

    // The folder of the current number is read, and the counter then stands at the next message.
    const QString folder = messageFolder(m_sent++);
    QCOMPARE(readFile(folder + "/envelope.txt"),
             QByteArray("ravlo@example.org\nreviewer@example.org"));
    QCOMPARE(QString::fromUtf8(readFile(folder + "/subject.txt")),
             QString("Data Transfer – Müller"));
    QCOMPARE(QString::fromUtf8(readFile(folder + "/body.txt")).trimmed(),
             QString("Hello,\r\n.\r\nStraße 5"));
    QCOMPARE(readFile(folder + "/attachments/Notes ä.txt"), text);
    QCOMPARE(readFile(folder + "/attachments/Review.pdf"), binary);
}

void TestEmail::missingAttachmentIsSkippedAndReported() {
    const QString present = m_dir.filePath("present.txt");
    {
        QFile f(present);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("here");
    }
    const QString missing = m_dir.filePath("missing.zip");
    TEmailServices& mail = EmailServices();
    mail.SetRecipient("reviewer@example.org");
    mail.SetSubject("Data Transfer");
    mail.MailBody = QStringList{"see attached"};
    // The missing file comes first, so the test also shows that sending goes on to the attachments
    // after it. The message still goes out, with one notice that names the missing path.
    mail.MailAttachments = QStringList{missing, present};
    QVERIFY(mail.Send());
    QVERIFY(mail.MailAttachments.isEmpty());
    QCOMPARE(m_notices.size(), 1);
    QVERIFY(m_notices.first().contains(missing));

    const QString folder = messageFolder(m_sent++);
    QCOMPARE(QDir(folder + "/attachments").entryList(QDir::Files), QStringList{"present.txt"});
    QCOMPARE(readFile(folder + "/attachments/present.txt"), QByteArray("here"));
}

void TestEmail::unreachableServerIsReported() {
    // A loopback port that nobody listens on.
    QTcpServer probe;
    // Port 0 lets the system choose a free port. Once the probe is closed nobody listens there,
    // and a connection is refused.
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const int closedPort = probe.serverPort();
    probe.close();
    writeSettings(closedPort);

    TEmailServices& mail = EmailServices();
    mail.SetRecipient("reviewer@example.org");
    mail.MailAttachments = QStringList{m_dir.filePath("present.txt")};
    QVERIFY(!mail.Send());
    // The attachments are dropped after a failure too, not only after a successful send.
    QVERIFY(mail.MailAttachments.isEmpty());
    QCOMPARE(m_notices.size(), 1);
    QVERIFY2(m_notices.first().startsWith("Unable to connect to the mail server: \r"),
             qPrintable(m_notices.first()));
}

void TestEmail::badAddressesAreRefused_data() {
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QString>("sender");
    // The line break in the recipient would start a header line of its own and add a hidden
    // recipient.
    QTest::newRow("header injected") << "a@example.org\r\nBcc: x@example.org"
                                     << "ravlo@example.org";
    QTest::newRow("two recipients") << "a@example.org, b@example.org"
                                    << "ravlo@example.org";
    QTest::newRow("no domain") << "reviewer"
                               << "ravlo@example.org";
    QTest::newRow("empty") << ""
                           << "ravlo@example.org";
    QTest::newRow("sender missing") << "a@example.org"
                                    << "";
}

void TestEmail::badAddressesAreRefused() {
    QFETCH(QString, recipient);
    QFETCH(QString, sender);
    // Overrides the sender that init() wrote; init() puts the good one back before the next row.
    IniFile(ProgramFolder::file("Ravlo.ini")).writeString("Email", "Sender", sender);
    TEmailServices& mail = EmailServices();
    mail.SetRecipient(recipient);
    mail.SetSubject("x");
    bool refused = false;
    // A refusal may come in two ways, as a MailError or as false from Send(). Both count here, and
    // another type of exception would still fail the test.
    try {
        refused = !mail.Send();  // a bad sender is a setup fault: told, not thrown
    } catch (const MailError&) {
        refused = true;
    }
    QVERIFY(refused);
    QVERIFY(!QFile::exists(QDir(m_outbox).filePath(QString::asprintf("%03d", m_sent))));
}

void TestEmail::quickEmailAppendsDetails() {
    // The dialog deletes itself, so it is made on the heap and the QPointer shows when it is gone.
    auto* dlg = new TdlgQuickEmail;
    QPointer<TdlgQuickEmail> guard(dlg);
    // Execute() blocks until the dialog closes. The timer's function runs inside that wait, fills
    // in the message and triggers the send command.
    QTimer::singleShot(0, dlg, [dlg] {
        dlg->Memo()->setPlainText("Please add a field.");
        Gallery::check(dlg, "TdlgQuickEmail", QString());
        Gallery::checkChoices(dlg, "TdlgQuickEmail");
        dlg->acSend()->trigger();
    });
    QCOMPARE(
        dlg->Execute("Send Comments/Requests", "RAVLO: Comment/Request", "support@example.org"),
        int(QDialog::Accepted));
    QTRY_VERIFY(guard.isNull());  // frees itself
    const QString folder = messageFolder(m_sent++);
    QCOMPARE(readFile(folder + "/envelope.txt"),
             QByteArray("ravlo@example.org\nsupport@example.org"));
    QCOMPARE(readFile(folder + "/subject.txt"), QByteArray("RAVLO: Comment/Request"));
    const QStringList body = QString::fromUtf8(readFile(folder + "/body.txt")).split("\r\n");
    // The positions count from a typed message of one line: the stars stand at index 3, the
    // heading at 4 and the application name at 7. A message of more lines would shift them.
    // value() gives an empty string when the body is too short, so the comparison fails instead of
    // crashing.
    QCOMPARE(body.value(0), QString("Please add a field."));
    QCOMPARE(body.value(3), QString(49, '*'));
    QCOMPARE(body.value(4), QString("Application Info"));
    QVERIFY(body.value(7).startsWith("Application Name   : "));
    QVERIFY(body.contains("OS Info"));
    QVERIFY(body.filter(QRegularExpression("^CPU          : ")).size() == 1);
}

// Tab leaves the message's memo for the next control; it types no tab.
void TestEmail::quickEmailMemoLetsTabGo() {
    TdlgQuickEmail dlg;
    // This dialog stands on the stack, so it must not delete itself on closing.
    dlg.setAttribute(Qt::WA_DeleteOnClose, false);
    dlg.show();
    // A widget gets keyboard focus only in the active window, so activation is awaited before the
    // focus is set.
    QApplication::setActiveWindow(&dlg);
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    dlg.Memo()->setFocus();
    QTRY_VERIFY(dlg.Memo()->hasFocus());
    QTest::keyClicks(dlg.Memo(), "Please add a field.");
    QTest::keyClick(dlg.Memo(), Qt::Key_Tab);
    QVERIFY(!dlg.Memo()->hasFocus());
    QCOMPARE(dlg.Memo()->toPlainText(), QString("Please add a field."));
}

// A mail setting that is missing or wrong is told with the key to set and
// where; nothing is sent.
void TestEmail::missingSettingIsNamed_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("first");  // the message's first line
    QTest::newRow("no mail server") << "SmtpHost"
                                    << ""
                                    << "No mail server is set.";
    // A host name of blanks alone is treated like an empty one.
    QTest::newRow("blank mail server") << "SmtpHost"
                                       << "  "
                                       << "No mail server is set.";
    QTest::newRow("no sender") << "Sender"
                               << ""
                               << "The sender address \"\" is not valid.";
    QTest::newRow("sender without domain") << "Sender"
                                           << "ravlo"
                                           << "The sender address \"ravlo\" is not valid.";
}

void TestEmail::missingSettingIsNamed() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, first);
    // Replaces one key of the valid settings from init(), so the notice can only be about that
    // key.
    IniFile(ProgramFolder::file("Ravlo.ini")).writeString("Email", key, value);
    TEmailServices& mail = EmailServices();
    mail.SetRecipient("reviewer@example.org");
    mail.SetSubject("x");
    QVERIFY(!mail.Send());
    QCOMPARE(m_notices.size(), 1);
    // The lines of a notice are separated by carriage returns. The first names the fault, the
    // second the key to set and the full path of the settings file.
    const QStringList lines = m_notices.first().split('\r');
    QCOMPARE(lines.value(0), first);
    QVERIFY2(
        lines.value(1).startsWith("Set " + key + " in the [Email] section of \"Ravlo.ini\" (") &&
            lines.value(1).contains(QDir::toNativeSeparators(ProgramFolder::file("Ravlo.ini"))),
        qPrintable(m_notices.first()));
    QVERIFY(!QFile::exists(QDir(m_outbox).filePath(QString::asprintf("%03d", m_sent))));
}

QTEST_MAIN(TestEmail)
#include "tst_email.moc"
