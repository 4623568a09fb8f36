#pragma once

#include "review/ctfr/TdlgCtfrBase.h"

class DbEdit;

// "Engineering Info": one manufacturer design of the facility. A design
// number is required and, when a record is added, must be new within the
// review (compared exactly); other reviews may use it.
class TdlgCtfrEngInfo : public TdlgCtfrBase {
    Q_OBJECT
public:
    explicit TdlgCtfrEngInfo(QWidget* owner);

protected:
    bool ValidateRecord() override;

private:
    DbEdit* dbeDesNum;
};
