// vaultsave and vaultload run as the processes they are, in a temporary
// program folder holding the programs, "Ravlo.ini" and a database copy.
#include <unistd.h>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "ReviewFixture.h"
#include "TestDb.h"
#include "platform/db/Database.h"
#include "platform/io/IniFile.h"
#include "platform/io/StepJournal.h"

namespace {

const QString kDb = QStringLiteral("RavloIBData.GDB");
// The review PDF files of the archive that a full disk meets.
const QStringList kArchivedPdfs = {QStringLiteral("R1_PartA.pdf"), QStringLiteral("R1_PartB.pdf")};

struct Run {
    int code = -1;
    QString err;
};

// What only a stopped step leaves in a program folder: hidden files beside
// the database and in "PDF" and "Backup", anything in the work folder and
// the steps' folder, and the marker of forced writes turned off.
QStringList leftOversIn(const QString& programFolder) {
    QStringList found;
    const QDir root(programFolder);
    const QDir::Filters all = QDir::Files | QDir::Hidden | QDir::System;
    for (const QString& folder : {QString(), QStringLiteral("PDF"), QStringLiteral("Backup")})
        for (const QString& name : QDir(root.filePath(folder)).entryList(all))
            if (name.startsWith(QLatin1Char('.')) || name.endsWith(QLatin1String("-off")))
                found << QDir(folder).filePath(name);
    for (const QString& folder : {QStringLiteral("Backup/Temp"), QStringLiteral("Backup/Steps")})
        for (const QString& name : QDir(root.filePath(folder)).entryList(all))
            found << folder + QLatin1Char('/') + name;
    return found;
}

// A program folder: the two programs (hard links where the file system
// allows), a database copy where asked, and a settings file.
class ProgramFolderFixture {
public:
    explicit ProgramFolderFixture(const QString& database = QStringLiteral(RAVLO_SHIPPED_DB),
                                  const QString& dbFolder = {}) {
        for (const char* program : {"vaultsave", "vaultload"}) {
            const QString from = QCoreApplication::applicationDirPath() + '/' + program;
            const QString to = m_dir.filePath(program);
            if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
                QFile::copy(from, to);
        }
        if (!database.isEmpty()) {
            QDir().mkpath(m_dir.filePath(dbFolder));
            m_db = QDir(m_dir.filePath(dbFolder)).filePath(kDb);
            QFile::copy(database, m_db);
            QFile::setPermissions(m_db, QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    QString path(const QString& name = {}) const { return m_dir.filePath(name); }
    QString database() const { return m_db; }
    void setIni(const QString& text) const {
        QFile f(path(QStringLiteral("Ravlo.ini")));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text.toUtf8());
    }
    QString iniText() const {
        QFile f(path(QStringLiteral("Ravlo.ini")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString backupNumber() const {
        return IniFile(path(QStringLiteral("Ravlo.ini")))
            .readString(QStringLiteral("General"), QStringLiteral("BackupNumber"));
    }
    Run run(const QString& program, const QStringList& args = {},
            const QProcessEnvironment& extra = {}) const {
        QProcess p;
        p.setWorkingDirectory(path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const QString& key : extra.keys()) env.insert(key, extra.value(key));
        p.setProcessEnvironment(env);
        p.start(path(program), args);
        if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit)
            return {-1, QStringLiteral("did not end normally: ") + p.readAllStandardError()};
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
    }
    // Every file below the folder, outside "Backup".
    QStringList filesOutsideBackup() const {
        QStringList files;
        QDirIterator it(path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString rel = QDir(path()).relativeFilePath(it.next());
            if (!rel.startsWith(QLatin1String("Backup/")))
                files << rel;
        }
        files.sort();
        return files;
    }

    QStringList leftOvers() const { return leftOversIn(path()); }
    void putFile(const QString& name, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile file(path(name));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    }
    QByteArray fileBytes(const QString& name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

private:
    QTemporaryDir m_dir;
    QString m_db;
};

// The environment that stops a companion at a point of its step, or that
// has it write down every point it passes into the file seen.
QProcessEnvironment stopAt(const QString& point) {
    QProcessEnvironment env;
    env.insert(QStringLiteral("RAVLO_CRASH_POINT"), point);
    return env;
}
QProcessEnvironment notePointsIn(const QString& seen) {
    QProcessEnvironment env;
    env.insert(QStringLiteral("RAVLO_CRASH_POINTS_SEEN"), seen);
    return env;
}
QStringList linesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly)
               ? QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
               : QStringList();
}
int modeOf(const QString& path) {
    return int(QFileInfo(path).permissions() &
               (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                QFile::ReadOther | QFile::WriteOther));
}
// Forced writes as the database's header says, read without attaching.
bool forcedWritesInHeader(const QString& database);

// The rows of every table a backup takes, in a comparable form.
QStringList snapshot(const QString& database) {
    Database db;
    db.open(database);
    QStringList out;
    const auto tables = db.rows(QStringLiteral(
        "select FileName from FileList where Backup in ('Y', 'P') order by FileName"));
    for (const QVariantList& t : tables) {
        const QString table = t.value(0).toString().trimmed();
        if (!db.tableExists(table))
            continue;
        QStringList rows;
        for (const QVariantList& r :
             db.rows(QStringLiteral("select * from ") + db.checkedTable(table))) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            rows << cells.join(QLatin1Char('|'));
        }
        rows.sort();
        out << table + QStringLiteral(": ") + rows.join(QLatin1Char('\n'));
    }
    db.close();
    return out;
}

void exec(const QString& database, const QStringList& statements) {
    Database db;
    db.open(database);
    for (const QString& s : statements) {
        db.executeRaw(s);
        db.commitRetaining();
    }
    db.close();
}

// Inserts count notes of a review "BULK", in one statement.
QString bulkNotes(int count) {
    return QStringLiteral(
               "execute block as declare i integer = 0; begin while (i < %1) do begin insert "
               "into NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) values ('BULK', 'PA', :i, "
               "'Bulk', 'One of many notes.'); i = i + 1; end end")
        .arg(count);
}

QString tool(const QString& program, const QStringList& args, int* code = nullptr) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (code)
        *code = p.exitCode();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

bool forcedWritesInHeader(const QString& database) {
    return tool(QStringLiteral("fbstat"), {QStringLiteral("-h"), database})
        .contains(QStringLiteral("force write"));
}

}  // namespace

class TestVault : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void numbersFollowEachOther();
    void restoresTheArchiveJustWritten();
    void killedRestoreChangesNothing();
    void killedWhileWritingTheNewFile();
    void databaseLookup_data();
    void databaseLookup();
    void oldCommentColumnIsExported();
    void refusals_data();
    void refusals();
    void everyPointOfARestore_data();
    void everyPointOfARestore();
    void everyPointOfABackup();
    void startRemovesLeftOvers();
    void roomIsAskedFirst();
    void diskFilledPartWay();

private:
    QTemporaryDir m_work;
    QString m_archive;  // a sound archive of the shipped database
};

void TestVault::initTestCase() {
    ProgramFolderFixture f;
    const Run r = f.run(QStringLiteral("vaultsave"));
    QVERIFY2(r.code == 0, qPrintable(r.err));
    m_archive = m_work.filePath(QStringLiteral("good.zip"));
    QVERIFY(QFile::copy(f.path(QStringLiteral("Backup/InstallBackup1.zip")), m_archive));
}

void TestVault::numbersFollowEachOther() {
    ProgramFolderFixture f;
    f.setIni(QStringLiteral("[General]\nBackupNumber=\n"));
    for (const QString& n : {QStringLiteral("1"), QStringLiteral("2")}) {
        const Run r = f.run(QStringLiteral("vaultsave"));
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(f.backupNumber(), n);
        const QString archive = f.path(QStringLiteral("Backup/InstallBackup%1.zip").arg(n));
        QVERIFY(QFile::exists(archive));
        int code = -1;
        tool(QStringLiteral("unzip"), {QStringLiteral("-qt"), archive}, &code);
        QCOMPARE(code, 0);
    }
    // An argument names the archive and still takes a number.
    Run r = f.run(QStringLiteral("vaultsave"), {QStringLiteral("mine.zip")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(QFile::exists(f.path(QStringLiteral("mine.zip"))));
    QCOMPARE(f.backupNumber(), QStringLiteral("3"));
    QVERIFY(!QFile::exists(f.path(QStringLiteral("Backup/InstallBackup3.zip"))));

    // A save that fails takes none.
    QVERIFY(QFile::remove(f.database()));
    r = f.run(QStringLiteral("vaultsave"));
    QCOMPARE(r.code, 3);
    QVERIFY(r.err.contains(kDb));
    QCOMPARE(f.backupNumber(), QStringLiteral("3"));
    QVERIFY(!QFile::exists(f.path(QStringLiteral("Backup/InstallBackup4.zip"))));
}

void TestVault::restoresTheArchiveJustWritten() {
    ReviewFixture fixture;
    fixture.db().close();
    ProgramFolderFixture f(fixture.path());
    const QStringList before = snapshot(f.database());

    Run r = f.run(QStringLiteral("vaultsave"));
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // Changed, removed and added rows all go back to the archive's state.
    exec(f.database(), {QStringLiteral("update REVIEW set NAME_ = 'Changed after the backup'"),
                        QStringLiteral("delete from SADATA"),
                        QStringLiteral("insert into NOTE (REVKEY, SOURCE, SOURCE2, LABEL) values "
                                       "('ZZ', 'X', '1', 'Added after the backup')")});
    QVERIFY(snapshot(f.database()) != before);

    r = f.run(QStringLiteral("vaultload"));
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(snapshot(f.database()), before);
    QCOMPARE(f.backupNumber(), QStringLiteral("1"));
}

// vaultload killed at a random moment leaves the database either as it was
// or wholly restored, never a mix of old and restored tables.
void TestVault::killedRestoreChangesNothing() {
    ReviewFixture fixture;
    fixture.db().close();
    ProgramFolderFixture f(fixture.path());
    // Enough notes that restoring them takes a while: REVIEW comes back
    // before them, DRDATA and SADATA after them.
    exec(f.database(), {bulkNotes(40000)});
    Run r = f.run(QStringLiteral("vaultsave"));
    QVERIFY2(r.code == 0, qPrintable(r.err));
    exec(f.database(), {QStringLiteral("update REVIEW set NAME_ = 'Changed after the backup'"),
                        QStringLiteral("update DRDATA set LNAME = 'Changed'"),
                        QStringLiteral("delete from SADATA"), QStringLiteral("delete from NOTE")});
    const QString changed = f.path(QStringLiteral("changed.gdb"));
    QVERIFY(QFile::copy(f.database(), changed));
    const QStringList before = snapshot(f.database());

    QElapsedTimer timer;
    timer.start();
    r = f.run(QStringLiteral("vaultload"));
    const qint64 whole = timer.elapsed();
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QStringList restored = snapshot(f.database());
    QVERIFY(restored != before);

    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    for (int kill = 0; kill < 4; ++kill) {
        QVERIFY(QFile::remove(f.database()));
        QVERIFY(QFile::copy(changed, f.database()));
        QFile::setPermissions(f.database(), QFile::ReadOwner | QFile::WriteOwner);
        // Past the program's start, up to the end of a whole restore.
        const int after =
            int(whole / 4 + random.bounded(quint32(std::max<qint64>(whole * 3 / 4, 1))));
        QProcess p;
        p.setWorkingDirectory(f.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(f.path(QStringLiteral("vaultload")));
        QVERIFY(p.waitForStarted());
        p.waitForFinished(after);
        p.kill();
        p.waitForFinished(30000);
        const QStringList now = snapshot(f.database());
        QVERIFY2(now == before || now == restored,
                 qPrintable(QStringLiteral("killed after %1 of %2 ms (seed %3): a mix of old and "
                                           "restored tables")
                                .arg(after)
                                .arg(whole)
                                .arg(seed)));
    }
}

// The restore writes a new file beside the database, which takes the
// database's place once whole. vaultload killed while it writes that file
// leaves the database as it was, forced writes on in its header; the next
// restore clears the file left behind and runs.
void TestVault::killedWhileWritingTheNewFile() {
    ReviewFixture fixture;
    fixture.db().close();
    ProgramFolderFixture f(fixture.path());
    // Enough notes that the restore takes a while.
    exec(f.database(), {bulkNotes(40000)});
    Run r = f.run(QStringLiteral("vaultsave"));
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QFileInfo info(f.database());
    const QString fresh =
        info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".restoring");
    // The header as the engine's statistics tool reads it, without attaching.
    QVERIFY(forcedWritesInHeader(f.database()));
    bool seen = false;
    bool caught = false;
    for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
        QProcess p;
        p.setWorkingDirectory(f.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(f.path(QStringLiteral("vaultload")));
        QVERIFY(p.waitForStarted());
        while (!QFile::exists(fresh) && !p.waitForFinished(1)) {
        }
        seen = seen || QFile::exists(fresh);
        // A whole copy of the database: no one but its owner may reach it.
        if (QFile::exists(fresh))
            QCOMPARE(modeOf(fresh) & ~int(QFile::ReadOwner | QFile::WriteOwner), 0);
        // Into the rows of the new file.
        p.waitForFinished(300 + 200 * attempt);
        p.kill();
        p.waitForFinished(30000);
        caught = QFile::exists(fresh);
        QVERIFY(forcedWritesInHeader(f.database()));
    }
    QVERIFY2(seen, "the restore never wrote a new file");
    if (!caught)
        QSKIP("vaultload ended before it could be killed inside the restore");
    r = f.run(QStringLiteral("vaultload"));
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(!QFile::exists(fresh));
    QVERIFY(forcedWritesInHeader(f.database()));
}

void TestVault::databaseLookup_data() {
    QTest::addColumn<QString>("dbFolder");
    QTest::addColumn<bool>("remote");
    QTest::newRow("data subfolder") << QStringLiteral("Data") << false;
    QTest::newRow("RemoteDatabase folder") << QStringLiteral("elsewhere") << true;
}

void TestVault::databaseLookup() {
    QFETCH(QString, dbFolder);
    QFETCH(bool, remote);
    ProgramFolderFixture f(QStringLiteral(RAVLO_SHIPPED_DB), dbFolder);
    if (remote)
        f.setIni(QStringLiteral("[General]\nRemoteDatabase=%1\n").arg(f.path(dbFolder)));
    QVERIFY(!QFile::exists(f.path(kDb)));
    Run r = f.run(QStringLiteral("vaultsave"));
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(QFile::exists(f.path(QStringLiteral("Backup/InstallBackup1.zip"))));
    r = f.run(QStringLiteral("vaultload"));
    QVERIFY2(r.code == 0, qPrintable(r.err));
}

void TestVault::oldCommentColumnIsExported() {
    ProgramFolderFixture f;
    exec(f.database(), {QStringLiteral("alter table SADATA alter column SA_COMMENT to COMMENT"),
                        QStringLiteral("alter table SAREF alter column SA_COMMENT to COMMENT"),
                        QStringLiteral("insert into SADATA (REVKEY, SAKEY, ANSWER, COMMENT) values "
                                       "('R1', '1.1', 'Y', 'An old comment')")});
    const Run r = f.run(QStringLiteral("vaultsave"));
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QString archive = f.path(QStringLiteral("Backup/InstallBackup1.zip"));
    int code = -1;
    tool(QStringLiteral("unzip"), {QStringLiteral("-qt"), archive}, &code);
    QCOMPARE(code, 0);
    const QString listing = tool(QStringLiteral("unzip"), {QStringLiteral("-l"), archive});
    QCOMPARE(listing.count(QStringLiteral(" SADATA.xml\n")), 1);
    QCOMPARE(listing.count(QStringLiteral(" SAREF.xml\n")), 1);
    for (const QString& entry : {QStringLiteral("SADATA.xml"), QStringLiteral("SAREF.xml")}) {
        const QString packet =
            tool(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, entry});
        QVERIFY2(packet.contains(QStringLiteral("attrname=\"SA_COMMENT\"")), qPrintable(entry));
        QVERIFY2(!packet.contains(QStringLiteral("attrname=\"COMMENT\"")), qPrintable(entry));
    }
    QVERIFY(
        tool(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, QStringLiteral("SADATA.xml")})
            .contains(QStringLiteral("An old comment")));
    // The working files are gone.
    QVERIFY(
        QDir(f.path(QStringLiteral("Backup/Temp"))).entryList({"*.xml"}, QDir::Files).isEmpty());
}

void TestVault::refusals_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("inMessage");
    const QString save = QStringLiteral("vaultsave"), load = QStringLiteral("vaultload");
    QTest::newRow("save: no database") << save << "no database" << 3 << kDb;
    QTest::newRow("load: no database") << load << "no database" << 3 << kDb;
    QTest::newRow("load: no archive") << load << "no archive" << 4 << "InstallBackup7.zip";
    QTest::newRow("save: number not a number") << save << "bad number" << 2 << "../x";
    QTest::newRow("load: number not a number") << load << "bad number" << 2 << "../x";
    QTest::newRow("save: unreadable settings") << save << "ini folder" << 2 << "Ravlo.ini";
    QTest::newRow("load: unreadable settings") << load << "ini folder" << 2 << "Ravlo.ini";
    QTest::newRow("load: not a zip") << load << "not a zip" << 1 << "InstallBackup7.zip";
    QTest::newRow("load: truncated") << load << "truncated" << 1 << "InstallBackup7.zip";
    QTest::newRow("load: entries with folders") << load << "folders" << 1 << "";
}

void TestVault::refusals() {
    QFETCH(QString, program);
    QFETCH(QString, fault);
    QFETCH(int, code);
    QFETCH(QString, inMessage);
    ProgramFolderFixture f(
        fault == QLatin1String("no database") ? QString() : QStringLiteral(RAVLO_SHIPPED_DB));
    f.setIni(QStringLiteral("[General]\nBackupNumber=%1\n")
                 .arg(fault == QLatin1String("bad number") ? QStringLiteral("../x")
                                                           : QStringLiteral("7")));
    const QString archive = f.path(QStringLiteral("Backup/InstallBackup7.zip"));
    QDir().mkpath(f.path(QStringLiteral("Backup")));
    QByteArray good;
    {
        QFile in(m_archive);
        QVERIFY(in.open(QIODevice::ReadOnly));
        good = in.readAll();
    }
    const auto writeArchive = [&](const QByteArray& bytes) {
        QFile out(archive);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    };
    if (fault == QLatin1String("not a zip")) {
        writeArchive("Manifest.xml is not here: this is plain text.\n");
    } else if (fault == QLatin1String("truncated")) {
        writeArchive(good.left(good.size() / 2));
    } else if (fault == QLatin1String("folders")) {
        // The manifest and every packet, each packet's entry name inside a folder.
        const QString script = QStringLiteral(
            "import sys, zipfile\n"
            "src = zipfile.ZipFile(sys.argv[1])\n"
            "dst = zipfile.ZipFile(sys.argv[2], 'w')\n"
            "for n in src.namelist():\n"
            "    data = src.read(n)\n"
            "    if n.endswith('.xml') and n != 'Manifest.xml':\n"
            "        n = ('../' if n.startswith('S') else 'sub/') + n\n"
            "    dst.writestr(n, data)\n"
            "dst.close()\n");
        QCOMPARE(QProcess::execute(QStringLiteral("python3"),
                                   {QStringLiteral("-c"), script, m_archive, archive}),
                 0);
    } else if (fault == QLatin1String("ini folder")) {
        QFile::remove(f.path(QStringLiteral("Ravlo.ini")));
        QVERIFY(QDir().mkpath(f.path(QStringLiteral("Ravlo.ini"))));
    }
    const bool hasDb = !f.database().isEmpty();
    const QStringList before = hasDb ? snapshot(f.database()) : QStringList();
    const QString ini = f.iniText();
    const QStringList files = f.filesOutsideBackup();

    const Run r = f.run(program);
    QVERIFY2(r.code == code, qPrintable(QStringLiteral("%1: %2").arg(r.code).arg(r.err)));
    QVERIFY2(!r.err.trimmed().isEmpty(), "a refusal says why");
    QVERIFY2(r.err.contains(inMessage), qPrintable(r.err));
    QCOMPARE(f.iniText(), ini);
    QCOMPARE(f.filesOutsideBackup(), files);
    QVERIFY(!QFile::exists(f.path(QStringLiteral("Backup/InstallBackup8.zip"))));
    QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("Backup/SADATA.xml"))));
    if (hasDb)
        QCOMPARE(snapshot(f.database()), before);
}

void TestVault::everyPointOfARestore_data() {
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("into a new file") << false;
    // A table without rows in the archive that has rows now keeps them: the
    // new file, which holds none, is dropped and the restore runs in place.
    QTest::newRow("in place") << true;
}

// vaultload stopped at each point of its restore (each rename, commit and
// attach), then a companion started again: the database and every review
// PDF are all as before or all as restored, and nothing of the restore is
// left: no new file beside the database, no copy or packet in the work
// folder, no file put aside, no journal; forced writes are on and the
// database keeps its mode. Restored, the violations' generator goes on after
// their keys (the archive's key 1 was stored as it is, the generator at 0).
void TestVault::everyPointOfARestore() {
    QFETCH(bool, inPlace);
    ReviewFixture fixture;
    fixture.db().close();
    ProgramFolderFixture f(fixture.path());
    if (inPlace)
        exec(f.database(), {QStringLiteral("delete from NOTE")});
    exec(f.database(), {QStringLiteral("insert into VIOLATIONS_DISCOVERED (VIOL_DISC_ID, REVKEY) "
                                       "values (1, 'R1')"),
                        QStringLiteral("SET GENERATOR VIOL_DISC_ID_GEN TO 0")});
    const auto generatorAfterKeys = [&] {
        Database db;
        db.open(f.database());
        const bool ahead =
            db.value(QStringLiteral("select gen_id(VIOL_DISC_ID_GEN, 0) from RDB$DATABASE"))
                .toLongLong() >=
            db.value(QStringLiteral("select max(VIOL_DISC_ID) from VIOLATIONS_DISCOVERED"))
                .toLongLong();
        db.close();
        return ahead;
    };
    f.putFile(QStringLiteral("PDF/R1_PartA.pdf"), "archived A");
    f.putFile(QStringLiteral("PDF/R1_PartB.pdf"), "archived B");
    Run r = f.run(QStringLiteral("vaultsave"), {QStringLiteral("restore.zip")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QStringList changes{QStringLiteral("update REVIEW set NAME_ = 'Changed after the backup'")};
    if (inPlace)
        changes << QStringLiteral(
            "insert into NOTE (REVKEY, SOURCE, SOURCE2, LABEL) values ('ZZ', 'X', '1', 'New')");
    exec(f.database(), changes);
    const QString changed = f.path(QStringLiteral("changed.gdb.keep"));
    QVERIFY(QFile::copy(f.database(), changed));
    const int mode = modeOf(f.database());
    const auto reset = [&] {
        QFile::remove(f.database());
        QFile::copy(changed, f.database());
        QFile::setPermissions(f.database(), QFile::ReadOwner | QFile::WriteOwner);
        QDir pdf(f.path(QStringLiteral("PDF")));
        for (const QString& name : pdf.entryList(QDir::Files | QDir::Hidden)) pdf.remove(name);
        f.putFile(QStringLiteral("PDF/R1_PartA.pdf"), "mine A");
    };
    reset();
    const QStringList before = snapshot(f.database());
    f.putFile(QStringLiteral("unreadable.zip"), "no archive");

    // One whole restore: what it makes of the database, and its points.
    const QString seen = f.path(QStringLiteral("points.txt"));
    r = f.run(QStringLiteral("vaultload"), {QStringLiteral("restore.zip")}, notePointsIn(seen));
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QStringList restored = snapshot(f.database());
    QVERIFY(restored != before);
    QVERIFY(generatorAfterKeys());
    QCOMPARE(f.fileBytes(QStringLiteral("PDF/R1_PartA.pdf")), QByteArray("archived A"));
    QVERIFY2(f.leftOvers().isEmpty(), qPrintable(f.leftOvers().join(' ')));
    const QStringList points = linesOf(seen);
    QFile::remove(seen);
    QCOMPARE(points.contains(QStringLiteral("restore.database-renamed")), !inPlace);
    QCOMPARE(points.contains(QStringLiteral("restore.committed")), inPlace);
    QVERIFY2(points.contains(QStringLiteral("restore.placed")), qPrintable(points.join(' ')));

    for (const QString& point : points) {
        reset();
        r = f.run(QStringLiteral("vaultload"), {QStringLiteral("restore.zip")}, stopAt(point));
        QVERIFY2(r.code == kCrashPointExit, qPrintable(point + ": " + r.err));
        // The next start of a companion settles what the stop left (this one
        // opens the database, then finds the archive it is given unreadable).
        r = f.run(QStringLiteral("vaultload"), {QStringLiteral("unreadable.zip")});
        QVERIFY2(r.code == 1 && r.err.contains(QStringLiteral("unreadable.zip")),
                 qPrintable(point + ": " + r.err));
        const QStringList now = snapshot(f.database());
        const bool after = now == restored;
        QVERIFY2(after || now == before, qPrintable(point + ": a mix of old and restored tables"));
        QVERIFY2(!after || generatorAfterKeys(),
                 qPrintable(point + ": the violations' generator behind their keys"));
        const QString files = QStringLiteral("%1: %2, %3")
                                  .arg(point, f.fileBytes(QStringLiteral("PDF/R1_PartA.pdf")),
                                       f.fileBytes(QStringLiteral("PDF/R1_PartB.pdf")));
        QVERIFY2(
            f.fileBytes(QStringLiteral("PDF/R1_PartA.pdf")) == (after ? "archived A" : "mine A") &&
                f.fileBytes(QStringLiteral("PDF/R1_PartB.pdf")) ==
                    (after ? "archived B" : "<none>"),
            qPrintable(files));
        QVERIFY2(f.leftOvers().isEmpty(), qPrintable(point + ": " + f.leftOvers().join(' ')));
        QVERIFY2(forcedWritesInHeader(f.database()), qPrintable(point));
        QCOMPARE(modeOf(f.database()), mode);
    }
}

// vaultsave stopped at each point of its backup, then a companion started
// again: the archive is there whole with its number stored, or neither, and
// no packet, part of an archive or journal is left.
void TestVault::everyPointOfABackup() {
    ProgramFolderFixture f;
    f.setIni(QStringLiteral("[General]\nBackupNumber=4\n"));
    const QString archive = QStringLiteral("Backup/InstallBackup5.zip");
    const QString seen = f.path(QStringLiteral("points.txt"));
    Run r = f.run(QStringLiteral("vaultsave"), {}, notePointsIn(seen));
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(f.backupNumber(), QStringLiteral("5"));
    const QStringList points = linesOf(seen);
    QVERIFY2(points.contains(QStringLiteral("vaultsave.placed")), qPrintable(points.join(' ')));
    for (const QString& point : points) {
        QFile::remove(f.path(archive));
        f.setIni(QStringLiteral("[General]\nBackupNumber=4\n"));
        r = f.run(QStringLiteral("vaultsave"), {}, stopAt(point));
        QVERIFY2(r.code == kCrashPointExit, qPrintable(point + ": " + r.err));
        // A start that finds no archive to restore still settles the stop.
        r = f.run(QStringLiteral("vaultload"), {QStringLiteral("missing.zip")});
        QVERIFY2(r.code == 4, qPrintable(point + ": " + r.err));
        const bool after = QFile::exists(f.path(archive));
        QVERIFY2(f.backupNumber() == (after ? QStringLiteral("5") : QStringLiteral("4")),
                 qPrintable(point));
        if (after) {
            int code = -1;
            tool(QStringLiteral("unzip"), {QStringLiteral("-qt"), f.path(archive)}, &code);
            QVERIFY2(code == 0, qPrintable(point));
        }
        QVERIFY2(f.leftOvers().isEmpty(), qPrintable(point + ": " + f.leftOvers().join(' ')));
    }
}

// What stopped restores and backups of an earlier release left (no journal
// names them) goes at the next start of a companion: the new file beside the
// database, the work folder's copy and packets, PDF files cut short; a PDF
// put aside takes its name back where that is free.
void TestVault::startRemovesLeftOvers() {
    ProgramFolderFixture f;
    const QFileInfo db(f.database());
    QVERIFY(QFile::copy(f.database(), db.absolutePath() + "/." + db.fileName() + ".restoring"));
    f.putFile(QStringLiteral("Backup/Temp/.restore-copy.fbk"), "copy");
    f.putFile(QStringLiteral("Backup/Temp/SADATA.xml"), "packet");
    f.putFile(QStringLiteral("Backup/Temp/backup.info"), "info");
    f.putFile(QStringLiteral("Backup/.InstallBackup9.zip.part"), "cut archive");
    f.putFile(QStringLiteral("PDF/.R1_PartA.pdf.0a1b2c.part"), "cut");
    f.putFile(QStringLiteral("PDF/.R2_PartA.pdf.0a1b2c.old"), "the only copy");
    f.putFile(QStringLiteral("PDF/R3_PartA.pdf"), "new");
    f.putFile(QStringLiteral("PDF/.R3_PartA.pdf.0a1b2c.old"), "old");
    const Run r = f.run(QStringLiteral("vaultsave"), {QStringLiteral("x.zip")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(f.leftOvers().isEmpty(), qPrintable(f.leftOvers().join(' ')));
    QCOMPARE(f.fileBytes(QStringLiteral("PDF/R2_PartA.pdf")), QByteArray("the only copy"));
    QCOMPARE(f.fileBytes(QStringLiteral("PDF/R3_PartA.pdf")), QByteArray("new"));
}

namespace {

// A disk that fills part way into a restore. The program folder is copied
// onto a small file system of its own (a tmpfs mounted in a user and mount
// namespace of the test's own, as an unprivileged user may), which is then
// filled up to room bytes; vaultload runs there (killed should it not end
// within a minute) and the folder is copied back out as the restore left it.
struct SmallDiskRun {
    QString skipped;  // why no small disk could be made; empty when it ran
    int code = -1;    // vaultload's exit code; 137 when it was killed
    QString err;      // what vaultload said
    QString disk;     // where the program folder was
    QString folder;   // the program folder as the restore left it
    std::unique_ptr<QTemporaryDir> scratch = std::make_unique<QTemporaryDir>();
    bool hung() const { return code == 128 + 9; }
};

SmallDiskRun runOnSmallDisk(const ProgramFolderFixture& f, qint64 room) {
    SmallDiskRun run;
    run.disk = run.scratch->filePath(QStringLiteral("disk"));
    const QString after = run.scratch->filePath(QStringLiteral("after"));
    run.folder = after + QStringLiteral("/folder");
    QDir().mkpath(run.disk);
    QDir().mkpath(after);
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=256m tmpfs \"$1\" || exit 99\n"
        "cp -a \"$2/.\" \"$1/\" || exit 98\n"
        "free=$(( $(stat -f -c '%a * %S' \"$1\") ))\n"
        "fallocate -l $(( free - $4 )) \"$1/filler\" || exit 98\n"
        "cd \"$1\" && timeout -s KILL 60 ./vaultload 2> \"$3/stderr\"\n"
        "echo $? > \"$3/code\"\n"
        "rm -f \"$1/filler\"\n"
        "cp -a \"$1/.\" \"$3/folder\"\n");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("unshare"),
            {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
             QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"), run.disk,
             f.path(), after, QString::number(room)});
    QFile code(after + QStringLiteral("/code"));
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 ||
        !code.open(QIODevice::ReadOnly)) {
        run.skipped = QStringLiteral("%1 %2").arg(p.errorString(), p.readAll());
        return run;
    }
    run.code = code.readAll().trimmed().toInt();
    QFile err(after + QStringLiteral("/stderr"));
    if (err.open(QIODevice::ReadOnly))
        run.err = QString::fromLocal8Bit(err.readAll());
    return run;
}

}  // namespace

// A disk with less room than the restore needs: vaultload refuses before it
// writes anything, saying how much room is needed and where. It never falls
// back to restoring in place, which would fill the disk and leave the
// database file larger: the file keeps its size and rows, forced writes stay
// on and nothing is left behind.
void TestVault::roomIsAskedFirst() {
    ReviewFixture fixture;
    fixture.db().close();
    ProgramFolderFixture f(fixture.path());
    exec(f.database(), {bulkNotes(20000)});
    const Run saved = f.run(QStringLiteral("vaultsave"));
    QVERIFY2(saved.code == 0, qPrintable(saved.err));
    exec(f.database(), {QStringLiteral("update REVIEW set NAME_ = 'Changed after the backup'")});
    const QStringList before = snapshot(f.database());
    const qint64 size = QFileInfo(f.database()).size();
    const SmallDiskRun run = runOnSmallDisk(f, size / 2);
    if (!run.skipped.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no small disk of the test's own: ") + run.skipped));
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(QStringLiteral("there is not room enough")) &&
                 run.err.contains(QStringLiteral("The disk of \"%1").arg(run.disk)) &&
                 run.err.contains(QStringLiteral(" MB free, and ")),
             qPrintable(run.err));
    const QString db = QDir(run.folder).filePath(kDb);
    QCOMPARE(snapshot(db), before);
    QCOMPARE(QFileInfo(db).size(), size);
    QVERIFY(forcedWritesInHeader(db));
    QVERIFY2(leftOversIn(run.folder).isEmpty(), qPrintable(leftOversIn(run.folder).join(' ')));
}

// A disk that fills part way into a restore, at every room from too little
// to enough: the restore either completes or refuses, the database keeping
// its rows and never growing, no part of the archive's review PDF files
// left, forced writes on. A refusal says that the disk lacks room (before
// anything was written) or that it is full (the engine's copy met it), and
// names the disk; never that a table failed. Wherever it ends, vaultload ends.
void TestVault::diskFilledPartWay() {
    ReviewFixture fixture;
    fixture.db().close();
    ProgramFolderFixture f(fixture.path());
    // Enough notes and answers that the restore writes several megabytes.
    exec(f.database(),
         {bulkNotes(20000),
          QStringLiteral("execute block as declare i integer = 0; begin while (i < 30000) do "
                         "begin insert into SADATA (REVKEY, SAKEY, ANSWER, SA_COMMENT) values "
                         "('BULK', :i, 'Y', 'One of many answers, each with a comment.'); "
                         "i = i + 1; end end")});
    QVERIFY(QDir().mkpath(f.path(QStringLiteral("PDF"))));
    for (const QString& name : kArchivedPdfs) {
        QFile pdf(f.path(QStringLiteral("PDF/") + name));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write(QByteArray(64 * 1024, 'p'));
    }
    const Run saved = f.run(QStringLiteral("vaultsave"));
    QVERIFY2(saved.code == 0, qPrintable(saved.err));
    for (const QString& name : kArchivedPdfs)
        QVERIFY(QFile::remove(f.path(QStringLiteral("PDF/") + name)));
    exec(f.database(), {QStringLiteral("update REVIEW set NAME_ = 'Changed after the backup'")});
    const QStringList before = snapshot(f.database());
    const qint64 size = QFileInfo(f.database()).size();

    // What every run that failed leaves.
    const auto allOrNothing = [&](const SmallDiskRun& run, qint64 room) {
        const QString where = QStringLiteral("with %1 bytes of room: %2").arg(room).arg(run.err);
        const QString db = QDir(run.folder).filePath(QFileInfo(f.database()).fileName());
        const bool said = run.err.contains(QStringLiteral("there is not room enough")) ||
                          run.err.contains(QStringLiteral("is full"));
        return QTest::qVerify(!run.hung(), "vaultload ended", qPrintable(where), __FILE__,
                              __LINE__) &&
               QTest::qVerify(snapshot(db) == before && QFileInfo(db).size() <= size,
                              "the database kept its rows and did not grow", qPrintable(where),
                              __FILE__, __LINE__) &&
               QTest::qVerify(QDir(run.folder + QStringLiteral("/PDF"))
                                  .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)
                                  .isEmpty(),
                              "no review PDF file was left", qPrintable(where), __FILE__,
                              __LINE__) &&
               QTest::qVerify(forcedWritesInHeader(db), "forced writes on", qPrintable(where),
                              __FILE__, __LINE__) &&
               QTest::qVerify(leftOversIn(run.folder).isEmpty(), "nothing left behind",
                              qPrintable(where), __FILE__, __LINE__) &&
               QTest::qVerify(said && run.err.contains(run.disk) &&
                                  !run.err.contains(QStringLiteral("Restore failed for table")),
                              "the lack of room said, naming the disk", qPrintable(where), __FILE__,
                              __LINE__);
    };

    // Too little room below, enough above; a page of the tmpfs apart at the end.
    qint64 tooLittle = 0, enough = 64 << 20;
    while (enough - tooLittle > 4096) {
        const qint64 room = (tooLittle + enough) / 2 / 4096 * 4096;
        const SmallDiskRun run = runOnSmallDisk(f, room);
        if (!run.skipped.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no small disk of the test's own: ") + run.skipped));
        if (run.code == 0) {
            enough = room;
            continue;
        }
        if (!allOrNothing(run, room))
            return;
        tooLittle = room;
    }
    // Below the room that is enough, every room is refused.
    for (int eighth = 1; eighth < 8; ++eighth) {
        const qint64 room = enough * eighth / 8 / 4096 * 4096;
        const SmallDiskRun run = runOnSmallDisk(f, room);
        if (!QTest::qVerify(run.code != 0, "refused below the room that is enough",
                            qPrintable(QString::number(room)), __FILE__, __LINE__) ||
            !allOrNothing(run, room))
            return;
    }
}

QTEST_MAIN(TestVault)
#include "tst_vault.moc"
