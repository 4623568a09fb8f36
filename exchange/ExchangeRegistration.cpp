/*
 * Sets up the exchange features by calling their registration functions in turn, the backup engine
 * first. No call returns a result that is looked at, and nothing is caught, so an exception from
 * one leaves those after it unregistered.
 */
#include "exchange/ExchangeRegistration.h"

#include "exchange/backup/TdmBackupRestore.h"
#include "exchange/brimholt/BrimholtRegistration.h"
#include "exchange/profile/ProfileRegistration.h"
#include "exchange/reviews/ReviewTransferCommands.h"
#include "exchange/transfer/TransferCommands.h"
#include "exchange/upload/UploadCommands.h"
#include "exchange/upload1/TdmWebService.h"
#include "exchange/upload2/TdmExportToZOLTA.h"
#include "exchange/wizard/TwizBackupRestore.h"

void RegisterExchangeFolder() {
    // Each feature of the folder adds its registration call here.
    RegisterBackupEngine();
    RegisterTransferCommands();
    RegisterBackupWizard();
    RegisterReviewTransferCommands();
    RegisterProfileImport();
    RegisterUploadCommands();
    RegisterZoltaUpload();
    RegisterReviewTransferUpload();
    RegisterBrimholtImport();
}
