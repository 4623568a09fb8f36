#pragma once

#include "review/ctfr/TdlgCtfrBase.h"

class DataSource;
class Query;

// "Registered Inspector": the name, the qualification and the inspections
// the inspector may perform ("T"/"F").
class TdlgCtfrRegistered : public TdlgCtfrBase {
    Q_OBJECT
public:
    explicit TdlgCtfrRegistered(QWidget* owner);

protected:
    bool ValidateRecord() override;
};

// "Authorized Inspector": name and agency.
class TdlgCtfrAuthorized : public TdlgCtfrBase {
    Q_OBJECT
public:
    explicit TdlgCtfrAuthorized(QWidget* owner);

protected:
    bool ValidateRecord() override;
};

// "Other Personnel": name and position (CTFR_POSITIONS by description).
class TdlgCtfrOtherPersonnel : public TdlgCtfrBase {
    Q_OBJECT
public:
    explicit TdlgCtfrOtherPersonnel(QWidget* owner);

protected:
    void FormShow() override;

private:
    Query* qyPositions;
    DataSource* dsPositions;
};
