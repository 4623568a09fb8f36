// Every step of the program that changes more than one file, stopped at each
// of its points in a child process (as a kill stops it there), and the
// program started again on the same folder: the database and the files are
// all as before or all as after the step, no file under its own name is
// cut, and nothing of the step is left. The steps: a transfer import (rows
// and review PDFs), a transfer export (archive and the reviews' marks), a
// review PDF with its tracking row (the combined PDF and its parts, new or
// amended), the settings save, and a report printed to picture files.
#include <QTest>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>

#include "ReviewFixture.h"
#include "StoppedSteps.h"
#include "app/data/TdmRavloFrm.h"
#include "app/prefs/PrefSettings.h"
#include "exchange/reviews/TdmReviewTransfers.h"
#include "platform/db/Database.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/SafeFile.h"
#include "platform/io/StepJournal.h"
#include "platform/report/ReportDevice.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportOutputSettings.h"
#include "reports/selector/ReviewPdfFiles.h"

namespace {

const QString kKey = QStringLiteral("S450N0ZZ000AA");  // GRANITE PASS FREIGHT
const QString kArchivedName = QStringLiteral("GRANITE PASS FREIGHT");
// The two dates must differ, since comboOutcome tells the rewritten tracking row from the one
// prepare inserted by DATE_CREATED alone.
const QDateTime kCreated(QDate(2026, 5, 4), QTime(10, 0));
const QDateTime kRewritten(QDate(2026, 6, 1), QTime(9, 30));

using stoppedsteps::BytesOf;
using stoppedsteps::Put;

// Copies every file of from (subfolders too) into to.
void copyFolder(const QString& from, const QString& to) {
    const QDir source(from);
    // Hidden files are copied too, so the copy is complete. Without NoDotAndDotDot the listing
    // would hold the folder itself and its parent, and the recursion would not end.
    for (const QFileInfo& e :
         source.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(e.fileName());
        if (e.isDir()) {
            // QFile::copy does not create folders, so the target folder has to exist before the
            // recursion fills it.
            QDir().mkpath(target);
            copyFolder(e.filePath(), target);
        } else {
            QFile::copy(e.filePath(), target);
            // QFile::copy carries the source's permissions over, so a read-only sample file would
            // give a copy that the steps could not write.
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        }
    }
}

// The program opened on folder as its start opens it: the data module on the
// database there, the program folder pointing at it.
class ProgramStart {
public:
    // Sets process-wide state: the program folder, dmRavloFrm, AppDatabase and the database of
    // dmReviewTransfers(). Two instances must not live at once, because the first one destroyed
    // would null the pointers the other still needs; the tests therefore keep each in its own
    // scope. The database is opened before any of the pointers to it are handed out.
    explicit ProgramStart(const QString& folder) {
        ProgramFolder::setPath(folder);
        m_dm = std::make_unique<TdmRavloFrm>();
        m_dm->ShowScriptUi = false;
        m_dm->OpenDatabase(folder);
        dmRavloFrm = m_dm.get();
        AppDatabase = &m_dm->dbRavloData();
        dmReviewTransfers()->SetDatabase(*AppDatabase);
        dmReviewTransfers()->ShowProgress = false;
        dmReviewTransfers()->OnMessage = [](const QString& text) {
            std::fprintf(stderr, "%s\n", qPrintable(text));
        };
    }
    ~ProgramStart() {
        // The globals are cleared before the module goes, so that code run during its teardown
        // cannot reach a half-destroyed module through them.
        dmRavloFrm = nullptr;
        AppDatabase = nullptr;
        m_dm.reset();
    }
    // The reference is into the data module, so it is valid only while this ProgramStart lives.
    Database& db() { return m_dm->dbRavloData(); }

private:
    std::unique_ptr<TdmRavloFrm> m_dm;
};

// What only a stopped step leaves: hidden files in the program folder,
// "PDF" and "Backup", and anything in the work and steps' folders.
QStringList leftOvers(const QString& folder) {
    QStringList found;
    // The Hidden filter is essential: names with a leading dot are hidden on Unix, and without it
    // the list would leave out the very files looked for.
    const QDir::Filters all = QDir::Files | QDir::Hidden | QDir::System;
    // Ordinary files belong in these folders, so only names with a leading dot count here.
    for (const QString& sub : {QString(), QStringLiteral("PDF"), QStringLiteral("Backup")})
        for (const QString& name : QDir(QDir(folder).filePath(sub)).entryList(all))
            if (name.startsWith(QLatin1Char('.')))
                found << QDir(sub).filePath(name);
    // Here a file of any name counts. Only files are listed, so the folders themselves may stay,
    // and a folder that does not exist adds nothing.
    for (const QString& sub : {QStringLiteral("Backup/Temp"), QStringLiteral("Backup/Steps")})
        for (const QString& name : QDir(QDir(folder).filePath(sub)).entryList(all))
            found << sub + QLatin1Char('/') + name;
    return found;
}

QString pdf(const QString& folder, const QString& name) {
    return QDir(folder).filePath(QStringLiteral("PDF/") + name);
}

// The combined PDF of the review and its parts, with their row.
QStringList comboFiles(const QString& folder) {
    // The combined PDF must stay last: runStep records files.last() as the row's file name. The 1
    // is the sequence number, the same as in the row.
    return {pdf(folder, kKey + "_S_A_001.pdf"), pdf(folder, kKey + "_S_B_001.pdf"),
            pdf(folder, ReviewPdfFiles::ComboBaseName(kKey, 1) + ".pdf")};
}

// ---------------------------------------------------------------- the steps

// Each step as the child runs it, in the program started on folder.
void runStep(const QString& step, const QString& folder) {
    // Runs in the child only. A step name that matches no branch does nothing and the child still
    // ends normally; the outcome check after the whole run is what catches that.
    ProgramStart program(folder);
    if (step == QLatin1String("import")) {
        const ReviewImportResult r = dmReviewTransfers()->ImportReviews(
            {kKey}, QDir(folder).filePath(QStringLiteral("transfer.zip")));
        if (!r.imported)
            stoppedsteps::EndChild(2);
    } else if (step == QLatin1String("export")) {
        if (!dmReviewTransfers()->ExportReviews(
                {kKey}, QDir(folder).filePath(QStringLiteral("exported.zip"))))
            stoppedsteps::EndChild(2);
    } else if (step.startsWith(QLatin1String("combo"))) {
        // Both combo steps share this branch. For the amended one, prepare has already inserted
        // row 1 and written the old files, and the flag passes this on to Record.
        const bool amended = step == QLatin1String("combo amended");
        const QStringList files = comboFiles(folder);
        // The writing of the files and the recording of the row go in as two separate callbacks,
        // so their order and the points around them are WriteWithRow's and not this test's.
        ReviewPdfFiles::WriteWithRow(
            QStringLiteral("combo"), files,
            [&] {
                // Each file's content carries its own name, so comboOutcome also notices a file
                // that got another one's bytes.
                for (const QString& f : files)
                    WriteWholeFile(f, "%PDF new " + QFileInfo(f).fileName().toUtf8());
                return true;
            },
            [&] {
                ReviewPdfFiles::Record(kKey, 1, QFileInfo(files.last()).fileName(),
                                       ReviewPdfFiles::kCombo, amended, kRewritten);
            });
    } else if (step == QLatin1String("settings")) {
        IniFile ini(QDir(folder).filePath(QStringLiteral("Ravlo.ini")));
        // The settings are read first so that the fields not changed below are written back as
        // they were read. The five changed ones lie in four sections of the file, and
        // settingsOutcome reads exactly these back.
        PrefSettings s = ReadPrefSettings(ini, false);
        s.ExitWarning = false;
        s.Recipient = QStringLiteral("someone@example.com");
        s.FontSize = 12;
        s.RateStateHM = true;
        s.ZarvoTrans = QStringLiteral("E");
        WritePrefSettings(ini, s, PrefSaveScope{});
    } else if (step == QLatin1String("pages")) {
        ReportDocument doc;
        doc.pageSize = QSizeF(80, 60);
        // Three pages, so that a stop can fall between picture files; printed.png becomes
        // printed_1.png to printed_3.png.
        doc.pages.resize(3);
        ReportOutputSettings out;
        out.deviceType = QStringLiteral("GraphicFile");
        out.fileName = QDir(folder).filePath(QStringLiteral("printed.png"));
        ReportDevice::create(out.deviceType)->write(doc, out);
    }
}

// Whether the step's outcome in folder (the program started again on it) is
// all before (false) or all after (true); a mix fails, naming what.
using Outcome = std::function<bool(const QString& folder, Database& db, QString* mix)>;

bool importOutcome(const QString& folder, Database& db, QString* mix) {
    const bool rows =
        db.value("select NAME_ from REVIEW where REVKEY = :K", {{"K", kKey}}).toString() ==
        kArchivedName;
    // files and old are not opposites: with PartA replaced and PartB not yet there, both are
    // false. The row decides which of the two has to hold. With the archived name in the row but
    // PartA still "mine A", the mix reads "rows 1, PDF A mine A".
    const bool files = BytesOf(pdf(folder, kKey + "_PartA.pdf")) == "archived A" &&
                       BytesOf(pdf(folder, kKey + "_PartB.pdf")) == "archived B";
    const bool old = BytesOf(pdf(folder, kKey + "_PartA.pdf")) == "mine A" &&
                     !QFile::exists(pdf(folder, kKey + "_PartB.pdf"));
    if (!(rows ? files : old))
        *mix = QStringLiteral("rows %1, PDF A %2")
                   .arg(rows)
                   .arg(QString::fromUtf8(BytesOf(pdf(folder, kKey + "_PartA.pdf"))));
    return rows;
}

bool exportOutcome(const QString& folder, Database& db, QString* mix) {
    const bool marked =
        db.value("select EXPORTED from REVIEW where REVKEY = :K", {{"K", kKey}}).toString() ==
        QLatin1String("T");
    const QString archive = QDir(folder).filePath(QStringLiteral("exported.zip"));
    const bool old = BytesOf(archive) == "an older archive";
    // unzip -t checks every entry of the archive and returns 0 only if all are sound, so a cut
    // archive fails here. It is not run on the older archive, which is no zip at all. Where unzip
    // cannot be started, execute returns a negative code and the archive counts as not sound.
    const bool sound =
        !old && QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-qqt"), archive}) == 0;
    if (!(marked ? sound : old))
        *mix = QStringLiteral("marked %1, archive %2").arg(marked).arg(old ? "old" : "new");
    return marked;
}

bool comboOutcome(const QString& folder, Database& db, bool amended, QString* mix) {
    const QVariant created =
        db.value("select DATE_CREATED from PDFTRACKING where REVKEY = :K and SEQUENCE_NUMBER = 1",
                 {{"K", kKey}});
    const bool row = created.toDateTime() == kRewritten;
    // Both start true and each file can only clear them. With two new files and one old, both end
    // false, which is a mix whatever the row says.
    bool filesNew = true, filesOld = true;
    for (const QString& f : comboFiles(folder)) {
        const QByteArray b = BytesOf(f);
        filesNew = filesNew && b == "%PDF new " + QFileInfo(f).fileName().toUtf8();
        filesOld = filesOld && b == (amended ? QByteArray("%PDF old") : QByteArray("<none>"));
    }
    // Before an amended step the row still bears kCreated; before a new one there is no row and
    // the value is null. A row with some other date is neither before nor after, and so a mix.
    const bool oldRow = amended ? created.toDateTime() == kCreated : created.isNull();
    if (!(row ? filesNew : filesOld && oldRow))
        *mix = QStringLiteral("row %1, new files %2, old files %3")
                   .arg(created.toString())
                   .arg(filesNew)
                   .arg(filesOld);
    return row;
}

bool settingsOutcome(const QString& folder, Database&, QString* mix) {
    const IniFile ini(QDir(folder).filePath(QStringLiteral("Ravlo.ini")));
    // The order must match that of the list after, as the two are compared item by item. If only
    // ExitWarning was written, now holds "0" and four empty items, equals neither list, and is
    // reported.
    const QStringList now{
        ini.readString("General", "ExitWarning"), ini.readString("Email", "Recipient"),
        ini.readString("General", "FontSize"), ini.readString("Rating", "RateStateHM"),
        ini.readString("ZARVO", "ZARVOTrans")};
    const QStringList after{"0", "someone@example.com", "12", "1", "E"};
    // The sample's folder has no settings file: none of the keys before.
    if (now != after && now != QStringList(after.size(), QString()))
        *mix = now.join(' ');
    return now == after;
}

bool pagesOutcome(const QString& folder, Database&, QString* mix) {
    int fresh = 0;
    for (int page = 1; page <= 3; ++page) {
        const QByteArray b =
            BytesOf(QDir(folder).filePath(QStringLiteral("printed_%1.png").arg(page)));
        // A PNG file starts with these four bytes. The hex escape ends before the P, which is not
        // a hex digit.
        if (b.startsWith("\x89PNG"))
            ++fresh;
        else if (b != "an older page")
            *mix = QStringLiteral("page %1 cut").arg(page);
    }
    // Pages that are each whole can still be a mix: page 1 new with 2 and 3 old gives fresh = 1.
    // Only 0 (all before) and 3 (all after) pass.
    if (fresh != 0 && fresh != 3)
        *mix = QStringLiteral("%1 of 3 pages new").arg(fresh);
    return fresh == 3;
}

}  // namespace

// The same executable plays two parts. As the parent it prepares folders, starts itself again as a
// child for each run and judges what the child left; as the child it only carries out one step,
// from initTestCase.
class TestStoppedSteps : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void stoppedAtEachPoint_data();
    void stoppedAtEachPoint();

private:
    // The program folder a step starts from.
    QString prepare(const QString& step);

    QTemporaryDir m_work;
    QString m_base;  // the sample reviews' folder, closed
    // Kept until cleanupTestCase, because m_base names its folder and every prepare copies from
    // there.
    std::unique_ptr<ReviewFixture> m_fixture;
};

void TestStoppedSteps::initTestCase() {
    const QString child = stoppedsteps::ChildStep();
    if (!child.isEmpty()) {
        // The parent passes "step:folder", as in "combo amended:/tmp/x". Only the first colon
        // splits, so a folder with a colon of its own stays whole, but a step's name must not
        // contain one.
        runStep(child.section(QLatin1Char(':'), 0, 0), child.section(QLatin1Char(':'), 1));
        // The child has to end here: going on would run the test functions in it, which start
        // children themselves.
        stoppedsteps::EndChild(0);
    }
    QVERIFY(m_work.isValid());
    m_fixture = std::make_unique<ReviewFixture>();
    // The database is closed before its folder is copied, so that the copies are taken from a file
    // this connection no longer writes.
    m_fixture->db().close();
    m_base = m_fixture->folder();
    // The transfer archive of the review as the sample has it, with two PDFs.
    const QString from = m_work.filePath(QStringLiteral("from"));
    QDir().mkpath(from);
    // The two PDFs go into a copy, so the base folder stays without them and importOutcome can
    // take a missing PartB as the state before.
    copyFolder(m_base, from);
    Put(pdf(from, kKey + "_PartA.pdf"), "archived A");
    Put(pdf(from, kKey + "_PartB.pdf"), "archived B");
    ProgramStart program(from);
    QVERIFY(dmReviewTransfers()->WriteArchive({kKey}, m_work.filePath("transfer.zip")));
}

void TestStoppedSteps::cleanupTestCase() {
    m_fixture.reset();
}

// Builds a fresh folder for one run, with a before state that differs from the after state in
// everything the outcome function looks at. The settings step needs nothing beyond the plain copy.
QString TestStoppedSteps::prepare(const QString& step) {
    auto* dir = new QTemporaryDir(m_work.filePath(QStringLiteral("XXXXXX")));
    // The QTemporaryDir serves only to make a unique folder. With auto-removal off, the folder
    // outlives the object; the caller removes it, and one left by a failed check goes with m_work.
    dir->setAutoRemove(false);
    const QString folder = dir->path();
    delete dir;
    copyFolder(m_base, folder);
    {
        // The connection is closed and gone at the end of this block, before the child or a
        // ProgramStart opens the same database file.
        Database db;
        db.open(QDir(folder).filePath(QStringLiteral("RavloIBData.GDB")));
        const auto exec = [&](const QString& sql) {
            db.execute(sql, {{"K", kKey}});
            db.commitRetaining();
        };
        // The name must differ from the archived one, or the row would look imported before the
        // step had run.
        if (step == QLatin1String("import"))
            exec("update REVIEW set NAME_ = 'CHANGED HERE' where REVKEY = :K");
        if (step == QLatin1String("export"))
            exec("update REVIEW set EXPORTED = 'F' where REVKEY = :K");
        if (step == QLatin1String("combo amended"))
            db.execute(
                "insert into PDFTRACKING (REVKEY, SEQUENCE_NUMBER, FILENAME, UPLOADED, "
                "DATE_CREATED, REPORT_PART) values (:K, 1, :F, 'T', :C, 'Combo')",
                {{"K", kKey},
                 {"F", ReviewPdfFiles::ComboBaseName(kKey, 1) + ".pdf"},
                 {"C", kCreated}});
        db.commitRetaining();
        db.close();
    }
    if (step == QLatin1String("import")) {
        QFile::copy(m_work.filePath("transfer.zip"), QDir(folder).filePath("transfer.zip"));
        // Only PartA is put here, so the import has one PDF to replace and one to create.
        Put(pdf(folder, kKey + "_PartA.pdf"), "mine A");
    } else if (step == QLatin1String("export")) {
        Put(QDir(folder).filePath("exported.zip"), "an older archive");
    } else if (step == QLatin1String("combo amended")) {
        for (const QString& f : comboFiles(folder)) Put(f, "%PDF old");
    } else if (step == QLatin1String("combo")) {
        QDir().mkpath(QDir(folder).filePath("PDF"));
    } else if (step == QLatin1String("pages")) {
        for (int page = 1; page <= 3; ++page)
            Put(QDir(folder).filePath(QStringLiteral("printed_%1.png").arg(page)), "an older page");
    }
    return folder;
}

// The first value goes to prepare and to the child's runStep, which compare it literally. A new
// step needs a branch in runStep, its before state in prepare and an outcome function here.
void TestStoppedSteps::stoppedAtEachPoint_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<Outcome>("outcome");
    QTest::newRow("transfer import") << "import" << Outcome(importOutcome);
    QTest::newRow("transfer export") << "export" << Outcome(exportOutcome);
    QTest::newRow("review PDF with its row")
        << "combo" << Outcome([](const QString& f, Database& db, QString* mix) {
               return comboOutcome(f, db, false, mix);
           });
    QTest::newRow("amended review PDF with its row")
        << "combo amended" << Outcome([](const QString& f, Database& db, QString* mix) {
               return comboOutcome(f, db, true, mix);
           });
    QTest::newRow("settings save") << "settings" << Outcome(settingsOutcome);
    QTest::newRow("report printed to picture files") << "pages" << Outcome(pagesOutcome);
}

void TestStoppedSteps::stoppedAtEachPoint() {
    QFETCH(QString, step);
    QFETCH(Outcome, outcome);
    // One whole run: the step goes through, and names its points.
    QString folder = prepare(step);
    QStringList points;
    stoppedsteps::ChildRun run = stoppedsteps::RunChild(step + ':' + folder, {}, {}, &points);
    QVERIFY2(run.code == 0, qPrintable(run.output));
    {
        // The scope closes the program before the folder is searched for leftovers and removed.
        ProgramStart program(folder);
        QString mix;
        // After an unstopped run only the after state will do, so the returned value is checked
        // here as well as the mix.
        QVERIFY2(outcome(folder, program.db(), &mix), qPrintable("the whole step: " + mix));
        QVERIFY2(mix.isEmpty(), qPrintable(mix));
    }
    QVERIFY2(leftOvers(folder).isEmpty(), qPrintable(leftOvers(folder).join(' ')));
    QDir(folder).removeRecursively();
    // With no points the loop below would not run once, and the test would pass without having
    // stopped anything.
    QVERIFY2(!points.isEmpty(), "the step names its points");

    for (const QString& point : std::as_const(points)) {
        // Each point gets a folder of its own, so no stop builds on what an earlier one left.
        folder = prepare(step);
        run = stoppedsteps::RunChild(step + ':' + folder, point);
        // This exit code shows that the child was really stopped at the point; a child that ran
        // past it would end with 0 and fail here.
        QVERIFY2(run.code == kCrashPointExit, qPrintable(point + ": " + run.output));
        {
            // The program started again settles the stopped step.
            ProgramStart program(folder);
            QString mix;
            // The returned value is ignored on purpose: depending on the point, the restart may
            // settle on before or after, and only a mix of the two is a failure.
            outcome(folder, program.db(), &mix);
            QVERIFY2(mix.isEmpty(), qPrintable(point + ": " + mix));
        }
        QVERIFY2(leftOvers(folder).isEmpty(),
                 qPrintable(point + ": " + leftOvers(folder).join(' ')));
        QDir(folder).removeRecursively();
    }
}

QTEST_MAIN(TestStoppedSteps)
#include "tst_stoppedsteps.moc"
