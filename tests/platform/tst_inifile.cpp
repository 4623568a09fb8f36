/*
 * Checks how settings files are read, changed and saved, and how the folder that holds them is
 * chosen and filled. The usual path is to write exact bytes to a temporary file, open an IniFile
 * on it, make a change, and then look at the raw bytes or at a second IniFile, so that what is
 * judged is the disk and not the object's memory. A change reaches the file as soon as it is made,
 * unless writeTogether gathers several into one save. The later tests cover ProgramFolder's path
 * rules and the permissions of files that hold a password.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/RavloError.h"
#include "platform/io/SafeFile.h"

// Tests that change settings files work in temporary folders of their own, deleted when the slot
// returns, so none depends on files another left behind. The last one reads the settings file
// beside the test program instead.
class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    void caseOrderAndGeneral();
    void writeThroughAndTypes();
    void malformedLinesSkipped();
    void eraseAndDelete();
    void savesByteForByte_data();
    void savesByteForByte();
    void unchangedValueLeavesFile();
    void writesTogether_data();
    void writesTogether();
    void staleCopyNeverWrittenBack_data();
    void staleCopyNeverWrittenBack();
    void changedFileReadAgain_data();
    void changedFileReadAgain();
    void fullDiskKeepsFileWhole();
    void programFolder();
    void perUserFolderCompleted();
    void translate_data();
    void translate();
    void passwordKeepsFileOwnerOnly_data();
    void passwordKeepsFileOwnerOnly();
    void passwordShutAwayWhenRead_data();
    void passwordShutAwayWhenRead();
    void shippedSettingsOwnerOnly();
};

// Writes the bytes as they are, with no text mode, so CR LF and odd encodings arrive untouched.
// The file is flushed and closed when f goes out of scope, before the caller opens the path.
static QString writeFile(const QTemporaryDir& dir, const QByteArray& text,
                         const QString& name = "Ravlo.ini") {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

void TestIniFile::caseOrderAndGeneral() {
    QTemporaryDir dir;
    IniFile ini(writeFile(dir, "[General]\nAutoStart=2\nZeta=1\nAlpha=2\n[Reports]\nx=y\n"));
    // Lookups ignore case, but the lists below give names as the file spells them and in file
    // order, so Zeta stays ahead of Alpha.
    QCOMPARE(ini.readString("GENERAL", "autostart"), QString("2"));
    QCOMPARE(ini.sections(), QStringList({"General", "Reports"}));
    QCOMPARE(ini.keys("general"), QStringList({"AutoStart", "Zeta", "Alpha"}));
    QVERIFY(ini.sectionExists("reports"));
    QVERIFY(!ini.valueExists("General", "Missing"));
    QCOMPARE(ini.readInteger("General", "Missing", 7), 7);
}

void TestIniFile::writeThroughAndTypes() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Ravlo.ini");
    {
        IniFile ini(path);
        ini.writeString("General", "Country", "US");
        ini.writeBool("Rating", "RateFed", true);
        ini.writeInteger("General", "AutoStart", 3);
        ini.writeDate("General", "LastBackup", QDate(2026, 2, 3));
        ini.writeString("general", "COUNTRY", "CA");  // same key, other case: replaced
    }
    // A fresh object, so these values come from the file and not from what the first one held.
    IniFile again(path);
    QCOMPARE(again.readString("General", "Country"), QString("CA"));
    // Country, AutoStart and LastBackup: writing COUNTRY replaced the value and added no fourth
    // key.
    QCOMPARE(again.keys("General").size(), 3);
    QCOMPARE(again.readBool("Rating", "RateFed"), true);
    // A true value is stored as the text 1.
    QCOMPARE(again.readString("Rating", "RateFed"), QString("1"));
    QCOMPARE(again.readInteger("General", "AutoStart"), 3);
    QCOMPARE(again.readDate("General", "LastBackup"), QDate(2026, 2, 3));
    QCOMPARE(again.readBool("Rating", "Absent", false), false);
}

void TestIniFile::malformedLinesSkipped() {
    QTemporaryDir dir;
    IniFile ini(
        writeFile(dir, "orphan=1\n[General\nbroken=1\n[Ok]\nno equals sign\n=novalue\n k = v \n"));
    // orphan stands before any section. The heading without its closing bracket opens no section,
    // so broken belongs nowhere either, and both are dropped.
    QCOMPARE(ini.sections(), QStringList({"Ok"}));
    // Spaces around the key and the value are trimmed on reading. The line without an equals sign
    // and the one without a key leave no entry.
    QCOMPARE(ini.readString("Ok", "k"), QString("v"));
    QCOMPARE(ini.keys("Ok"), QStringList({"k"}));
}

void TestIniFile::eraseAndDelete() {
    QTemporaryDir dir;
    const QString path = writeFile(dir, "[A]\nx=1\ny=2\n[B]\nz=3\n");
    IniFile ini(path);
    // Names for deleting ignore case as well. Deleting one key leaves its neighbour, and erasing a
    // section takes the heading with it.
    ini.deleteKey("a", "X");
    ini.eraseSection("b");
    IniFile again(path);
    QCOMPARE(again.sections(), QStringList({"A"}));
    QCOMPARE(again.keys("A"), QStringList({"y"}));
}

void TestIniFile::savesByteForByte_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");
    // In each row the one line concerned may change and nothing else: comments, blank lines and
    // the kind of line end stay as found.
    QTest::newRow("comments and CR LF")
        << QByteArray("; settings\r\n[General]\r\n# by hand\r\nAutoStart=1\r\n\r\nCHR_NAME=x\r\n")
        << "General"
        << "CHR_NAME"
        << "&-'"
        << QByteArray(
               "; settings\r\n[General]\r\n# by hand\r\nAutoStart=1\r\n\r\nCHR_NAME=&-'\r\n");
    // The lone byte e9 is not valid UTF-8, so a save that decoded and encoded the whole file could
    // damage a line nobody changed.
    QTest::newRow("Windows-1252 byte kept")
        << QByteArray("[General]\nName=Caf\xe9\nAutoStart=1\n") << "General"
        << "AutoStart"
        << "2" << QByteArray("[General]\nName=Caf\xe9\nAutoStart=2\n");
    // A new value follows the encoding the file already uses: the same letter is the single byte
    // e8 here and the two bytes c3 a8 in the UTF-8 row below.
    QTest::newRow("Windows-1252 value written in Windows-1252")
        << QByteArray("[General]\nName=Caf\xe9\n") << "General"
        << "Name" << QString::fromUtf8("Cr\xc3\xa8me") << QByteArray("[General]\nName=Cr\xe8me\n");
    QTest::newRow("UTF-8 value written in UTF-8")
        << QByteArray("[General]\nName=Caf\xc3\xa9\nx=1\n") << "General"
        << "x" << QString::fromUtf8("\xc3\xa8")
        << QByteArray("[General]\nName=Caf\xc3\xa9\nx=\xc3\xa8\n");
    // The spaces around the equals sign survive, and no line end is added to a last line that had
    // none.
    QTest::newRow("blank lines, no last line end")
        << QByteArray("[A]\n\n\nx=1\n\n[B]\ny = 2") << "B"
        << "y"
        << "3" << QByteArray("[A]\n\n\nx=1\n\n[B]\ny = 3");
    const QByteArray big(1 << 20, 'a');
    QTest::newRow("1 MB line") << QByteArray("[A]\nbig=" + big + "\nx=1\n") << "A"
                               << "x"
                               << "2" << QByteArray("[A]\nbig=" + big + "\nx=2\n");
    // The length is passed because the data begins with a zero byte, where a plain C string would
    // end. The data closes with a line feed, so the section heading after it starts a line of its
    // own.
    const QByteArray garbage("\x00\x01\xff\xfe\x80junk\r\x00\n", 12);
    QTest::newRow("binary garbage") << QByteArray(garbage + "[A]\nx=1\n" + garbage) << "A"
                                    << "x"
                                    << "2" << QByteArray(garbage + "[A]\nx=2\n" + garbage);
    // The new key goes straight after A=1, ahead of the blank line that parts the sections, and
    // takes the file's CR LF. The section is found although its case differs, and its heading
    // keeps its spelling.
    QTest::newRow("new key after the section's last key")
        << QByteArray("[General]\r\nA=1\r\n\r\n[Other]\r\nB=2\r\n") << "general"
        << "CHR_NAME"
        << "&-'" << QByteArray("[General]\r\nA=1\r\nCHR_NAME=&-'\r\n\r\n[Other]\r\nB=2\r\n");
    // The last line has no line end, so one must be added first, or the heading would become part
    // of the comment.
    QTest::newRow("new section at the end")
        << QByteArray("; only a comment") << "Rating"
        << "IncludeUpdated"
        << "1" << QByteArray("; only a comment\n[Rating]\nIncludeUpdated=1\n");
}

void TestIniFile::savesByteForByte() {
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = writeFile(dir, before);
    IniFile ini(path);
    ini.writeString(section, key, value);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray got = f.readAll();
    // For the 1 MB row a plain comparison keeps a failure from printing the contents.
    if (got.size() < 200)
        QCOMPARE(got, after);
    else
        QVERIFY(got == after);
    // Read through a new object, which also shows that the encoding chosen for the value is read
    // back as the same text.
    QCOMPARE(IniFile(path).readString(section, key), value);
}

void TestIniFile::unchangedValueLeavesFile() {
    QTemporaryDir dir;
    const QByteArray text("; keep\r\n[General]\r\nName=Caf\xe9\r\nCHR_NAME=&-'\r\n");
    const QString path = writeFile(dir, text);
    IniFile ini(path);
    QCOMPARE(ini.readString("General", "Name"), QString::fromUtf8("Caf\xc3\xa9"));
    // Equal bytes would not reveal a rewrite of the same text, so the time of the last change is
    // compared too.
    const QDateTime stamp = QFileInfo(path).lastModified();
    QFile::setPermissions(path, QFile::ReadOwner);  // a write would fail
    ini.writeString("General", "CHR_NAME", "&-'");
    // Key case differs and the stored byte is e9, yet the decoded values are equal, so this counts
    // as no change.
    ini.writeString("general", "name", QString::fromUtf8("Caf\xc3\xa9"));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), text);
    // A new QFileInfo, since an existing one may answer from what it has cached.
    QCOMPARE(QFileInfo(path).lastModified(), stamp);
}

// Writes gathered by writeTogether reach the disk once, and not at all when
// the file ends as it was (a section erased and written again as it stood);
// writes that throw leave the file as it was; an inner call joins the outer.
void TestIniFile::writesTogether_data() {
    QTest::addColumn<int>("change");  // 0 new values, 1 same values, 2 throws, 3 nested
    QTest::addColumn<int>("saves");
    QTest::addColumn<QByteArray>("after");
    const QByteArray text("[L]\nTop=1\n\n[L_Columns]\nA=10\nB=20\n");
    QTest::newRow("new values") << 0 << 1
                                << QByteArray("[L]\nTop=2\nLeft=5\n\n[L_Columns]\nA=10\nB=20\n");
    // Erasing L_Columns and writing its keys again in the same order gives the same text, so
    // nothing is saved.
    QTest::newRow("as stored") << 1 << 0 << text;
    QTest::newRow("throws") << 2 << 0 << text;
    QTest::newRow("nested") << 3 << 1
                            << QByteArray("[L]\nTop=2\nLeft=5\n\n[L_Columns]\nA=10\nB=20\n");
}

void TestIniFile::writesTogether() {
    QFETCH(int, change);
    QFETCH(int, saves);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = writeFile(dir, "[L]\nTop=1\n\n[L_Columns]\nA=10\nB=20\n");
    IniFile ini(path);
    // The counter covers all IniFile objects in the process, so the test compares differences and
    // not totals.
    const int before = IniFile::savesSoFar();
    const auto newValues = [&ini] {
        ini.writeInteger("L", "Top", 2);
        ini.writeInteger("L", "Left", 5);
    };
    try {
        ini.writeTogether([&] {
            if (change == 0) {
                newValues();
            } else if (change == 1) {
                // The file passes through a different state here. Saved one by one, these calls
                // would write it more than once; what counts is the state at the end.
                ini.eraseSection("L_Columns");
                ini.writeInteger("L_Columns", "A", 10);
                ini.writeInteger("L_Columns", "B", 20);
                ini.writeInteger("L", "Top", 1);
            } else if (change == 2) {
                newValues();
                throw RavloError("stop");
            } else {
                ini.writeTogether(newValues);
                // The inner call has returned, but the save waits for the outer one to end.
                QCOMPARE(IniFile::savesSoFar(), before);
            }
        });
    } catch (const RavloError&) {
        // The exception passes out through writeTogether, and the row that throws is the one that
        // may arrive here.
        QCOMPARE(change, 2);
    }
    QCOMPARE(IniFile::savesSoFar() - before, saves);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), after);
    // The object's own values must match the file: after the exception Top reads 1 again, not the
    // 2 that was set before it.
    QCOMPARE(ini.readInteger("L", "Top"), change == 0 || change == 3 ? 2 : 1);
}

// An object that read the file earlier writes its own change into the file
// as it is now: what another writer stored meanwhile stays.
void TestIniFile::staleCopyNeverWrittenBack_data() {
    QTest::addColumn<QString>("change");  // what the older object does
    QTest::addColumn<QByteArray>("file");
    // The new key joins its own section, ahead of the [Recent] section that the other writer
    // appended.
    QTest::newRow("new key") << "write"
                             << QByteArray(
                                    "[General]\nPath=/old\nProfilePath=/p\n[Recent]\nK1=now\n");
    QTest::newRow("changed key") << "change"
                                 << QByteArray("[General]\nPath=/new\n[Recent]\nK1=now\n");
    QTest::newRow("erased section") << "erase" << QByteArray("[Recent]\nK1=now\n");
    // Deleting the last key leaves the empty heading in place, whereas erasing the section removes
    // it.
    QTest::newRow("deleted key") << "delete" << QByteArray("[General]\n[Recent]\nK1=now\n");
}

void TestIniFile::staleCopyNeverWrittenBack() {
    QFETCH(QString, change);
    QTemporaryDir dir;
    const QString path = writeFile(dir, "[General]\nPath=/old\n");
    // Has read the file before [Recent] exists, so saving its own copy whole would lose that
    // section.
    IniFile older(path);
    IniFile(path).writeString("Recent", "K1", "now");  // another window, meanwhile
    if (change == "write")
        older.writeString("General", "ProfilePath", "/p");
    else if (change == "change")
        older.writeString("General", "Path", "/new");
    else if (change == "erase")
        older.eraseSection("General");
    else
        older.deleteKey("General", "Path");
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Compares with the row's expected file bytes.
    QTEST(f.readAll(), "file");
    // The save also brings the older object up to date with what the other one stored.
    QCOMPARE(older.readString("Recent", "K1"), QString("now"));
}

// A file read once is not parsed again while it stays as it was; whatever
// another program does to it in between, the next read sees its new text.
void TestIniFile::changedFileReadAgain_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("rewritten in place, same size") << "in place";
    QTest::newRow("replaced by another file") << "replaced";
    QTest::newRow("removed") << "removed";
}

void TestIniFile::changedFileReadAgain() {
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QString path = writeFile(dir, "[General]\nPath=/old\n");
    QCOMPARE(IniFile(path).readString("General", "Path"), QString("/old"));
    // The second read finds the file unchanged and must give the same answer as the first.
    QCOMPARE(IniFile(path).readString("General", "Path"), QString("/old"));
    if (how == "in place") {
        QFile f(path);
        // ReadWrite keeps the contents, where WriteOnly would empty the file.
        QVERIFY(f.open(QIODevice::ReadWrite));
        // The heading line takes 10 bytes and "Path=/" 6, so offset 16 is the start of "old".
        // Three bytes replace three, and the size gives no hint of the change.
        QVERIFY(f.seek(16));
        QCOMPARE(f.write("new"), 3);
    } else if (how == "replaced") {
        const QString other = writeFile(dir, "[General]\nPath=/new\n", "other.ini");
        // QFile::rename does not overwrite, so the old file has to go first. The new one has the
        // same name and size.
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(other, path));
    } else {
        QVERIFY(QFile::remove(path));
    }
    // Once the file is gone its old values must not linger: the read gives an empty string.
    QCOMPARE(IniFile(path).readString("General", "Path"),
             how == "removed" ? QString() : QString("/new"));
}

void TestIniFile::fullDiskKeepsFileWhole() {
    // A settings file is small enough to sit in a write buffer: a disk that
    // refuses its last bytes must still be reported, and the old file kept.
    QTemporaryDir dir;
    const QByteArray before = "[General]\nPath=/old\n";
    const QString path = writeFile(dir, before);
    IniFile ini(path);
    {
        // Leaves room for 10 bytes, the heading line alone, while the new text needs 30. The fault
        // ends with this block, before the file is checked.
        const SafeFileFault fault("Ravlo.ini", 10);
        QVERIFY_THROWS_EXCEPTION(RavloError, ini.writeString("General", "Path", "/a/longer/path"));
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    // Hidden files are listed as well, so a half-written temporary file left behind would show.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Ravlo.ini"});
}

void TestIniFile::programFolder() {
    QTemporaryDir exe, user;
    // A writable executable folder is the program folder.
    QCOMPARE(ProgramFolder::resolve(exe.path(), user.path()), QDir::cleanPath(exe.path()));
    // A read-only one sends the program to the per-user folder, seeded once.
    QFile ini(exe.filePath("Ravlo.ini"));
    // Put in the executable folder to be the seed that the per-user folder should receive.
    ini.open(QIODevice::WriteOnly);
    ini.write("[General]\n");
    ini.close();
    QFile::setPermissions(exe.path(), QFile::ReadOwner | QFile::ExeOwner);
    // Asked while the folder is read-only: if it still counts as writable, the per-user folder is
    // not expected and the checks below are skipped.
    const bool root = QFileInfo(exe.path()).isWritable();  // root writes anywhere
    const QString got = ProgramFolder::resolve(exe.path(), user.path());
    // Restored before the checks, since a failing one returns at once and the temporary folder
    // could then not delete its contents.
    QFile::setPermissions(exe.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!root) {
        // The per-user case uses a subfolder named ravlo, not the given folder itself.
        QCOMPARE(got, user.path() + "/ravlo");
        QVERIFY(QFile::exists(got + "/Ravlo.ini"));
    }
}

void TestIniFile::perUserFolderCompleted() {
    QTemporaryDir installed, user;
    // Creates the parent folders first, so paths such as Help/Contents.htm can be written
    // directly.
    auto put = [](const QString& path, const QByteArray& text) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    put(installed.filePath("Ravlo.ini"), "[General]\n");
    put(installed.filePath("RavloIBData.GDB"), "db");
    put(installed.filePath("Help/Contents.htm"), "help");
    put(installed.filePath("Scripts/001_a.sql"), "x");
    put(installed.filePath("Ravlo"), "program");
    // Marked executable after writing, as an installed program would be; the copy must leave it
    // out.
    QFile::setPermissions(installed.filePath("Ravlo"), QFile::ReadOwner | QFile::ExeOwner);
    // A first copy that stopped half way: the settings are the user's own.
    const QString folder = user.filePath("ravlo");
    put(folder + "/Ravlo.ini", "[General]\nAutoStart=2\n");
    // Stands for a script already dealt with: its .sql must not be copied in again.
    put(folder + "/Scripts/001_a.done", "x");
    QStringList copied = ProgramFolder::completeUserFolder(installed.path(), folder);
    // Sorted because the order of copying is not part of what is checked.
    copied.sort();
    // Of the five installed files two are copied: the settings exist already, the script has its
    // .done file, and the program stays where it is.
    QCOMPARE(copied, QStringList({"Help/Contents.htm", "RavloIBData.GDB"}));
    QFile ini(folder + "/Ravlo.ini");
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QCOMPARE(ini.readAll(), QByteArray("[General]\nAutoStart=2\n"));
    QVERIFY(!QFile::exists(folder + "/Ravlo"));
    QVERIFY(!QFile::exists(folder + "/Scripts/001_a.sql"));
    // With everything in place a second call has nothing to copy, so it can be repeated without
    // touching the user's files.
    QVERIFY(ProgramFolder::completeUserFolder(installed.path(), folder).isEmpty());
    // The user hears once where the files are.
    const QString notice = ProgramFolder::takePerUserNotice(folder, installed.path());
    QVERIFY(notice.contains(folder));
    // The first call used the notice up, so the same folders give an empty text now.
    QVERIFY(ProgramFolder::takePerUserNotice(folder, installed.path()).isEmpty());
}

void TestIniFile::translate_data() {
    QTest::addColumn<QString>("windows");
    QTest::addColumn<QString>("posix");
    // Each doubled backslash is a single one in the path. A separator at the end is kept, so
    // folders still read as folders.
    QTest::newRow("folder") << "Scripts\\"
                            << "Scripts/";
    QTest::newRow("nested") << "Backup\\Temp\\"
                            << "Backup/Temp/";
    QTest::newRow("file") << "PDF\\x.pdf"
                          << "PDF/x.pdf";
    // A leading dot folder is dropped, which keeps it out of the joined path below.
    QTest::newRow("dot") << ".\\Data\\"
                         << "Data/";
}

void TestIniFile::translate() {
    QFETCH(QString, windows);
    QFETCH(QString, posix);
    QCOMPARE(ProgramFolder::translate(windows), posix);
    // The path is shared by the whole process, so it is set here before file() joins it: for the
    // last row the result is /p/Data/.
    ProgramFolder::setPath("/p");
    QCOMPARE(ProgramFolder::file(windows), "/p/" + posix);
}

void TestIniFile::passwordKeepsFileOwnerOnly_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("ownerOnly");
    QTest::newRow("server password") << QByteArray("[General]\nA=1\n") << "Database"
                                     << "Password"
                                     << "s3cret" << true;
    // Starts from an empty file, so the write that creates the section and the key must also close
    // the permissions.
    QTest::newRow("SMTP password") << QByteArray("") << "Email"
                                   << "SmtpPassword"
                                   << "pw" << true;
    // The value written is harmless, but the file already holds a password, and the save must not
    // open it again.
    QTest::newRow("other key beside a password")
        << QByteArray("[Database]\nPassword=old\n") << "General"
        << "Country"
        << "US" << true;
    // The other side of the rule: without a password a save leaves the file readable to others.
    QTest::newRow("no password") << QByteArray("[General]\nA=1\n") << "General"
                                 << "Country"
                                 << "US" << false;
    // Shut away when it was read with the password in it; emptying it later
    // opens nothing again.
    QTest::newRow("password emptied") << QByteArray("[Database]\nPassword=old\n") << "Database"
                                      << "Password"
                                      << "" << true;
}

// A settings file holding a password must not be readable by other users,
// however it was readable before.
void TestIniFile::passwordKeepsFileOwnerOnly() {
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, ownerOnly);
    QTemporaryDir dir;
    const QString path = writeFile(dir, before);
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                    QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
    // Set explicitly, since the mode of a new file depends on the process's umask.
    QVERIFY(QFile::setPermissions(path, open));
    // Opening already reads the file, so a password in it closes the permissions here, before the
    // write.
    IniFile ini(path);
    ini.writeString(section, key, value);
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions now = QFileInfo(path).permissions();
    // Closing the file to others must not cost the owner reading or writing.
    QCOMPARE(now & owner, owner);
    // Checked both ways: no bit for group or others where a password is or was, and at least one
    // left where there never was any.
    QCOMPARE(bool(now & others), !ownerOnly);
    QCOMPARE(IniFile(path).readString(section, key), value);
}

void TestIniFile::passwordShutAwayWhenRead_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ownerOnly");
    QTest::newRow("server password") << QByteArray("[Database]\nPassword=s3cret\n") << true;
    QTest::newRow("SMTP password") << QByteArray("[Email]\nSmtpPassword=pw\n") << true;
    // A password key with no value does not count as a password, so the file stays as open as it
    // was.
    QTest::newRow("empty password") << QByteArray("[Database]\nPassword=\n") << false;
    QTest::newRow("no password") << QByteArray("[General]\nA=1\n") << false;
}

// A settings file found readable by others with a password in it (copied,
// made by hand) is shut away by the first read, before anything is written.
void TestIniFile::passwordShutAwayWhenRead() {
    QFETCH(QByteArray, text);
    QFETCH(bool, ownerOnly);
    QTemporaryDir dir;
    const QString path = writeFile(dir, text);
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                    QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(path, open));
    // The contents before IniFile touches the file, to compare with at the end. The file is closed
    // again when the lambda returns.
    const QByteArray bytes = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Constructing the object is the whole of the action: nothing is called on it, so what changes
    // below comes from the read alone.
    IniFile ini(path);
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions now = QFileInfo(path).permissions();
    QCOMPARE(bool(now & others), !ownerOnly);
    QVERIFY(now & QFile::ReadOwner);
    QVERIFY(now & QFile::WriteOwner);
    // Reading changes nothing else.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Only the permissions may differ; the password itself and the rest of the text stay in the
    // file.
    QCOMPARE(f.readAll(), bytes);
}

// The build lays the shipped settings (with the server password) beside the
// programs, this test among them.
void TestIniFile::shippedSettingsOwnerOnly() {
    // applicationDirPath gives the folder of the running test program, so the result depends on
    // the build having placed the file there.
    const QFileInfo shipped(QCoreApplication::applicationDirPath() + "/Ravlo.ini");
    QVERIFY(shipped.exists());
    // Masks out the read and write bits of group and others; any one of them left set fails the
    // test.
    QCOMPARE(shipped.permissions() &
                 (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
}

// Runs with a QCoreApplication and so needs no display; no test here creates a widget.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
