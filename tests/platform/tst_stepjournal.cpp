// A step that changes several files keeps a journal: stopped at any of its
// points (in a child process, as a kill stops it), the next start settles it
// all forward or all back by its decision, and leaves nothing behind; a
// running step's files are never taken. The room a step asks for is summed
// by disk.
#include <QTest>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

#include "StoppedSteps.h"
#include "platform/io/DiskRoom.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/SafeFile.h"
#include "platform/io/StepJournal.h"

namespace {

using stoppedsteps::Put;
QByteArray contentOf(const QString& path) {
    return stoppedsteps::BytesOf(path);
}

// A new file whole beside its target, as a step stages it.
QString staged(const QString& target, const QByteArray& bytes) {
    SafeFile f(target);
    f.write(bytes);
    return f.takeFinished();
}

// The step of the child: in folder (the program folder), a file A that
// stands there and a file B that does not get new contents; D, the file
// that decides, is replaced last; E is a file the step makes that goes at
// its end. Decided by the file D, or by rows (with "rows").
void runStep(const QString& folder, bool byRows) {
    ProgramFolder::setPath(folder);
    const QDir dir(folder + QStringLiteral("/PDF"));
    StepJournal journal(QStringLiteral("unit"));
    journal.setDatabase(folder + QStringLiteral("/db"));
    journal.stage(staged(dir.filePath("A.pdf"), "new A"), dir.filePath("A.pdf"));
    journal.stage(staged(dir.filePath("B.pdf"), "new B"), dir.filePath("B.pdf"));
    journal.removeAtEnd(dir.filePath("E.tmp"));
    journal.storeSettingAtEnd(folder + QStringLiteral("/Ravlo.ini"), "General", "Number", "2");
    journal.write();
    Put(dir.filePath("E.tmp"), "work");
    const QString fresh = byRows ? QString() : staged(dir.filePath("D.gdb"), "new D");
    if (byRows)
        journal.decideByRows("REVIEW", 42);
    else
        journal.decideByFile(dir.filePath("D.gdb"), fresh);
    journal.write();
    journal.place();
    if (!byRows) {
        RenameDurably(fresh, dir.filePath("D.gdb"));
        CrashPoint(QStringLiteral("unit.renamed"));
    } else {
        CrashPoint(QStringLiteral("unit.committed"));
        journal.decideNow();
    }
    journal.rollForward();
}

// The program folder before the step.
void prepare(const QString& folder) {
    Put(folder + QStringLiteral("/PDF/A.pdf"), "old A");
    Put(folder + QStringLiteral("/PDF/D.gdb"), "old D");
    Put(folder + QStringLiteral("/Ravlo.ini"), "[General]\nNumber=1\n");
}

// The files of the folder and below, hidden ones too, but the steps' folder.
QStringList filesIn(const QString& folder) {
    QStringList out;
    for (const QString& sub : {QStringLiteral("PDF"), QStringLiteral("Backup/Steps")})
        for (const QString& name :
             QDir(folder + '/' + sub).entryList(QDir::Files | QDir::Hidden | QDir::System))
            out << sub + '/' + name;
    return out;
}

}  // namespace

class TestStepJournal : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void wholeStepRunsThrough();
    void stoppedAtEachPoint_data();
    void stoppedAtEachPoint();
    void decidedByRowsWaitsForItsDatabase_data();
    void decidedByRowsWaitsForItsDatabase();
    void runningStepIsLeftAlone();
    void leftOvers();
    void failedPlacingPutsBack();
    void roomBySumOfDisk();

private:
    QStringList m_points;  // the step's points, in the order passed
};

void TestStepJournal::initTestCase() {
    const QString child = stoppedsteps::ChildStep();
    if (!child.isEmpty()) {
        runStep(child.section(':', 1), child.section(':', 0, 0) == QLatin1String("rows"));
        stoppedsteps::EndChild(0);
    }
}

void TestStepJournal::wholeStepRunsThrough() {
    QTemporaryDir dir;
    prepare(dir.path());
    const stoppedsteps::ChildRun whole =
        stoppedsteps::RunChild("file:" + dir.path(), {}, {}, &m_points);
    QVERIFY2(whole.code == 0, qPrintable(whole.output));
    QCOMPARE(contentOf(dir.filePath("PDF/A.pdf")), QByteArray("new A"));
    QCOMPARE(filesIn(dir.path()), QStringList({"PDF/A.pdf", "PDF/B.pdf", "PDF/D.gdb"}));
    // Each rename and write of the step is a point of its own.
    for (const char* p : {"unit.journal-written", "unit.journal-written#2", "unit.old-aside",
                          "unit.placed", "unit.all-placed", "unit.renamed", "unit.settling"})
        QVERIFY2(m_points.contains(p), qPrintable(m_points.join(' ')));
}

void TestStepJournal::stoppedAtEachPoint_data() {
    QTest::addColumn<QString>("point");
    for (const QString& p : std::as_const(m_points)) QTest::newRow(qPrintable(p)) << p;
}

// Stopped at a point, the step is settled by the next start: the new files
// with the new D, the old ones (and no B) with the old D, never a mix; the
// setting goes with the files; nothing of the step is left.
void TestStepJournal::stoppedAtEachPoint() {
    QFETCH(QString, point);
    QTemporaryDir dir;
    prepare(dir.path());
    const stoppedsteps::ChildRun run = stoppedsteps::RunChild("file:" + dir.path(), point);
    QVERIFY2(run.code == kCrashPointExit, qPrintable(run.output));
    ProgramFolder::setPath(dir.path());
    StepJournals::settleInterrupted();
    StepJournals::removeLeftOvers();
    const bool after = contentOf(dir.filePath("PDF/D.gdb")) == "new D";
    const QString number = IniFile(dir.filePath("Ravlo.ini")).readString("General", "Number");
    if (after) {
        QCOMPARE(contentOf(dir.filePath("PDF/A.pdf")), QByteArray("new A"));
        QCOMPARE(contentOf(dir.filePath("PDF/B.pdf")), QByteArray("new B"));
        QCOMPARE(number, QString("2"));
        QCOMPARE(filesIn(dir.path()), QStringList({"PDF/A.pdf", "PDF/B.pdf", "PDF/D.gdb"}));
    } else {
        QCOMPARE(contentOf(dir.filePath("PDF/D.gdb")), QByteArray("old D"));
        QCOMPARE(contentOf(dir.filePath("PDF/A.pdf")), QByteArray("old A"));
        QCOMPARE(number, QString("1"));
        QCOMPARE(filesIn(dir.path()), QStringList({"PDF/A.pdf", "PDF/D.gdb"}));
    }
}

void TestStepJournal::decidedByRowsWaitsForItsDatabase_data() {
    QTest::addColumn<bool>("committed");
    QTest::newRow("rows committed") << true;
    QTest::newRow("rows never committed") << false;
}

// A journal decided by rows waits, its files untouched, until a start holds
// its database; that start's answer then settles it.
void TestStepJournal::decidedByRowsWaitsForItsDatabase() {
    QFETCH(bool, committed);
    QTemporaryDir dir;
    prepare(dir.path());
    const stoppedsteps::ChildRun run =
        stoppedsteps::RunChild("rows:" + dir.path(), "unit.committed");
    QVERIFY2(run.code == kCrashPointExit, qPrintable(run.output));
    ProgramFolder::setPath(dir.path());
    const QStringList before = filesIn(dir.path());
    QVERIFY(StepJournals::settleInterrupted().isEmpty());
    StepJournals::removeLeftOvers();
    QCOMPARE(filesIn(dir.path()), before);
    // Another database cannot tell either.
    QVERIFY(StepJournals::settleInterrupted([](const QString&, const QString&, qint64) {
                return std::optional<bool>();
            }).isEmpty());
    QString asked;
    const QStringList settled = StepJournals::settleInterrupted(
        [&](const QString& database, const QString& table, qint64 transaction) {
            asked = QStringLiteral("%1 %2 %3").arg(database, table).arg(transaction);
            return std::optional<bool>(committed);
        });
    QCOMPARE(asked, dir.filePath("db") + " REVIEW 42");
    QCOMPARE(settled, QStringList{committed ? "unit: forward" : "unit: back"});
    QCOMPARE(contentOf(dir.filePath("PDF/A.pdf")), QByteArray(committed ? "new A" : "old A"));
    QCOMPARE(filesIn(dir.path()), committed ? QStringList({"PDF/A.pdf", "PDF/B.pdf", "PDF/D.gdb"})
                                            : QStringList({"PDF/A.pdf", "PDF/D.gdb"}));
}

// A start while a step runs (here in this process, on a lock of its own)
// takes nothing from it: neither its journal nor any temporary file.
void TestStepJournal::runningStepIsLeftAlone() {
    QTemporaryDir dir;
    prepare(dir.path());
    ProgramFolder::setPath(dir.path());
    const QString a = dir.filePath("PDF/A.pdf");
    Put(dir.filePath("PDF/.X.pdf.0a0b0c.part"), "left by a stopped step");
    {
        StepJournal journal(QStringLiteral("unit"));
        journal.stage(staged(a, "new A"), a);
        journal.write();
        journal.place();
        const QStringList during = filesIn(dir.path());
        QVERIFY(StepJournals::anyRunning());
        QVERIFY(StepJournals::settleInterrupted().isEmpty());
        QVERIFY(StepJournals::removeLeftOvers().isEmpty());
        QCOMPARE(filesIn(dir.path()), during);
        journal.rollForward();
    }
    QVERIFY(!StepJournals::anyRunning());
    QCOMPARE(StepJournals::removeLeftOvers(), QStringList{dir.filePath("PDF/.X.pdf.0a0b0c.part")});
    QCOMPARE(contentOf(a), QByteArray("new A"));
    QCOMPARE(filesIn(dir.path()), QStringList({"PDF/A.pdf", "PDF/D.gdb"}));
}

// What stopped steps leave and no journal names goes at a start: unwritten
// temporary files, the work folder's packets and the copy of a restore; a
// file put aside takes its name back where that is free. A file being
// written, and the files of other work, stay.
void TestStepJournal::leftOvers() {
    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    const QString pdf = dir.filePath("PDF/");
    const QString temp = dir.filePath("Backup/Temp/");
    Put(pdf + "mine.pdf", "mine");
    Put(pdf + ".a.pdf.00ff00.part", "cut");
    Put(pdf + ".b.pdf.123abc.old", "the only copy of b");
    Put(pdf + "c.pdf", "new c");
    Put(pdf + ".c.pdf.abc123.old", "old c");
    Put(temp + "REVIEW.xml", "packet");
    Put(temp + "backup.info", "info");
    Put(temp + StepJournals::restoreCopyName(), "copy");
    Put(temp + "brimholt.txt", "other work");
    Put(dir.filePath("Backup/.InstallBackup3.zip.part"), "cut archive");
    Put(dir.filePath(".db.restoring"), "copy of the database");
    SafeFile writing(pdf + "d.pdf");
    writing.write("being written");
    const QStringList removed = StepJournals::removeLeftOvers({dir.filePath(".db.restoring")});
    QCOMPARE(contentOf(pdf + "b.pdf"), QByteArray("the only copy of b"));
    QCOMPARE(contentOf(pdf + "c.pdf"), QByteArray("new c"));
    QStringList left = QDir(pdf).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left.size(), 4);
    QVERIFY(left.contains("mine.pdf") && left.contains("b.pdf") && left.contains("c.pdf"));
    QVERIFY(left.filter(QRegularExpression("^\\.d\\.pdf\\..*\\.part$")).size() == 1);
    QCOMPARE(QDir(temp).entryList(QDir::Files | QDir::Hidden), QStringList{"brimholt.txt"});
    QVERIFY(!QFile::exists(dir.filePath("Backup/.InstallBackup3.zip.part")));
    QVERIFY(!QFile::exists(dir.filePath(".db.restoring")));
    QVERIFY(removed.contains(pdf + ".a.pdf.00ff00.part"));
    writing.commit();
    QCOMPARE(contentOf(pdf + "d.pdf"), QByteArray("being written"));
}

// A file that cannot take its name stops the placing, and the files placed
// before it are put back; the step then goes back whole.
void TestStepJournal::failedPlacingPutsBack() {
    QTemporaryDir dir;
    prepare(dir.path());
    ProgramFolder::setPath(dir.path());
    const QString a = dir.filePath("PDF/A.pdf");
    const QString taken = dir.filePath("PDF/no such folder/B.pdf");
    {
        StepJournal journal(QStringLiteral("unit"));
        journal.stage(staged(a, "new A"), a);
        journal.stage(staged(dir.filePath("PDF/B.pdf"), "new B"), taken);
        journal.write();
        QVERIFY_THROWS_EXCEPTION(RavloError, journal.place());
        QCOMPARE(contentOf(a), QByteArray("old A"));
        journal.rollBack();
    }
    QCOMPARE(contentOf(a), QByteArray("old A"));
    QCOMPARE(filesIn(dir.path()), QStringList({"PDF/A.pdf", "PDF/D.gdb"}));
}

// The needs of one disk add up; each disk short of room is named with what
// it has and what it needs, and a disk with room says nothing.
void TestStepJournal::roomBySumOfDisk() {
    QTemporaryDir dir;
    const QString a = dir.filePath("a"), b = dir.filePath("b/not yet made");
    QDir().mkpath(a);
    const auto freeRoom = [](qint64 bytes) { return [bytes](const QString&) { return bytes; }; };
    const QList<RoomNeed> needs{{a, 3'000'000}, {b, 2'000'000}};
    QCOMPARE(RoomShortfall(needs, freeRoom(5'000'000)), QString());
    QCOMPARE(RoomShortfall(needs, freeRoom(4'000'000)),
             QString("The disk of \"%1\" and \"%2\" has 4.0 MB free, and 5.0 MB are needed there.")
                 .arg(a, b));
    QCOMPARE(RoomShortfall(needs, freeRoom(-1)), QString());
    QCOMPARE(MegabytesText(1), QString("0.1 MB"));
    QCOMPARE(MegabytesText(123'456'789), QString("123.5 MB"));
    QVERIFY(FreeRoom(b) > 0);
}

QTEST_GUILESS_MAIN(TestStepJournal)
#include "tst_stepjournal.moc"
