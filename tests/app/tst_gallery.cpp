/*
 * Opens the shell's windows, lists and dialogs over one fixture database and passes each to
 * Gallery::row, then turns the gallery's own checks on small windows built with a known fault or
 * with none. Data functions store openers that run only with their row, when initTestCase() has
 * already set up the database, data module and settings file. Windows made with new are recorded
 * in m_windows, and cleanup() deletes them after each row. The sample windows of the check tests
 * live on the stack and take their children with them. The last tests cover single promises, such
 * as the size of the MDI area and readable progress text.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include "Gallery.h"
#include "ReviewFixture.h"
#include "app/admin/AdminLists.h"
#include "app/admin/TdlgCountries.h"
#include "app/admin/TdlgDocument.h"
#include "app/admin/TdlgFieldAdministrator.h"
#include "app/admin/TdlgQordaLocation.h"
#include "app/admin/TdlgUsers.h"
#include "app/browse/BrowseHtmlExport.h"
#include "app/browse/TBrowseToolBar.h"
#include "app/browse/TbaseRavloBrowse.h"
#include "app/browse/TdlgConfigureColumns.h"
#include "app/browse/TdlgFilter.h"
#include "app/browse/TdlgHtmlPrint.h"
#include "app/browse/TdlgLocate.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/data/TdmRavloFrm.h"
#include "app/data/TdmRavloMain.h"
#include "app/dialogs/TdlgErrorMsg.h"
#include "app/dialogs/TdlgProgress.h"
#include "app/dialogs/TdlgVars.h"
#include "app/dialogs/TfrmShowLog.h"
#include "app/forms/TfrmMsgBtns.h"
#include "app/forms/TfrmProgress.h"
#include "app/prefs/TfrmPref.h"
#include "app/shell/TAboutBox.h"
#include "app/shell/TdlgLogoSplash.h"
#include "app/shell/TdlgQuickEmail.h"
#include "app/shell/TfrmAbout.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/db/Dataset.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/WholeTextTips.h"
#include "platform/ui/WholeToolBar.h"

// Every window of the shell, opened on the shared review fixture.
class TestAppGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void windows_data();
    void windows();
    // The shell's own windows and dialogs, each with a little content.
    void shellWindows_data();
    void shellWindows();
    // The list tools open over a list window.
    void listTools_data();
    void listTools();
    // The room the gallery gives MDI children is the main window's.
    void mdiRoomOfTheMainWindow();
    // The status bar shows every command's hint whole.
    void statusHintsShowWhole();
    void checkSeesWhatShows_data();
    void checkSeesWhatShows();
    void choicesCheckedAfterTheDialogShows_data();
    void choicesCheckedAfterTheDialogShows();
    void everyWindowPictureGoesThroughTheCheck();
    // A window in the main window shows the program's icon, not Qt's.
    void mdiChildrenShowTheProgramIcon();
    // The progress dialog's percentage reads on the filled bar.
    void progressPercentReadable();

private:
    // A record dialog over a dataset of the data module, in edit mode.
    template <class D>
    QWidget* dialog(Query* dataset, const char* locateField = nullptr, const char* value = nullptr);
    // Declared before the module and the settings file, which are destroyed ahead of it because
    // members go in reverse order. The module works on this database and must not outlive it.
    std::unique_ptr<ReviewFixture> m_db;
    std::unique_ptr<TdmRavloMain> m_module;
    std::unique_ptr<IniFile> m_ini;
    // The pointers turn null when a window is deleted elsewhere, for instance by its parent, so
    // cleanup() cannot delete one twice.
    QList<QPointer<QWidget>> m_windows;
};

// The order matters: the program folder must point at the fixture before the path of Ravlo.ini is
// asked for, and the database must exist before the module that works on it.
void TestAppGallery::initTestCase() {
    m_db = std::make_unique<ReviewFixture>();
    ProgramFolder::setPath(m_db->folder());
    // The global only borrows the fixture's database. cleanupTestCase() has to clear it before the
    // fixture goes.
    AppDatabase = &m_db->db();
    m_module = std::make_unique<TdmRavloMain>(m_db->db());
    m_ini = std::make_unique<IniFile>(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
}

// Runs after each data row, so a window never stays open into the next one. Deletion goes from the
// front of the list, and listTools() relies on that order.
void TestAppGallery::cleanup() {
    for (const QPointer<QWidget>& w : std::as_const(m_windows)) delete w.data();
    m_windows.clear();
}

void TestAppGallery::cleanupTestCase() {
    // The module goes while its database is still there, and the global is cleared next, so that
    // it does not outlive what it points to.
    m_module.reset();
    AppDatabase = nullptr;
}

// Opens the dataset if needed, moves to the wanted record, prepares the dialog to edit it and
// shows it. D needs a constructor that takes a null parent, and PrepareRecord(). The caller owns
// the result, and windows() records it for cleanup().
template <class D>
QWidget* TestAppGallery::dialog(Query* dataset, const char* locateField, const char* value) {
    // The datasets belong to the module, which lives for the whole run, so an earlier row may have
    // left this one open.
    if (!dataset->isActive())
        dataset->open();
    // Without a field the dialog edits the record the dataset stands on. A caller that names a
    // field must pass a value with it.
    if (locateField)
        dataset->locate(QLatin1String(locateField), QLatin1String(value));
    auto* dlg = new D(nullptr);
    dlg->PrepareRecord(dataset, TbaseRavloDialog::dmEdit, m_module.get());
    dlg->show();
    return dlg;
}

// Each row holds the name, the expected caption and an opener. windows() also goes by the name:
// one that starts with Tdlg gets the extra check that its texts fit.
void TestAppGallery::windows_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<std::function<QWidget*()>>("open");
    // Turns an opener function of AdminLists.h into one without arguments, so that lists and
    // dialogs share a column type.
    auto list = [](TbaseRavloBrowse* (*opener)(QWidget*, QObject*)) {
        return std::function<QWidget*()>([opener] { return opener(nullptr, nullptr); });
    };
    QTest::newRow("TfrmPref") << "TfrmPref"
                              << "Preferences" << std::function<QWidget*()>([this] {
                                     auto* pref = new TfrmPref(nullptr, m_db->db(),
                                                               QStringLiteral("VA1234"));
                                     // Loaded before the window is shown, so that the gallery sees
                                     // the settings in place and not an empty form.
                                     pref->LoadSettings(*m_ini);
                                     pref->show();
                                     return pref;
                                 });
    QTest::newRow("TbrwUsers") << "TbrwUsers"
                               << "Users" << list(&OpenUsersList);
    // The suffix keeps the rows apart, since the locations, administrators and documents lists are
    // all named after the same class.
    QTest::newRow("brwLocations") << "TbaseRavloBrowse_Locations"
                                  << "QORDA Office Locations" << list(&OpenLocationsList);
    QTest::newRow("brwAdministrators")
        << "TbaseRavloBrowse_FieldAdministrators"
        << "Field Administrators" << list(&OpenFieldAdministratorsList);
    QTest::newRow("brwDocuments") << "TbaseRavloBrowse_Documents"
                                  << "Documents" << list(&OpenDocumentsList);
    QTest::newRow("TbrwCountries") << "TbrwCountries"
                                   << "Countries" << list(&OpenCountriesList);
    QTest::newRow("TdlgUsers") << "TdlgUsers"
                               << "Edit User record" << std::function<QWidget*()>([this] {
                                      // Moves to the user VA1234, the same code that the
                                      // preferences row passes to TfrmPref.
                                      return dialog<TdlgUsers>(m_module->qyUsers, "SICODE",
                                                               "VA1234");
                                  });
    QTest::newRow("TdlgQordaLocation")
        << "TdlgQordaLocation"
        << "Edit QORDA Location record" << std::function<QWidget*()>([this] {
               return dialog<TdlgQordaLocation>(m_module->qyQordaLocations);
           });
    QTest::newRow("TdlgFieldAdministrator")
        << "TdlgFieldAdministrator"
        << "Edit name and address of Field Administrator" << std::function<QWidget*()>([this] {
               return dialog<TdlgFieldAdministrator>(m_module->qyFieldAdministrators);
           });
    QTest::newRow("TdlgDocument") << "TdlgDocument"
                                  << "Edit Document record" << std::function<QWidget*()>([this] {
                                         return dialog<TdlgDocument>(m_module->qyDocuments);
                                     });
    QTest::newRow("TdlgCountries")
        << "TdlgCountries"
        << "Edit Country Commonality record" << std::function<QWidget*()>([this] {
               return dialog<TdlgCountries>(m_module->qyCountries, "COUNTRY_NAME", "Canada");
           });
}

// Shows the window through the gallery, then measures the edits of a record dialog one by one.
void TestAppGallery::windows() {
    QFETCH(QString, className);
    QFETCH(QString, caption);
    QFETCH(std::function<QWidget*()>, open);
    // Kept outside the opener because the edits are measured after Gallery::row returns. It turns
    // null if the window was destroyed in the meantime.
    QPointer<QWidget> shown;
    // The window is recorded before it is handed over, so cleanup() deletes it even when the
    // gallery finds a fault.
    Gallery::row(className, caption, [&] {
        QWidget* w = open();
        m_windows << w;
        shown = w;
        return w;
    });
    // A failure inside Gallery::row returns only from there, so it has to be looked for here
    // before going on. Lists and the preferences end here as well, because their names do not
    // start with Tdlg.
    if (QTest::currentTestFailed() || !shown || !className.startsWith("Tdlg"))
        return;
    // A record dialog shows the texts of its record whole.
    for (const QLineEdit* edit : shown->findChildren<QLineEdit*>()) {
        // An edit on a page that is not in front has no place in the picture, and an empty one has
        // nothing to cut.
        if (!edit->isVisible() || edit->text().isEmpty())
            continue;
        // The text needs its own width, the frame on both sides and 4 pixels more. With a frame of
        // 2, a text 90 pixels wide needs 90 + 4 + 4 = 98, so an edit of 98 passes and one of 97
        // fails.
        const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        QVERIFY2(
            edit->fontMetrics().horizontalAdvance(edit->text()) + 2 * frame + 4 <= edit->width(),
            qPrintable(className + ": \"" + edit->text() + "\" is cut"));
    }
}

// These openers capture nothing and make their windows directly, filled with fixed sample content,
// so that the pictures do not depend on records in the fixture.
void TestAppGallery::shellWindows_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<std::function<QWidget*()>>("open");
    using Open = std::function<QWidget*()>;
    QTest::newRow("TfrmRavlo") << "TfrmRavlo"
                               << "RAVLO" << Open([] {
                                      auto* w = new TfrmRavlo;
                                      // Answers yes at once where the window asks through Ask, so
                                      // that no question waits for a user during the test. The
                                      // other tests that make a main window do the same.
                                      w->Ask = [](const QString&) { return true; };
                                      w->showMaximized();
                                      return w;
                                  });
    QTest::newRow("TfrmAbout") << "TfrmAbout" << QString() << Open([] { return new TfrmAbout; });
    QTest::newRow("TAboutBox") << "TAboutBox" << QString() << Open([] { return new TAboutBox; });
    QTest::newRow("TdlgErrorMsg") << "TdlgErrorMsg" << QString() << Open([] {
        auto* d = new TdlgErrorMsg;
        TdlgErrorMsg::Report r;
        r.message = QStringLiteral("Cannot open the review: the file is in use.");
        r.appInfo = {QStringLiteral("Version=6.5.0.0")};
        r.osInfo = {QStringLiteral("Linux")};
        r.callStack = {QStringLiteral("TfrmMdiReview::OpenReview")};
        r.usageLog = {QStringLiteral("12/14/2026 10:00:00\tOpen Review")};
        d->SetReport(r);
        return d;
    });
    QTest::newRow("TdlgProgress") << "TdlgProgress" << QString() << Open([] {
        auto* d = new TdlgProgress;
        // Three steps of twelve leave the bar a quarter full, so both its filled and its empty
        // part are in the picture. progressPercentReadable() covers the full bar.
        d->setStep(3, 12);
        return d;
    });
    QTest::newRow("TfrmProgress") << "TfrmProgress" << QString() << Open([] {
        auto* d = new TfrmProgress;
        d->Start(10, QStringLiteral("Importing Profiles ..."),
                 QStringLiteral("Reading 1234567.xml"));
        // Follows Start(), which begins the run of 10 that this position belongs to.
        d->SetPosition(4);
        return d;
    });
    QTest::newRow("TfrmMsgBtns")
        << "TfrmMsgBtns"
        << "Confirm" << Open([] {
               auto* d = new TfrmMsgBtns;
               d->Build(QStringLiteral("The review has unsaved changes. Save them now?"),
                        QStringLiteral("Confirm"), 3, MsgIcon::Question,
                        {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")});
               return d;
           });
    QTest::newRow("TdlgQuickEmail") << "TdlgQuickEmail" << QString() << Open([] {
        auto* d = new TdlgQuickEmail;
        d->setWindowTitle(QStringLiteral("Send Comments/Requests"));
        return d;
    });
    QTest::newRow("TdlgVars") << "TdlgVars" << QString() << Open([] {
        auto* d = new TdlgVars;
        d->setVariables({QStringLiteral("Carrier Name"), QStringLiteral("Review Date")});
        return d;
    });
    QTest::newRow("TdlgLogoSplash")
        << "TdlgLogoSplash" << QString() << Open([] { return new TdlgLogoSplash; });
    QTest::newRow("TfrmShowLog") << "TfrmShowLog" << QString() << Open([] {
        auto* d = new TfrmShowLog;
        d->setLog({QStringLiteral("Upgrade script 6.5.0.1 applied."),
                   QStringLiteral("Upgrade script 6.5.0.2 applied.")});
        return d;
    });
}

void TestAppGallery::shellWindows() {
    QFETCH(QString, className);
    QFETCH(QString, caption);
    QFETCH(std::function<QWidget*()>, open);
    Gallery::row(className, caption, [&] {
        QWidget* w = open();
        // A close then only hides the window, and deleting it is left to cleanup().
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        m_windows << w;
        return w;
    });
}

// The rows carry no opener, unlike the other tables. A tool needs the list it works on, so
// listTools() builds it by class name once the list is there.
void TestAppGallery::listTools_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("caption");
    QTest::newRow("TdlgConfigureColumns") << "TdlgConfigureColumns" << QString();
    QTest::newRow("TdlgFilter") << "TdlgFilter" << QString();
    QTest::newRow("TdlgLocate") << "TdlgLocate"
                                << "Locate Field Value";
    QTest::newRow("TdlgHtmlPrint") << "TdlgHtmlPrint" << QString();
}

// Opens a new users list for each row and puts one tool over it. A class name added to the data
// needs its own branch below, since the last branch takes every name the others do not.
void TestAppGallery::listTools() {
    QFETCH(QString, className);
    QFETCH(QString, caption);
    TbaseRavloBrowse* list = OpenUsersList(nullptr, nullptr);
    QVERIFY(list);
    m_windows << list;
    // Only the print branch reads the dataset, but it is checked before the gallery starts, where
    // a failure can still end the test.
    Dataset* ds = list->BrowseDataset();
    QVERIFY(ds);
    Gallery::row(className, caption, [&]() -> QWidget* {
        QWidget* d = nullptr;
        if (className == QLatin1String("TdlgConfigureColumns")) {
            auto* c = new TdlgConfigureColumns(list);
            // The tool bars are found by object name, so a renamed bar would reach Fill() as a
            // null pointer.
            c->Fill(list->BrowseGrid, list->findChild<TBrowseToolBar*>("EditToolbar"),
                    list->findChild<TBrowseToolBar*>("OptionToolbar"), list->HiddenFields);
            d = c;
        } else if (className == QLatin1String("TdlgFilter")) {
            d = new TdlgFilter(list->BrowseGrid, list);
        } else if (className == QLatin1String("TdlgLocate")) {
            d = new TdlgLocate(list->BrowseGrid, QStringLiteral("SICODE"), list);
        } else {
            // The page must be on disk before the dialog loads it. Both calls take the path from
            // BrowseReportFile(), so they agree on the file.
            WriteBrowseHtml(TbaseRavloBrowse::BrowseReportFile(), list->windowTitle(), *ds,
                            list->BrowseGrid->gridColumns());
            auto* h = new TdlgHtmlPrint(list);
            h->LoadFile(TbaseRavloBrowse::BrowseReportFile());
            d = h;
        }
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        // Put in front of the list, so that cleanup() deletes the tool before the list whose grid
        // it was given.
        m_windows.prepend(d);
        d->show();
        return d;
    });
}

// Takes the longest hint to stand for all of them: if that one fits the panel, the shorter ones
// should too.
void TestAppGallery::statusHintsShowWhole() {
    auto* w = new TfrmRavlo;
    m_windows << w;
    w->Ask = [](const QString&) { return true; };
    w->showMaximized();
    QApplication::processEvents();
    auto* panel = w->findChild<QLabel*>(QStringLiteral("StatusPanel0"));
    QVERIFY(panel);
    // Length is counted in characters, not pixels. Of two hints of equal length the first one
    // found stays.
    QString longest;
    for (const QAction* a : w->findChildren<QAction*>())
        if (a->statusTip().size() > longest.size())
            longest = a->statusTip();
    QVERIFY(!longest.isEmpty());
    // Sent straight to the window, as Qt does when the mouse rests on a command. sendEvent()
    // returns only after the event is handled, so the event can live on the stack.
    QStatusTipEvent tip(longest);
    QApplication::sendEvent(w, &tip);
    QApplication::processEvents();
    // Shows first that the panel received the whole text. Only then does it mean anything that the
    // check below finds no cut.
    QCOMPARE(panel->text(), longest);
    // Keeps only the faults that name a status panel, so that something cut elsewhere in the main
    // window does not fail this test.
    const QStringList cut = Gallery::textFaults(w).filter(QStringLiteral("StatusPanel"));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
}

namespace {
// A window of plain widgets for the gallery's check to read.
struct CheckSample {
    // Parent of the sample's widgets, which go with it at the end of the test. That is why the
    // samples are not recorded in m_windows.
    QWidget window;
    CheckSample() { window.resize(420, 260); }
    // Builds a grid with one column for each width given. Qt ignores header labels beyond the
    // column count, so {60, 100} gives the columns Name and Quantity only.
    QTableWidget* table(int width, const QList<int>& columns) {
        auto* t = new QTableWidget(2, int(columns.size()), &window);
        t->setObjectName(QStringLiteral("grid"));
        t->setHorizontalHeaderLabels({"Name", "Quantity", "Place"});
        t->verticalHeader()->hide();
        t->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Gasoline")));
        auto* quantity = new QTableWidgetItem(QStringLiteral("40"));
        // Right-aligned, so that a list edge that cuts this column runs through the digits and not
        // through blank space.
        quantity->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setItem(0, 1, quantity);
        for (int c = 0; c < columns.size(); ++c) t->setColumnWidth(c, columns[c]);
        // The frame is added on both sides so that the cells get the asked width itself. A call of
        // table(300, {250, 250}) offers 300 pixels to columns that need 500.
        t->setGeometry(5, 5, width + 2 * t->frameWidth(), 120);
        return t;
    }
};
}  // namespace

// The check reads what the window shows: the part of every cell, title,
// combo box, edit and list item in sight, and the labels its neighbours
// leave in sight.
void TestAppGallery::checkSeesWhatShows_data() {
    // The sample name selects the window that checkSeesWhatShows() builds, so the two must be
    // spelled alike. The fault is compared as the start of a message, and a row can stop before
    // the part that varies with the font.
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("fault");  // empty: none
    QTest::newRow("a list cuts a quantity at its edge") << "quantity at the edge"
                                                        << "grid: cell \"40\" shows as \"4\"";
    QTest::newRow("a list with room cuts a text to its mark")
        << "cell cut with room"
        << "grid: cell \"Gasoline\" is cut to";
    QTest::newRow("a list with room scrolls its columns out of sight") << "scrolls with room"
                                                                       << "grid: its columns need";
    QTest::newRow("a combo box cuts its value") << "combo box"
                                                << "box: \"Cargo Tank Facility Review\" shows as";
    QTest::newRow("an edit cuts its value") << "edit"
                                            << "edit: \"A value longer than its box\" shows as";
    QTest::newRow("a list widget cuts an item at its edge")
        << "list widget"
        << "items: cell \"Cargo Tank Facility Review\" shows as";
    QTest::newRow("a label stands under its neighbour")
        << "label under a neighbour"
        << "caption: \"Number of accidents checked\" is under number";
    QTest::newRow("a list that scrolls sideways cuts a text to its mark, no tip")
        << "elided without a tip"
        << "grid: cell \"Gasoline\" is cut to";
    QTest::newRow("a column the user cannot widen cuts a text to its mark")
        << "elided in a fixed column"
        << "grid: cell \"Gasoline\" is cut to";
    QTest::newRow("a list shorter than one row") << "list of a strip"
                                                 << "items: the list is";
    QTest::newRow("two fields drawn over each other") << "fields over each other"
                                                      << "first and second are drawn over";
    QTest::newRow("a list its layout squeezes") << "squeezed list"
                                                << "items reaches past the edge of";
    QTest::newRow("a tool bar hides commands behind its extension") << "tool bar too narrow"
                                                                    << "bar: hides ";
    QTest::newRow("a page that does not scroll sideways cuts a label")
        << "scrolled label cut by a page"
        << "caption: \"Number of accidents checked\" is clipped by page (scrolls)";
    // From here on the rows expect no fault. They are the sound counterparts of the rows above and
    // keep the check from reporting what a user can still read or reach.
    QTest::newRow("everything in sight") << "whole"
                                         << "";
    QTest::newRow("a list that scrolls sideways cuts a text to its mark, with its tip")
        << "elided with a tip"
        << "";
    QTest::newRow("a page that scrolls sideways shows a label partly at its edge")
        << "scrolled label at the edge of a page that scrolls"
        << "";
    QTest::newRow("a tool bar that keeps room for all its buttons") << "tool bar whole"
                                                                    << "";
}

// Builds the sample, shows it and compares what both gallery checks report with the row. A name
// that no branch knows ends in the last one, which builds the window with everything in sight.
void TestAppGallery::checkSeesWhatShows() {
    QFETCH(QString, sample);
    QFETCH(QString, fault);
    CheckSample s;
    const int advance40 = s.window.fontMetrics().horizontalAdvance(QStringLiteral("40"));
    if (sample == "quantity at the edge") {
        // The edge between the 4 and the 0 of the right-aligned 40.
        QTableWidget* t = s.table(100, {60, 100});
        // Qt's item delegate keeps this margin, the focus frame plus one pixel, between a cell's
        // edge and its text.
        const int margin = t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1;
        const int zero = t->fontMetrics().horizontalAdvance(QLatin1Char('0'));
        // The columns end at 60 + 100 = 160. With a margin of 3 and a digit 8 wide, the 0 covers
        // 149 to 157 and the list ends at 160 - 3 - 4 = 153, through its middle, so that only the
        // 4 is whole.
        t->setGeometry(5, 5, 160 - margin - zero / 2 + 2 * t->frameWidth(), 120);
    } else if (sample == "cell cut with room") {
        // The columns take 30 + 100 = 130 of 300 pixels. There is room to widen the first one, so
        // cutting Gasoline to its mark counts as a fault.
        s.table(300, {30, 100});
    } else if (sample == "scrolls with room") {
        s.table(300, {250, 250});
    } else if (sample == "combo box") {
        auto* box = new QComboBox(&s.window);
        box->setObjectName(QStringLiteral("box"));
        box->addItem(QStringLiteral("Cargo Tank Facility Review"));
        // The height is the one the box asks for, so that its width alone is at fault.
        box->setGeometry(5, 5, 90, box->sizeHint().height());
    } else if (sample == "edit") {
        auto* edit = new QLineEdit(QStringLiteral("A value longer than its box"), &s.window);
        edit->setObjectName(QStringLiteral("edit"));
        edit->setGeometry(5, 5, 90, edit->sizeHint().height());
        // A line edit scrolls to keep its cursor in view, and the cursor starts behind the last
        // character. At the front, the text shows from its beginning and is cut at its end.
        edit->setCursorPosition(0);
    } else if (sample == "list widget") {
        auto* items = new QListWidget(&s.window);
        items->setObjectName(QStringLiteral("items"));
        items->addItem(QStringLiteral("Cargo Tank Facility Review"));
        items->setGeometry(5, 5, 100, 80);
    } else if (sample.startsWith("elided")) {
        // Columns that need more room than the list has, the first narrower
        // than its text; none crosses the list's edge.
        auto* t = new QTableWidget(1, 2, &s.window);
        t->setObjectName(QStringLiteral("grid"));
        t->setHorizontalHeaderLabels({"Name", "Place"});
        t->verticalHeader()->hide();
        t->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Gasoline")));
        t->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Tacoma, Washington")));
        t->setColumnWidth(0, 40);
        t->setColumnWidth(1, 100);
        // The columns fill 40 + 100 = 140 exactly, so neither crosses the edge. Widening the first
        // to fit Gasoline would push the second past it.
        t->setGeometry(5, 5, 140 + 2 * t->frameWidth(), 120);
        // The user cannot drag a fixed column wider, which leaves the text out of reach even
        // though the list scrolls.
        if (sample == "elided in a fixed column")
            t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
        // The fixed column gets its tips as well, so that row shows that a tip alone does not
        // excuse a cut text in a column that cannot be widened.
        if (sample != "elided without a tip")
            WholeTextTips::install(t);
    } else if (sample == "list of a strip") {
        auto* items = new QListWidget(&s.window);
        items->setObjectName(QStringLiteral("items"));
        items->addItems({QStringLiteral("Driver"), QStringLiteral("Vehicle")});
        // Leaves 6 pixels inside the frame, less than the height of one row of text.
        items->setGeometry(5, 5, 200, 2 * items->frameWidth() + 6);
    } else if (sample == "fields over each other") {
        auto* first = new QLineEdit(QStringLiteral("1"), &s.window);
        first->setObjectName(QStringLiteral("first"));
        first->setGeometry(5, 5, 100, 24);
        auto* second = new QLineEdit(QStringLiteral("2"), &s.window);
        second->setObjectName(QStringLiteral("second"));
        // The first edit runs from 5 to 105 and this one starts at 80, so they share 25 pixels.
        second->setGeometry(80, 5, 100, 24);
    } else if (sample == "squeezed list") {
        // A window held smaller than its layout needs, as a dialog whose
        // size was fixed before a choice showed the list.
        auto* layout = new QVBoxLayout(&s.window);
        auto* group = new QGroupBox(QStringLiteral("Drivers"));
        auto* items = new QListWidget;
        items->setObjectName(QStringLiteral("items"));
        items->setMinimumHeight(150);
        auto* inside = new QVBoxLayout(group);
        inside->addWidget(new QLabel(QStringLiteral("Select the drivers to list")));
        inside->addWidget(items);
        layout->addWidget(group);
        // With a fixed size the window has a minimum of its own, and the layout does not enlarge
        // it. The list asks for 150 pixels of height in a window of 100.
        s.window.setFixedSize(300, 100);
    } else if (sample.startsWith("tool bar")) {
        auto* layout = new QVBoxLayout(&s.window);
        // Both samples get the same ten commands and differ only in the class of the bar. A plain
        // QToolBar moves the buttons that do not fit behind its extension button.
        QToolBar* bar = sample == "tool bar too narrow" ? new QToolBar : new WholeToolBar;
        bar->setObjectName(QStringLiteral("bar"));
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        for (const char* text : {"Search", "Filter", "Select Range", "Select All", "Unselect All",
                                 "Edit", "Add", "Delete", "Print", "Customize"})
            bar->addAction(QLatin1String(text));
        layout->addWidget(bar);
        layout->addStretch();
    } else if (sample.startsWith("scrolled label")) {
        auto* page = new QScrollArea(&s.window);
        page->setObjectName(QStringLiteral("page"));
        page->setGeometry(5, 5, 120, 80);
        auto* caption = new QLabel(QStringLiteral("Number of accidents checked"));
        caption->setObjectName(QStringLiteral("caption"));
        // Holds the label at its full width, so that the edge of the narrower page cuts it and not
        // the label itself.
        caption->setMinimumWidth(caption->sizeHint().width());
        page->setWidget(caption);
        // Without the bar a user has no visible way to the rest of the label. The other scrolled
        // sample keeps it and must pass.
        if (sample == "scrolled label cut by a page")
            page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else if (sample == "label under a neighbour") {
        auto* caption = new QLabel(QStringLiteral("Number of accidents checked"), &s.window);
        caption->setObjectName(QStringLiteral("caption"));
        caption->setGeometry(5, 5, caption->sizeHint().width(), 24);
        auto* number = new QLineEdit(&s.window);
        number->setObjectName(QStringLiteral("number"));
        // The caption runs from 5 to 5 plus its width, and the edit starts 30 short of that width,
        // so it covers the last 35 pixels. It was created later and therefore lies on top.
        number->setGeometry(caption->sizeHint().width() - 30, 5, 60, 24);
    } else {
        // The columns need 120 + 80 + 80 = 280 of 300 pixels, so nothing is cut and nothing
        // scrolls.
        s.table(300, {120, 80, 80});
        auto* caption = new QLabel(QStringLiteral("Number of accidents checked"), &s.window);
        caption->setGeometry(5, 140, caption->sizeHint().width(), 24);
        auto* number = new QLineEdit(QStringLiteral("5"), &s.window);
        // Starts 5 pixels behind the end of the caption, so the two stand close without touching.
        number->setGeometry(caption->sizeHint().width() + 10, 140, 60 + advance40, 24);
        auto* box = new QComboBox(&s.window);
        box->addItem(QStringLiteral("Cargo Tank Facility Review"));
        box->setGeometry(5, 170, box->sizeHint().width(), box->sizeHint().height());
    }
    s.window.show();
    QApplication::processEvents();
    // Texts and layout are checked together in every row, so a sound sample has to satisfy both
    // checks.
    const QStringList faults = Gallery::textFaults(&s.window) + Gallery::layoutFaults(&s.window);
    if (fault.isEmpty()) {
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        return;
    }
    // One matching fault is enough. A sample may bring others along, for instance when one widget
    // is both cut and covered.
    QVERIFY2(std::any_of(faults.cbegin(), faults.cend(),
                         [&fault](const QString& f) { return f.startsWith(fault); }),
             qPrintable(faults.join(QStringLiteral("; "))));
}

// After each choice: a dialog whose size was fixed when it showed crushes
// the list that a choice brings; one that follows its layout shows it whole.
// The walk closes the message a choice brings up and puts every choice back.
void TestAppGallery::choicesCheckedAfterTheDialogShows_data() {
    QTest::addColumn<bool>("followsLayout");
    QTest::addColumn<QString>("fault");  // empty: none
    // The expected text names the choice that brings the fault, so the row also shows that the
    // fault belongs to that choice and not to the dialog as it first appeared.
    QTest::newRow("size fixed when it showed") << false << "after detail = on: ";
    QTest::newRow("size follows its layout") << true << "";
}

// Builds a dialog in which choosing Detail brings up a list, lets the gallery walk through its
// choices, and checks the faults found and the state left behind.
void TestAppGallery::choicesCheckedAfterTheDialogShows() {
    QFETCH(bool, followsLayout);
    QFETCH(QString, fault);
    // Its options on a panel that holds them.
    QWidget dialog;
    dialog.resize(400, 500);
    // The dialog itself has no layout, so the size of this panel is decided by the two cases below
    // and not by the dialog.
    auto* options = new QWidget(&dialog);
    options->setObjectName(QStringLiteral("options"));
    auto* layout = new QVBoxLayout(options);
    auto* mode = new QGroupBox(QStringLiteral("Report Selection"));
    auto* modes = new QVBoxLayout(mode);
    auto* summary = new QRadioButton(QStringLiteral("Summary"));
    summary->setObjectName(QStringLiteral("summary"));
    // Set before the signal below is connected. The dialog starts with Detail off, which matches
    // the hidden list.
    summary->setChecked(true);
    auto* detail = new QRadioButton(QStringLiteral("Detail"));
    detail->setObjectName(QStringLiteral("detail"));
    modes->addWidget(summary);
    modes->addWidget(detail);
    auto* select = new QGroupBox(QStringLiteral("Drivers"));
    auto* drivers = new QVBoxLayout(select);
    auto* items = new QListWidget;
    items->setObjectName(QStringLiteral("items"));
    items->addItems({QStringLiteral("AMOS, LU"), QStringLiteral("O'BRIEN, KIT")});
    items->setMinimumHeight(80);
    drivers->addWidget(new QLabel(QStringLiteral("The drivers to list:")));
    drivers->addWidget(items);
    // A hidden widget takes no room in a layout, so the size hint taken below does not count the
    // list.
    select->hide();
    auto* order = new QComboBox;
    order->setObjectName(QStringLiteral("order"));
    order->addItems({QStringLiteral("Report Date"), QStringLiteral("Driver Last Name")});
    auto* totals = new QCheckBox(QStringLiteral("Totals only"));
    totals->setObjectName(QStringLiteral("totals"));
    layout->addWidget(mode);
    layout->addWidget(select);
    layout->addWidget(order);
    layout->addWidget(totals);
    // Turning Detail on shows the list and turning it off hides it again, so a walk that puts
    // Summary back also restores the layout.
    QObject::connect(detail, &QRadioButton::toggled, select, &QWidget::setVisible);
    int asked = 0;
    // The message box blocks until it is closed, so the walk has to close it from within the
    // change that opened it. The count shows how often that happened.
    QObject::connect(totals, &QCheckBox::toggled, &dialog, [&] {
        ++asked;
        QMessageBox::information(&dialog, QStringLiteral("Totals"), QStringLiteral("Noted."));
    });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Decided only after the dialog shows. SetFixedSize makes the panel follow its layout's size
    // hint at each change, while the other case freezes the hint as it is now, with the list still
    // hidden.
    if (followsLayout)
        layout->setSizeConstraint(QLayout::SetFixedSize);
    else
        options->setFixedSize(options->sizeHint());
    QApplication::processEvents();

    const QStringList faults = Gallery::choiceFaults(&dialog);
    if (fault.isEmpty())
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    else
        QVERIFY2(std::any_of(faults.cbegin(), faults.cend(),
                             [&fault](const QString& f) { return f.startsWith(fault); }),
                 qPrintable(faults.join(QStringLiteral("; "))));
    // Every control was changed, the message closed, and the choices the
    // dialog showed with are back.
    QCOMPARE(asked, 2);
    QVERIFY(summary->isChecked());
    // Asks for the widget's own hidden state, which does not depend on whether its parents are in
    // sight.
    QVERIFY(select->isHidden());
    QCOMPARE(order->currentIndex(), 0);
    QVERIFY(!totals->isChecked());
    QVERIFY(!QApplication::activeModalWidget());
}

// No test saves a window's picture past the check: every one goes through
// Gallery::check, which saves it where RAVLO_SHOTS says.
void TestAppGallery::everyWindowPictureGoesThroughTheCheck() {
    // The macro must be a string literal, because the compiler joins it with the text after it.
    // The parent of the data folder is where the walk starts.
    const QDir tests(QStringLiteral(RAVLO_TEST_DATA_DIR "/.."));
    // Finds a grab whose result is saved in the same expression on one line. The toImage() call in
    // progressPercentReadable() does not match. Comments are searched too, this file's included,
    // so none may spell out such a call.
    static const QRegularExpression saved(
        QStringLiteral("grab\\s*\\([^;]*\\)\\s*\\.\\s*save\\s*\\("));
    QStringList past;
    int read = 0;
    QDirIterator it(tests.absolutePath(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Relative to the tests folder and with forward slashes on each platform, so the
        // comparison below works everywhere and the report stays short.
        const QString name = tests.relativeFilePath(path);
        if (name == QLatin1String("support/Gallery.cpp"))
            continue;
        QFile f(path);
        // A file that cannot be read fails the test, since skipping it would let a picture in it
        // go unnoticed.
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
        ++read;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        // Lines are counted from zero here and reported from one, as editors show them.
        for (int i = 0; i < lines.size(); ++i)
            if (saved.match(lines[i]).hasMatch())
                past << QStringLiteral("%1:%2").arg(name).arg(i + 1);
    }
    // A walk that found nothing would prove nothing.
    QVERIFY2(read > 0, qPrintable(tests.absolutePath()));
    QVERIFY2(past.isEmpty(), qPrintable(QStringLiteral("pictures saved past the check: ") +
                                        past.join(QStringLiteral(", "))));
}

void TestAppGallery::mdiChildrenShowTheProgramIcon() {
    auto* w = new TfrmRavlo;
    m_windows << w;
    w->Ask = [](const QString&) { return true; };
    // The child is a plain QWidget without an icon of its own, so the subwindow must have got its
    // icon from elsewhere. The MDI area owns the subwindow, which goes with the main window.
    QMdiSubWindow* sub = w->mdiArea()->addSubWindow(new QWidget);
    QVERIFY(!sub->windowIcon().isNull());
    QVERIFY(!w->windowIcon().isNull());
}

void TestAppGallery::progressPercentReadable() {
    auto* d = new TdlgProgress;
    m_windows << d;
    // The full bar is the case that matters, since the whole text then has the filled colour
    // behind it.
    d->setStep(12, 12);
    d->show();
    auto* gauge = d->findChild<QProgressBar*>();
    QVERIFY(gauge);
    QApplication::processEvents();
    // Full, the bar lies under the whole text: light text pixels show on it.
    const QImage picture = gauge->grab().toImage();
    // Leaves out 4 pixels on each side, so that a light border is not counted as text.
    const QRect inner = picture.rect().adjusted(4, 4, -4, -4);
    // Counts the pixels lighter than 160 on a scale of 0 to 255. The loops include bottom() and
    // right(), because a QRect's last row and column belong to it.
    int light = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            light += QColor(picture.pixel(x, y)).lightness() > 160 ? 1 : 0;
    QVERIFY2(light > 10, qPrintable(QStringLiteral("%1 light pixels on the bar").arg(light)));
}

// Compares the gallery's fixed room for MDI children with the real one. A change to the main
// window's bars that alters this room has to be made in Gallery::mdiRoom() as well.
void TestAppGallery::mdiRoomOfTheMainWindow() {
    auto* w = new TfrmRavlo;
    m_windows << w;
    w->Ask = [](const QString&) { return true; };
    w->showMaximized();
    QApplication::processEvents();
    // Checked first because the room depends on it: the sizes can only agree when the maximised
    // window fills the gallery's whole screen.
    QCOMPARE(w->frameGeometry().size(), QSize(Gallery::kScreenWidth, Gallery::kScreenHeight));
    QMdiArea* area = w->mdiArea();
    QVERIFY(area);
    // The viewport is what the children can use. The area's own size would include its frame.
    QCOMPARE(area->viewport()->size(), Gallery::mdiRoom());
}

QTEST_MAIN(TestAppGallery)
#include "tst_gallery.moc"
