#pragma once

#include "worksheets/common/BoundRows.h"

class DataSource;
class DbCheckBox;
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

}  // namespace wks
