#pragma once

#include "worksheets/common/TdlgWorksheetRecord.h"

// The shipment and claim dialogs: a worksheet record with its note.
class TdlgHHGRecord : public TdlgWorksheetRecord {
    Q_OBJECT
public:
    using TdlgWorksheetRecord::TdlgWorksheetRecord;
};
