#pragma once

#include <QDate>
#include <QList>
#include <functional>

#include "app/forms/TbaseRavloDialog.h"

class DbCheckBox;
class DbDateEdit;
class DbLookupComboBox;
class QCheckBox;
class QFormLayout;
class QGroupBox;
class TdmDrgWks;

// A picked date and the label the employment question names it by.
struct DrugDate {
    DbDateEdit* picker;
    const char* field;
    QString label;
};

// The employment check of the drug and alcohol record dialogs: a date the
// driver was not employed on is kept only when the user says so. Needs the
// dialog's TdmDrgWks; without one every date passes.
class DrugEmploymentCheck {
public:
    // Yes, No or Cancel (QMessageBox::StandardButton) for a question.
    std::function<int(const QString&)> Ask;

    // Accepts an empty picker, a date within the driver's employment, any
    // date of a driver without a hire date, and a date the user confirms.
    // A refused date is cleared (field and picker) and takes the focus. row
    // is the dialog's record; the question is asked over the dialog.
    bool Check(QWidget* dialog, Dataset* row, TdmDrgWks* dm, const DrugDate& date);
    // Asks through Ask, or a message box over parent with Yes, No and Cancel.
    int Question(QWidget* parent, const QString& text) const;
};

// The base of the four finding dialogs of the drug and alcohol worksheet
// (one DRUGWKS_DRIVERVIOLATIONS row each): the driver chosen from the drug
// drivers, the trip date, "Use as an Example", date pickers that offer no
// day after today, and the shared checks of ValidateRecord.
class TdlgDrugFinding : public TbaseRavloDialog {
    Q_OBJECT
public:
    TdlgDrugFinding(QWidget* owner, const char* name, const QString& caption);

    // A warning with OK; the employment question (tests replace both).
    std::function<void(const QString&)> Warn;
    DrugEmploymentCheck Employment;
    // Today's date: the latest date a picker offers.
    std::function<QDate()> Today;

protected:
    DbLookupComboBox* lcbDriver;
    DbDateEdit* dtTripDate;
    DbCheckBox* cbExample;
    DataSource* dsDrivers;

    // Whether the driver differs from the one the row had when shown.
    bool DriverChanged() const;
    // Runs the enabling and clearing rules (when shown, after a picked date
    // or a "Tested" box changes).
    virtual void ApplyRules() {}

    void FormShow() override;
    // The driver list offered (default: the drug drivers).
    virtual Dataset* DriverList(TdmDrgWks* dm);
    TdmDrgWks* module() const;

    // "A Driver is required.", then (when duplicates is set and the driver
    // was changed here) "This driver has already been added. Select another
    // driver.".
    bool CheckDriver(bool duplicates);
    // A date that may not lie before another: "<later> cannot be before
    // <earlier>." for the first pair out of order, focus on the later date.
    struct DateOrder {
        DbDateEdit* later;
        QString laterLabel;
        DbDateEdit* earlier;
        QString earlierLabel;
    };
    bool CheckDateOrder(const QList<DateOrder>& pairs);
    // Every date checked; the first refusal keeps the dialog open.
    bool CheckDatesKeeping(const QList<DrugDate>& dates);
    // Every date checked; a refused date is cleared and the row still saves.
    void CheckDatesClearing(const QList<DrugDate>& dates);

    DbDateEdit* addDate(QWidget* parent, QFormLayout* form, const char* name, const char* label,
                        const char* field);
    DbCheckBox* addCheck(QWidget* parent, QLayout* layout, const char* name, const char* caption,
                         const char* field);
    QGroupBox* addGroup(const char* name, const QString& title);

    // The picker's date, invalid when it is empty or holds no date.
    static QDate pickedDate(DbDateEdit* picker);
    // Whether the picker holds no text at all.
    static bool isBlank(DbDateEdit* picker);
    // Puts the row into edit state (when it is not already) and empties fields.
    void clearFields(const QStringList& fields);
    // Enables or disables pickers, white or in the information-tip colour.
    static void setPickers(const QList<DbDateEdit*>& pickers, bool on);
    // A "Tested" box: unticking it empties the fields of its test; either
    // way the rules run again.
    void watchTested(QCheckBox* box, const QStringList& fields);
    // The earliest date a picker takes (invalid: none).
    static void setEarliest(DbDateEdit* picker, const QDate& date);

    QList<DbDateEdit*> m_pickers;

private:
    QVariant m_shownDriver;
};
