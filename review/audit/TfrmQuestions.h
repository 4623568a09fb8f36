#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "app/forms/TbasePartForm.h"

class DataSource;
class DbGrid;
class DbMemo;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QWidget;
class Query;

// The displayed number of one question.
struct TSeqNumID {
    QString KeyQuestion;
    int Number = 0;
};
using TSeqNumList = QList<TSeqNumID>;

// The SCR questionnaire of a review (ANSWERS against QUESTIONS), question by
// question in groups by category, with "No Plan Discovered".
class TfrmQuestions : public TbasePartForm {
    Q_OBJECT
public:
    explicit TfrmQuestions(QWidget* owner = nullptr);
    ~TfrmQuestions() override;

    void OpenQuestions(const QString& revKey, const QString& revType, const QString& revType2);
    void LocateRecord(const QStringList& keyFields, const QVariantList& keyValues) override;
    bool SaveAndValidate() override;
    bool SaveAndValidateQuietly() override;

private:
    void InsertMissingAnswers();
    void ShowQuestion();
    // 1 Yes, 0 No, 2 N/A.
    void SetAnswerPanels(int tag);
    void Answer(int tag);
    void UpdateNavigation();
    void AddSeqNum(const QString& keyQuestion, int number);
    // The number of the question; 0 when it has none.
    int FindSeqNum(const QString& keyQuestion) const;
    void PostPendingAnswer();
    void cbNoPlanClick();
    void NextGroup();
    void PriorGroup();

    QString RevKey, RevType, RevType2;
    bool QuestionsLoaded = false;
    TSeqNumList SeqNumbers;
    QStringList Categories;

    QWidget* ButtonPanel;
    QCheckBox* cbNoPlan;
    DbGrid* ListGrid;
    QLabel *QuestionTitlePanel, *AnswerTitlePanel, *CommentTitlePanel, *GuidanceTitlePanel;
    DbMemo *DBMemo1, *dbCommentsMemo, *dbGuidanceMemo;
    QPushButton *YesPanel, *NoPanel, *NaPanel;
    QAction *acShowQuestions, *acPriorQuestion, *acNextQuestion, *acPriorGroup, *acNextGroup,
        *acAnswerYes, *acAnswerNo, *acAnswerNA;
    QMenu* PopupMenu1;
    Query* qyAnswers;
    DataSource* dsAnswers;

    void reload();
    QString current(const char* field) const;
    bool m_noPlanGuard = false;
};
