#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

#include "app/forms/TbaseForm.h"

class DataSource;
class DbEdit;
class DbMemo;
class FieldLink;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class Query;
class Table;

// The modal editor of one violation of the open review: the current row of
// the data module's tblViolData, edited in place. The Part B window opens it
// and removes the violation when it ends with Cancel. Nothing of the edit is
// written before OK's checks pass: leaving the description or a section
// only changes the row in hand.
//
// Cancel is for a new violation (or a deletion the user asked for). A stored
// violation left any other way (the title bar, or Cancel and Escape once an
// OK has failed) ends with mrKept: the row gets back the values it had when
// the editor opened and stays.
class TfrmPartBDet : public TbaseForm {
    Q_OBJECT
public:
    explicit TfrmPartBDet(QWidget* owner = nullptr);
    ~TfrmPartBDet() override;

    static constexpr int mrKept = 3;

    // Makes the editor, runs it modally and commits-retaining; the result is
    // mrOk, mrCancel or mrKept.
    static int EditViolation(QWidget* owner, bool isNew);

    // What a modal run shows first (EditViolation calls it before the run):
    // the current row as a new violation or a stored one. Public so that a
    // test or a picture of the window shows the editor without a modal run.
    void Prepare(bool isNew);

    // How questions and errors reach the user (message boxes by default).
    static std::function<bool(QWidget*, const QString&)>& AskHook();
    static std::function<void(QWidget*, const QString&)>& ErrorHook();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    // The close checks of OK (not of Cancel): mrOk when the dialog may close,
    // mrCancel when the user asked to delete the violation at the blank
    // section question, mrNone to stay open. A check that deletes the
    // violation itself sets ViolationDeleted.
    int FormCloseQuery();

    void edSection1Enter(DbEdit* sender);
    void edSection1Exit(DbEdit* sender);
    void dbmDescriptionEnter();
    void dbmDescriptionExit();
    void cbCfrEquivExit();
    void cbxSaveClick();
    // Runs a control's enter or leave behaviour; its own focus moves (a
    // question, a focus it sets) run no other behaviour meanwhile.
    void handle(const std::function<void()>& run);
    // A focus move that enters or leaves no control: one made while a
    // behaviour runs, or a window or drop-down list taking the focus for a
    // while.
    bool passingFocus(const QEvent& event) const;

    void ConfigurePages();
    void BindListNotes(DataSource* list);
    bool CheckViolation();
    // False (and the reason shown) when the custom list refused the row.
    bool SaveToCustomList();
    void MakeTypedIn();

    bool IsNew = false;
    bool ViolationDeleted = false;
    QString OriginalFedState, OriginalSource;

    DbMemo* dbmDescription;
    DbEdit *edSection1, *edSection2;
    QLabel *lblCfrEquiv, *lblShortText, *lblGroup1, *lblGroup2;
    QComboBox* cbCfrEquiv;
    DbEdit *edViolDscv, *edViolChkd, *edDrVhInViol, *edDrVhChkd;
    DbMemo* dbMemo2;
    QTabWidget* pgcInfo;
    QWidget *tsNotes, *tsExample, *tsRating, *tsSave;
    DbMemo *memNotes, *memExample, *memRating;
    QCheckBox* cbxSave;
    QLineEdit* edShortText;
    QComboBox *cbGroup1, *cbGroup2;
    QPushButton *btnOK, *btnCancel;
    Query* qyViolUS;

    Table& viol() const;
    QString text(const QString& column) const;
    bool isFederal() const;
    bool ask(const QString& question);
    void error(const QString& message);
    void focusCount();
    // Drops the pending change of the violation and shows the stored value.
    void changeBack(FieldLink* control);
    void setPageVisible(QWidget* page, bool visible);
    void fillCfrChoices();
    void deleteViolation();
    void okClick();
    // Leaves without OK: mrCancel for a new violation; a stored one gets its
    // stored values back and gives mrKept.
    int leaveResult();
    // The stored violation's values as the editor found them, by column.
    QList<QPair<QString, QVariant>> m_stored;
    QString m_enterText;
    // The description as shown when the editor opened or after the last
    // handled leave; a leave asks only when the text differs from it.
    QString m_descriptionShown;
    bool descriptionChanged() const;
    bool m_handling = false;
};
