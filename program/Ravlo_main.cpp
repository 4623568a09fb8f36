// The program block: one running copy, the logo while starting, the data
// module, then the main window and the message loop.
#include <QApplication>
#include <QTimer>

#include "app/admin/AdminLists.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/TbaseMdiChildForm.h"
#include "app/services/THtmlHelp.h"
#include "app/shell/CommandRegistry.h"
#include "app/shell/RavloStartup.h"
#include "app/shell/TApplicationOptions.h"
#include "app/shell/TdlgLogoSplash.h"
#include "app/shell/TfrmRavlo.h"
#include "exchange/ExchangeRegistration.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/RavloError.h"
#include "platform/services/GuardedApplication.h"
#include "platform/services/ShutdownSignals.h"
#include "platform/services/SingleInstance.h"
#include "platform/ui/IconKeepingStyle.h"
#include "reports/ReportRegistration.h"
#include "review/ReviewRegistration.h"
#include "worksheets/WorksheetRegistration.h"

namespace {
const QString kInstanceName = QStringLiteral("Ravlo62Mutex");
}

int main(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    IconKeepingStyle::install();
    if (IsAlreadyRunning(kInstanceName)) {
        // The running copy comes to the front; this one shows nothing.
        SingleInstance::notifyRunning(kInstanceName);
        return 0;
    }
    // Logout, shutdown and Ctrl+C save and close through the normal close
    // path; the database library must not end the attachments on its own.
    Database::keepAttachmentsOnSignals();
    ShutdownSignals shutdownSignals;
    // The name only: a display name would be added to every window title
    // after our own "RAVLO - [...]" a second time.
    QApplication::setApplicationName(QStringLiteral("RAVLO"));

    dlgLogoSplash = new TdlgLogoSplash;
    dlgLogoSplash->show();
    WaitWithMessages(2000);

    // Windows of the later folders register their commands and hooks here,
    // before the main window reads them (see app/shell/CommandRegistry.h).
    RegisterReviewFolder();
    RegisterWorksheetsFolder();
    RegisterReportsFolder();
    RegisterExchangeFolder();
    RegisterAdminCommands();

    TdmRavloFrm dataModule;
    dmRavloFrm = &dataModule;
    AppDatabase = &dataModule.dbRavloData();
    ConnectShellHooks(shellHooks(), dataModule);

    TfrmRavlo mainWindow;
    frmRavlo = &mainWindow;
    TbaseForm::setMainForm(&mainWindow);
    QuitWithMainWindow(mainWindow);

    // Unhandled errors: logged to EXCEPTIONS once the database is attached,
    // to the log file before; "Terminate" runs the normal close path.
    TApplicationOptions options;
    options.MainForm = &mainWindow;
    QObject::connect(&options, &TApplicationOptions::TerminateRequested, &mainWindow,
                     &QWidget::close);
    ShellHooks& hooks = shellHooks();
    hooks.installCrashHook = [&options] {
        options.InstallCrashHook();
        return true;
    };
    hooks.attachErrorLog = [&options, &dataModule](const QString& user, const QString& version) {
        options.ExceptionHandling.ErrorLogDatabase = &dataModule.dbRavloData();
        options.UserName = user;
        options.AppVersion = version;
    };
    hooks.handleError = [&options](const std::exception& e) {
        bool handled = false;
        options.HandleException(QString::fromLocal8Bit(e.what()), GuardedApplication::callStack(),
                                handled);
    };
    bool created = false;
    try {
        created = mainWindow.FormCreate();
    } catch (const RavloError& e) {
        // Nothing may end the start without a word.
        ReportStartupError(e.message());
    }
    if (!created) {
        delete dlgLogoSplash;
        dlgLogoSplash = nullptr;
        return 1;
    }
    TbaseMdiChildForm::setMdiArea(mainWindow.mdiArea());
    TbaseMdiChildForm::setWindowMenu(MainWindowMenu);

    // F1 in any window shows the help topic of the focused control (the help
    // connection watches the keys of the whole program).
    THtmlHelp help;
    CommandRegistry::registerCommand(QStringLiteral("acHelpContents"), [&help] {
        help.HelpHandler(THtmlHelp::HELP_CONTENTS, QVariant());
    });

    mainWindow.show();
    mainWindow.WatchShutdownSignals(shutdownSignals);
    // Once, the user learns that the program keeps its files in a folder of
    // their own because the installation folder cannot be written.
    if (ProgramFolder::isPerUser()) {
        const QString notice =
            ProgramFolder::takePerUserNotice(ProgramFolder::path(), ProgramFolder::installedPath());
        if (!notice.isEmpty())
            QTimer::singleShot(0, &mainWindow,
                               [&mainWindow, notice] { mainWindow.Inform(notice); });
    }
    return app.exec();
}
