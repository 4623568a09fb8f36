#include <QTemporaryDir>
#include <QtTest>

#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"

class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    void caseOrderAndGeneral();
    void writeThroughAndTypes();
    void malformedLinesSkipped();
    void eraseAndDelete();
    void programFolder();
    void translate_data();
    void translate();
};

static QString writeFile(const QTemporaryDir& dir, const QByteArray& text) {
    const QString path = dir.filePath("Ravlo.ini");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

void TestIniFile::caseOrderAndGeneral() {
    QTemporaryDir dir;
    IniFile ini(writeFile(dir, "[General]\nAutoStart=2\nZeta=1\nAlpha=2\n[Reports]\nx=y\n"));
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
    IniFile again(path);
    QCOMPARE(again.readString("General", "Country"), QString("CA"));
    QCOMPARE(again.keys("General").size(), 3);
    QCOMPARE(again.readBool("Rating", "RateFed"), true);
    QCOMPARE(again.readString("Rating", "RateFed"), QString("1"));
    QCOMPARE(again.readInteger("General", "AutoStart"), 3);
    QCOMPARE(again.readDate("General", "LastBackup"), QDate(2026, 2, 3));
    QCOMPARE(again.readBool("Rating", "Absent", false), false);
}

void TestIniFile::malformedLinesSkipped() {
    QTemporaryDir dir;
    IniFile ini(
        writeFile(dir, "orphan=1\n[General\nbroken=1\n[Ok]\nno equals sign\n=novalue\n k = v \n"));
    QCOMPARE(ini.sections(), QStringList({"Ok"}));
    QCOMPARE(ini.readString("Ok", "k"), QString("v"));
    QCOMPARE(ini.keys("Ok"), QStringList({"k"}));
}

void TestIniFile::eraseAndDelete() {
    QTemporaryDir dir;
    const QString path = writeFile(dir, "[A]\nx=1\ny=2\n[B]\nz=3\n");
    IniFile ini(path);
    ini.deleteKey("a", "X");
    ini.eraseSection("b");
    IniFile again(path);
    QCOMPARE(again.sections(), QStringList({"A"}));
    QCOMPARE(again.keys("A"), QStringList({"y"}));
}

void TestIniFile::programFolder() {
    QTemporaryDir exe, user;
    // A writable executable folder is the program folder.
    QCOMPARE(ProgramFolder::resolve(exe.path(), user.path()), QDir::cleanPath(exe.path()));
    // A read-only one sends the program to the per-user folder, seeded once.
    QFile ini(exe.filePath("Ravlo.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write("[General]\n");
    ini.close();
    QFile::setPermissions(exe.path(), QFile::ReadOwner | QFile::ExeOwner);
    const bool root = QFileInfo(exe.path()).isWritable();  // root writes anywhere
    const QString got = ProgramFolder::resolve(exe.path(), user.path());
    QFile::setPermissions(exe.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!root) {
        QCOMPARE(got, user.path() + "/ravlo");
        QVERIFY(QFile::exists(got + "/Ravlo.ini"));
    }
}

void TestIniFile::translate_data() {
    QTest::addColumn<QString>("windows");
    QTest::addColumn<QString>("posix");
    QTest::newRow("folder") << "Scripts\\"
                            << "Scripts/";
    QTest::newRow("nested") << "Backup\\Temp\\"
                            << "Backup/Temp/";
    QTest::newRow("file") << "PDF\\x.pdf"
                          << "PDF/x.pdf";
    QTest::newRow("dot") << ".\\Data\\"
                         << "Data/";
}

void TestIniFile::translate() {
    QFETCH(QString, windows);
    QFETCH(QString, posix);
    QCOMPARE(ProgramFolder::translate(windows), posix);
    ProgramFolder::setPath("/p");
    QCOMPARE(ProgramFolder::file(windows), "/p/" + posix);
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
