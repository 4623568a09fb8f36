#include "exchange/ExchangeRegistration.h"

#include "exchange/backup/TdmBackupRestore.h"
#include "exchange/reviews/ReviewTransferCommands.h"
#include "exchange/transfer/TransferCommands.h"

void RegisterExchangeFolder() {
    // Each feature of the folder adds its registration call here.
    RegisterBackupEngine();
    RegisterTransferCommands();
    RegisterReviewTransferCommands();
}
