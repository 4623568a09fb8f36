/*
 * Builds the cargo tank facility window once per page and each record dialog once, and passes each
 * widget to Gallery::row through a lambda, with a picture name and a second text. The lambdas set
 * CurrentRevKey before they create anything, then record the widget in m_window and, for dialogs,
 * the data module in m_dm. That is how cleanup can delete them after the row. One ReviewSession
 * serves all the rows, so it is created before the first window and dropped after the last.
 */
#include <QPointer>
#include <QTabWidget>
#include <QTest>

#include "Controls.h"
#include "Gallery.h"
#include "ReviewSession.h"
#include "app/data/RavloGlobals.h"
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
    // Runs after each data row. The widget goes before the data module because a dialog was given
    // that module and one of its queries. Page rows leave m_dm null, and deleting a null pointer
    // does nothing.
    void cleanup() {
        delete m_window;
        delete m_dm;
        // Objects released with deleteLater are destroyed here, so none of them lives on into the
        // next row.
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
    // The buttons clicked on the page, in order, before the picture.
    QTest::addColumn<QStringList>("clicks");
    // The tag is also the object name of the tab, and pages() builds the picture name from it.
    for (const char* p : {"tabStart", "tabGeneral", "tabPersonnel", "tabInspections", "tabRepairs",
                          "tabManufacturing", "tabEngineering"})
        QTest::newRow(p) << QString::fromLatin1(p) << QStringList();
    // The second part of a page: its button, then the first inspection or
    // tank type.
    QTest::newRow("tabInspections-2")
        << "tabInspections" << QStringList{"ThemedButton6", "rbExternal"};
    QTest::newRow("tabManufacturing-2")
        << "tabManufacturing" << QStringList{"ThemedButton8", "rbMc331"};
    // The engineers list shows on the Personnel page, in place of the
    // registered inspectors.
    QTest::newRow("TbrwCtfrEngineers") << "tabPersonnel" << QStringList{"btnEngineers"};
}

void TestCtfrGallery::pages() {
    QFETCH(QString, page);
    QFETCH(QStringList, clicks);
    const QString row = QString::fromLatin1(QTest::currentDataTag());
    // Tab rows get the window's name in front, so "tabStart" becomes "TfrmCTFRData-tabStart".
    // "TbrwCtfrEngineers" does not begin with "tab" and is used unchanged.
    const QString shot =
        row.startsWith(QLatin1String("tab")) ? QStringLiteral("TfrmCTFRData-") + row : row;
    Gallery::row(shot, QStringLiteral("CTFR"), [&]() -> QWidget* {
        CurrentRevKey = kF;
        auto* w = new TfrmCTFRData(nullptr);
        // Stored before the early return below, so the window is deleted by cleanup on either
        // path.
        m_window = w;
        w->resize(1100, 720);
        w->show();
        w->OpenCTFR(kF);
        auto* pages = Controls::find<QTabWidget>(w, "PageControl", __FILE__, __LINE__);
        auto* shown = Controls::find<QWidget>(w, page, __FILE__, __LINE__);
        if (!pages || !shown)
            return w;
        Controls::showPage(pages, shown);
        // Each name is looked up just before its click, so a control that an earlier click creates
        // can still be found. A name that is not found is skipped and the remaining clicks still
        // run.
        for (const QString& name : std::as_const(clicks))
            if (auto* button = Controls::find<QWidget>(w, name, __FILE__, __LINE__))
                Controls::click(button);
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
        // Pairs each dialog with the query it edits. The last branch takes any name not matched
        // above, so a new data row needs its own branch or it will show the engineering info
        // dialog.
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
        // The query is opened first because PrepareRecord puts the dialog on a record of it in
        // edit mode.
        ds->open();
        d->PrepareRecord(ds, TbaseRavloDialog::dmEdit, m_dm);
        return d;
    });
}

QTEST_MAIN(TestCtfrGallery)
#include "tst_ctfrgallery.moc"
