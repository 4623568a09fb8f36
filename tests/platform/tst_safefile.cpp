#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstdio>

#include "platform/io/RavloError.h"
#include "platform/io/SafeFile.h"

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writePlain(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

int modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Files the write path left behind in folder.
QStringList leftovers(const QString& folder) {
    return QDir(folder).entryList({"*.part"}, QDir::Files | QDir::Hidden);
}

// The child: writes target in the given pieces under a file-size limit, the
// way a full disk refuses bytes (SIGXFSZ ignored, so writes fail with
// EFBIG). Prints the error it got; exit code 0 when the file was committed.
int writeUnderLimit(char** argv) {
    const QString target = QString::fromLocal8Bit(argv[2]);
    const rlim_t limit = rlim_t(QByteArray(argv[3]).toLongLong());
    const QList<QByteArray> pieces = QByteArray(argv[4]).split(',');
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit r{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &r) != 0)
        return 2;
    try {
        SafeFile file(target);
        char fill = 'a';
        for (const QByteArray& p : pieces) file.write(QByteArray(p.toInt(), fill++));
        file.commit();
    } catch (const RavloError& e) {
        std::fputs(e.message().toUtf8().constData(), stdout);
        return 3;
    }
    return 0;
}

}  // namespace

class TestSafeFile : public QObject {
    Q_OBJECT
private slots:
    void wholeFileReplacesTarget();
    void streamedFileWithSeeks_data();
    void streamedFileWithSeeks();
    void failureUnderFileSizeLimit_data();
    void failureUnderFileSizeLimit();
    void faultStandsInForAFullDisk();
    void unwritableFolderIsNamed();
};

void TestSafeFile::wholeFileReplacesTarget() {
    QTemporaryDir dir;
    const QString target = dir.filePath("notes.rtf");
    writePlain(target, "old text");
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    WriteWholeFile(target, "new text");
    QCOMPARE(readAll(target), QByteArray("new text"));
    // The old file's mode stays with the name.
    QCOMPARE(modeOf(target), 0640);
    // A new file with a mode of its own; nothing else in the folder.
    WriteWholeFile(dir.filePath("secret.ini"), "x", SafeFile::Sync::Scratch,
                   QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(modeOf(dir.filePath("secret.ini")), 0600);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"notes.rtf", "secret.ini"}));
    CopyWholeFile(target, dir.filePath("copy.rtf"));
    QCOMPARE(readAll(dir.filePath("copy.rtf")), QByteArray("new text"));
}

void TestSafeFile::streamedFileWithSeeks_data() {
    QTest::addColumn<qint64>("buffer");
    QTest::newRow("unbuffered") << qint64(0);
    QTest::newRow("pieces larger than the buffer go at once") << qint64(4);
    QTest::newRow("every piece gathered") << qint64(64 * 1024);
}

void TestSafeFile::streamedFileWithSeeks() {
    QFETCH(qint64, buffer);
    QTemporaryDir dir;
    const QString target = dir.filePath("a.zip");
    {
        SafeFile f(target);
        f.setWriteBuffer(buffer);
        QCOMPARE(f.write("HEADER--body"), 12);
        QVERIFY(f.seek(6));
        QCOMPARE(f.write("ok"), 2);
        QVERIFY(f.seek(f.size()));
        QCOMPARE(f.write("!"), 1);
        // Nothing under the name until the commit.
        QVERIFY(!QFile::exists(target));
        QCOMPARE(leftovers(dir.path()).size(), 1);
        f.commit();
    }
    QCOMPARE(readAll(target), QByteArray("HEADERokbody!"));
    QVERIFY(leftovers(dir.path()).isEmpty());
    // Given up: the old file stays, the temporary one goes.
    {
        SafeFile f(target);
        f.write("half");
    }
    QCOMPARE(readAll(target), QByteArray("HEADERokbody!"));
    QVERIFY(leftovers(dir.path()).isEmpty());
}

// A real refusal of the system, in a child process under a file-size limit:
// the last pieces are small, as those a buffered writer would keep until it
// closes the file.
void TestSafeFile::failureUnderFileSizeLimit_data() {
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("pieces");
    QTest::addColumn<bool>("fits");
    QTest::newRow("one large write") << 40960 << "100000" << false;
    QTest::newRow("small pieces past the limit") << 4096 << "3000,3000,3000" << false;
    QTest::newRow("last small piece past the limit") << 16384 << "16000,500" << false;
    QTest::newRow("exactly the limit") << 8192 << "4096,4096" << true;
}

void TestSafeFile::failureUnderFileSizeLimit() {
    QFETCH(int, limit);
    QFETCH(QString, pieces);
    QFETCH(bool, fits);
    QTemporaryDir dir;
    const QString target = dir.filePath("R1_combo_001.pdf");
    writePlain(target, "previous file");
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {"--write-under-limit", target, QString::number(limit), pieces});
    QVERIFY(child.waitForFinished(30000));
    const QString said = QString::fromUtf8(child.readAllStandardOutput());
    QVERIFY(leftovers(dir.path()).isEmpty());
    if (fits) {
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(readAll(target).size(), limit);
        return;
    }
    QCOMPARE(child.exitCode(), 3);
    QCOMPARE(said, SafeFile::failureText(target, qt_error_string(EFBIG)));
    QCOMPARE(readAll(target), QByteArray("previous file"));
}

void TestSafeFile::faultStandsInForAFullDisk() {
    QTemporaryDir dir;
    {
        const SafeFileFault fault("*.PDF", 100);
        // Another name is not touched by the fault.
        WriteWholeFile(dir.filePath("Manifest.xml"), QByteArray(1000, 'm'));
        SafeFile f(dir.filePath("r.pdf"));
        QCOMPARE(f.write(QByteArray(60, 'x')), 60);
        QCOMPARE(f.write(QByteArray(60, 'y')), -1);
        QVERIFY(f.failed());
        QVERIFY_THROWS_EXCEPTION(RavloError, f.commit());
        try {
            WriteWholeFile(dir.filePath("s.pdf"), QByteArray(500, 'z'));
            QFAIL("a full disk took the file");
        } catch (const RavloError& e) {
            QCOMPARE(e.message(),
                     SafeFile::failureText(dir.filePath("s.pdf"), qt_error_string(ENOSPC)));
        }
    }
    {
        // Gathered writes fail when they are sent: at the latest, on commit.
        const SafeFileFault fault("*.PDF", 100);
        SafeFile f(dir.filePath("r.pdf"));
        f.setWriteBuffer(4096);
        QCOMPARE(f.write(QByteArray(60, 'x')), 60);
        QCOMPARE(f.write(QByteArray(60, 'y')), 60);
        try {
            f.commit();
            QFAIL("a full disk took the gathered writes");
        } catch (const RavloError& e) {
            QCOMPARE(e.message(),
                     SafeFile::failureText(dir.filePath("r.pdf"), qt_error_string(ENOSPC)));
        }
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Manifest.xml"});
    // Gone with its scope.
    WriteWholeFile(dir.filePath("r.pdf"), QByteArray(500, 'x'));
    QCOMPARE(readAll(dir.filePath("r.pdf")).size(), 500);
}

void TestSafeFile::unwritableFolderIsNamed() {
    QTemporaryDir dir;
    const QString target = dir.filePath("missing/out.pdf");
    try {
        WriteWholeFile(target, "x");
        QFAIL("written into a folder that does not exist");
    } catch (const RavloError& e) {
        QCOMPARE(e.message(), SafeFile::failureText(target, qt_error_string(ENOENT)));
    }
    // A folder where the file belongs: the rename is refused and said.
    QVERIFY(QDir(dir.path()).mkdir("taken.pdf"));
    QVERIFY_THROWS_EXCEPTION(RavloError, WriteWholeFile(dir.filePath("taken.pdf"), "x"));
    QVERIFY(leftovers(dir.path()).isEmpty());
}

int main(int argc, char** argv) {
    if (argc == 5 && qstrcmp(argv[1], "--write-under-limit") == 0)
        return writeUnderLimit(argv);
    QCoreApplication app(argc, argv);
    TestSafeFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_safefile.moc"
