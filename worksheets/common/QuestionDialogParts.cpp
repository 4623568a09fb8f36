/*
 * Builds the parts that question dialogs have in common: the question with its check box, the
 * violation counts, the comments and the naming of drivers missing from a lookup. The builders
 * bind their controls to the caller's source and return them; the caller places them in its own
 * layout.
 */
#include "worksheets/common/QuestionDialogParts.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "app/data/RavloGlobals.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbLookupComboBox.h"
#include "platform/ui/DbMemo.h"

namespace wks {

TQuestionHead BuildQuestionHead(QWidget* parent, DataSource* source) {
    auto* question = new QLabel(parent);
    question->setObjectName(QStringLiteral("lblQuestion"));
    question->setWordWrap(true);
    QFont bold = question->font();
    bold.setBold(true);
    question->setFont(bold);
    auto* selected = new DbCheckBox(QStringLiteral("Selected"), parent);
    selected->setObjectName(QStringLiteral("cbSelected"));
    selected->setDataSource(source);
    selected->setDataField(QStringLiteral("ANSWER"));
    return {question, selected};
}

// Both unit rows must be of kind Edit or Number, because the result casts their controls to DbEdit
// without a check.
TViolationCounts BuildViolationCounts(QWidget* parent, DataSource* source,
                                      const TBoundRow& unitsDiscovered,
                                      const TBoundRow& unitsChecked) {
    auto* group = new QGroupBox(QStringLiteral("Violations "), parent);
    group->setObjectName(QStringLiteral("gbViolations"));
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    const QList<QWidget*> a = AddBoundRows(
        group, left, source,
        {{"edDiscovered", "Discovered", "NUMBERDISCOVERED", TBoundRow::Number}, unitsDiscovered});
    const QList<QWidget*> b =
        AddBoundRows(group, right, source,
                     {{"edChecked", "Checked", "NUMBERCHECKED", TBoundRow::Number}, unitsChecked});
    auto* counts = new QHBoxLayout(group);
    counts->addLayout(left);
    counts->addLayout(right);
    // Order matters: discovered, its units, checked, its units. Index 0 of each list is the fixed
    // row and 1 the caller's.
    return {group, static_cast<DbEdit*>(a[0]), static_cast<DbEdit*>(a[1]),
            static_cast<DbEdit*>(b[0]), static_cast<DbEdit*>(b[1])};
}

TCommentsBox BuildCommentsBox(QWidget* parent, DataSource* source) {
    auto* group = new QGroupBox(QStringLiteral("Comments "), parent);
    group->setObjectName(QStringLiteral("gbComments"));
    auto* memo = new DbMemo(group);
    memo->setObjectName(QStringLiteral("mmComments"));
    memo->setDataSource(source);
    memo->setDataField(QStringLiteral("COMMENTS"));
    (new QVBoxLayout(group))->addWidget(memo);
    return {group, memo};
}

void NameDriversOffList(DbLookupComboBox* box, DataSource* record) {
    // The function is kept by the box and may be called after the source is gone, so it holds a
    // QPointer, which turns null then, rather than a plain pointer.
    box->setMissingName([record = QPointer<DataSource>(record)](const QVariant& key) {
        Dataset* row = record ? record->dataset() : nullptr;
        // Without an open record there is no review to search, so the name stays empty.
        if (!row || !row->isActive() || !row->database())
            return QString();
        // The record's review; the open review's where the record names none.
        const Field* revKey = row->findField(QStringLiteral("REVKEY"));
        // The name comes back as last name, comma, first name, the two parts joined by the query.
        // A key that matches no driver gives a null, which toString turns into an empty name.
        return row->database()
            ->value(QStringLiteral("select LNAME || ', ' || FNAME from DRDATA where REVKEY = "
                                   ":REVKEY and DRKEY = :DRKEY"),
                    {{QStringLiteral("REVKEY"), revKey ? revKey->value() : QVariant(CurrentRevKey)},
                     {QStringLiteral("DRKEY"), key}})
            .toString();
    });
}

}  // namespace wks
