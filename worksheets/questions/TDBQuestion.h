#pragma once

#include <QFrame>
#include <QPointer>

class DataSource;
class Dataset;
class QHeaderView;
class TDBQuestions;

// One question panel of a TDBQuestions control: builds its controls from the
// current question row, shows and stores the answer row of its question in
// the answers dataset, and grows when its answer needs detail. Descendants
// fill in the virtual operations; the base does nothing but keep the state.
class TDBQuestion : public QFrame {
    Q_OBJECT
public:
    explicit TDBQuestion(QWidget* owner);
    ~TDBQuestion() override;

    bool Expanded() const { return height() >= ExpandedHeight; }

    // The operations the questions control runs, and the owning window where
    // it needs to (its modified handler saves and loads a panel).
    virtual void BuildControls() {}
    virtual void FreeControls() {}
    virtual void ClearAnswer() {}
    virtual void PositionAnswer() {}
    // ClearAnswer, PositionAnswer, LoadAnswer.
    virtual void RefreshAnswer();
    virtual void LoadAnswer() { DataLoaded = true; }
    virtual void SaveAnswer() {}
    virtual void ExpandPanel();
    virtual void CollapsePanel();
    virtual void AlignToHeader(QHeaderView* header) { Q_UNUSED(header); }

protected:
    // Set by the questions control when it builds the panel.
    DataSource* Datasource = nullptr;          // the answers
    DataSource* QuestionDatasource = nullptr;  // the questions
    bool DataLoaded = false;
    QString FilterValue;
    QString SortValue;
    int ExpandedHeight = 110;
    int CollapsedHeight = 25;
    TDBQuestions* QuestionsContainer() const { return m_container; }

    Dataset* answers() const;
    Dataset* questions() const;

    void paintEvent(QPaintEvent* event) override;
    // Panel heights change only here; the container places the panels again.
    void setPanelHeight(int h);

private:
    // The control builds its panels, fills in their sources and orders them.
    friend class TDBQuestions;

    TDBQuestions* m_container = nullptr;  // outlives its panels
};
