// The program's main window over a data module, started as the program
// starts it, for the benchmarks that time steps through the real windows.
#pragma once

#include <cstdio>
#include <memory>

#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/TbaseForm.h"
#include "app/forms/TbaseMdiChildForm.h"
#include "app/shell/CommandRegistry.h"
#include "app/shell/RavloStartup.h"
#include "app/shell/TfrmRavlo.h"

namespace bench {

// Null (and said on stderr) when the main window did not start.
inline std::unique_ptr<TfrmRavlo> startMainWindow(TdmRavloFrm& dm) {
    dmRavloFrm = &dm;
    AppDatabase = &dm.dbRavloData();
    ConnectShellHooks(shellHooks(), dm);
    auto main = std::make_unique<TfrmRavlo>();
    frmRavlo = main.get();
    TbaseForm::setMainForm(main.get());
    if (!main->FormCreate()) {
        std::fprintf(stderr, "the main window did not start\n");
        return nullptr;
    }
    TbaseMdiChildForm::setMdiArea(main->mdiArea());
    TbaseMdiChildForm::setWindowMenu(MainWindowMenu);
    main->resize(1366, 740);
    main->show();
    return main;
}

}  // namespace bench
