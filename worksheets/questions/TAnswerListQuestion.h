#pragma once

#include <QDate>
#include <QLineEdit>

#include "platform/db/DbTypes.h"
#include "worksheets/questions/QuestionRules.h"
#include "worksheets/questions/TDBQuestion.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class Query;

// A date field with the mask "MM/dd/yyyy"; the empty mask is no date. A
// click into the empty mask puts the caret before the month, so a date typed
// after the click fills the mask from its start.
class TDateField : public QLineEdit {
    Q_OBJECT
public:
    explicit TDateField(QWidget* parent = nullptr);
    QDate date() const { return questions::MaskedDate(text()); }
    bool isBlank() const;
    void setDate(const QDate& d);
    void clearDate();
    // Puts back the text the field held when it took the focus: a refused
    // text does not cost the date that was there.
    void restoreBeforeEdit();
    // Holds text that is no date (refused, not yet corrected).
    bool holdsNoDate() const { return !isBlank() && !date().isValid(); }

signals:
    // Focus left the field holding text that is no date.
    void leftWithoutDate();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_beforeEdit;
};

// The answer of an answer-list item.
struct TKeyData {
    QString AnswerCode;
    QString ViolationKey;  // empty when the answer is no violation
};

// The differences between the worksheets that answer from an answer list.
struct AnswerListTraits {
    const char* className;     // in the wrong-dataset message
    const char* filterColumn;  // FilterValue
    const char* dateColumn;    // date of a violation or "other" answer
    const char* plainCode;     // the answer that hides and keeps COMMENTS
    bool otherHasDate;         // the "other" box has its own date
    const char* violDateCaption;
    const char* futureMessage;
};

// A panel whose answer is chosen from the question's answer list: plain
// answers keep it collapsed, a violation answer shows the violation box
// (date, comments, optional additional date), an "Other..." answer the other
// box (section, description). The driver qualification and household goods
// panels differ only by their traits and a few hooks.
class TAnswerListQuestion : public TDBQuestion {
    Q_OBJECT
public:
    TAnswerListQuestion(QWidget* owner, const AnswerListTraits& traits);
    ~TAnswerListQuestion() override;

    // What the owning window sets and reads: the question, the box that
    // keeps the panel open, the violation of the chosen answer, and the
    // dates its modified handler checks.
    QString KeyQuestion;
    bool KeepExpanded = false;
    QString ViolationKey;
    TDateField* DateTime = nullptr;  // the other box's date (null without one)
    TDateField* ViolDate = nullptr;

    void BuildControls() override;
    void FreeControls() override;
    void ClearAnswer() override;
    // Brings the answers to this question's row (posting a pending edit),
    // appending one when there is none. False when that failed: the panel then
    // neither shows nor stores another question's row.
    void PositionAnswer() override;
    void RefreshAnswer() override;
    void LoadAnswer() override;
    // Throws when the answer row cannot be reached, and on database errors.
    void SaveAnswer() override;
    void AlignToHeader(QHeaderView* header) override;

protected:
    // The answer list of the question: SQL with bound parameters.
    virtual QString LookupSql(Params& params) const = 0;
    virtual bool OffersAnswer(const QString& description) const {
        Q_UNUSED(description);
        return true;
    }
    virtual void ReadQuestionRow(Dataset& q) { Q_UNUSED(q); }
    virtual void FillNewAnswerRow(Dataset& a) { Q_UNUSED(a); }
    virtual void LoadExtra(Dataset& a) { Q_UNUSED(a); }
    virtual void SaveExtra(Dataset& a) { Q_UNUSED(a); }
    // Sets the answer row's field to value unless it holds it already, so
    // that saving an answer as it stands writes nothing.
    static void setChanged(Dataset& a, const QString& field, const QVariant& value);

    void resizeEvent(QResizeEvent* event) override;
    const AnswerListTraits& m_traits;

private:
    void AnswerChanged();
    void LoadAnswerList();
    const TKeyData* SelectedKeyData() const;
    void applyLook(const questions::PanelLook& look);
    void checkFutureDate(TDateField* field);
    // Leaving the field with text that is no date: a warning, and the field
    // is emptied and takes the focus back.
    void refuseNonDates(TDateField* field);
    bool onThisRow() const;
    // The answer's controls as shown are what is stored: what is typed into
    // them since is the panel's to write (KeepTyping), also once a lost
    // connection is back.
    void keepTyping();
    // Saves the answer and commits.
    void writeAnswer();

    // Controls (named after the panel: "<panel>_AnswerComboBox", ...).
    QLabel* QuestionLabel = nullptr;
    QComboBox* AnswerComboBox = nullptr;
    QGroupBox* GroupBox = nullptr;
    QLabel* SectionLabel = nullptr;
    QLineEdit* SectionEdit = nullptr;
    QLabel* TripLabel = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QGroupBox* ViolGroupBox = nullptr;
    QLabel* ViolLabel = nullptr;
    QLabel* AddQuestion = nullptr;
    TDateField* AddAnswer = nullptr;
    QPlainTextEdit* ViolMemo = nullptr;

    QString DefaultAnswerCode;
    Query* m_lookup = nullptr;
    QList<TKeyData> m_keys;
    bool m_modifiedOn = false;
    bool m_positioned = false;
    questions::PanelLook m_look;
};
