#include "worksheets/hm/TdlgHMGeneralQuestion.h"

#include "platform/db/Query.h"
#include "worksheets/hm/TdmHMWks.h"

TdlgHMGeneralQuestion::TdlgHMGeneralQuestion(QWidget* owner)
    : TdlgQuestionAnswer(owner, "dlgHMGeneralQuestion", QStringLiteral("General Question"), 125) {}

Dataset* TdlgHMGeneralQuestion::DriverList() {
    auto* dm = qobject_cast<TdmHMWks*>(DialogDataModule);
    if (!dm)
        return nullptr;
    dm->qyHMDrData->close();
    dm->qyHMDrData->open();
    return dm->qyHMDrData;
}
