/*
 * Presents the questionnaire's pages and the SCR questions to Gallery::row, building a new window
 * for each row on one shared review session. A callback sets the global CurrentRevKey before it
 * creates its window, and cleanup() destroys that window before the next row starts.
 */
#include <QPointer>
#include <QTabWidget>
#include <QTest>

#include "Gallery.h"
#include "ReviewSession.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "review/audit/TFrmSAQuest2004.h"
#include "review/audit/TfrmQuestions.h"

// The audit questionnaire's three pages and the SCR questions, on the shared
// sample reviews.
class TestAuditGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_s = std::make_unique<ReviewSession>(); }
    // The QPointer turns null if the window is already gone, and the delete then does nothing. The
    // flush carries out deleteLater() calls that would otherwise wait for an event loop.
    void cleanup() {
        delete m_window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void cleanupTestCase() { m_s.reset(); }
    void auditQuestions_data();
    void auditQuestions();
    void scrQuestions();

private:
    std::unique_ptr<ReviewSession> m_s;
    QPointer<QWidget> m_window;
};

void TestAuditGallery::auditQuestions_data() {
    QTest::addColumn<QString>("page");
    // These object names serve as row label, as suffix of the gallery name and as search key for
    // findChild().
    for (const char* p : {"TabSheet1", "TabSheet2", "TabSheet3"})
        QTest::newRow(p) << QString::fromLatin1(p);
}

void TestAuditGallery::auditQuestions() {
    QFETCH(QString, page);
    Gallery::row(QStringLiteral("TFrmSAQuest2004-") + page, QStringLiteral("Part B Questions"),
                 [&]() -> QWidget* {
                     CurrentRevKey = QStringLiteral("S44YH8ZZ000AA");
                     auto* w = new TFrmSAQuest2004(nullptr);
                     m_window = w;
                     w->resize(950, 620);
                     w->show();
                     if (auto* pages = w->findChild<QTabWidget*>(QStringLiteral("PageControl1")))
                         pages->setCurrentWidget(w->findChild<QWidget*>(page));
                     return w;
                 });
}

void TestAuditGallery::scrQuestions() {
    Gallery::row(QStringLiteral("TfrmQuestions"), QStringLiteral("SCR"), [&]() -> QWidget* {
        CurrentRevKey = QStringLiteral("S44YHAZZ000AA");
        auto* w = new TfrmQuestions(nullptr);
        m_window = w;
        w->resize(950, 620);
        w->OpenQuestions(CurrentRevKey, "J", "Z");
        return w;
    });
}

QTEST_MAIN(TestAuditGallery)
#include "tst_auditgallery.moc"
