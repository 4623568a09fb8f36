#pragma once

#include <QFrame>
#include <QList>
#include <functional>

class DataSource;
class QHeaderView;
class QScrollArea;
class TDBQuestion;
class TDBQuestions;

enum TQuestionType { qtDQWorksheet = 0, qtReviewQuestion = 1, qtHHGWorksheet = 2 };

using TOnCustomizeQuestionPanelEvent = std::function<void(TDBQuestion* AQuestionPanel)>;
using TOnQuestionModifiedEvent = std::function<void(TDBQuestion* AQuestionPanel)>;
// The panels, owned by the control.
using TQuestionList = QList<TDBQuestion*>;

// Follows the questions dataset: its opening builds the panels, its closing
// frees them.
class TDBQuestionsDataLink : public QObject {
    Q_OBJECT
public:
    TDBQuestionsDataLink(TDBQuestions* control, QObject* parent);
    DataSource* dataSource() const { return m_source; }
    void setDataSource(DataSource* source);

private:
    void datasetChanged();
    TDBQuestions* m_control;
    DataSource* m_source = nullptr;
    bool m_active = false;
};

// A header ("Question", "Answer") above a scrolling work area that stacks one
// question panel per row of the questions dataset. The window decides which
// answers the answers dataset holds and when to save and reload; the control
// knows nothing of drivers, shipments or reviews.
class TDBQuestions : public QFrame {
    Q_OBJECT
public:
    explicit TDBQuestions(QWidget* owner = nullptr);
    ~TDBQuestions() override;

    void setQuestionsDatasource(DataSource* source);
    DataSource* AnswersDatasource = nullptr;
    void setQuestionType(TQuestionType type);

    TOnCustomizeQuestionPanelEvent OnCustomizeQuestionPanel;
    TOnQuestionModifiedEvent OnQuestionModified;

    // Reopens the answers and refreshes every panel, then arranges them.
    virtual void ReloadAnswers();
    // Stores every panel's answer; the first failure reaches the caller.
    void SaveAnswers();
    // Shows the panels whose filter value is one of values (an empty value
    // shows every panel).
    void FilterQuestions(const QStringList& values);

    // Makes the panel of the control's type; a factory per type lets a
    // worksheet add its own panel class.
    using PanelFactory = std::function<TDBQuestion*(TDBQuestions* owner)>;
    static void registerPanelClass(TQuestionType type, PanelFactory factory);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The link builds and frees the panels; a panel whose height changed has
    // them placed again.
    friend class TDBQuestionsDataLink;
    friend class TDBQuestion;

    void ArrangeQuestions();
    void LoadQuestions();
    void ClearQuestions();
    // Places the panels in their order (hidden ones take no room).
    void PlacePanels();
    void alignPanels();
    // Posts and commits the answer rows the panels added as they showed
    // (rowsBefore: the answers' rows before), when there are any.
    void commitAddedRows(int rowsBefore);
    int answerRows() const;
    void focusMoved(QWidget* old, QWidget* now);
    TDBQuestion* panelOf(QWidget* w) const;

    QHeaderView* m_header;
    QScrollArea* m_workArea;
    QWidget* m_content;
    TDBQuestionsDataLink* m_link;
    TQuestionType m_type = qtDQWorksheet;
    PanelFactory m_factory;
    TQuestionList m_questions;
    QList<int> m_order;  // panel indexes in display order
};
