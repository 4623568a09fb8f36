// Windows store settings and pending rows as they close or go. When that
// store fails (here the settings file on a full disk, or a row the database
// refuses), the failure must cost only what could not be stored: nothing
// leaves the destructor or the close handler, the window goes as it would,
// its modal loop ends, the settings file stays as it was, and the process's
// log says what was not stored.
#include <QTest>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QPointer>
#include <functional>
#include <memory>

#include "Controls.h"
#include "ReviewSession.h"
#include "WarningLog.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/TbaseForm.h"
#include "app/forms/TbaseMdiChildForm.h"
#include "exchange/ExchangeRegistration.h"
#include "exchange/reviews/TdlgExportReviews.h"
#include "exchange/transfer/TDirectoryEdit.h"
#include "exchange/upload/TfrmZoltaUploadErrors.h"
#include "exchange/wizard/TwizBackupRestore.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/SafeFile.h"
#include "reports/ReportRegistration.h"
#include "reports/framework/TbaseReport.h"
#include "reports/framework/TdlgBaseReport.h"
#include "review/ReviewRegistration.h"
#include "worksheets/WorksheetRegistration.h"
#include "worksheets/accident/TdmACCWks.h"
#include "worksheets/hours/HoursState.h"
#include "worksheets/hours/TdlgHoursWorksheet2004.h"

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// How a row leaves its window: the window, and whether its own modal loop
// result must show that the close handler ran to its end.
struct Leaving {
    QPointer<QObject> object;
    std::function<void()> leave;
    TbaseForm* form = nullptr;
};

}  // namespace

class TestClosingWrites : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void failedStoreCostsOnlyItself_data();
    void failedStoreCostsOnlyItself();

private:
    std::unique_ptr<WarningLog> m_warnings;
    std::unique_ptr<ReviewSession> m_session;
    QMdiArea* m_area = nullptr;
};

void TestClosingWrites::initTestCase() {
    m_session = std::make_unique<ReviewSession>();
    RegisterReviewFolder();
    RegisterWorksheetsFolder();
    RegisterReportsFolder();
    RegisterExchangeFolder();
    m_area = new QMdiArea;
    m_area->resize(1300, 900);
    TbaseMdiChildForm::setMdiArea(m_area);
    m_area->show();
    m_warnings = std::make_unique<WarningLog>();
}

void TestClosingWrites::cleanupTestCase() {
    m_warnings.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete m_area;
    m_session.reset();
}

void TestClosingWrites::failedStoreCostsOnlyItself_data() {
    QTest::addColumn<std::function<Leaving()>>("open");
    QTest::addColumn<QString>("said");  // what the log names as not stored

    QTest::newRow("hours worksheet, its settings as it goes") << std::function<Leaving()>([] {
        CurrentRevKey = QStringLiteral("S44Z68ZZ000AA");
        auto* ws = new TdlgHoursWorksheet2004(nullptr, true);
        ws->ConfirmSync = false;
        ws->SyncEnabled = false;
        ws->state().Message = [](QMessageBox::Icon, const QString&,
                                 QMessageBox::StandardButtons b) {
            return b & QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::No;
        };
        ws->OpenWorksheet(CurrentRevKey);
        // A value the file does not hold yet, so that it must be written.
        if (auto* descending = Controls::find<QAbstractButton>(ws, QStringLiteral("rgFalseOrd_1"),
                                                               __FILE__, __LINE__))
            descending->setChecked(true);
        return Leaving{ws, [ws] {
                           ws->close();
                           delete ws;
                       }};
    }) << "The hours worksheet's settings";
    QTest::newRow("report window, its settings on close") << std::function<Leaving()>([] {
        auto* r = new TbaseReport;
        r->setWindowTitle(QStringLiteral("Closing Part A"));
        r->show();
        return Leaving{r, [r] { r->close(); }, r};
    }) << "The report's settings";
    QTest::newRow("report dialog, its settings on close") << std::function<Leaving()>([] {
        auto* d = new TdlgBaseReport;
        d->setWindowTitle(QStringLiteral("Closing Status"));
        d->show();
        return Leaving{d, [d] { d->close(); }, d};
    }) << "The report's settings";
    QTest::newRow("backup and restore wizard, its folder on close") << std::function<Leaving()>([] {
        auto* w = new TwizBackupRestore;
        w->show();
        return Leaving{w, [w] { w->close(); }, w};
    }) << "The backup folder setting";
    QTest::newRow("transfer dialog, its folder on close") << std::function<Leaving()>([] {
        auto* d = new TdlgExportReviews;
        d->Prepare();
        if (auto* folder = d->findChild<TDirectoryEdit*>(QStringLiteral("DirectoryEdit")))
            folder->setText(QDir::tempPath());
        d->show();
        return Leaving{d, [d] { d->close(); }, d};
    }) << "The transfer's settings";
    QTest::newRow("upload errors window, its tree's width on close")
        << std::function<Leaving()>([] {
               auto* w = new TfrmZoltaUploadErrors(nullptr, nullptr, false);
               w->LoadTree();
               w->show();
               return Leaving{w, [w] { w->close(); }, w};
           })
        << "The width of the error tree";
    QTest::newRow("accident worksheet data, a row the database refuses as it goes")
        << std::function<Leaving()>([] {
               const QString rev = QStringLiteral("ZZ0000-04101");
               auto* dm = new TdmACCWks(nullptr, AppDatabase, rev);
               Query* q = dm->tbAccidents;
               q->first();
               const QVariant taken = q->value(QStringLiteral("KEY_ACCIDENT"));
               q->append();
               // A key the review already has: the row cannot be stored.
               if (!taken.isNull())
                   q->setValue(QStringLiteral("KEY_ACCIDENT"), taken);
               else
                   q->setValue(QStringLiteral("REVKEY"), QVariant());
               return Leaving{dm, [dm] { delete dm; }};
           })
        << "The worksheet's row being edited";
}

void TestClosingWrites::failedStoreCostsOnlyItself() {
    QFETCH(std::function<Leaving()>, open);
    QFETCH(QString, said);
    const QString ini = ProgramFolder::file(QStringLiteral("Ravlo.ini"));
    Leaving w = open();
    QVERIFY(w.object);
    const QByteArray before = bytesOf(ini);
    WarningLog::clear();
    {
        const SafeFileFault fault(QStringLiteral("*.ini"), 0);
        try {
            w.leave();
        } catch (const std::exception& e) {
            QFAIL(qPrintable(QStringLiteral("the failure left the window: ") + e.what()));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QVERIFY2(WarningLog::text().contains(said + " could not be stored"),
             qPrintable(WarningLog::text()));
    QCOMPARE(bytesOf(ini), before);
    // The close handler ran to its end: the window's modal loop would end.
    if (w.form && w.object)
        QCOMPARE(w.form->modalResult(), int(mrCancel));
    if (w.object && w.object->isWidgetType())
        QVERIFY(!static_cast<QWidget*>(w.object.data())->isVisible());
    delete w.object.data();
    CurrentRevKey.clear();
    if (AppDatabase)
        AppDatabase->rollbackRetaining();
}

QTEST_MAIN(TestClosingWrites)
#include "tst_closingwrites.moc"
