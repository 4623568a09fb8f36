/*
 * Edits one worksheet question and, below it, the list of its valid answers. Answers refer to the
 * question by its key, so the dialog works in two stages: SaveQuestion posts and commits the
 * question, and only then does showAnswers switch the list on. The key travels through
 * CurrentQuestionKey, held once in the dialog's data module and once in the separate module that
 * FormShow creates for the embedded list; SaveQuestion brings both up to date. Opening an existing
 * question skips the first stage, and adding another one returns to it.
 */
#include "worksheets/dq/TdlgDQQuestions.h"

#include <QAction>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/browse/TbaseRavloBrowse.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DbComboBox.h"
#include "platform/ui/DbEdit.h"
#include "worksheets/dq/TdlgDQQuestionAnswers.h"
#include "worksheets/dq/TdmDQWorksheet.h"

namespace {
// Shown as the tooltip of the answers box while the question is unsaved.
const char* kSaveFirst = "Save the Question before entering answers.";
}

TdlgDQQuestions::TdlgDQQuestions(QWidget* owner) : TbaseRavloDialog(owner) {
    setObjectName(QStringLiteral("dlgDQQuestions"));
    setWindowTitle(QStringLiteral("DQ Worksheet Question"));
    auto* form = new QFormLayout;
    edQuestion = new DbEdit(ClientArea);
    edQuestion->setObjectName(QStringLiteral("edQuestion"));
    edQuestion->setDataSource(DialogDatasource);
    edQuestion->setDataField(QStringLiteral("QUESTION"));
    cbCategory = new DbComboBox(ClientArea);
    cbCategory->setObjectName(QStringLiteral("cbCategory"));
    cbCategory->setItems({"General", "License", "Hire Related", "Annual"});
    cbCategory->setDataSource(DialogDatasource);
    cbCategory->setDataField(QStringLiteral("CATEGORY"));
    edSequence = new DbEdit(ClientArea);
    edSequence->setObjectName(QStringLiteral("edSequence"));
    edSequence->setDataSource(DialogDatasource);
    edSequence->setDataField(QStringLiteral("SEQUENCE"));
    edAdditionalInfo = new DbEdit(ClientArea);
    edAdditionalInfo->setObjectName(QStringLiteral("edAdditionalInfo"));
    edAdditionalInfo->setDataSource(DialogDatasource);
    edAdditionalInfo->setDataField(QStringLiteral("ADDITIONALINFO"));
    form->addRow(QStringLiteral("Question"), edQuestion);
    form->addRow(QStringLiteral("Category"), cbCategory);
    form->addRow(QStringLiteral("Sequence #"), edSequence);
    form->addRow(QStringLiteral("Additional Info"), edAdditionalInfo);
    gbAnswers = new QGroupBox(QStringLiteral("Valid Answers "), ClientArea);
    gbAnswers->setObjectName(QStringLiteral("gbAnswers"));
    gbAnswers->setMinimumSize(560, 200);
    // The layout takes the box as its parent and installs itself there; FormShow later adds the
    // answer list to it through gbAnswers->layout().
    new QVBoxLayout(gbAnswers);
    btnSaveQuestion = new QPushButton(QStringLiteral("Save Question"), ClientArea);
    btnSaveQuestion->setObjectName(QStringLiteral("btnSaveQuestion"));
    connect(btnSaveQuestion, &QPushButton::clicked, this, [this] { SaveQuestion(); });
    auto* layout = new QVBoxLayout(ClientArea);
    layout->addLayout(form);
    layout->addWidget(btnSaveQuestion, 0, Qt::AlignLeft);
    layout->addWidget(gbAnswers, 1);
    setTabOrder(edQuestion, cbCategory);
    setTabOrder(cbCategory, edSequence);
    setTabOrder(edSequence, edAdditionalInfo);
    setTabOrder(edAdditionalInfo, btnSaveQuestion);
    // ValidateRecord and SaveQuestion report through this function object, so replacing it
    // replaces every message of this dialog.
    Warn = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    // "Add Another" reopens the question part first.
    disconnect(acAdd, nullptr, this, nullptr);
    // All earlier connections from acAdd to this dialog are gone by now, so acAddAnotherQuestion
    // has to call acAddExecute itself. With the old connection left in place, a handler made by
    // the base class could run beside this one.
    connect(acAdd, &QAction::triggered, this, &TdlgDQQuestions::acAddAnotherQuestion);
    // Wide enough for the valid answers' nine columns: the answer, its
    // section and the violation's description among them.
    resize(1340, 460);
}

// Gives null when the dialog runs without a data module or with one of another type; callers test
// for that.
TdmDQWorksheet* TdlgDQQuestions::dataModule() const {
    return qobject_cast<TdmDQWorksheet*>(DialogDataModule);
}

void TdlgDQQuestions::FormShow() {
    TbaseRavloDialog::FormShow();
    Dataset* d = dataset();
    const QString key = d ? d->value(QStringLiteral("KEYQUESTION")).toString() : QString();
    // A new question sets CurrentQuestionKey in the data module's onNewRecord. An existing one
    // does not pass through there, so its key is set here, before the answer list's module copies
    // it below.
    if (TdmDQWorksheet* dm = dataModule(); dm && DialogMode == dmEdit)
        dm->CurrentQuestionKey = key;
    // A question of a category the list does not offer keeps it.
    const QString category = d ? d->value(QStringLiteral("CATEGORY")).toString() : QString();
    QStringList categories{"General", "License", "Hire Related", "Annual"};
    if (!category.isEmpty() && !categories.contains(category)) {
        categories << category;
        cbCategory->setItems(categories);
        // The value is set again because the item list has just been replaced. With a stored
        // category "Medical", for example, the list grows to five items and "Medical" stays
        // selected.
        cbCategory->setValue(category);
    }
    Database* db = d ? d->database() : nullptr;
    if (db) {
        // The answer list is built when the dialog is shown, since only then are its row and
        // database at hand. Without a database brwAnswerList stays null, which the other methods
        // check.
        brwAnswerList = new TbaseRavloBrowse(gbAnswers, true, false);
        brwAnswerList->setObjectName(QStringLiteral("brwAnswerList"));
        brwAnswerList->setWindowTitle(QStringLiteral("Valid Answers"));
        brwAnswerList->DeleteTable = QStringLiteral("DQWorksheet_AnswerList");
        brwAnswerList->KeyFields = {"ANSWERCODE", "KEYANSWERLIST", "KEYQUESTION"};
        brwAnswerList->HiddenFields = {"KEYANSWERLIST", "KEYQUESTION"};
        brwAnswerList->EmbedIn(gbAnswers);
        gbAnswers->layout()->addWidget(brwAnswerList);
        TdmDQWorksheet* shared = dataModule();
        brwAnswerList->ShowWithParams(
            [](QWidget* owner) -> TbaseRavloDialog* { return new TdlgDQQuestionAnswers(owner); },
            [db, shared](QObject* owner) -> QObject* {
                // The list works on a data module of its own, so its new answers read that
                // module's CurrentQuestionKey, not the dialog's. The copy made here serves until
                // SaveQuestion writes a newer key.
                auto* dm = new TdmDQWorksheet(owner, db);
                if (shared)
                    dm->CurrentQuestionKey = shared->CurrentQuestionKey;
                return dm;
            },
            QStringLiteral("qyDQWorksheet_AnswerList"), {QStringLiteral("KeyQuestion")}, {key});
    }
    // An edited question is already stored and can take answers at once; a new one has to go
    // through SaveQuestion first.
    showAnswers(DialogMode == dmEdit);
}

// Keeps the two stages exclusive: the save button is enabled exactly when the answers are off.
void TdlgDQQuestions::showAnswers(bool on) {
    if (brwAnswerList) {
        brwAnswerList->setVisible(on);
        brwAnswerList->setEnabled(on);
    }
    btnSaveQuestion->setEnabled(!on);
    gbAnswers->setToolTip(on ? QStringLiteral("Adds answers to the question.")
                             : QLatin1String(kSaveFirst));
}

// Text of blanks counts as missing. The first failure warns, moves the focus to its field and ends
// the check, so a single message appears at a time.
bool TdlgDQQuestions::ValidateRecord() {
    Dataset* d = dataset();
    if (!d)
        return false;
    if (d->value(QStringLiteral("QUESTION")).toString().trimmed().isEmpty()) {
        Warn(QStringLiteral("A question is required."));
        edQuestion->setFocus();
        return false;
    }
    if (d->value(QStringLiteral("CATEGORY")).toString().trimmed().isEmpty()) {
        Warn(QStringLiteral("A category is required."));
        cbCategory->setFocus();
        return false;
    }
    return true;
}

bool TdlgDQQuestions::SaveQuestion() {
    Dataset* d = dataset();
    if (!d)
        return false;
    DialogDatasource->dataset();  // controls write on change
    if (!ValidateRecord())
        return false;
    // Post and commit share one try block: an error in either leaves the answers off, so no answer
    // can be added to a question that failed to be stored.
    try {
        if (d->isEditing())
            d->post();
        if (d->database())
            d->database()->commitRetaining();
    } catch (const RavloError& e) {
        // The answers stay off until the question is really stored.
        Warn(e.message());
        showAnswers(false);
        return false;
    }
    // The key is read only after the post, because posting may give the row a new number when its
    // first one was already taken. An earlier copy could tie the answers to another question.
    const QString key = d->value(QStringLiteral("KEYQUESTION")).toString();
    if (TdmDQWorksheet* dm = dataModule())
        dm->CurrentQuestionKey = key;
    if (brwAnswerList) {
        // The embedded list's module needs the key as well, and the list is then reopened with it
        // as parameter. Without the first, new answers would carry the old key; without the
        // second, the list would show the old question's answers.
        if (auto* bdm = qobject_cast<TdmDQWorksheet*>(brwAnswerList->BrowseDataModule))
            bdm->CurrentQuestionKey = key;
        brwAnswerList->ShowDatasetWithParams(QStringLiteral("qyDQWorksheet_AnswerList"),
                                             {QStringLiteral("KeyQuestion")}, {key});
    }
    showAnswers(true);
    return true;
}

void TdlgDQQuestions::acAddAnotherQuestion() {
    // SaveQuestion has posted the row, so it may no longer be in edit state; it is put back there
    // before acAddExecute runs.
    if (Dataset* d = dataset(); d && !d->isEditing())
        d->edit();
    showAnswers(false);
    acAddExecute();
}

void TdlgDQQuestions::closeEvent(QCloseEvent* event) {
    // The embedded list is closed before the base class handles the closing of the dialog around
    // it.
    if (brwAnswerList)
        brwAnswerList->close();
    TbaseRavloDialog::closeEvent(event);
}
