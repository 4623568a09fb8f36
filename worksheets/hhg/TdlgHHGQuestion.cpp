/*
 * Edits one question together with an embedded list of its valid answers. EditRecord builds that
 * list once, because it needs the record's database, and then hands over to the base dialog.
 * FormShow points the list at the question shown, and ValidateRecord checks the entries and
 * derives HHG_TYPE from the category. The list works on a data module of its own, so the
 * question's key has to be given to two modules.
 */
#include "worksheets/hhg/TdlgHHGQuestion.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QMessageBox>
#include <QVBoxLayout>

#include "app/browse/TbaseRavloBrowse.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DbComboBox.h"
#include "platform/ui/DbEdit.h"
#include "worksheets/common/BoundRows.h"
#include "worksheets/common/WorksheetLayout.h"
#include "worksheets/hhg/HHGRules.h"
#include "worksheets/hhg/TdlgHHGQuestionAnswer.h"
#include "worksheets/hhg/TdmHHGWks.h"

TdlgHHGQuestion::TdlgHHGQuestion(QWidget* owner) : TbaseRavloDialog(owner) {
    setObjectName(QStringLiteral("dlgHHGQuestion"));
    setWindowTitle(QStringLiteral("Household Goods Question"));
    setProperty("HelpContext", 119);
    auto* form = new QFormLayout;
    const QList<QWidget*> c = AddBoundRows(
        ClientArea, form, DialogDatasource,
        {{"edQuestion", "Question", "QUESTION"},
         {"cbGroup",
          "Group",
          "GROUPS",
          TBoundRow::Combo,
          {"", "Estimate", "Order for Service", "Bill of Lading", "Transport & Delivery"}},
         {"edSequence", "Sequence #", "SEQUENCE", TBoundRow::Number},
         {"cbCategory",
          "Category",
          "CATEGORY",
          TBoundRow::Combo,
          {"General", "Shipment", "Loss and Damage"}}});
    // The widgets come back in the order of the rows above, so moving or inserting a row means
    // changing these indexes and casts.
    edQuestion = static_cast<DbEdit*>(c[0]);
    cbGroup = static_cast<DbComboBox*>(c[1]);
    edSequence = static_cast<DbEdit*>(c[2]);
    cbCategory = static_cast<DbComboBox*>(c[3]);
    gbValidAnswers = new QGroupBox(QStringLiteral("Valid Answers "), ClientArea);
    gbValidAnswers->setObjectName(QStringLiteral("gbValidAnswers"));
    // As wide as the answers' list and its tool bar need.
    gbValidAnswers->setMinimumHeight(200);
    // Left empty for now; EmbedAnswerList reaches it through layout() to add the list.
    new QVBoxLayout(gbValidAnswers);
    auto* l = new QVBoxLayout(ClientArea);
    l->addLayout(form);
    l->addWidget(gbValidAnswers, 1);
    Warn = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    // Wide enough for the valid answers' columns: the answer, its section
    // and the violation's description.
    resize(820, 460);
}

void TdlgHHGQuestion::EmbedAnswerList(Database* db) {
    // A second call does nothing, so the list stays with the database of the first call, which
    // must live as long as the list.
    if (brwAnswerList || !db)
        return;
    brwAnswerList = new TbaseRavloBrowse(gbValidAnswers, true, false);
    brwAnswerList->setObjectName(QStringLiteral("brwAnswerList"));
    brwAnswerList->setWindowTitle(QStringLiteral("Valid Answers"));
    brwAnswerList->DeleteTable = QStringLiteral("HHGWks_AnswerList");
    brwAnswerList->KeyFields = {"AnswerCode", "KeyAnswerList", "KeyQuestion"};
    brwAnswerList->HiddenFields = {"VKEY",       "OPTIONFILTER",  "IS_NOTAPPLICABLE", "HHG_TYPE",
                                   "ANSWERCODE", "KEYANSWERLIST", "KEYQUESTION"};
    brwAnswerList->EmbedIn(gbValidAnswers);
    gbValidAnswers->layout()->addWidget(brwAnswerList);
    // The question is not known yet; FormShow gives the real key. The second function makes the
    // list's own data module, and it captures the pointer by value because it may run after this
    // method has returned.
    brwAnswerList->ShowWithParams(
        [](QWidget* owner) -> TbaseRavloDialog* { return new TdlgHHGQuestionAnswer(owner); },
        [db](QObject* owner) -> QObject* { return new TdmHHGWks(owner, db); },
        QStringLiteral("qyHHGWks_AnswerList"), {QStringLiteral("KeyQuestion")}, {QString()});
    wks::ShowCheckBoxColumns(brwAnswerList, {QStringLiteral("IS_DEFAULT")});
}

int TdlgHHGQuestion::EditRecord(Dataset* dataSet, int mode, QObject* dataModule) {
    // Must come before the base call, so that FormShow finds the list. Without a dataset there is
    // no database and no list, which is why the other methods test brwAnswerList.
    EmbedAnswerList(dataSet ? dataSet->database() : nullptr);
    return TbaseRavloDialog::EditRecord(dataSet, mode, dataModule);
}

void TdlgHHGQuestion::FormShow() {
    TbaseRavloDialog::FormShow();
    Dataset* d = dataset();
    const QString key = d ? d->value(QStringLiteral("KEYQUESTION")).toString() : QString();
    if (auto* dm = qobject_cast<TdmHHGWks*>(DialogDataModule))
        dm->CurrentQuestionKey = key;
    if (brwAnswerList) {
        // Setting the key on the dialog's module does not reach this one, so it is set here as
        // well, before the list is loaded again.
        if (auto* own = qobject_cast<TdmHHGWks*>(brwAnswerList->BrowseDataModule))
            own->CurrentQuestionKey = key;
        brwAnswerList->ShowDatasetWithParams(QStringLiteral("qyHHGWks_AnswerList"),
                                             {QStringLiteral("KeyQuestion")}, {key});
        brwAnswerList->UpdateRecordCount();
    }
}

bool TdlgHHGQuestion::ValidateRecord() {
    Dataset* d = dataset();
    if (!d)
        return false;
    // Null, an empty text and blanks all count as empty.
    auto empty = [d](const char* f) {
        return d->value(QLatin1String(f)).toString().trimmed().isEmpty();
    };
    if (empty("QUESTION")) {
        Warn(QStringLiteral("A question is required."));
        edQuestion->setFocus();
        return false;
    }
    // Checked before the group, since the category decides whether a group is needed.
    if (empty("CATEGORY")) {
        Warn(QStringLiteral("A category is required."));
        cbCategory->setFocus();
        return false;
    }
    const QString category = d->value(QStringLiteral("CATEGORY")).toString();
    // Only shipment questions need a group; a general or a loss and damage question is saved
    // without one.
    if (category == QLatin1String("Shipment") && empty("GROUPS")) {
        Warn(QStringLiteral("A group is required."));
        cbGroup->setFocus();
        return false;
    }
    // Derived again at each check, so the type follows a changed category: "Loss and Damage"
    // stores "L".
    d->setValue(QStringLiteral("HHG_TYPE"), hhg::TypeOfCategory(category));
    return true;
}

void TdlgHHGQuestion::closeEvent(QCloseEvent* event) {
    // Qt sends no close event to the children of a closing window, so the embedded list is closed
    // explicitly, and before the dialog.
    if (brwAnswerList)
        brwAnswerList->close();
    TbaseRavloDialog::closeEvent(event);
}
