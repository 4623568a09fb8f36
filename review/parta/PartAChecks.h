#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class TdmValidateReviews;

// The completeness checks of Part A (and of an inactivation request): six
// groups of rows, each row a condition, a message, a severity and the control
// that Correct leads to. CheckPartA works on plain values so that every row
// can be tried without a database; ValidatePartA feeds it the validation
// module's datasets and reports its findings.
namespace partachecks {

struct Address {
    QString key, typeDescription, street, city, country, stateRequired, state, zip;
    QString phoneMain, tollFree, fax;
};
struct HmRow {
    QString code, package, permitRequired;
};

struct Input {
    QVariantMap review;  // REVIEW columns by upper-case name
    QString type, subType;
    QList<Address> addresses;                 // types 1 to 5
    QList<QPair<QString, QVariant>> classes;  // CLASSCODE, CLASSOTHER
    QList<QPair<QString, QVariant>> cargo;    // CARGOCODE, CARGOOTHER
    QList<HmRow> carried;                     // HMCARRSHIP "C" or "B"
    int shipped = 0;                          // rows with HMCARRSHIP "S" or "B"
    bool hmTanks = false;                     // vehicle types 4 or 5
    double pu = 0, sp = 0, mp = 0;            // power, small and mid passenger units
    double totalUnits = 0;                    // every vehicle of the review
    QString ctNumber;
    // CheckAllowedChars(text, ini key, message); IsStateOfCountry(state, country).
    std::function<bool(const QString&, const QString&, QString&)> allowedChars;
    std::function<bool(const QString&, const QString&)> stateOfCountry;
};

struct Finding {
    QString section, text;
    quint8 severity = 0;
    QString control;  // empty: no control
    QString keyField, keyValue;
};

// The six groups in order: Identification, Address, Cargo/HM,
// Driver/Vehicle, Performance, Misc.
QList<Finding> CheckPartA(const Input& in);
// No Fatal finding.
bool Passes(const QList<Finding>& findings);
// Every control name a finding can point at.
QStringList ControlNames();

// The review of the module's current run, read from its datasets.
Input LoadInput(TdmValidateReviews& module);
// Adds the findings of one section to the module, each with the control it
// names; true when none is Fatal.
bool Report(TdmValidateReviews& module, const QList<Finding>& findings);
// The section check of Part A: adds the findings to the module.
bool ValidatePartA(TdmValidateReviews& module);

}  // namespace partachecks
