#pragma once

#include "worksheets/common/BoundRows.h"

class DataSource;
class DbCheckBox;
class DbLookupComboBox;
class DbEdit;
class DbMemo;
class QGroupBox;
class QLabel;

// The parts the worksheet question dialogs share: the question with its
// "Selected" box, the group of violation counts and the comments group.
namespace wks {

// The question in bold, wrapped, and the "Selected" box bound to ANSWER.
struct TQuestionHead {
    QLabel* question;
    DbCheckBox* selected;
};
TQuestionHead BuildQuestionHead(QWidget* parent, DataSource* source);

// "Violations ": "Discovered" and the units discovered on the left, "Checked"
// and the units checked on the right, in that tab order.
struct TViolationCounts {
    QGroupBox* group;
    DbEdit *discovered, *unitsDiscovered, *checked, *unitsChecked;
};
TViolationCounts BuildViolationCounts(QWidget* parent, DataSource* source,
                                      const TBoundRow& unitsDiscovered,
                                      const TBoundRow& unitsChecked);

// "Comments ": the memo mmComments bound to COMMENTS.
struct TCommentsBox {
    QGroupBox* group;
    DbMemo* memo;
};
TCommentsBox BuildCommentsBox(QWidget* parent, DataSource* source);

// A driver box over a list that offers only some of the review's drivers (its
// HM employees, the drivers it tests for drugs) names a driver it no longer
// offers as the list names drivers, "Last, First", from the review's driver
// row of the record's review (its REVKEY, else the open review): never by
// the driver's key.
void NameDriversOffList(DbLookupComboBox* box, DataSource* record);

}  // namespace wks
