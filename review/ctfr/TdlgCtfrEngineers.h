#pragma once

#include "review/ctfr/TdlgCtfrBase.h"

class DataSource;
class DbCheckBox;
class QGroupBox;
class Query;

// "Design Certifying Engineer": the engineer row of qyCTFRDCE and its address
// (an ADDRESSES row of type 7). The two are stored together or not at all:
// a refused or failed save and a cancel leave no address behind.
class TdlgCtfrEngineers : public TdlgCtfrBase {
    Q_OBJECT
public:
    explicit TdlgCtfrEngineers(QWidget* owner);

protected:
    void FormShow() override;
    // Checks the name, then writes the address and the engineer row under one
    // savepoint.
    bool ValidateRecord() override;

private:
    // New address row: the next key of the whole table, written into the
    // engineer row too, the engineer's review key and type 7.
    void qyAddressNewRecord(Dataset& address);
    // In house: the outside company and address are emptied and locked.
    void cbInhouseClick();
    // Opens the engineer's address, or appends a new one.
    void PrepareAddress();
    void ApplyInhouse(bool clear);

    Query *qyAddress, *qyStates;
    DataSource *dsAddress, *dsStates;
    DbCheckBox *cbInhouse, *cbExp;
    QGroupBox* GroupBox1;  // "Out of House DCE"
};
