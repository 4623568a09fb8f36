/*
 * Runs a table of database names through serverOfPath, isServerPath and DatabaseFolderExists and
 * checks that their answers fit together. Each row pairs a name with the server text expected from
 * it, and the checking slot runs once per row.
 */
#include <QTest>

#include "app/data/RavloHelpers.h"
#include "platform/db/ServerPath.h"

// One rule decides whether a database name means a server; the places that
// ask must agree with it.
class TestServerPath : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds the rows by the _data suffix, so both slots must be renamed together.
    void rule_data();
    void rule();
};

void TestServerPath::rule_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("server");  // empty: a local file
    QTest::newRow("host:path") << "dbhost:/srv/ravlo/RavloIBData.GDB"
                               << "dbhost";
    QTest::newRow("ip:path") << "127.0.0.1:/srv/ravlo/x.gdb"
                             << "127.0.0.1";
    // The port stays in the server text, and a slash before the colon does not by itself make a
    // name local.
    QTest::newRow("host/port:path") << "dbhost/3051:/srv/x.gdb"
                                    << "dbhost/3051";
    QTest::newRow("host/service:path") << "db-host.example/gds_db:x"
                                       << "db-host.example/gds_db";
    // The colons inside the brackets belong to the address; the one after "]" ends it.
    QTest::newRow("ipv6 in brackets") << "[::1]:/srv/x.gdb"
                                      << "[::1]";
    // The first colon ends the server, so "C:" stays in the path.
    QTest::newRow("host:windows path") << "server:C:\\data\\x.gdb"
                                       << "server";
    // A single letter before the colon is a drive, not a host.
    QTest::newRow("drive letter") << "C:\\data\\x.gdb"
                                  << "";
    QTest::newRow("drive letter, slashes") << "c:/data/x.gdb"
                                           << "";
    // Here the leading slash makes the name local, though "reviews:2024" holds a colon.
    QTest::newRow("absolute folder with a colon") << "/home/inv/reviews:2024/RavloIBData.GDB"
                                                  << "";
    QTest::newRow("absolute folder with colon, trailing") << "/home/inv/a:b/"
                                                          << "";
    QTest::newRow("windows-relative folder with a colon") << "Data\\old:1\\x.gdb"
                                                          << "";
    QTest::newRow("name with blank before colon") << "my reviews:x/y.gdb"
                                                  << "";
    QTest::newRow("plain absolute path") << "/home/inv/RavloIBData.GDB"
                                         << "";
    QTest::newRow("plain relative path") << "Data/RavloIBData.GDB"
                                         << "";
    QTest::newRow("empty") << ""
                           << "";
    // With nothing before the colon there is no server.
    QTest::newRow("colon only") << ":"
                                << "";
}

void TestServerPath::rule() {
    QFETCH(QString, path);
    QFETCH(QString, server);
    QCOMPARE(serverOfPath(path), server);
    // A failed QCOMPARE leaves the slot, so the later checks of that row are skipped.
    QCOMPARE(isServerPath(path), !server.isEmpty());
    // The start-up folder check takes a server path as it stands and looks
    // for a local one on disk (none of these local folders exists).
    if (!server.isEmpty())
        QVERIFY(DatabaseFolderExists(path));
    else if (path.startsWith("/home/inv"))
        QVERIFY(!DatabaseFolderExists(path));
}

QTEST_GUILESS_MAIN(TestServerPath)
#include "tst_serverpath.moc"
