// The files the program appends to (its logs, the user's dictionary) take an
// entry whole or not at all: a disk that takes only part of one leaves the
// file as it was, so the next entry starts on a line of its own and is not
// lost in a cut one. A log entry the disk refuses goes to the process's log.
#include <QTest>

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <memory>

#include "WarningLog.h"
#include "app/shell/RavloStartup.h"
#include "platform/io/ProgramClosing.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/SafeFile.h"
#include "platform/services/Hunspeller.h"

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestLogAppends : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void entryWholeOrNotAtAll_data();
    void entryWholeOrNotAtAll();
    void appendWholeEntry_data();
    void appendWholeEntry();

private:
    std::unique_ptr<WarningLog> m_warnings;
    QTemporaryDir m_dir;
};

void TestLogAppends::initTestCase() {
    QVERIFY(m_dir.isValid());
    ProgramFolder::setPath(m_dir.path());
    m_warnings = std::make_unique<WarningLog>();
}

void TestLogAppends::cleanupTestCase() {
    m_warnings.reset();
}

// Each place that appends, its file, and an append of text that reports a
// failure (a warning, or an exception) the way that place does.
void TestLogAppends::entryWholeOrNotAtAll_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<std::function<void(const QString&)>>("append");
    QTest::addColumn<bool>("warns");  // the failure goes to the process's log

    QTest::newRow("error log") << "ErrorLog.txt"
                               << std::function<void(const QString&)>([](const QString& text) {
                                      AppendToErrorLog("Logged by the test.", text);
                                  })
                               << true;
    QTest::newRow("start-up log") << "RavloStartup.log"
                                  << std::function<void(const QString&)>(
                                         [](const QString& text) { WriteStartupLog(text); })
                                  << true;
    QTest::newRow("user dictionary")
        << "UserWords.dic" << std::function<void(const QString&)>([this](const QString& text) {
               Hunspeller sp;
               sp.setPersonalFile(m_dir.filePath("UserWords.dic"));
               // A word of the text: the whole text is one entry of the file.
               sp.addWord(QString(text).remove(' '));
           })
        << false;
}

void TestLogAppends::entryWholeOrNotAtAll() {
    QFETCH(QString, file);
    QFETCH(std::function<void(const QString&)>, append);
    QFETCH(bool, warns);
    const QString path = m_dir.filePath(file);
    QFile::remove(path);
    append("first entry");
    const QByteArray before = bytesOf(path);
    QVERIFY(before.contains("firstentry") || before.contains("first entry"));
    QVERIFY(before.endsWith('\n'));

    WarningLog::clear();
    QString thrown;
    {
        // Room for a few bytes more than the file holds: the entry is cut.
        const SafeFileFault fault(file, before.size() + 5);
        try {
            append("second entry that does not fit");
        } catch (const std::exception& e) {
            thrown = QString::fromUtf8(e.what());
        }
    }
    QCOMPARE(bytesOf(path), before);
    const QString reason = qt_error_string(ENOSPC);
    if (warns) {
        QVERIFY2(thrown.isEmpty(), qPrintable(thrown));
        const QString said = WarningLog::text();
        QVERIFY2(said.contains(reason) && said.contains("second entry"), qPrintable(said));
    } else {
        QVERIFY2(thrown.contains(reason), qPrintable(thrown));
    }

    append("third entry");
    const QByteArray after = bytesOf(path);
    QVERIFY(after.startsWith(before));
    QVERIFY(after.contains("thirdentry") || after.contains("third entry"));
    QVERIFY(!after.contains("second"));
    QVERIFY(after.endsWith('\n'));
}

void TestLogAppends::appendWholeEntry_data() {
    QTest::addColumn<qint64>("room");  // -1: no fault
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("fits") << qint64(-1) << QByteArray("old\nnew entry\n");
    QTest::newRow("cut in the middle") << qint64(7) << QByteArray("old\n");
    QTest::newRow("no room at all") << qint64(0) << QByteArray("old\n");
}

void TestLogAppends::appendWholeEntry() {
    QFETCH(qint64, room);
    QFETCH(QByteArray, expected);
    const QString path = m_dir.filePath("append.txt");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("old\n");
    }
    QString failure;
    {
        std::unique_ptr<SafeFileFault> fault;
        if (room >= 0)
            fault = std::make_unique<SafeFileFault>("append.txt", room);
        failure = AppendWholeEntry(path, "new entry\n");
    }
    QCOMPARE(bytesOf(path), expected);
    QCOMPARE(failure.isEmpty(), room < 0);
    if (room >= 0)
        QCOMPARE(failure, SafeFile::failureText(path, qt_error_string(ENOSPC)));
}

QTEST_MAIN(TestLogAppends)
#include "tst_logappends.moc"
