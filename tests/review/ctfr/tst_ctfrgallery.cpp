#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "Controls.h"
#include "Gallery.h"
#include "ReviewSession.h"
#include "app/shell/RavloGlobals.h"
#include "platform/db/Query.h"
#include "review/ctfr/TdlgCtfrEngInfo.h"
#include "review/ctfr/TdlgCtfrEngineers.h"
#include "review/ctfr/TdlgCtfrPersonnel.h"
#include "review/ctfr/TdmCTFR.h"
#include "review/ctfr/TfrmCTFRData.h"

namespace {
const QString kF = QStringLiteral("S44X64ZZ000AA");
}

// The cargo tank facility window's pages and its five record dialogs, on the
// F review of the shared fixture.
class TestCtfrGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_s = std::make_unique<ReviewSession>(); }
    void cleanup() {
        delete m_window;
        delete m_dm;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void cleanupTestCase() { m_s.reset(); }
    void pages_data();
    void pages();
    void dialogs_data();
    void dialogs();

private:
    std::unique_ptr<ReviewSession> m_s;
    QPointer<QWidget> m_window;
    QPointer<TdmCTFR> m_dm;
};

void TestCtfrGallery::pages_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("part");  // 2: the second inner page
    for (const char* p : {"tabStart", "tabGeneral", "tabPersonnel", "tabInspections", "tabRepairs",
                          "tabManufacturing", "tabEngineering"})
        QTest::newRow(p) << QString::fromLatin1(p) << 1;
    QTest::newRow("tabInspections-2") << "tabInspections" << 2;
    QTest::newRow("tabManufacturing-2") << "tabManufacturing" << 2;
}

void TestCtfrGallery::pages() {
    QFETCH(QString, page);
    QFETCH(int, part);
    const QString shot = QStringLiteral("TfrmCTFRData-") + page + (part == 2 ? "-2" : "");
    Gallery::row(shot, QStringLiteral("CTFR"), [&]() -> QWidget* {
        CurrentRevKey = kF;
        auto* w = new TfrmCTFRData(nullptr);
        m_window = w;
        w->resize(1100, 720);
        w->show();
        w->OpenCTFR(kF);
        auto* pages = Controls::find<QTabWidget>(w, "PageControl", __FILE__, __LINE__);
        auto* shown = Controls::find<QWidget>(w, page, __FILE__, __LINE__);
        if (!pages || !shown)
            return w;
        Controls::showPage(pages, shown);
        // The second part: its button, then the first inspection or tank type.
        const bool inspections = page == "tabInspections";
        if (part == 2) {
            auto* button = Controls::find<QWidget>(
                w, inspections ? "ThemedButton6" : "ThemedButton8", __FILE__, __LINE__);
            auto* first = Controls::find<QRadioButton>(w, inspections ? "rbExternal" : "rbMc331",
                                                       __FILE__, __LINE__);
            if (button && first) {
                Controls::click(button);
                Controls::click(first);
            }
        }
        return w;
    });
}

void TestCtfrGallery::dialogs_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("caption");
    QTest::newRow("TdlgCtfrRegistered") << "TdlgCtfrRegistered"
                                        << "Edit Registered Inspector record";
    QTest::newRow("TdlgCtfrAuthorized") << "TdlgCtfrAuthorized"
                                        << "Edit Authorized Inspector record";
    QTest::newRow("TdlgCtfrEngineers") << "TdlgCtfrEngineers"
                                       << "Edit Design Certifying Engineer record";
    QTest::newRow("TdlgCtfrOtherPersonnel") << "TdlgCtfrOtherPersonnel"
                                            << "Edit Other Personnel record";
    QTest::newRow("TdlgCtfrEngInfo") << "TdlgCtfrEngInfo"
                                     << "Edit Engineering Info record";
}

void TestCtfrGallery::dialogs() {
    QFETCH(QString, dialog);
    QFETCH(QString, caption);
    Gallery::row(dialog, caption, [&]() -> QWidget* {
        CurrentRevKey = kF;
        m_dm = new TdmCTFR;
        TbaseRavloDialog* d = nullptr;
        Query* ds = nullptr;
        if (dialog == "TdlgCtfrRegistered") {
            d = new TdlgCtfrRegistered(nullptr);
            ds = m_dm->qyCTFR_RI;
        } else if (dialog == "TdlgCtfrAuthorized") {
            d = new TdlgCtfrAuthorized(nullptr);
            ds = m_dm->qyCTFR_AI;
        } else if (dialog == "TdlgCtfrEngineers") {
            d = new TdlgCtfrEngineers(nullptr);
            ds = m_dm->qyCTFRDCE;
        } else if (dialog == "TdlgCtfrOtherPersonnel") {
            d = new TdlgCtfrOtherPersonnel(nullptr);
            ds = m_dm->qyCTFRPers;
        } else {
            d = new TdlgCtfrEngInfo(nullptr);
            ds = m_dm->qyCTFREng;
        }
        m_window = d;
        ds->open();
        d->PrepareRecord(ds, TbaseRavloDialog::dmEdit, m_dm);
        return d;
    });
}

QTEST_MAIN(TestCtfrGallery)
#include "tst_ctfrgallery.moc"
