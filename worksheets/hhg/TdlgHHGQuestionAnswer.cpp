/*
 * Adapts the controls that the base constructor has already built, by hiding one and renaming
 * labels; loading, checking and saving stay with the base class.
 */
#include "worksheets/hhg/TdlgHHGQuestionAnswer.h"

#include <QFormLayout>
#include <QLabel>

#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbEdit.h"

TdlgHHGQuestionAnswer::TdlgHHGQuestionAnswer(QWidget* owner) : TdlgDQQuestionAnswers(owner) {
    setObjectName(QStringLiteral("dlgHHGQuestionAnswer"));
    setWindowTitle(QStringLiteral("Household Goods Questions Answer"));
    setProperty("HelpContext", 119);
    cbNotApplicable->hide();
    if (auto* form = qobject_cast<QFormLayout*>(ClientArea->layout())) {
        // Hides the whole row, with its label and spacing.
        form->setRowVisible(cbNotApplicable, false);
        if (auto* l = qobject_cast<QLabel*>(form->labelForField(edAnswer)))
            l->setText(QStringLiteral("Answer Description"));
        // The label is found by its text, so if the base dialog renames it, this loop changes
        // nothing.
        for (int row = 0; row < form->rowCount(); ++row)
            if (auto* item = form->itemAt(row, QFormLayout::LabelRole))
                if (auto* l = qobject_cast<QLabel*>(item->widget());
                    l && l->text() == QLatin1String("Violation"))
                    l->setText(QStringLiteral("Violation "));
    }
}
