/*
 * Runs a private CUPS server for a test and turns print jobs into files the test can read. start()
 * checks the tools, writes two configuration files, launches cupsd as a child process and polls
 * until the port accepts a connection. After that addQueue() registers a queue through lpadmin,
 * and finishedOutput() polls lpstat until the queue is empty and its file has content. The command
 * line tools find this server through CUPS_SERVER, which start() sets last, so queues can be added
 * only after start() has returned an empty string.
 */
#pragma once

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QMarginsF>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

// A print server of the test's own: cupsd on 127.0.0.1 at a free port, with
// its configuration, spool and logs in a folder of its own, and queues whose
// jobs land unchanged as files in that folder. CUPS_SERVER points at it from
// start() on (set it before the program first asks for printers); the server
// stops with the object.
class CupsPeer {
public:
    // Empty when the server runs; otherwise why it could not be started (the
    // test skips with it).
    QString start() {
        // Tools used only after the server is up are checked here too, so a missing lpadmin gives
        // the test a reason to skip instead of a failed addQueue() later.
        for (const char* tool : {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", "/usr/sbin/cupsreject"})
            if (!QFileInfo::exists(QString::fromLatin1(tool)))
                return QStringLiteral("%1 is not installed (scripts/install-deps installs it)")
                    .arg(QLatin1String(tool));
        // gziptoany is the one filter that the PPD written by addQueue() names.
        if (!QFileInfo::exists(QStringLiteral("/usr/lib/cups/filter/gziptoany")))
            return QStringLiteral(
                "the print system's filters are not installed (package \"cups\")");
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        // The temporary folder is created for its owner only, so it is opened for reading and
        // entering before anything below it is used by another account.
        const QString root = m_dir.path();
        // Run as root, cupsd does its work as "lp", which must reach the
        // folder; the jobs' files are written there as well.
        QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                        QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                        QFileDevice::ExeOther);
        for (const char* sub : {"spool", "cache", "state", "log", "out"})
            QDir(root).mkpath(QString::fromLatin1(sub));
        // Each hex digit holds the read, write and execute bits of one class (owner, user, group,
        // other), so 0x7777 lets every account write here, including the one cupsd uses for the
        // jobs' files.
        QFile::setPermissions(root + QStringLiteral("/out"), QFileDevice::Permissions(0x7777));
        QString runUser, runGroup;
        if (getuid() == 0) {
            runUser = runGroup = QStringLiteral("lp");
        } else {
            // Without root, cupsd cannot change to another account, so the configuration names the
            // one it already runs under. Either lookup gives null when the id has no entry, as can
            // happen in a container run under an arbitrary number.
            const passwd* pw = getpwuid(getuid());
            const group* gr = getgrgid(getgid());
            if (!pw || !gr)
                return QStringLiteral("the user running the test has no name");
            runUser = QString::fromLocal8Bit(pw->pw_name);
            runGroup = QString::fromLocal8Bit(gr->gr_name);
        }
        // Chosen before the files are written, because cupsd.conf must name the port. It stays the
        // same for the life of the server.
        port = freePort();
        if (port <= 0)
            return QStringLiteral("no free port on 127.0.0.1");
        // Only the loopback address may connect, and no operation asks for a login, so lpadmin can
        // run unattended.
        write(QStringLiteral("cupsd.conf"),
              QStringLiteral("Listen 127.0.0.1:%1\nBrowsing No\nLogLevel info\n"
                             "DefaultAuthType None\nWebInterface No\n"
                             "<Location />\nOrder Allow,Deny\nAllow 127.0.0.1\n</Location>\n"
                             "<Location /admin>\nOrder Allow,Deny\nAllow 127.0.0.1\n</Location>\n"
                             "<Policy default>\n<Limit All>\nOrder Deny,Allow\n</Limit>\n"
                             "</Policy>\n")
                  .arg(port));
        write(QStringLiteral("cups-files.conf"),
              QStringLiteral("FileDevice Yes\nServerRoot %1\nRequestRoot %1/spool\n"
                             "CacheDir %1/cache\nStateDir %1/state\nTempDir %1/spool\n"
                             "AccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                             "PageLog %1/log/page_log\nServerBin /usr/lib/cups\n"
                             "DataDir /usr/share/cups\nUser %2\nGroup %3\n")
                  .arg(root, runUser, runGroup));
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // -f keeps cupsd in the foreground. If it went to the background, m_process would see its
        // child end at once, and neither the state check below nor the destructor could reach the
        // server.
        m_process.start(QStringLiteral("/usr/sbin/cupsd"),
                        {QStringLiteral("-f"), QStringLiteral("-c"), root + "/cupsd.conf",
                         QStringLiteral("-s"), root + "/cups-files.conf"});
        if (!m_process.waitForStarted(5000))
            return QStringLiteral("cupsd did not start: ") + m_process.errorString();
        // waitForStarted() only says that the program was launched. The loop waits for the port to
        // open and stops early when cupsd exits, for instance over a configuration it rejects.
        const QDeadlineTimer deadline(15000);
        while (!answers()) {
            if (m_process.state() != QProcess::Running || deadline.hasExpired())
                return QStringLiteral("cupsd did not come up: %1 %2")
                    .arg(QString::fromLocal8Bit(m_process.readAll()), log());
            // Waits with the event loop running, so that m_process can notice an exit before the
            // next state check.
            QTest::qWait(50);
        }
        server = QStringLiteral("127.0.0.1:%1").arg(port);
        // Changes the environment of the test program itself. The processes admin() starts inherit
        // it, which is how they reach this server without being given an address.
        qputenv("CUPS_SERVER", server.toLatin1());
        return {};
    }

    // Asks cupsd to stop and kills it only after five seconds without an exit. This body runs
    // before the members are destroyed, so the server is given its chance to end while its folder
    // still exists.
    ~CupsPeer() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

    // A queue that takes PDF and writes each job's file unchanged to
    // output(name). printable: the paper's printable area as PostScript
    // points from its edges (left, top, right, bottom); none by default.
    bool addQueue(const QString& name, const QMarginsF& printable = {}) {
        const QString ppd = m_dir.filePath(name + QStringLiteral(".ppd"));
        // A PPD gives the printable area as two corners measured from the lower left of the page,
        // so the right and top margins are subtracted from the paper size. Margins of left 10, top
        // 20, right 30 and bottom 40 on A4 (595 by 842) give "10 40 565 822"; without margins it
        // is the whole page, "0 0 595 842".
        const auto area = [&](double w, double h) {
            return QStringLiteral("%1 %2 %3 %4")
                .arg(printable.left())
                .arg(printable.bottom())
                .arg(w - printable.right())
                .arg(h - printable.top());
        };
        write(name + QStringLiteral(".ppd"),
              QStringLiteral(
                  "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                  "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n"
                  "*PCFileName: \"TESTPRN.PPD\"\n*Manufacturer: \"Test\"\n"
                  "*Product: \"(Test Printer)\"\n*ModelName: \"Test Printer\"\n"
                  "*ShortNickName: \"Test Printer\"\n*NickName: \"Test Printer\"\n"
                  "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n"
                  "*ColorDevice: False\n*DefaultColorSpace: Gray\n*FileSystem: False\n"
                  "*Throughput: \"1\"\n*LandscapeOrientation: Plus90\n"
                  "*TTRasterizer: Type42\n"
                  "*cupsFilter2: \"application/pdf application/vnd.cups-raw 0 gziptoany\"\n"
                  "*OpenUI *PageSize/Media Size: PickOne\n"
                  "*OrderDependency: 10 AnySetup *PageSize\n*DefaultPageSize: A4\n"
                  "*PageSize Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
                  "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
                  "*CloseUI: *PageSize\n*OpenUI *PageRegion: PickOne\n"
                  "*OrderDependency: 10 AnySetup *PageRegion\n*DefaultPageRegion: A4\n"
                  "*PageRegion Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
                  "*PageRegion A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
                  "*CloseUI: *PageRegion\n*DefaultImageableArea: A4\n"
                  "*ImageableArea Letter/US Letter: \"%1\"\n*ImageableArea A4/A4: \"%2\"\n"
                  "*DefaultPaperDimension: A4\n*PaperDimension Letter/US Letter: \"612 792\"\n"
                  "*PaperDimension A4/A4: \"595 842\"\n")
                  .arg(area(612, 792), area(595, 842)));
        // The position of -E matters: after -p it enables the queue and makes it accept jobs,
        // while in front it would ask for an encrypted connection.
        return admin(QStringLiteral("/usr/sbin/lpadmin"),
                     {QStringLiteral("-p"), name, QStringLiteral("-v"),
                      QStringLiteral("file://") + output(name), QStringLiteral("-P"), ppd,
                      QStringLiteral("-E")});
    }

    // Runs an administration tool (lpadmin, cupsreject, lpstat) against this
    // server; true when it succeeded. out: what it printed.
    bool admin(const QString& tool, const QStringList& args, QString* out = nullptr) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(tool, args);
        // False covers both a tool that could not be launched and one still running after 30
        // seconds; out is then left as the caller passed it.
        if (!p.waitForFinished(30000))
            return false;
        const QString text = QString::fromLocal8Bit(p.readAll());
        // Filled in before the exit code is judged, so a caller also gets the error text of a tool
        // that failed.
        if (out)
            *out = text;
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // There is one fixed path per queue. addQueue() gives it to the server as the printer's
    // address, and finishedOutput() looks for the result there, so both must build it here.
    QString output(const QString& queue) const {
        return m_dir.filePath(QStringLiteral("out/") + queue + QStringLiteral(".pdf"));
    }

    // The file of the queue's last job once the server has finished it;
    // empty when nothing came within ten seconds.
    QString finishedOutput(const QString& queue) {
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            QString pending;
            admin(QStringLiteral("/usr/bin/lpstat"), {QStringLiteral("-o"), queue}, &pending);
            // Both conditions are needed: a file may already have content while its job is still
            // being written, and an empty job list alone does not show that anything was printed.
            // A missing file has size 0 and so counts as not yet there.
            if (pending.trimmed().isEmpty() && QFileInfo(output(queue)).size() > 0)
                return output(queue);
            QTest::qWait(50);
        }
        return {};
    }

    // The server's log, for a failure's message.
    QString log() const {
        // Only the last 2000 bytes are given, which keeps a failure's message readable; the text
        // is empty when the log cannot be opened.
        QFile f(m_dir.filePath(QStringLiteral("log/error_log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll().right(2000))
                                           : QString();
    }

    // Zero until start() has picked a port; it may be set even though the server then failed to
    // come up.
    int port = 0;
    // Host and port in the form CUPS_SERVER takes; empty until the server has answered.
    QString server;

private:
    // Listening on port 0 lets the system pick an unused port. The probe closes on return, which
    // frees the number for cupsd to bind; 0 means none was found.
    static int freePort() {
        QTcpServer probe;
        return probe.listen(QHostAddress::LocalHost, 0) ? int(probe.serverPort()) : 0;
    }
    // Tests only that something accepts a connection on the port; no request is sent. The wait is
    // at most 200 ms, so the caller's loop keeps checking its deadline.
    bool answers() const {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        return socket.waitForConnected(200);
    }
    // The name is relative to the server's folder. Truncating means that adding a queue again
    // under the same name replaces its PPD.
    void write(const QString& name, const QString& text) {
        QFile f(m_dir.filePath(name));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(text.toUtf8());
    }

    // Declared before m_process and therefore destroyed after it, so the folder is removed last.
    QTemporaryDir m_dir;
    QProcess m_process;
};
