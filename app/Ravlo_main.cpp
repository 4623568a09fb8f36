// The program block: one running copy, the logo while starting, the data
// module, then the main window and the message loop.
#include <QApplication>

#include "app/RavloHelpers.h"
#include "app/RavloStartup.h"
#include "app/TdlgLogoSplash.h"
#include "app/TdmRavloFrm.h"
#include "app/TfrmRavlo.h"
#include "platform/io/RavloError.h"
#include "platform/services/SingleInstance.h"

namespace {
const QString kInstanceName = QStringLiteral("Ravlo62Mutex");
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (IsAlreadyRunning(kInstanceName)) {
        // The running copy comes to the front; this one shows nothing.
        SingleInstance::notifyRunning(kInstanceName);
        return 0;
    }
    QApplication::setApplicationName(QStringLiteral("RAVLO"));
    QApplication::setApplicationDisplayName(QStringLiteral("RAVLO"));

    dlgLogoSplash = new TdlgLogoSplash;
    dlgLogoSplash->show();
    WaitWithMessages(2000);

    // Windows of the later folders register their commands and hooks here,
    // before the main window reads them (see app/CommandRegistry.h).

    TdmRavloFrm dataModule;
    dmRavloFrm = &dataModule;
    AppDatabase = &dataModule.dbRavloData();

    TfrmRavlo mainWindow;
    frmRavlo = &mainWindow;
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
    mainWindow.show();
    return app.exec();
}
