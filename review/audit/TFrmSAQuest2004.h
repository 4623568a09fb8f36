#pragma once

#include <QMap>
#include <QString>
#include <functional>

#include "app/forms/TbasePartForm.h"

class DataSource;
class DbGrid;
class DbMemo;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class Query;

// Part B of a safety audit: the audit questions group by group, their
// answers and comments (SADATA), and the required documents the carrier did
// not produce (the review's SADOCDAT rows, written as the user marks them:
// the marks are the review's own, never a table other users share).
class TFrmSAQuest2004 : public TbasePartForm {
    Q_OBJECT
public:
    explicit TFrmSAQuest2004(QWidget* owner = nullptr);
    ~TFrmSAQuest2004() override;

    void LocateRecord(const QStringList& keyFields, const QVariantList& keyValues) override;
    bool SaveAndValidate() override;
    bool SaveAndValidateQuietly() override;
    void SaveData(bool reopen) override;

    // Whether this review's carrier transports HM (set on showing; the HM
    // question and document groups depend on it).
    static bool HmCarrier;
    // An answer was changed since the window was shown or last saved.
    bool AnswersChanged = false;

    // How messages and questions reach the user (tests replace them).
    std::function<void(const QString&)> Inform;
    std::function<bool(const QString&)> AskYesNo;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenAuditData();
    void FormShow();
    void GoToQuestion(const QString& sakey);
    QString GetQuestionFactor(const QString& sakey);
    void PostAnswers();
    void MarkDocumentQuestions();
    void UnmarkDocumentQuestions();
    // fromBox: the user chose in the box (not the group buttons).
    void cbFactorsChange(bool fromBox);
    void cbDocGroupsChange();
    // The answer button with this tag was pressed (0 Yes, 1 No, 2 N/A).
    void bgAnswerChanging(int tag);
    // True when the key was one of the window's Ctrl shortcuts.
    bool ControlKeyDown(QKeyEvent* event);
    void NextGroup(bool answerPage);
    void PriorGroup(bool answerPage);
    void NextDocGroup();
    void PriorDocGroup();
    void ToggleDocument();
    void MarkAllDocuments();
    void ShowAnswerPage();

    // "All Documents Missing" is running: every question a document lists is
    // marked, even one that waits for a second document.
    static bool MarkingAllDocuments;

    QTabWidget* PageControl1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3;
    DbGrid *wwDBGrid1, *wwDBGrid2;
    QComboBox *cbFactors, *cbDocGroups;
    QPushButton *BtnPrev, *BtnNext, *BtnPrev2, *BtnNext2, *BtnPrevQ, *BtnNextQ, *BtnPrev3,
        *BtnNext3, *btnMarkAll;
    QToolButton *btnFirst, *btnPrior, *btnNextRow, *btnLast;
    QLabel *pnlQuestion, *lblAnswer, *pnlComment;
    DbMemo *DBMemo4, *DBMemo2, *DBMemo3, *DBMemo1;
    QGroupBox* bgAnswer;
    QPushButton *btnYes, *btnNo, *btnNA;
    Query* qySaData;
    DataSource* dsSAData;
    // The documents with the review's marks (audit::DocumentMarksSql).
    Query* qySaDocs;
    DataSource* dsSaDocs;

    void openQuestions(const QString& factor);
    void updateGroupButtons();
    void updateDocButtons();
    void drawAnswerButtons(int selected);
    QString questionSetCondition() const;
    void reloadList();
    // Marks or unmarks the current document of qySaDocs.
    void setCurrentDocumentMissing(bool missing);
    // The documents the review has marked missing, with their QUESTKEYS.
    QMap<QString, QString> missingDocuments();
    bool m_prior = false;
    bool m_locating = false;
    int m_factorIndex = 0;
    int m_docIndex = 0;
};
