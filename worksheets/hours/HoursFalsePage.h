#pragma once

#include "worksheets/hours/HoursPage.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTreeWidget;
class TDHFalseRec;
struct TDHFalseDoc;
class TFalseDatesModel;

// "False": the days of the last twelve months with the false-log type of
// each (TFalseDatesModel), and for a day with a record its documents and what
// the documents and the logs show.
class HoursFalsePage : public HoursPage {
    Q_OBJECT
public:
    HoursFalsePage(HoursState& state, QWidget* parent = nullptr);

    // Sets the date order the state holds and lists the days.
    void opened() override;
    // Shows the loaded driver's records on the days.
    void shown() override;

private:
    // Whether the days run from today backwards.
    bool Descending() const;
    // Shows the loaded driver's records on the days.
    void Fill();
    void build();
    // Lists the days and months in the chosen order, the current day kept.
    void prepare();
    int falseRow() const;
    void selectFalseRow(int row);
    TDHFalseRec* currentFalseRecord();
    void rowChanged(int row);
    void showFalseRecord(int index);
    void fillDocList(int select);
    TDHFalseDoc* selectedDoc();
    void monthChosen();
    void orderClicked();
    void deleteAllClicked();
    void offDutyClicked();
    void addDocClicked();
    void deleteDocClicked();
    void noTimeClicked();
    void timeLeft();

    QGroupBox* rgFalseOrd;
    QButtonGroup* bgFalseOrd;
    QComboBox* cbFalseMonths;
    QPushButton* BitBtn1;
    QTableView* dbgFalseDates;
    TFalseDatesModel* FalseDates;
    QWidget* pnlFalse;
    QTreeWidget* lvSelectedDocs;
    QPushButton *btnAddDoc, *btnDeleteDoc, *btnOffDuty;
    QCheckBox *cbxNoTime, *cbxExample, *cbxDocumentable;
    QLineEdit* meTime;
    QPlainTextEdit *memDocument, *memLog;
};
