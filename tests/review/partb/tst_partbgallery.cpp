/*
 * Shows the Part B window once per page and the violation editor once per violation source,
 * handing each to Gallery::row under a name made of the form's class and the data tag. One
 * ReviewSession serves the whole run, so the rows share its tables and the global CurrentRevKey,
 * which a row sets before it builds its widget. The widget made inside the lambda is also kept in
 * m_window, through which editor() measures it afterwards and cleanup() destroys it.
 */
#include <QComboBox>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTest>

#include "Controls.h"
#include "Gallery.h"
#include "ReviewSession.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/rules/ReviewRules.h"
#include "platform/db/Table.h"
#include "review/partb/TfrmPartB.h"
#include "review/partb/TfrmPartBDet.h"

// The Part B window's pages and the violation editor of each kind of
// violation, on the shared sample review with one violation of every source.
class TestPartBGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_s = std::make_unique<ReviewSession>(); }
    // The session outlives the rows, so a row's window has to go here, before the next one is
    // built on the same tables. Objects given to deleteLater() would wait for an event loop, hence
    // the explicit flush.
    void cleanup() {
        delete m_window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void cleanupTestCase() { m_s.reset(); }
    void partB_data();
    void partB();
    void editor_data();
    void editor();

private:
    std::unique_ptr<ReviewSession> m_s;
    QPointer<QWidget> m_window;
};

void TestPartBGallery::partB_data() {
    QTest::addColumn<QString>("page");
    for (const char* p : {"tsFederal", "tsState", "tsCustom", "tsSelected"})
        QTest::newRow(p) << QString::fromLatin1(p);
}

void TestPartBGallery::partB() {
    QFETCH(QString, page);
    const QString shot = QStringLiteral("TfrmPartB-") + page;
    Gallery::row(shot, QStringLiteral("Part B"), [&]() -> QWidget* {
        CurrentRevKey = QStringLiteral("S44YEGZZ000AA");
        auto* w = new TfrmPartB(nullptr);
        m_window = w;
        w->resize(1000, 600);
        w->show();
        w->findChild<QTabWidget*>(QStringLiteral("pgcPartB"))
            ->setCurrentWidget(w->findChild<QWidget*>(page));
        return w;
    });
}

void TestPartBGallery::editor_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("caption");
    QTest::newRow("US") << "US"
                        << "CR Part B - Add/Edit Violation Details ** Federal **";
    QTest::newRow("ST") << "ST"
                        << "CR Part B - Add/Edit Violation Details ** State **";
    QTest::newRow("XX") << "XX"
                        << "CR Part B - Add/Edit Violation Details ** Federal **";
    QTest::newRow("CM") << "CM"
                        << "CR Part B - Add/Edit Violation Details ** Federal **";
}

void TestPartBGallery::editor() {
    QFETCH(QString, source);
    QFETCH(QString, caption);
    Gallery::row(QStringLiteral("TfrmPartBDet-") + source, caption, [&]() -> QWidget* {
        CurrentRevKey = QStringLiteral("S44YEGZZ000AA");
        TdmRavloFrm& dm = m_s->dm();
        SetReviewFilter(dm.dbRavloData(), CurrentRevKey,
                        {dm.tblReview, dm.tblViolData, dm.tblViolUS, dm.tblViolST}, true);
        // The order matters: the violation found here supplies the keys for the two searches
        // below. VKEY leads to the federal list row and VKEY2 to the state one, as a state
        // violation keeps its federal equivalent in VKEY and its own key in VKEY2.
        dm.tblViolData->locate(QStringLiteral("SOURCE"), source);
        dm.tblViolUS->locate(QStringLiteral("VKEY"), dm.tblViolData->value("VKEY"));
        dm.tblViolST->locate(QStringLiteral("VKEY"), dm.tblViolData->value("VKEY2"));
        auto* d = new TfrmPartBDet(nullptr);
        m_window = d;
        d->Prepare(false);
        return d;
    });
    // The chosen CFR equivalent (a state violation's) reads whole in its box.
    auto* d = qobject_cast<TfrmPartBDet*>(m_window.data());
    QVERIFY(d);
    NAMED(box, QComboBox, d, "cbCfrEquiv");
    // Rows whose box is hidden or empty have nothing to measure and pass here.
    if (!box->isVisible() || box->currentText().isEmpty())
        return;
    QStyleOptionComboBox option;
    option.initFrom(box);
    // The style is asked for the text part alone, without the arrow, so a text of 120 pixels in a
    // field of 110 fails although the whole box may be wider.
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, box);
    QVERIFY2(box->fontMetrics().horizontalAdvance(box->currentText()) <= field.width(),
             qPrintable(box->currentText()));
}

QTEST_MAIN(TestPartBGallery)
#include "tst_partbgallery.moc"
