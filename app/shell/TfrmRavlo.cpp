/*
 * Runs the main window: menus, status bar, MDI area, start-up and shut-down. The constructor
 * builds the window and installs the handlers for lost connections; FormCreate then reads the
 * settings and opens the database, and FormActivate does the remaining steps after the first
 * showing. Menu commands go by name through CommandRegistry or to handlers here, and their states
 * are recomputed as a whole from a snapshot. Closing runs from closeEvent through formCloseQuery
 * and formClose to endProgram, with a path of its own for a lost connection.
 */
#include "app/shell/TfrmRavlo.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QUrl>

#include "app/data/LostConnection.h"
#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/prefs/PrefSettings.h"
#include "app/shell/CommandRegistry.h"
#include "app/shell/RavloStartup.h"
#include "app/shell/TdlgLogoSplash.h"
#include "app/shell/TfrmAbout.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramClosing.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/RavloError.h"
#include "platform/io/ZipArchive.h"
#include "platform/services/ShutdownSignals.h"
#include "platform/services/SingleInstance.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/KeyboardState.h"
#include "platform/ui/MenuMerger.h"
#include "platform/ui/ShellMessage.h"

// The destructor clears both pointers when they refer to its own window and menu. MainWindowMenu
// is set late, in finishCreation, so it stays null until FormCreate has got past the database.
TfrmRavlo* frmRavlo = nullptr;
QMenu* MainWindowMenu = nullptr;

namespace {

const QString kIni = QStringLiteral("Ravlo.ini");

// Commands whose handler another folder registers, and how the main window
// wraps them.
enum class Wrap { Plain, RefreshAfter, DisableWhileOpen };
// wrap tells runCommand what follows the handler: Plain nothing, RefreshAfter a refresh of the
// review browses, DisableWhileOpen a command that stays off until its window is reported closed.
struct RegisteredCommand {
    const char* name;
    Wrap wrap;
};
// Each name here needs an action from addCommand, because bindCommands connects them by name, and
// is enabled only while CommandRegistry has a handler for it.
const RegisteredCommand kRegistered[] = {
    {"acNew", Wrap::Plain},
    {"acManageReviewsAudits", Wrap::Plain},
    {"acImportXMLProfile", Wrap::Plain},
    {"acImportRavloXML", Wrap::RefreshAfter},
    {"acImportSystemXML", Wrap::RefreshAfter},
    {"acImportBrimholt", Wrap::RefreshAfter},
    {"acImportPelvo", Wrap::RefreshAfter},
    {"acExportZOLTA", Wrap::Plain},
    {"acExportRavloXML", Wrap::Plain},
    {"acExportSystemXML", Wrap::Plain},
    {"acExportEmail", Wrap::Plain},
    {"acUsers", Wrap::DisableWhileOpen},
    {"acLocations", Wrap::DisableWhileOpen},
    {"acFieldAdministrators", Wrap::DisableWhileOpen},
    {"acCustomRecommendations", Wrap::DisableWhileOpen},
    {"acCustomViolations", Wrap::DisableWhileOpen},
    {"acDocuments", Wrap::DisableWhileOpen},
    {"acCountries", Wrap::DisableWhileOpen},
    {"acRavloCentral", Wrap::Plain},
    {"acZoltaUploadErrors", Wrap::Plain},
    {"acBackupRestore", Wrap::RefreshAfter},
    {"acPreferences", Wrap::Plain},
    {"acRptSafetyAuditStatus", Wrap::Plain},
    {"acHelpContents", Wrap::Plain},
};

// Commands that need no review window to be closed first.
const char* const kNoReviewOpen[] = {"acNew",
                                     "acImportXMLProfile",
                                     "acImportRavloXML",
                                     "acImportSystemXML",
                                     "acImportBrimholt",
                                     "acExportZOLTA",
                                     "acExportRavloXML",
                                     "acExportSystemXML",
                                     "acExportEmail"};
// Names may be menus as well as commands, since action() looks up both; hiding miExport takes its
// whole submenu away.
const char* const kPublicHidden[] = {"miExport",
                                     "acExportZOLTA",
                                     "acUsers",
                                     "acLocations",
                                     "acFieldAdministrators",
                                     "acZoltaUploadErrors",
                                     "acHelpLindarWebsite",
                                     "acHelpSoftwareDownload"};
// Must hold the same names as the DisableWhileOpen entries of kRegistered: runCommand puts those
// into m_openLists, and ComputeCommandStates checks that set for the names listed here.
const char* const kAdminLists[] = {"acUsers",
                                   "acLocations",
                                   "acFieldAdministrators",
                                   "acCustomRecommendations",
                                   "acCustomViolations",
                                   "acDocuments",
                                   "acCountries"};
const char* const kWindowArrange[] = {"acWindowTileVertical", "acWindowTileHorizontal",
                                      "acWindowNext", "acWindowCloseAll"};

// The picture and the edition label on the MDI background.
class RavloMdiArea : public QMdiArea {
public:
    using QMdiArea::QMdiArea;
    // Both labels are children of the viewport and outside any layout, so resizeEvent has to place
    // them. The main window sets the pointers after construction; until then they are null and are
    // skipped.
    QLabel* image = nullptr;
    QLabel* label = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override {
        QMdiArea::resizeEvent(e);
        const QRect r = viewport()->rect();
        if (image)
            image->setGeometry(r);
        if (label) {
            // The label takes its natural size first, because centring needs the real width. In a
            // viewport of 1000 by 700 a label of 200 by 30 goes to (400, 666): half the spare
            // width, and 4 pixels above the bottom edge.
            label->adjustSize();
            label->move((r.width() - label->width()) / 2, r.height() - label->height() - 4);
        }
    }
};

QString CollisionMessage(const QStringList& keys) {
    return QStringLiteral(
               "These custom recommendation keys were left unchanged because the same key "
               "without its leading \"C\" exists already: %1.\rRenumber one of each pair in "
               "Tools, Custom Recommendations.")
        .arg(keys.join(QStringLiteral(", ")));
}

// The program's icon, the logo's shield with its check mark, drawn at the
// sizes title bars and task bars ask for; every window without an icon of
// its own (MDI children among them) takes it from the application.
QIcon programIcon() {
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64}) {
        QPixmap pm(side, side);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // All coordinates below are on a grid of 64 by 64 and scaled down: at side 16 the factor
        // is 0.25, so the shield's top point (32, 3) lands at (8, 0.75). At side 64 they are
        // pixels.
        p.scale(side / 64.0, side / 64.0);
        QPainterPath shield;
        shield.moveTo(32, 3);
        shield.lineTo(58, 11);
        shield.quadTo(58, 46, 32, 61);
        shield.quadTo(6, 46, 6, 11);
        shield.closeSubpath();
        p.setPen(QPen(QColor(24, 52, 92), 4));
        p.setBrush(QColor(34, 120, 70));
        p.drawPath(shield);
        p.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(19, 31), QPointF(29, 42), QPointF(46, 21)}));
        // The painter has to end before the pixmap is handed to the icon, as a pixmap should not
        // be copied while it is being painted on.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace

// The code comes from the wParam of an AdminListClosed message. acUsers and acCountries have no
// code here; a value outside 1 to 5 gives an empty name, which event() ignores.
QString AdminListCommand(int code) {
    switch (code) {
        case 1:
            return QStringLiteral("acLocations");
        case 2:
            return QStringLiteral("acFieldAdministrators");
        case 3:
            return QStringLiteral("acCustomViolations");
        case 4:
            return QStringLiteral("acCustomRecommendations");
        case 5:
            return QStringLiteral("acDocuments");
        default:
            return QString();
    }
}

// Works on the snapshot alone and touches no widget, so equal states give equal results. The order
// counts: the first loop creates the entries, the following steps narrow them, and the public
// edition hides its names last, so that no later set() shows them again.
QHash<QString, CommandState> ComputeCommandStates(const ShellState& s) {
    QHash<QString, CommandState> st;
    auto set = [&](const QString& name, bool enabled, bool visible = true) {
        st[name] = {enabled, visible};
    };
    for (const RegisteredCommand& c : kRegistered)
        set(QLatin1String(c.name), s.registered.contains(QLatin1String(c.name)));
    // From here on the states are narrowed with &=, so a command without a handler stays disabled
    // whatever the other conditions say: false and true stay false.
    for (const char* name : kNoReviewOpen) st[QLatin1String(name)].enabled &= !s.reviewWindowOpen;
    for (const char* name : kAdminLists)
        st[QLatin1String(name)].enabled &= !s.openLists.contains(QLatin1String(name));
    // Backup and restore need an empty CurrentRevKey; the status report follows the last value
    // given to EnableAuditStatusReport.
    st[QStringLiteral("acBackupRestore")].enabled &= s.revKeyEmpty;
    st[QStringLiteral("acRptSafetyAuditStatus")].enabled &= s.auditStatusReportEnabled;
    // The first two characters decide, with upper and lower case told apart: the code ZZ0000 keeps
    // acDocuments visible, US1234 hides it.
    const QString prefix = s.userCode.left(2);
    st[QStringLiteral("acDocuments")].visible =
        prefix != QLatin1String("XX") && prefix != QLatin1String("US");

    set(QStringLiteral("acImportLocalFields"), true);
    set(QStringLiteral("acExit"), true);
    set(QStringLiteral("acAssignments"), false);
    set(QStringLiteral("acViolationSync"), false, false);
    set(QStringLiteral("acExportBrimholt"), false, false);
    set(QStringLiteral("miUserDesignedWorksheets"), false, false);
    set(QStringLiteral("QOX1"), s.qoxFound);
    for (const char* name : kWindowArrange) set(QLatin1String(name), s.mdiChildCount > 0);
    set(QStringLiteral("miWindowSeparator"), true, s.mdiChildCount > 0);
    set(QStringLiteral("acWindowList"), true);
    set(QStringLiteral("acHelpLindarWebsite"), true);
    set(QStringLiteral("acHelpSoftwareDownload"), true);
    set(QStringLiteral("acHelpAbout"), true);
    set(QStringLiteral("miExport"), true);
    set(QStringLiteral("miRecentReviews"), s.hasRecentReviews);
    if (s.publicEdition)
        for (const char* name : kPublicHidden) st[QLatin1String(name)].visible = false;
    return st;
}

TfrmRavlo::TfrmRavlo(QWidget* parent) : QMainWindow(parent) {
    // Both flags live outside the window and are set by endProgram, so a new main window has to
    // reset them or its messages would be treated as those of a closing program.
    SetProgramClosing(false);
    SetProgramEnding(false);
    setObjectName(QStringLiteral("frmRavlo"));
    setWindowTitle(QStringLiteral("RAVLO"));
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(programIcon());
    setProperty("HelpContext", 34);
    // The window's questions and messages go through these function members, so the code below
    // does not depend on how they are shown. Ask is true for Yes alone; any other way out of the
    // box counts as No.
    Ask = [this](const QString& q) {
        return QMessageBox::question(this, QStringLiteral("Confirm"), DisplayText(q),
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    Warn = [this](const QString& t) {
        QMessageBox::warning(this, QStringLiteral("Warning"), DisplayText(t));
    };
    Inform = [this](const QString& t) {
        QMessageBox::information(this, QStringLiteral("Information"), DisplayText(t));
    };

    StartupError = [](const QString& t) {
        // The logo window would stand over the message.
        if (dlgLogoSplash)
            dlgLogoSplash->hide();
        ReportStartupError(t);
    };

    // A lost connection found anywhere is told once; the program stays, the
    // windows keep their typing and the next step connects again.
    SetConnectionLost(false);
    // Ending on a signal nobody answers a box: the loss, and the typing it
    // names, go to the log and the program ends.
    SetConnectionLostHandler([this](const QString& text) {
        // A true result means that the text has been logged and must not be shown as well.
        if (!LogIfProgramClosing(text))
            Warn(text);
    });
    // Leaving a field writes it: with the connection gone every field met
    // tells the same, so it is said once.
    FieldLink::setErrorFilter([](QWidget*, const RavloError& e) {
        // Refusals of any other kind get false here and are left to FieldLink.
        if (!dynamic_cast<const LostConnectionError*>(&e))
            return false;
        TellConnectionLost(e.message());
        return true;
    });

    auto* mdi = new RavloMdiArea(this);
    m_mdi = mdi;
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    // Colour value 5260594: red 50, green 69, blue 80.
    m_mdi->setBackground(QColor(50, 69, 80));
    // Every child keeps the state it was shown in: activating one neither
    // maximises it nor puts the one it replaces back to normal.
    m_mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    setCentralWidget(m_mdi);
    // The picture and the edition label are created before any child window and share the viewport
    // with them, so windows opened later lie above both. The mouse passes through them to the area
    // behind.
    m_image = new QLabel(m_mdi->viewport());
    m_image->setObjectName(QStringLiteral("RavloImage"));
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_publicLabel = new QLabel(QStringLiteral("Public Version"), m_mdi->viewport());
    m_publicLabel->setObjectName(QStringLiteral("Label1"));
    m_publicLabel->setStyleSheet(QStringLiteral("color: white; font-size: 24px;"));
    m_publicLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_publicLabel->hide();
    mdi->image = m_image;
    mdi->label = m_publicLabel;

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    const int widths[4] = {400, 100, 50, 150};
    // By index, panel 0 takes the hints, 2 the Caps Lock mark and 3 the date and time.
    // setFixedWidth sets the minimum and the maximum width together, which is why the block below
    // has to release both for panels 0 and 3.
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(bar);
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        m_panels[i]->setFixedWidth(widths[i]);
        m_panels[i]->setFrameShape(QFrame::Panel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        // The hints' panel takes what is left, so that a command's hint shows
        // whole; the time's panel grows to its text, so it is never cut off.
        if (i == 0 || i == 3) {
            m_panels[i]->setMinimumWidth(widths[i]);
            m_panels[i]->setMaximumWidth(QWIDGETSIZE_MAX);
        }
        bar->addWidget(m_panels[i], i == 0 ? 1 : 0);
    }
    setStatusBar(bar);

    // The order is fixed: buildMenus ends by giving its menus to the merger, and bindCommands
    // looks up the actions that buildMenus created.
    m_merger = std::make_unique<MenuMerger>(menuBar());
    buildMenus();
    bindCommands();

    connect(CommandRegistry::notifier(), &CommandRegistry::Notifier::changed, this,
            &TfrmRavlo::UpdateCommandStates);
    // The signal carries null when no child is active, so w is tested before its widget is taken.
    // The states are refreshed too, since the window commands depend on the number of children.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        m_merger->merge(MenuMerger::windowMenus(w ? w->widget() : nullptr));
        UpdateCommandStates();
    });
    if (SingleInstance* instance = SingleInstance::held())
        connect(instance, &SingleInstance::activationRequested, this, &TfrmRavlo::bringToFront);

    // The clock and Caps Lock panels follow the application's idle moments.
    m_idle = new QTimer(this);
    // The time is shown with seconds; polling twice a second keeps the display from skipping one
    // when a tick comes late.
    m_idle->setInterval(500);
    connect(m_idle, &QTimer::timeout, this, &TfrmRavlo::refreshIdlePanels);
    m_idle->start();
    refreshIdlePanels();

    CurrentRevKey.clear();
    // Needs the actions, the menus and the MDI area, so the first computation stands at the end of
    // the constructor.
    UpdateCommandStates();
}

TfrmRavlo::~TfrmRavlo() {
    // The children still open go with the window after its members: their
    // activation changes must not reach the menu merger any more.
    if (m_mdi)
        m_mdi->disconnect(this);
    // Both handlers are registered outside the window, and the first one captured this. Left in
    // place, a loss found later would call into a destroyed window.
    SetConnectionLostHandler(nullptr);
    FieldLink::setErrorFilter({});
    CurrentRevKey.clear();
    // Each pointer is cleared only when it is this window's own; if another main window has taken
    // it over, that one keeps it.
    if (MainWindowMenu && MainWindowMenu == m_menus.value(QStringLiteral("miWindow")))
        MainWindowMenu = nullptr;
    if (frmRavlo == this)
        frmRavlo = nullptr;
}

// The window owns the action and m_actions finds it by name. A hint "short|long" is split at the
// bar: "Exit|Leave RAVLO." gives the tool tip "Exit" and the status tip "Leave RAVLO.", while
// "Launch Qox" serves as both. With a null menu the command exists and can be triggered, but no
// menu of this window shows it.
QAction* TfrmRavlo::addCommand(QMenu* menu, const char* name, const QString& caption,
                               const QString& hint) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    if (!hint.isEmpty()) {
        const int bar = hint.indexOf('|');
        a->setToolTip(bar < 0 ? hint : hint.left(bar));
        a->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
    }
    m_actions.insert(QLatin1String(name), a);
    if (menu)
        menu->addAction(a);
    return a;
}

void TfrmRavlo::buildMenus() {
    auto makeMenu = [this](const char* name, const QString& title, QWidget* parent) {
        auto* m = new QMenu(title, parent);
        m->setObjectName(QLatin1String(name));
        // The menu's own action gets the same name, because it is this action that action()
        // returns and UpdateCommandStates enables or hides.
        m->menuAction()->setObjectName(QLatin1String(name));
        m_menus.insert(QLatin1String(name), m);
        // Recomputing as a menu opens makes its entries right when the user sees them, even if a
        // condition changed without a signal.
        connect(m, &QMenu::aboutToShow, this, &TfrmRavlo::UpdateCommandStates);
        return m;
    };
    auto setHint = [](QMenu* m, const QString& hint) {
        const int bar = hint.indexOf('|');
        // Without a bar indexOf gives -1, and mid(0) keeps the whole hint.
        m->menuAction()->setStatusTip(hint.mid(bar + 1));
    };

    QMenu* file = makeMenu("miFile", QStringLiteral("&File"), this);
    addCommand(file, "acNew", QStringLiteral("New Review/Audit"),
               QStringLiteral("New Review/Audit|Create a new review/audit from scratch, ZOLTA, "
                              "Profile or BRIMHOLT."));
    addCommand(file, "acManageReviewsAudits", QStringLiteral("Manage Reviews/Audits"),
               QStringLiteral(
                   "Manage R/A|View all reviews/audits in a grid to perform basic adjustments."));
    QMenu* recent = makeMenu("miRecentReviews", QStringLiteral("Recent Reviews/Audits"), file);
    setHint(recent,
            QStringLiteral(
                "Recent R/A|Quickly access reviews/audits that you've worked with recently."));
    file->addMenu(recent);
    QMenu* import = makeMenu("miImport", QStringLiteral("&Import"), file);
    setHint(import,
            QStringLiteral(
                "Import|Read in Profiles, Reviews/Audits and System, BRIMHOLT, and local data."));
    file->addMenu(import);
    addCommand(import, "acImportXMLProfile", QStringLiteral("Company Data from Profile (XML)"), {});
    addCommand(import, "acImportRavloXML", QStringLiteral("Reviews/Audits from Ravlo (XML)"), {});
    addCommand(import, "acImportSystemXML", QStringLiteral("System/Config data (XML)"), {});
    addCommand(import, "acImportBrimholt", QStringLiteral("Company Data from BRIMHOLT"), {});
    addCommand(import, "acImportLocalFields", QStringLiteral("Locally Defined Fields"), {});
    QMenu* exportMenu = makeMenu("miExport", QStringLiteral("&Export"), file);
    setHint(exportMenu,
            QStringLiteral(
                "Export|Generate data for ZOLTA, Reviews/Audits, System/Config, and Email."));
    file->addMenu(exportMenu);
    addCommand(exportMenu, "acExportZOLTA", QStringLiteral("Completed Reviews/Audits to ZOLTA"),
               {});
    addCommand(exportMenu, "acExportRavloXML", QStringLiteral("Reviews/Audits to Ravlo (XML)"), {});
    addCommand(exportMenu, "acExportSystemXML", QStringLiteral("System/Config data (XML)"), {});
    addCommand(exportMenu, "acExportEmail", QStringLiteral("Email Reviews/Audits"), {});
    file->addSeparator();
    addCommand(file, "acExit", QStringLiteral("Exit"), QStringLiteral("Exit|Leave RAVLO."));

    QMenu* tools = makeMenu("miSystem", QStringLiteral("&Tools"), this);
    addCommand(tools, "acAssignments", QStringLiteral("Assignments on ZOLTA"),
               QStringLiteral("Assignments on ZOLTA|View your assignments on ZOLTA."));
    tools->addSeparator();
    addCommand(tools, "acUsers", QStringLiteral("Users"),
               QStringLiteral("Users|Manage RAVLO user id's."));
    addCommand(tools, "acLocations", QStringLiteral("Locations"),
               QStringLiteral("Locations|QORDA office addresses and phone numbers."));
    addCommand(tools, "acFieldAdministrators", QStringLiteral("Field Administrators"), {});
    addCommand(
        tools, "acCustomRecommendations", QStringLiteral("Custom Recommendations"),
        QStringLiteral(
            "Custom Recommendations|Create and edit custom recommendations for use in performing "
            "reviews."));
    addCommand(
        tools, "acCustomViolations", QStringLiteral("Custom Violations"),
        QStringLiteral(
            "Custom Violations|Create and edit custom violations for use in performing reviews."));
    addCommand(tools, "acDocuments", QStringLiteral("Documents"), {});
    addCommand(tools, "acCountries", QStringLiteral("Countries"), {});
    tools->addSeparator();
    addCommand(
        tools, "acRavloCentral", QStringLiteral("RAVLO Central"),
        QStringLiteral("RAVLO Central|Screen for quick access to commonly used RAVLO functions."));
    addCommand(
        tools, "acViolationSync", QStringLiteral("Violation Sync."),
        QStringLiteral("Violation Sync.|View violations that are recorded on RAVLO worksheets."));
    addCommand(tools, "acZoltaUploadErrors", QStringLiteral("ZOLTA Upload Errors"),
               QStringLiteral(
                   "ZOLTA Upload Errors|View errors generated during review upload processing."));
    addCommand(tools, "miUserDesignedWorksheets", QStringLiteral("User Designed Worksheets"), {});
    addCommand(
        tools, "acBackupRestore", QStringLiteral("Backup / Restore"),
        QStringLiteral("Backup / Restore|Perform backup and restore of main RAVLO database."));
    addCommand(tools, "QOX1", QStringLiteral("QOX "), QStringLiteral("Launch Qox"));
    tools->addSeparator();
    addCommand(tools, "acPreferences", QStringLiteral("Preferences"),
               QStringLiteral(
                   "Preferences|Set general, worksheet, reporting, rating and BRIMHOLT options."));

    QMenu* reports = makeMenu("miReports", QStringLiteral("&Reports"), this);
    addCommand(reports, "acRptSafetyAuditStatus", QStringLiteral("Safety Audit Status"),
               QStringLiteral("Safety Audit Status|Print the Safety Audit Status report."));

    QMenu* window = makeMenu("miWindow", QStringLiteral("Window"), this);
    addCommand(window, "acWindowTileVertical", QStringLiteral("Tile Vertical"),
               QStringLiteral("Tile Vertical|Arrange the open windows vertically."));
    addCommand(window, "acWindowTileHorizontal", QStringLiteral("Tile Horizontal"),
               QStringLiteral("Tile Horizontal|Arrange the open windows horizontally."));
    addCommand(window, "acWindowNext", QStringLiteral("Next Window"),
               QStringLiteral("Next Window|Make another window the active window."));
    addCommand(window, "acWindowCloseAll", QStringLiteral("Close all Windows"),
               QStringLiteral("Close all Windows|Close all open windows."));
    addCommand(window, "acWindowList", QStringLiteral("Window List"),
               QStringLiteral("Window List|Display a list of all open windows."));
    // The separator is entered among the actions under its name, so that UpdateCommandStates can
    // hide it like a command when no child window is open.
    QAction* sep = window->addSeparator();
    sep->setObjectName(QStringLiteral("miWindowSeparator"));
    m_actions.insert(sep->objectName(), sep);

    QMenu* help = makeMenu("miHelp", QStringLiteral("&Help"), this);
    addCommand(help, "acHelpContents", QStringLiteral("Contents"),
               QStringLiteral("Contents|Browse the RAVLO help system."));
    addCommand(help, "acHelpLindarWebsite", QStringLiteral("QORDA Lindar website"),
               QStringLiteral("Lindar website"));
    addCommand(help, "acHelpSoftwareDownload", QStringLiteral("Software download"),
               QStringLiteral("Software download|Get the latest RAVLO system software."));
    help->addSeparator();
    addCommand(
        help, "acHelpAbout", QStringLiteral("About RAVLO ..."),
        QStringLiteral("About RAVLO ...|View the Ravlo version and support contact information."));

    // On no menu.
    addCommand(nullptr, "acImportPelvo", QStringLiteral("Company Data from Pelvo"), {});
    addCommand(nullptr, "acExportBrimholt", QStringLiteral("Completed Reviews to BRIMHOLT"), {});

    // None of these menus has been put on the menu bar so far; the merger, which was built on
    // menuBar(), receives them here, each with an index that rises from File to Help.
    m_merger->setMainMenus({{file, 0}, {tools, 3}, {reports, 6}, {window, 7}, {help, 8}});
}

// Connects the actions in two groups: the names of kRegistered run through the registry, whose
// handlers may come and go at run time, and the others run a function of this window.
void TfrmRavlo::bindCommands() {
    for (const RegisteredCommand& c : kRegistered) {
        const QString name = QLatin1String(c.name);
        // name and wrap are captured by value, because the loop's variables are gone by the time
        // the command is triggered.
        connect(m_actions.value(name), &QAction::triggered, this, [this, name, w = c.wrap] {
            runCommand(name, w == Wrap::RefreshAfter, w == Wrap::DisableWhileOpen);
        });
    }
    // Wraps a handler so that an exception ends in reportError. Qt does not support exceptions
    // that pass through a signal's call, so none may leave the slot.
    auto on = [this](const char* name, auto&& fn) {
        connect(m_actions.value(QLatin1String(name)), &QAction::triggered, this, [this, fn] {
            try {
                fn();
            } catch (const std::exception& e) {
                reportError(e);
            }
        });
    };
    on("acExit", [this] { close(); });
    on("acImportLocalFields", [this] { importLocalFields(); });
    on("QOX1", [this] { startQox(); });
    on("acWindowTileVertical", [this] { tile(true); });
    on("acWindowTileHorizontal", [this] { tile(false); });
    on("acWindowNext", [this] { m_mdi->cascadeSubWindows(); });
    on("acWindowCloseAll", [this] {
        // subWindowList returns a copy, so closing windows does not disturb the loop. A window
        // that refuses to close stays open, and the loop goes on to the next.
        for (QMdiSubWindow* w : m_mdi->subWindowList(QMdiArea::CreationOrder)) w->close();
    });
    on("acWindowList", [this] { showWindowList(); });
    on("acHelpLindarWebsite", [this] { openWebPage(QString()); });
    on("acHelpSoftwareDownload", [this] { openWebPage(QStringLiteral("AccessControl.asp")); });
    on("acHelpAbout", [this] {
        TfrmAbout about(this);
        about.exec();
    });
}

void TfrmRavlo::tile(bool sideBySide) {
    // Each child takes an equal share of the width (side by side) or of the height.
    const auto list = m_mdi->subWindowList();
    if (list.isEmpty())
        return;
    const QRect r = m_mdi->viewport()->rect();
    const int total = sideBySide ? r.width() : r.height();
    const int n = int(list.size());
    int pos = 0;
    for (int i = 0; i < n; ++i) {
        // The pixels left over by the division go one each to the first windows: 1000 pixels for
        // three windows give 334, 333 and 333, so the shares fill the area exactly.
        const int share = total / n + (i < total % n ? 1 : 0);
        // A maximised or minimised child has to return to its normal state first, or the geometry
        // set below would not be the one it shows.
        list[i]->showNormal();
        if (sideBySide)
            list[i]->setGeometry(pos, 0, share, r.height());
        else
            list[i]->setGeometry(0, pos, r.width(), share);
        pos += share;
    }
}

// Runs a registered handler and then the follow-up its Wrap asks for. If the handler throws,
// control goes straight to reportError: nothing is refreshed and the command is not marked as
// open.
void TfrmRavlo::runCommand(const QString& name, bool refreshAfter, bool disableWhileOpen) {
    try {
        if (!CommandRegistry::runCommand(name)) {
            // The action is disabled without a handler; this is a late race only.
            Warn(QStringLiteral("This command is not available."));
            return;
        }
        if (disableWhileOpen) {
            // The name stays in the set until CommandWindowClosed removes it, so a window opened
            // this way has to report its closing or its command stays disabled. The handler must
            // return while its window is still open, because a close reported earlier finds no
            // name to remove.
            m_openLists.insert(name);
            UpdateCommandStates();
        }
        if (refreshAfter)
            RefreshReviewBrowses();
    } catch (const std::exception& e) {
        reportError(e);
    }
}

void TfrmRavlo::reportError(const std::exception& e) {
    // An installed hook takes over the error completely; the lines below serve when there is none.
    if (shellHooks().handleError) {
        shellHooks().handleError(e);
        return;
    }
    // A RavloError brings its text as a QString; any other exception has only what(), which is
    // read in the local 8-bit encoding.
    const auto* re = dynamic_cast<const RavloError*>(&e);
    const QString text = re ? re->message() : QString::fromLocal8Bit(e.what());
    // FirstActivation is set from FormCreate until FormActivate clears it, so an error in between
    // counts as a start-up error and is logged as well as shown.
    if (FirstActivation)
        WriteStartupLog(text);
    Warn(text);
}

// Looks among the commands first and then among the menus, so one name list can address both:
// "acExit" gives the command, "miExport" the entry that opens the submenu. An unknown name gives
// null, which UpdateCommandStates skips.
QAction* TfrmRavlo::action(const QString& name) const {
    if (QAction* a = m_actions.value(name))
        return a;
    if (QMenu* m = m_menus.value(name))
        return m->menuAction();
    return nullptr;
}

QMenu* TfrmRavlo::menu(const QString& name) const {
    return m_menus.value(name);
}

QMenu* TfrmRavlo::miRecentReviews() const {
    return m_menus.value(QStringLiteral("miRecentReviews"));
}

QLabel* TfrmRavlo::statusPanel(int index) const {
    return index >= 0 && index < 4 ? m_panels[index] : nullptr;
}

// Gathers in one place all that ComputeCommandStates needs. It uses the MDI area and the
// recent-reviews menu without a test, so it must not run before buildMenus.
ShellState TfrmRavlo::currentState() const {
    ShellState s;
    s.publicEdition = PublicEdition();
    // A hook may be unset; a missing one counts as no review window being open.
    s.reviewWindowOpen = shellHooks().reviewWindowOpen && shellHooks().reviewWindowOpen();
    s.revKeyEmpty = CurrentRevKey.isEmpty();
    s.userCode = UserCode;
    s.mdiChildCount = int(m_mdi->subWindowList().size());
    s.qoxFound = m_qoxFound;
    s.auditStatusReportEnabled = m_auditStatusEnabled;
    s.hasRecentReviews = !miRecentReviews()->isEmpty();
    const QStringList names = CommandRegistry::registeredCommands();
    s.registered = QSet<QString>(names.begin(), names.end());
    s.openLists = m_openLists;
    return s;
}

// Applies the whole table each time instead of single changes, so a caller need not know which
// commands its change affects.
void TfrmRavlo::UpdateCommandStates() {
    const auto states = ComputeCommandStates(currentState());
    for (auto it = states.begin(); it != states.end(); ++it) {
        if (QAction* a = action(it.key())) {
            a->setEnabled(it->enabled);
            a->setVisible(it->visible);
        }
    }
}

void TfrmRavlo::EnableAuditStatusReport(bool value) {
    m_auditStatusEnabled = value;
    UpdateCommandStates();
}

void TfrmRavlo::CommandWindowClosed(const QString& actionName) {
    // remove() is false for a name that is not in the set, so a closing reported twice, or by a
    // window not opened from the menu, causes no refresh.
    if (m_openLists.remove(actionName))
        UpdateCommandStates();
}

void TfrmRavlo::RecentReviewClick(const QString& revKey) {
    try {
        const ShellHooks& h = shellHooks();
        // An open review is closed before the next one opens. A No from the user, or a review
        // window that refuses to close, leaves everything as it is and revKey is not opened.
        if (h.reviewWindowOpen && h.reviewWindowOpen()) {
            if (!Ask(QStringLiteral("Close current review/audit?")))
                return;
            if (h.closeReviewWindow && !h.closeReviewWindow())
                return;
        }
        if (!h.openReview) {
            Warn(QStringLiteral("Reviews cannot be opened in this build."));
            return;
        }
        h.openReview(revKey);
    } catch (const std::exception& e) {
        reportError(e);
    }
}

bool TfrmRavlo::event(QEvent* e) {
    // The type is compared as a plain int so that the program's own ShellMessage values can stand
    // beside Qt's in one switch.
    switch (int(e->type())) {
        case QEvent::StatusTip:
            // Hints go to the first panel, never over the whole status bar.
            m_panels[0]->setText(static_cast<QStatusTipEvent*>(e)->tip());
            return true;
        case ShellMessage::BringToFront:
            bringToFront();
            return true;
        case ShellMessage::AdminListClosed: {
            // The cast is not checked, so an event of this type has to be a ShellMessage; its
            // wParam holds the list's code.
            const QString name = AdminListCommand(static_cast<ShellMessage*>(e)->wParam());
            if (!name.isEmpty())
                CommandWindowClosed(name);
            return true;
        }
        case QEvent::WindowActivate:
            refitToFrame();
            // Posted, so that the activation is finished before the start-up steps run. showEvent
            // posts the same call, and the FirstActivation test in FormActivate makes one that
            // comes after the start-up steps do nothing. The event then goes on to QMainWindow.
            if (FirstActivation && m_shown)
                QTimer::singleShot(0, this, &TfrmRavlo::FormActivate);
            break;
        default:
            break;
    }
    return QMainWindow::event(e);
}

void TfrmRavlo::bringToFront() {
    // Clears the minimised bit alone, so a window that was maximised before comes back maximised.
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TfrmRavlo::refreshIdlePanels() {
    m_panels[2]->setText(capsLockOn() ? QStringLiteral("CAPS") : QString());
    const QLocale loc;
    // Date and time come from one reading, so they cannot fall on different sides of midnight.
    const QDateTime now = QDateTime::currentDateTime();
    m_panels[3]->setText(loc.toString(now.date(), QLocale::ShortFormat) + ' ' +
                         loc.toString(now.time(), QLocale::LongFormat));
}

// Does the start-up steps in order: crash hook, settings, placement, database, then
// finishCreation. False means that the database could not be opened and that openDatabase has
// already told the reason.
bool TfrmRavlo::FormCreate() {
    if (shellHooks().installCrashHook && !shellHooks().installCrashHook())
        QMessageBox::warning(nullptr, QStringLiteral("RavloError"),
                             QStringLiteral("Error in creating log; please contact Tech Support"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FirstActivation = true;
    CurrentRevKey.clear();

    IniFile ini(ProgramFolder::file(kIni));
    const StartupSettings s = ApplyStartupSettings(ini);
    ScaleForms = s.ScaleForms;
    FontName = s.FontName;
    FontSize = s.FontSize;
    FontBold = s.FontBold;
    BoldEdit = s.BoldEdit;
    AutoStart = s.AutoStart;
    // openDatabase reads this global to choose between a local file and a server, so it has to be
    // set before the call.
    RemoteDatabase = s.RemoteDatabase;
    applyPlacement(s.ScaleForms);

    const bool opened = openDatabase(s.DBFileName);
    if (!opened) {
        // The wait cursor set above has to be taken back on both ways out: here after a failure,
        // in finishCreation after a success.
        QApplication::restoreOverrideCursor();
        return false;
    }
    finishCreation();
    return true;
}

void TfrmRavlo::applyPlacement(bool scaleForms) {
    // The frame (title bar and borders) counts: the whole window, status bar
    // included, stays inside the work area.
    m_placed = true;
    // The choice and the margins are kept for refitToFrame, which repeats the placement when the
    // real frame turns out different from the one assumed here.
    m_scaleForms = scaleForms;
    m_placedFrame = WindowFrameMargins(this);
    // setGeometry and resize both set the area inside the frame. With scaling the frame's margins
    // are therefore allowed for; otherwise the inner area is simply 800 by 600.
    if (scaleForms)
        setGeometry(ClientRectFilling(FitToWorkArea(), m_placedFrame));
    else
        resize(800, 600);
    CenterInWorkArea(this);
}

// Runs after the first showing and at each activation, because the margins are known for certain
// only once the window manager has framed the window. Before the first placement, while maximised,
// or with unchanged margins it does nothing, so a size the user has chosen is left alone.
void TfrmRavlo::refitToFrame() {
    if (m_placed && !isMaximized() && WindowFrameMargins(this) != m_placedFrame)
        applyPlacement(m_scaleForms);
}

bool TfrmRavlo::openDatabase(const QString& dbFileName) {
    // No data module counts as success, so the window can come up without a database; later steps
    // test dmRavloFrm again for that reason.
    if (!dmRavloFrm)
        return true;
    dmRavloFrm->DatabaseFileName = dbFileName;
    const QString folder = LocateDatabaseFolder(RemoteDatabase, ProgramFolder::path(), dbFileName);
    if (folder.isEmpty()) {
        // The installed file may be there but unreadable, so that it never
        // reached the per-user program folder: say so rather than "not found".
        const QString installed = AddBackslash(ProgramFolder::installedPath(), false) + dbFileName;
        const QString problem = DatabaseFileProblem(installed);
        StartupError(problem.isEmpty() ? NoDatabaseMessage
                                       : UnopenableDatabaseMessage(installed, problem));
        return false;
    }
    // Without a remote database there is a local file to examine, and a problem with it can be
    // told by name before a connection is tried.
    if (RemoteDatabase.isEmpty()) {
        const QString file = AddBackslash(folder, false) + dbFileName;
        if (const QString problem = DatabaseFileProblem(file); !problem.isEmpty()) {
            StartupError(UnopenableDatabaseMessage(file, problem));
            return false;
        }
    }
    try {
        dmRavloFrm->OpenDatabase(folder);
    } catch (const RavloError& e) {
        // A failed connection is told here and becomes a plain false, so FormCreate has one kind
        // of failure to deal with.
        StartupError(e.message());
        return false;
    }
    return true;
}

void TfrmRavlo::finishCreation() {
    if (dmRavloFrm && dmRavloFrm->isConnected() && shellHooks().setBackupDatabase)
        shellHooks().setBackupDatabase(dmRavloFrm->dbRavloData());
    RegisterProgramLocation();

    const QString logo = ProgramFolder::file(QStringLiteral("Ravlo6Logo.jpg"));
    if (QFileInfo::exists(logo))
        m_image->setPixmap(QPixmap(logo));
    m_publicLabel->setVisible(PublicEdition());
    // Without a screen the width is passed as 0.
    ScaleForm(this, screen() ? screen()->geometry().width() : 0);
    // Ends the wait cursor of FormCreate before the steps below, which may show a message to be
    // answered.
    QApplication::restoreOverrideCursor();
    MainWindowMenu = m_menus.value(QStringLiteral("miWindow"));

    // The later steps are skipped when the PDF folder cannot be made, as they
    // always were; the reason is shown and logged instead of being lost.
    const QString pdf = ProgramFolder::file(QStringLiteral("PDF/"));
    // mkpath also succeeds when the folder is there already, so only a real failure ends the
    // method here.
    if (!QDir().mkpath(pdf)) {
        StartupError(QStringLiteral("Cannot create ") + pdf);
        return;
    }
    if (dmRavloFrm && dmRavloFrm->isConnected()) {
        // Nothing in this block stops the start: a missing table is only logged, while key
        // collisions and errors are shown and the start goes on.
        try {
            const KeyStripResult r = StripCustomRecommendationPrefix(dmRavloFrm->dbRavloData());
            if (r.tableMissing)
                WriteStartupLog(
                    QStringLiteral("Table RCMDCUST is missing; custom recommendation keys were not "
                                   "checked."));
            if (!r.collisions.isEmpty())
                StartupError(CollisionMessage(r.collisions));
        } catch (const RavloError& e) {
            StartupError(e.message());
        }
    }
    locateQox();
}

void TfrmRavlo::locateQox() {
    // The 64-bit view wins when its value is set; otherwise the plain key.
    IniFile ini(ProgramFolder::file(kIni));
    for (const QString& key :
         {QStringLiteral("Software\\Wow6432Node\\ZEJ"), QStringLiteral("Software\\ZEJ")}) {
        // A path found under the first key ends the search. A section with an empty ZEJPATH still
        // sets m_qoxFound, so the command is enabled although no path is known; startQox tests the
        // path for this case.
        if (!QoxPath.isEmpty())
            break;
        if (ini.sectionExists(key)) {
            m_qoxFound = true;
            QoxPath = ini.readString(key, QStringLiteral("ZEJPATH"));
        }
    }
    UpdateCommandStates();
}

void TfrmRavlo::startQox() {
    if (QoxPath.isEmpty()) {
        Warn(QStringLiteral("Unable to find QOX executable."));
        return;
    }
    if (!RunProgram(AddBackslash(QoxPath, false) + QStringLiteral("ZEJ.EXE"), {}, QoxPath, false))
        Warn(QStringLiteral("Could not start QOX."));
}

void TfrmRavlo::openWebPage(const QString& page) {
    IniFile ini(ProgramFolder::file(kIni));
    QString base = ini.readString(QStringLiteral("General"), QStringLiteral("LindarURL"),
                                  QStringLiteral("https://lindar.qorda.gov/"));
    // The page name is appended as it is, so the base has to end in a slash: without it a base
    // ending in "gov" and the page "AccessControl.asp" would run together as
    // "govAccessControl.asp".
    if (!base.endsWith('/'))
        base += '/';
    const QUrl url(base + page);
    if (!url.isValid() || !QDesktopServices::openUrl(url))
        Warn(QStringLiteral("Unable to start the web browser for ") + url.toString());
}

void TfrmRavlo::importLocalFields() {
    const QString zip =
        QFileDialog::getOpenFileName(this, QStringLiteral("Select .zip file to open"), QString(),
                                     QStringLiteral("Zip Files (*.zip)"));
    // Cancelling the file dialog gives an empty name, which ends the command without a message.
    if (zip.isEmpty())
        return;
    const ZipResult r = ZipArchive::extract(zip, QStringLiteral("*.dat"), ProgramFolder::path());
    if (!r.ok())
        Warn(r.text);
}

void TfrmRavlo::showWindowList() {
    QString text = QStringLiteral("Current Window List: \r");
    auto add = [&text](const QWidget* w) {
        text += w->objectName() + QStringLiteral("  -  ") +
                QLatin1String(w->metaObject()->className()) + '\r';
    };
    add(this);
    // The widget inside each MDI frame is listed, not the frame itself, as it is the inner widget
    // that carries the form's name and class.
    for (QMdiSubWindow* sw : m_mdi->subWindowList(QMdiArea::StackingOrder))
        if (sw->widget())
            add(sw->widget());
    // MDI children are no top-level widgets, so the two loops cannot list a window twice. Menus
    // are top-level in Qt and are left out, as is the main window, which already heads the list.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && !qobject_cast<QMenu*>(w))
            add(w);
    Inform(text);
}

void TfrmRavlo::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Show events come again, for instance when a minimised window is restored; the steps below
    // belong to the first one.
    if (m_shown)
        return;
    m_shown = true;
    QTimer::singleShot(0, this, &TfrmRavlo::refitToFrame);
    m_panels[0]->setText(QStringLiteral("Welcome to RAVLO!"));
    delete dlgLogoSplash;
    // StartupError tests this pointer and hides the window behind it, so it must not keep pointing
    // at the deleted one.
    dlgLogoSplash = nullptr;
    // Activation may never be reported without a window manager; the first
    // showing runs the same steps once.
    QTimer::singleShot(0, this, &TfrmRavlo::FormActivate);
}

void TfrmRavlo::FormActivate() {
    if (!FirstActivation)
        return;
    if (ClockIsWrong(QDate::currentDate())) {
        Warn(ClockMessage);
        // The close is queued and runs from the event loop, not from inside this start-up step.
        QTimer::singleShot(0, this, &QWidget::close);
    }
    // The agency edition works as the investigator its settings name; a
    // missing or invalid code leaves it empty and the new-review wizard says
    // which setting to fill.
    if (PublicEdition())
        UserCode = QStringLiteral("ZZ0000");
    else if (dmRavloFrm && dmRavloFrm->isConnected())
        UserCode =
            InvestigatorCode(false, IniFile(ProgramFolder::file(kIni)), dmRavloFrm->dbRavloData());
    const ShellHooks& h = shellHooks();
    if (h.attachErrorLog)
        h.attachErrorLog(UserCode, Versions().AppVersionText);
    // Cleared before the steps below, so an error in them is reported as an ordinary one and does
    // not go to the start-up log.
    FirstActivation = false;
    UpdateCommandStates();
    try {
        if (h.loadRecentReviews && dmRavloFrm)
            h.loadRecentReviews(dmRavloFrm->dbRavloData().path());
        switch (AutoStartFor(AutoStart)) {
            case AutoStartWindow::StartPage:
                // Called on the registry directly and with the result ignored: if no handler is
                // registered, the program starts without a window and without the warning that a
                // menu command would give.
                CommandRegistry::runCommand(QStringLiteral("acRavloCentral"));
                break;
            case AutoStartWindow::ReviewList:
                CommandRegistry::runCommand(QStringLiteral("acManageReviewsAudits"));
                break;
            case AutoStartWindow::LastReview: {
                const QString key = h.lastReviewKey ? h.lastReviewKey() : QString();
                // An empty key, as when the hook is missing, means that there is no last review,
                // and the program starts with no window open.
                if (!key.isEmpty() && h.openReview)
                    h.openReview(key);
                break;
            }
            case AutoStartWindow::None:
                break;
        }
    } catch (const std::exception& e) {
        reportError(e);
    }
}

void TfrmRavlo::CloseOnShutdownSignal() {
    // Nobody may be there to answer an open question or "Close Ravlo?" at
    // logout or shutdown: open dialogs are cancelled, and the close runs once
    // their loops have ended. The program is closing from here on: a window
    // that stores something as it closes (a picker's choice) logs what it
    // could not store instead of showing it and staying.
    SetProgramClosing(true);
    bool cancelled = false;
    // Dialogs can lie one above another, so the topmost is dismissed again and again until none is
    // left. The bound of 32 ends the loop if a dialog stays or keeps coming back.
    for (int guard = 0; guard < 32; ++guard) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == this)
            break;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else if (!modal->close())
            break;
        cancelled = true;
    }
    const auto closeNow = [this] {
        // Set just around close(), where formCloseQuery and closeEvent read it; if the window
        // stays open, a later close by the user asks its questions again.
        m_closingOnSignal = true;
        // From here on every message of the close (a field that cannot be
        // written as its window goes, a lost connection) is logged, not shown.
        SetProgramClosing(true);
        close();
        m_closingOnSignal = false;
        // A window that is still visible has refused the close: the program goes on, and its
        // messages are shown again instead of logged.
        if (isVisible())
            SetProgramClosing(false);
    };
    if (cancelled)
        QTimer::singleShot(0, this, closeNow);
    else
        closeNow();
}

void TfrmRavlo::WatchShutdownSignals(ShutdownSignals& watcher) {
    // Connected before the pending signal is fetched, so that a signal arriving between the two
    // steps is not missed.
    connect(&watcher, &ShutdownSignals::received, this, &TfrmRavlo::CloseOnShutdownSignal);
    // A signal that came while the program was starting is answered now.
    if (watcher.takePendingSignal() != 0)
        QTimer::singleShot(0, this, &TfrmRavlo::CloseOnShutdownSignal);
}

// Decides whether the window may close, and has changed nothing when the user says No: the
// question comes before any review form is closed.
bool TfrmRavlo::formCloseQuery() {
    IniFile ini(ProgramFolder::file(kIni));
    // Without a connection the program closes whatever the answer would be.
    if (!m_closingOnSignal && !ConnectionLost() && ExitWarningAsks(ini) &&
        !Ask(QStringLiteral("Close Ravlo?")))
        return false;
    const ShellHooks& h = shellHooks();
    // A window of the review that cannot save keeps the program open, as it
    // keeps the review; at logout or shutdown the program ends all the same.
    if (h.reviewWindowOpen && h.reviewWindowOpen() && h.closePartForms && !h.closePartForms() &&
        !m_closingOnSignal)
        return false;
    return true;
}

// Stores what is still open and closes the windows that save themselves. It returns true whenever
// it returns; a failure leaves it as an exception, which closeEvent sorts out.
bool TfrmRavlo::formClose() {
    // Edits still held by the controls have to be posted before the commit, or the commit would
    // not include them.
    if (shellHooks().postPendingEdits)
        shellHooks().postPendingEdits();
    // A retaining commit makes the changes permanent but keeps the transaction usable for the
    // windows that save as they close below.
    if (dmRavloFrm && dmRavloFrm->isConnected() && dmRavloFrm->transRavloData().isActive())
        dmRavloFrm->dbRavloData().commitRetaining();
    closeTaggedWindows();
    return true;
}

void TfrmRavlo::closeTaggedWindows() {
    // Windows that save on close (the review window, some worksheets) carry
    // the property tag = 1; the last in screen order closes first.
    QList<QWidget*> tagged;
    // The tag is read from the inner widget, but the MDI frame is collected, so that close() acts
    // on the whole child window.
    for (QMdiSubWindow* sw : m_mdi->subWindowList(QMdiArea::StackingOrder))
        if (sw->widget() && sw->widget()->property("tag").toInt() == 1)
            tagged.append(sw);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->property("tag").toInt() == 1)
            tagged.append(w);
    // Walking from the end closes the tagged top-level windows first and then the MDI children
    // from the topmost down.
    for (auto it = tagged.rbegin(); it != tagged.rend(); ++it) (*it)->close();
}

void TfrmRavlo::closeEvent(QCloseEvent* e) {
    // A field left as the windows go tells its refusal after the close.
    const FieldLink::ClosingScope closing;
    // One message about a lost connection, and never a box at logout, where
    // nobody answers it and it would hold the close.
    const auto tell = [this](const QString& text) {
        if (text.isEmpty())
            return;
        // At a signal the program's closing state is on: the text goes to
        // the error log, where the typing it names can be found again.
        if (!LogIfProgramClosing(text))
            Warn(text);
    };
    // Each way through the rest of this method ends either in ignore(), and the window stays, or
    // in accept() followed by endProgram(). A new branch has to keep this pairing.
    try {
        if (!formCloseQuery() || !formClose()) {
            e->ignore();
            return;
        }
    } catch (const std::exception& ex) {
        // With the connection gone the program still ends, as the user asked:
        // the typing that could not be written is named, and nothing is said
        // when there was none.
        Database* db =
            dmRavloFrm && dmRavloFrm->isConnected() ? &dmRavloFrm->dbRavloData() : nullptr;
        const auto* lost = dynamic_cast<const LostConnectionError*>(&ex);
        // True when the connection is known to be lost or no longer answers; the second test is
        // made only if the first is false, and neither without a database.
        const bool away = db && (db->isLost() || !db->isConnectionAlive());
        // Without a connected data module db is null, and even a lost-connection error takes the
        // ordinary way further down.
        if (db && (away || lost)) {
            SetConnectionLost(true);  // no window re-reads while the rest closes
            if (!away) {
                // Attached again, but work of the lost transaction went with it.
                tell(lost->message());
            } else {
                // What was typed, with its value: once the program has ended
                // the log is where the user finds it again.
                const QStringList pending = PendingEdits(*db, true);
                const auto* re = dynamic_cast<const RavloError*>(&ex);
                // The most specific source wins: the server's own text of a lost-connection error,
                // then the message of a RavloError, then what().
                const QString serverText = lost ? lost->serverText()
                                           : re ? re->message()
                                                : QString::fromLocal8Bit(ex.what());
                if (!pending.isEmpty()) {
                    const QString words =
                        LostConnectionMessage(pending, serverText, PendingFate::Lost);
                    // At a signal nobody can answer a question, so the words are passed to tell()
                    // and the program ends without asking.
                    if (m_closingOnSignal || ProgramClosing()) {
                        tell(words);
                    } else {
                        // The user quits: staying keeps the typing until the
                        // database answers again.
                        if (!Ask(QuitWithTypingQuestion(pending))) {
                            e->ignore();
                            return;
                        }
                        // Reached only after the user agreed to quit. The log has to be written
                        // now, since the typed values exist nowhere else once the windows are
                        // gone.
                        AppendToErrorLog(QStringLiteral("The program was quit with the database "
                                                        "connection lost."),
                                         words);
                    }
                }
            }
            e->accept();
            endProgram();
            return;
        }
        // A failed save keeps the program open, so that nothing is lost
        // unseen; at logout or shutdown nobody is there to read it, and the
        // program must end: the failure is logged and costs only what it
        // could not write.
        if (!m_closingOnSignal) {
            reportError(ex);
            e->ignore();
            return;
        }
        const auto* re = dynamic_cast<const RavloError*>(&ex);
        // Control runs on to accept() below, so a failed save does not hold up a logout or
        // shutdown.
        qWarning("Not written when the program was ended: %s",
                 qPrintable(re ? re->message() : QString::fromLocal8Bit(ex.what())));
    }
    e->accept();
    endProgram();
}

// The common last step of every accepted close, called after accept() and after all questions have
// been answered.
void TfrmRavlo::endProgram() {
    // What the windows still open say as they go is logged, not shown, and
    // none of them reaches the database or walks the others any more.
    SetProgramClosing(true);
    SetProgramEnding(true);
    CurrentRevKey.clear();
    // Emitted last, so that whoever reacts by freeing the remaining windows finds the closing
    // flags set and the current review key empty.
    emit closed();
}
