#include "exchange/upload/UploadCommands.h"

#include "app/forms/TbaseForm.h"
#include "app/shell/CommandRegistry.h"
#include "exchange/upload/TdlgWebServiceUpload.h"
#include "exchange/upload/TdlgZoltaUploadErrors.h"
#include "exchange/upload/TfrmZoltaUploadErrors.h"
#include "review/ReviewHooks.h"

void RegisterUploadCommands() {
    // Each window frees itself when it closes.
    CommandRegistry::registerCommand(QStringLiteral("acExportZOLTA"), [] {
        (new TdlgWebServiceUpload(TbaseForm::MainForm()))->Execute();
    });
    CommandRegistry::registerCommand(QStringLiteral("acZoltaUploadErrors"), [] {
        (new TfrmZoltaUploadErrors(TbaseForm::MainForm()))->ShowForm();
    });
    // The start page's "View Upload Errors" opens the twin, titled "Carrier Name".
    ReviewHooks::registerUploadErrorsWindow(
        [] { (new TdlgZoltaUploadErrors(TbaseForm::MainForm(), nullptr, true))->ShowForm(); });
}
