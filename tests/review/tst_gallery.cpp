#include <QtTest>

#include "Gallery.h"
#include "ReviewSession.h"
#include "app/shell/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/data/TdmRavloMain.h"
#include "platform/db/Database.h"
#include "review/list/TRecentReviews.h"
#include "review/list/TbrwManageSubjects.h"
#include "review/startpage/TfrmStartPage.h"
#include "review/validation/TdlgValidationErrors.h"
#include "review/validation/TdmValidateReviews.h"
#include "review/window/TfrmMdiReview.h"

// Every window of the review folder, opened on the shared sample reviews.
class TestReviewGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void reviewWindow_data();
    void reviewWindow();
    void validationErrors();
    void reviewList();
    void startPage();

private:
    std::unique_ptr<ReviewSession> m_s;
};

void TestReviewGallery::initTestCase() {
    m_s = std::make_unique<ReviewSession>();
}

void TestReviewGallery::cleanup() {
    if (frmMdiReview)
        frmMdiReview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestReviewGallery::cleanupTestCase() {
    m_s.reset();
}

void TestReviewGallery::reviewWindow_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");
    QTest::newRow("A-N") << "S44X60ZZ000AA"
                         << "Safety Audit - New Entrant - PRAIRIE WIND HAULING LLC";
    QTest::newRow("A-P")
        << "S44X61ZZ000AA"
        << "Safety Audit - Pre-Authority - CASCADE RIDGE (CASCADE RIDGE TRANSPORT INC dba)";
    QTest::newRow("A-R") << "S44X62ZZ000AA"
                         << "Safety Audit - Border Audit - BORDERLINE EXPRESS SA DE CV";
    QTest::newRow("C") << "S44X63ZZ000AA"
                       << "Compliance Review - O'MALLEY'S (O'MALLEY FREIGHT LINES dba)";
    QTest::newRow("F") << "S44X64ZZ000AA"
                       << "Cargo Tank Facility Review - TANKWORKS FABRICATION CO";
    QTest::newRow("G") << "S44X65ZZ000AA"
                       << "Compliance Review with CTFR - BLUE HERON (BLUE HERON BULK CARRIERS dba)";
    QTest::newRow("H") << "S44X66ZZ000AA"
                       << "HM Shipper Review - CHEMSOURCE SHIPPING INC";
    QTest::newRow("I") << "S44X67ZZ000AA"
                       << "Inactivation Request - DORMANT VALLEY TRUCKING";
    QTest::newRow("J") << "S44X68ZZ000AA"
                       << "Compliance Review with SCR - REDSTONE HAULERS INC";
    QTest::newRow("K") << "S44X69ZZ000AA"
                       << "HM Shipper Review with SCR - MERIDIAN HAZMAT LOGISTICS";
    QTest::newRow("N-S") << "S44X6AZZ000AA"
                         << "Non-Ratable Review - Security Contact - SENTINEL CARRIERS LLC";
}

void TestReviewGallery::reviewWindow() {
    QFETCH(QString, key);
    QFETCH(QString, caption);
    const QString shot =
        QStringLiteral("TfrmMdiReview-") + QString::fromLatin1(QTest::currentDataTag());
    Gallery::row(shot, caption, [&key]() -> QWidget* {
        auto* w = new TfrmMdiReview(nullptr, true, true);
        w->resize(1000, 700);
        w->OpenReview(key);
        return frmMdiReview;
    });
}

void TestReviewGallery::validationErrors() {
    TdmValidateReviews::ClearSectionChecks();
    TdmValidateReviews::RegisterSectionCheck(rsPartA, [](TdmValidateReviews& m) {
        m.AddMessage("Part A, Identification", "Company's Legal Name is required.", vsFatal);
        m.AddMessage("Part A, Addresses", "The mailing address has no ZIP code.", vsWarning);
        m.AddMessage("Part A", "Rating inputs were changed since the last rating.", vsInfo);
        return false;
    });
    Gallery::row("TdlgValidationErrors", "Incomplete/Missing Information", [] {
        TdmValidateReviews& v = dmValidateReviews();
        v.ShowResults = true;
        v.Validate("S44X63ZZ000AA", true, rsPartA | rsRcmd);
        return static_cast<QWidget*>(&dlgValidationErrors());
    });
    TdmValidateReviews::ClearSectionChecks();
    dlgValidationErrors().hide();
}

void TestReviewGallery::reviewList() {
    Gallery::row("TbrwManageSubjects", "Reviews/Audits", [] {
        auto* list = new TbrwManageSubjects(nullptr, true, true);
        list->resize(1000, 600);
        list->ShowDataset([](QObject* o) -> QObject* { return new TdmRavloMain(*AppDatabase, o); },
                          "qyOpenReviews");
        return static_cast<QWidget*>(list);
    });
}

void TestReviewGallery::startPage() {
    TRecentReviews recent;
    recent.SectionName = m_s->path();
    RecentReviews = &recent;
    recent.AddReview("S44X6AZZ000AA");
    recent.AddReview("S44X63ZZ000AA");
    recent.AddReview("S44X61ZZ000AA");
    QPointer<TfrmStartPage> page;
    Gallery::row("TfrmStartPage", "Start Page", [&page] {
        page = new TfrmStartPage(nullptr, true, true);
        page->resize(1000, 700);
        page->ShowForm();
        return static_cast<QWidget*>(page.data());
    });
    delete page.data();
    RecentReviews = nullptr;
}

QTEST_MAIN(TestReviewGallery)
#include "tst_gallery.moc"
