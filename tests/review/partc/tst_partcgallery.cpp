/*
 * Builds data-entry windows one at a time on sample data and passes each to Gallery::row as a
 * callback, along with a name and an expected caption. One ReviewSession serves the whole run, so
 * its tables and the global CurrentRevKey carry over from test to test. Each callback therefore
 * sets up the review or records it needs before creating its window, then stores the window in
 * m_window. Cleanup destroys that window after each test row, while the session is still alive.
 */
#include <QPointer>
#include <QTabWidget>
#include <QTest>

#include "Gallery.h"
#include "ReviewSession.h"
#include "app/browse/TbaseRavloBrowse.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/rules/ReviewRules.h"
#include "platform/db/Table.h"
#include "review/inactive/TfrmInactive.h"
#include "review/partc/TfrmPartC.h"
#include "review/partc/TfrmPartCSA.h"
#include "review/rcmd/TdlgCustomRecommendation.h"
#include "review/rcmd/TdlgRcmdEdit.h"
#include "review/rcmd/TfrmRcmd.h"

namespace {
// The recommendation and Part C windows share the first key; the audit and the inactivation
// request each need their own review.
const QString kGalleryReview = QStringLiteral("S44YK0ZZ000AA");
const QString kAudit = QStringLiteral("S44YK1ZZ000AA");
const QString kRequest = QStringLiteral("S44YK2ZZ000AA");
}  // namespace

// The recommendations, Part C, audit Part C and inactivation request
// windows, on their sample reviews.
class TestPartCGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_s = std::make_unique<ReviewSession>(); }
    // Qt Test runs this after each data row, not just after each test function. Flushing
    // DeferredDelete events also finishes off objects released with deleteLater, so they don't
    // linger into the next row.
    void cleanup() {
        delete m_window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void cleanupTestCase() { m_s.reset(); }
    void pages_data();
    void pages();
    void rcmdEdit_data();
    void rcmdEdit();
    void customRecommendations();
    void auditPartC();

private:
    std::unique_ptr<ReviewSession> m_s;
    // The windows have no parent, so this pointer is what gets them deleted. QPointer turns null
    // if a window has already been destroyed, which makes the delete in cleanup harmless in that
    // case.
    QPointer<QWidget> m_window;
};

void TestPartCGallery::pages_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("revKey");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("caption");
    for (const char* p : {"tsStandard", "tsCustom", "tsSelected"})
        QTest::newRow(p) << "TfrmRcmd" << kGalleryReview << p << "RCMD";
    for (const char* p : {"tsGeneral", "tsPartsReviewed", "tsRemarks"})
        QTest::newRow(p) << "TfrmPartC" << kGalleryReview << p << "Part C";
    // The prefix keeps row tags distinct: tsRemarks is also a Part C page, so this one becomes
    // inactive-tsRemarks.
    for (const char* p : {"tsIdentification", "tsAddress", "tsRemarks"})
        QTest::newRow(QByteArray("inactive-").append(p).constData())
            << "TfrmInactive" << kRequest << p << "Inactivation Request";
}

void TestPartCGallery::pages() {
    QFETCH(QString, className);
    QFETCH(QString, revKey);
    QFETCH(QString, page);
    QFETCH(QString, caption);
    Gallery::row(className + u'-' + page, caption, [&]() -> QWidget* {
        // Must come before the construction below, so that the form's constructor already sees the
        // right review.
        CurrentRevKey = revKey;
        // A class name other than the first two falls through to TfrmInactive, so a new form in
        // the data table needs its own branch here. The casts give the conditional one common
        // type.
        QWidget* w = className == u"TfrmRcmd"    ? static_cast<QWidget*>(new TfrmRcmd(nullptr))
                     : className == u"TfrmPartC" ? static_cast<QWidget*>(new TfrmPartC(nullptr))
                                                 : static_cast<QWidget*>(new TfrmInactive(nullptr));
        m_window = w;
        w->resize(1000, 650);
        w->show();
        // Takes the first tab widget found at any depth; page must be the object name of one of
        // its tabs.
        QTabWidget* tabs = w->findChildren<QTabWidget*>().value(0);
        tabs->setCurrentWidget(w->findChild<QWidget*>(page));
        return w;
    });
}

void TestPartCGallery::rcmdEdit_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    QTest::newRow("standard") << int(TdlgRcmdEdit::kStandard) << int(TdlgRcmdEdit::mEdit)
                              << "Edit Standard Recommendation";
    QTest::newRow("custom") << int(TdlgRcmdEdit::kCustom) << int(TdlgRcmdEdit::mAdd)
                            << "Add Custom Recommendation";
    QTest::newRow("selected") << int(TdlgRcmdEdit::kSelected) << int(TdlgRcmdEdit::mEdit)
                              << "Edit Selected Recommendation";
}

void TestPartCGallery::rcmdEdit() {
    QFETCH(int, kind);
    QFETCH(int, mode);
    QFETCH(QString, caption);
    Gallery::row(
        QStringLiteral("TdlgRcmdEdit-") + QTest::currentDataTag(), caption, [&]() -> QWidget* {
            CurrentRevKey = kGalleryReview;
            TdmRavloFrm& dm = m_s->dm();
            // Filter first: the key passed to Prepare below is read from the current record of the
            // chosen table.
            SetReviewFilter(dm.dbRavloData(), kGalleryReview,
                            {dm.tblReview, dm.tblRcmdStd, dm.tblRcmdCust, dm.tblRcmdData}, true);
            Dataset* ds = kind == TdlgRcmdEdit::kStandard ? static_cast<Dataset*>(dm.tblRcmdStd)
                          : kind == TdlgRcmdEdit::kCustom ? static_cast<Dataset*>(dm.tblRcmdCust)
                                                          : static_cast<Dataset*>(dm.tblRcmdData);
            auto* d = new TdlgRcmdEdit(nullptr);
            m_window = d;
            d->Prepare(ds, kGalleryReview, ds->fieldByName("RCMDKEY")->asString(), {}, kind, mode);
            return d;
        });
    // The tables belong to the shared session, so an edit or insert left pending by the dialog
    // would still be open in the next row. Tables that aren't editing are skipped.
    for (Table* t : {m_s->dm().tblRcmdStd, m_s->dm().tblRcmdCust, m_s->dm().tblRcmdData})
        if (t->isEditing())
            t->cancel();
}

void TestPartCGallery::customRecommendations() {
    m_s->dm().dbRavloData().execute(
        "insert into RCMDCUST (RCMDKEY, SHORTTEXT, RCMDTEXT, GROUP1) values ('1', 'Post the "
        "drug testing policy', 'Post the drug testing policy where drivers can read it.', "
        "'Drug and Alcohol')");
    // The committed record outlives this test. Slots run in declaration order, so in a full run
    // rcmdEdit has finished before it appears.
    m_s->dm().dbRavloData().commitRetaining();
    Gallery::row("brwCustomRec", "Custom Recommendations", [&]() -> QWidget* {
        TbaseRavloBrowse* list = OpenCustomRecommendationsList(nullptr, nullptr);
        m_window = list;
        list->resize(900, 500);
        return list;
    });
    // A failed check inside a helper returns from the helper alone, so the test has to stop itself
    // here.
    if (QTest::currentTestFailed())
        return;
    Gallery::row("TdlgCustomRecommendation", "Edit Custom Recommendation record",
                 [&]() -> QWidget* {
                     Table& cust = *m_s->dm().tblRcmdCust;
                     cust.open();
                     auto* d = new TdlgCustomRecommendation(nullptr);
                     d->PrepareRecord(&cust, TbaseRavloDialog::dmEdit);
                     // Deletes the list window from the first half before its pointer is
                     // overwritten; cleanup would otherwise reach just the dialog.
                     delete m_window;
                     m_window = d;
                     return d;
                 });
    // Drops the edit state on the shared table so that it isn't carried into later tests.
    m_s->dm().tblRcmdCust->cancel();
}

void TestPartCGallery::auditPartC() {
    Gallery::row("TfrmPartCSA", "Part C Safety Audit", [&]() -> QWidget* {
        CurrentRevKey = kAudit;
        auto* w = new TfrmPartCSA(nullptr);
        m_window = w;
        w->resize(900, 600);
        w->show();
        return w;
    });
}

QTEST_MAIN(TestPartCGallery)
#include "tst_partcgallery.moc"
