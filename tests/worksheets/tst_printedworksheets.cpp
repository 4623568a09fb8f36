// A printed review stays printed through its worksheets: on each sample
// review that fills a worksheet, every worksheet the review offers is opened
// and closed (its synchroniser runs), the review's required reports are
// printed, and the review is opened again with every worksheet opened and
// closed once more without an edit. The synchroniser writes only what
// changed, so no status may move.
#include <QAction>
#include <QTest>

#include "PrintedReview.h"
#include "SampleWorksheets.h"
#include "TestDb.h"
#include "WindowExits.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/io/IniFile.h"
#include "review/window/TfrmMdiReview.h"

using namespace SampleWorksheets;

class TestPrintedWorksheets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_shell = std::make_unique<WindowExits::Shell>(); }
    void cleanupTestCase() { m_shell.reset(); }
    void worksheetsLeavePrintedAlone_data();
    void worksheetsLeavePrintedAlone();

private:
    // Opens and closes every worksheet the open review offers; returns their
    // classes. With writes, each close that wrote adds what it wrote.
    QStringList visitWorksheets(QStringList* writes = nullptr);
    std::unique_ptr<WindowExits::Shell> m_shell;
    QString m_key;
};

namespace {}  // namespace

QStringList TestPrintedWorksheets::visitWorksheets(QStringList* writes) {
    QStringList visited;
    for (const Sheet& sheet : {kDrug, kDQ, kHours, kHHG, kAccident, kHM}) {
        const QAction* offered = frmMdiReview->action(QLatin1String(sheet.action));
        if (!offered || !offered->isEnabled())
            continue;
        QWidget* found = m_shell->openWorksheet(sheet.action, sheet.cls);
        if (!found) {
            visited << QStringLiteral("%1 did not open").arg(QLatin1String(sheet.cls));
            continue;
        }
        const QMap<QString, qint64> rowsBefore = rowChanges(m_shell->db());
        const int savesBefore = IniFile::savesSoFar();
        WindowExits::closeAnswering(found, {QStringLiteral("TdlgConfirmSync.btnOk")});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        visited << QLatin1String(sheet.cls);
        if (!writes)
            continue;
        QStringList wrote;
        const QMap<QString, qint64> rowsAfter = rowChanges(m_shell->db());
        for (auto it = rowsAfter.cbegin(); it != rowsAfter.cend(); ++it)
            if (const qint64 n = it.value() - rowsBefore.value(it.key()); n != 0)
                wrote << QStringLiteral("%1 rows of %2").arg(n).arg(it.key());
        if (const int saves = IniFile::savesSoFar() - savesBefore; saves != 0)
            wrote << QStringLiteral("%1 saves of the settings").arg(saves);
        if (!wrote.isEmpty())
            *writes << QLatin1String(sheet.cls) + QStringLiteral(": ") + wrote.join(u',');
    }
    return visited;
}

void TestPrintedWorksheets::worksheetsLeavePrintedAlone_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("sheet");  // the worksheet the review fills
    for (const Sheet& s : {kDrug, kDQ, kHours, kHHG, kAccident, kHM})
        QTest::newRow(s.cls) << s.revKey << QString::fromLatin1(s.cls);
}

void TestPrintedWorksheets::worksheetsLeavePrintedAlone() {
    QFETCH(QString, key);
    QFETCH(QString, sheet);
    m_key = key;
    Database& db = m_shell->db();
    // The investigator's first visit: every worksheet opened and closed,
    // which writes what it finds; then the required reports are printed.
    QVERIFY(m_shell->openReview(key));
    const QStringList first = visitWorksheets();
    QVERIFY2(first.contains(sheet), qPrintable(first.join(u',')));
    LeaveRequiredPrinted(db, *m_shell->dm().tblReview, key);
    // Part B printed: the sample's Part B fails its check, which the print
    // leaves alone; the worksheets' writes are what may turn it back.
    db.execute("update REVIEW set S_B = 'P' where REVKEY = :K", {{"K", key}});
    db.commitRetaining();
    m_shell->dm().tblReview->refresh();
    const QString printed = ReviewStatuses(db, key);
    QVERIFY2(printed.contains(QLatin1String("=P")), qPrintable(printed));
    m_shell->closeReview();
    QString problem = MovedStatuses(printed, ReviewStatuses(db, key));
    QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("closing: ") + problem));
    // Opening again and visiting every worksheet changes nothing: closing
    // one with nothing changed writes no row and saves no settings.
    QVERIFY(m_shell->openReview(key));
    QStringList writes;
    QCOMPARE(visitWorksheets(&writes), first);
    QVERIFY2(writes.isEmpty(), qPrintable(writes.join(u'\n')));
    m_shell->closeReview();
    problem = MovedStatuses(printed, ReviewStatuses(db, key));
    QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("worksheets: ") + problem));
}

QTEST_MAIN(TestPrintedWorksheets)
#include "tst_printedworksheets.moc"
