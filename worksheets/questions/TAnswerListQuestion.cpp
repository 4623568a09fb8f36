/*
 * Shows one question with its list of answers and stores the chosen answer, with its details, in
 * the question's row of the answers dataset. BuildControls reads the question row, creates the
 * controls, then positions the dataset, loads the answer and draws the matching look. After that a
 * choice in the combo box runs AnswerChanged, which passes through StateOf and LookFor to
 * applyLook. The panels share the dataset and its current row, so SaveAnswer finds this question's
 * row again before it writes. The date fields keep the last accepted text, to which a refused
 * entry returns.
 */
#include "worksheets/questions/TAnswerListQuestion.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTimer>

#include "app/data/LostConnection.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/io/RavloError.h"
#include "platform/ui/FieldLink.h"
#include "worksheets/questions/TDBQuestions.h"

using namespace questions;

namespace {
const int kMemoLength = 128;

// Text beyond the limit cannot be typed or pasted.
void limitLength(QPlainTextEdit* memo, int max) {
    // The signals are blocked while the text is cut, since setPlainText would otherwise call this
    // handler again. It also moves the cursor to the start, so the old position is put back,
    // capped at the limit: with a limit of 128 and a paste ending at 140, the cursor lands on 128.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, max] {
        const QString t = memo->toPlainText();
        if (t.size() <= max)
            return;
        QTextCursor c = memo->textCursor();
        const int pos = qMin(c.position(), max);
        memo->blockSignals(true);
        memo->setPlainText(t.left(max));
        memo->blockSignals(false);
        c = memo->textCursor();
        c.setPosition(pos);
        memo->setTextCursor(c);
    });
}
}  // namespace

TDateField::TDateField(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("99/99/9999"));
}

bool TDateField::isBlank() const {
    // Compares the displayed text, because text() leaves out the mask's blanks.
    return displayText() == QLatin1String("  /  /    ");
}

void TDateField::setDate(const QDate& d) {
    if (d.isValid())
        setText(d.toString(QStringLiteral("MM/dd/yyyy")));
    else
        clear();
    // A date set by the program becomes the text to return to; otherwise a refusal could bring
    // back a date from before the load.
    m_beforeEdit = text();
}

void TDateField::clearDate() {
    clear();
    m_beforeEdit = text();
}

void TDateField::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    // The click may land anywhere in the empty mask; typing should start with the month.
    if (isBlank())
        setCursorPosition(0);
}

void TDateField::restoreBeforeEdit() {
    setText(m_beforeEdit);
}

void TDateField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Text that is no date is not remembered, so restoreBeforeEdit still leads to the last usable
    // entry.
    if (!holdsNoDate())
        m_beforeEdit = text();
}

// A blank field counts as a permitted "no date" and is left quietly. The base class runs first and
// emits editingFinished, so handlers of that signal see the text before leftWithoutDate is sent.
void TDateField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A menu or another program taking the focus is no leaving.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason &&
        !FieldLink::causedByMessage(event) && !isBlank() && !date().isValid())
        emit leftWithoutDate();
}

TAnswerListQuestion::TAnswerListQuestion(QWidget* owner, const AnswerListTraits& traits)
    : TDBQuestion(owner), m_traits(traits) {}

TAnswerListQuestion::~TAnswerListQuestion() = default;

// Needs questions() to stand on this panel's question and the object name to be set, as the names
// of all controls are built from it. The steps depend on each other: m_lookup before
// LoadAnswerList, the controls before LoadAnswer.
void TAnswerListQuestion::BuildControls() {
    Dataset* q = questions();
    Database* db = q ? q->database() : nullptr;
    // Refused before any control exists: the dataset must be a Query or a Table and have a
    // database, which m_lookup needs for its own query.
    if (!q || !db || !(qobject_cast<Query*>(q) || qobject_cast<Table*>(q)))
        throw RavloError(QLatin1String(m_traits.className) +
                         QStringLiteral(" only supports InterBase Express for Database access."));
    KeyQuestion = q->value(QStringLiteral("KEYQUESTION")).toString();
    FilterValue = q->value(QLatin1String(m_traits.filterColumn)).toString();
    // Sorted as a number, so that sequence 1000 follows 999.
    SortValue = q->value(QStringLiteral("SEQUENCE")).toString();
    ReadQuestionRow(*q);

    const QString n = objectName();
    auto named = [&n](QObject* o, const char* suffix) {
        o->setObjectName(n + QLatin1String(suffix));
    };
    m_lookup = new Query(*db, QString(), this);
    named(m_lookup, "_LookupQuery");

    QuestionLabel = new QLabel(q->value(QStringLiteral("QUESTION")).toString(), this);
    named(QuestionLabel, "_QuestionLabel");
    QuestionLabel->setGeometry(3, 3, 400, 20);
    QPalette pal = QuestionLabel->palette();
    pal.setColor(QPalette::WindowText, QColor(128, 0, 0));
    QuestionLabel->setPalette(pal);

    AnswerComboBox = new QComboBox(this);
    named(AnswerComboBox, "_AnswerComboBox");
    AnswerComboBox->setEditable(false);
    AnswerComboBox->setGeometry(410, 2, 200, 21);
    // activated reports only choices made by the user. Code that calls setCurrentIndex therefore
    // has to call AnswerChanged itself, as BuildControls and RefreshAnswer do.
    connect(AnswerComboBox, QOverload<int>::of(&QComboBox::activated), this,
            [this] { AnswerChanged(); });
    LoadAnswerList();

    GroupBox = new QGroupBox(QStringLiteral("Other Description "), this);
    named(GroupBox, "_GroupBox");
    GroupBox->setGeometry(3, 25, 400, 80);
    SectionLabel = new QLabel(QStringLiteral("Section #"), GroupBox);
    named(SectionLabel, "_SectionLabel");
    SectionLabel->adjustSize();
    SectionLabel->move(8, 16);
    SectionEdit = new QLineEdit(GroupBox);
    named(SectionEdit, "_SectionEdit");
    SectionEdit->setMaxLength(20);
    SectionEdit->setGeometry(SectionLabel->geometry().right() + 10, 14, 100, 21);
    // TripLabel and DateTime are created only for traits with a date under Other, so other methods
    // test DateTime for null.
    if (m_traits.otherHasDate) {
        TripLabel = new QLabel(QStringLiteral("Date"), GroupBox);
        named(TripLabel, "_TripLabel");
        TripLabel->adjustSize();
        TripLabel->move(SectionEdit->geometry().right() + 20, 16);
        DateTime = new TDateField(GroupBox);
        named(DateTime, "_DateTime");
        DateTime->setGeometry(TripLabel->geometry().right() + 10, 14, 100, 21);
        TripLabel->setBuddy(DateTime);  // the date a refusal names
        refuseNonDates(DateTime);
    }
    Memo = new QPlainTextEdit(GroupBox);
    named(Memo, "_Memo");
    Memo->setTabChangesFocus(true);
    limitLength(Memo, kMemoLength);

    ViolGroupBox = new QGroupBox(QStringLiteral("Violation Information "), this);
    named(ViolGroupBox, "_ViolGroupBox");
    ViolGroupBox->setGeometry(3, 25, 400, 80);
    ViolLabel = new QLabel(QLatin1String(m_traits.violDateCaption), ViolGroupBox);
    named(ViolLabel, "_ViolLabel");
    ViolLabel->adjustSize();
    ViolLabel->move(8, 16);
    ViolDate = new TDateField(ViolGroupBox);
    named(ViolDate, "_ViolDate");
    ViolDate->setGeometry(ViolLabel->geometry().right() + 10, 14, 100, 21);
    ViolLabel->setBuddy(ViolDate);
    connect(ViolDate, &QLineEdit::editingFinished, this, [this] { checkFutureDate(ViolDate); });
    refuseNonDates(ViolDate);
    AddQuestion = new QLabel(q->value(QStringLiteral("ADDITIONALINFO")).toString(), ViolGroupBox);
    named(AddQuestion, "_AddQuestion");
    AddQuestion->adjustSize();
    AddQuestion->move(ViolDate->geometry().right() + 20, 16);
    AddAnswer = new TDateField(ViolGroupBox);
    named(AddAnswer, "_AddAnswer");
    AddAnswer->setGeometry(AddQuestion->geometry().right() + 10, 14, 86, 21);
    AddQuestion->setBuddy(AddAnswer);
    refuseNonDates(AddAnswer);
    // A question without additional text has no additional answer. LoadAnswer and SaveAnswer go by
    // AddAnswer->isHidden(), which reports this explicit hide and stays false when merely the
    // surrounding group box is hidden.
    if (AddQuestion->text().isEmpty()) {
        AddQuestion->hide();
        AddAnswer->hide();
    }
    ViolMemo = new QPlainTextEdit(ViolGroupBox);
    named(ViolMemo, "_ViolMemo");
    ViolMemo->setTabChangesFocus(true);
    limitLength(ViolMemo, kMemoLength);
    GroupBox->hide();
    ViolGroupBox->hide();
    setTabOrder(AnswerComboBox, SectionEdit);
    // Gives the boxes and memos their sizes now, without waiting for a real resize. The null event
    // makes resizeEvent skip the base class.
    resizeEvent(nullptr);

    // LoadAnswer reads the row that PositionAnswer has found or added, and AnswerChanged then
    // draws the look for the answer loaded. Notifications are turned on last, so that loading is
    // not reported as a change by the user.
    PositionAnswer();
    LoadAnswer();
    AnswerChanged();  // the modified event is still off
    m_modifiedOn = true;
    update();
}

void TAnswerListQuestion::FreeControls() {
    delete GroupBox;
    delete ViolGroupBox;
    GroupBox = nullptr;
    ViolGroupBox = nullptr;
}

void TAnswerListQuestion::resizeEvent(QResizeEvent* event) {
    if (event)
        TDBQuestion::resizeEvent(event);
    // Resize events can arrive before BuildControls has made the boxes.
    for (QGroupBox* box : {GroupBox, ViolGroupBox}) {
        if (!box)
            continue;
        // A panel 500 wide gets boxes of 477 and memos of 457. Below a panel width of 123 the
        // boxes stop shrinking at 100.
        box->resize(qMax(100, width() - 23), 80);
    }
    if (Memo)
        Memo->setGeometry(8, 40, GroupBox->width() - 20, 35);
    if (ViolMemo)
        ViolMemo->setGeometry(8, 40, ViolGroupBox->width() - 20, 35);
}

// Lines the question up with the header's first column and the answer box with its second. Before
// the controls are built, or with fewer than two columns, it does nothing.
void TAnswerListQuestion::AlignToHeader(QHeaderView* header) {
    if (!QuestionLabel || !header || header->count() < 2)
        return;
    QuestionLabel->setGeometry(header->sectionPosition(0), 3, header->sectionSize(0) - 3, 20);
    // The stretched last section may not have been laid out yet.
    const int answerWidth =
        qMax(header->sectionSize(1), header->width() - header->sectionPosition(1));
    // In a header 800 wide whose second section starts at 500 and still reports 100, the larger
    // value 300 is taken and the box becomes 294 wide.
    AnswerComboBox->setGeometry(header->sectionPosition(1), 2, answerWidth - 6, 21);
    AnswerComboBox->update();
}

// May be called again to refill the list; the query, the combo box and m_keys are all emptied
// first. LookupSql supplies both the statement and the parameters it needs.
void TAnswerListQuestion::LoadAnswerList() {
    Params params;
    m_lookup->close();
    m_lookup->setSql(LookupSql(params));
    for (auto it = params.begin(); it != params.end(); ++it)
        m_lookup->setParam(it.key(), it.value());
    m_lookup->open();
    AnswerComboBox->clear();
    m_keys.clear();
    DefaultAnswerCode.clear();
    for (m_lookup->first(); !m_lookup->eof(); m_lookup->next()) {
        const QString description = m_lookup->value(QStringLiteral("ANSWERDESCRIPTION")).toString();
        if (!OffersAnswer(description))
            continue;
        TKeyData data{m_lookup->value(QStringLiteral("ANSWERCODE")).toString(),
                      m_lookup->value(QStringLiteral("VKEY")).toString()};
        // Looks only at answers that are offered. If several carry the mark, the last one in query
        // order becomes the default.
        if (m_lookup->value(QStringLiteral("IS_DEFAULT")).toString() == QLatin1String("T"))
            DefaultAnswerCode = data.AnswerCode;
        // The text and its key data are added together, and skipped rows reach neither list, so
        // the combo index is also the index into m_keys.
        AnswerComboBox->addItem(AnswerItemText(description, data.ViolationKey), m_keys.size());
        m_keys << data;
    }
    // Adding the first item to an empty combo box selects it; without this an unanswered question
    // would appear answered.
    AnswerComboBox->setCurrentIndex(-1);
}

// Returns null when nothing is selected. The pointer leads into m_keys and must not be kept across
// LoadAnswerList, which clears that list.
const TKeyData* TAnswerListQuestion::SelectedKeyData() const {
    const int i = AnswerComboBox ? AnswerComboBox->currentIndex() : -1;
    return i >= 0 && i < m_keys.size() ? &m_keys[i] : nullptr;
}

void TAnswerListQuestion::applyLook(const PanelLook& look) {
    // Kept for two uses: the next AnswerChanged starts from it, and SaveAnswer reads from it which
    // date field applies.
    m_look = look;
    GroupBox->setVisible(look.otherVisible);
    ViolGroupBox->setVisible(look.violationVisible);
    GroupBox->setEnabled(look.otherEnabled);
    ViolGroupBox->setEnabled(look.violationEnabled);
    setBackgroundRole(look.highlighted ? QPalette::ToolTipBase : QPalette::Base);
    if (look.expanded)
        ExpandPanel();
    else
        CollapsePanel();
}

void TAnswerListQuestion::AnswerChanged() {
    if (!AnswerComboBox)
        return;
    const TKeyData* key = SelectedKeyData();
    const AnswerState state =
        StateOf(AnswerComboBox->currentText(), key != nullptr, key ? key->ViolationKey : QString());
    PanelLook before = m_look;
    // The panel itself is asked whether it is open, because the remembered look knows only what
    // applyLook last set.
    before.expanded = Expanded();
    applyLook(LookFor(state, KeepExpanded, before));
    // Without a selection ViolationKey keeps its earlier value.
    if (key)
        ViolationKey = key->ViolationKey;
    TDBQuestions* c = QuestionsContainer();
    // Notifications are off while the handler runs, so a handler that changes this answer does not
    // call itself again. The small guard turns them back on even when the handler throws.
    if (m_modifiedOn && c && c->OnQuestionModified) {
        m_modifiedOn = false;
        struct On {
            bool& f;
            ~On() { f = true; }
        } on{m_modifiedOn};
        c->OnQuestionModified(this);
    }
}

// True only while the dataset really stands on this question's row. The key is compared without
// regard to case, just as PositionAnswer locates it.
bool TAnswerListQuestion::onThisRow() const {
    Dataset* a = answers();
    return m_positioned && a && a->isActive() && !a->eof() &&
           a->value(QStringLiteral("KEYQUESTION"))
                   .toString()
                   .compare(KeyQuestion, Qt::CaseInsensitive) == 0;
}

void TAnswerListQuestion::PositionAnswer() {
    // Cleared first and set again only after every step has succeeded, so an early return or an
    // exception leaves onThisRow false.
    m_positioned = false;
    Dataset* a = answers();
    if (!a || !a->isActive())
        return;
    try {
        // The panel before held the row in edit: written when it changed,
        // dropped when not (a worksheet opened and closed writes nothing).
        a->checkBrowseMode();
        if (a->locate(QStringLiteral("KEYQUESTION"), KeyQuestion, Dataset::CaseInsensitive)) {
            a->edit();
        } else {
            a->append();
            // The key goes in before FillNewAnswerRow, so the new row already belongs to this
            // question when further fields are filled.
            a->setValue(QStringLiteral("KEYQUESTION"), KeyQuestion);
            FillNewAnswerRow(*a);
        }
        m_positioned = true;
    } catch (const std::exception&) {
        // Shown by SaveAnswer, which refuses to write elsewhere.
    }
}

void TAnswerListQuestion::ClearAnswer() {
    // Drops only the selection. The look stays as it was until AnswerChanged runs.
    if (AnswerComboBox)
        AnswerComboBox->setCurrentIndex(-1);
}

void TAnswerListQuestion::RefreshAnswer() {
    TDBQuestion::RefreshAnswer();
    // A selection made by code sends no activated signal, so the look has to be brought up to date
    // here.
    AnswerChanged();
}

// Hands each input control to KeepTyping with writeAnswer as the way to store it. The description
// joins question and caption: "Any accident?" and "Date" give "Any accident?: Date". Null entries
// are controls this panel does not have.
void TAnswerListQuestion::keepTyping() {
    const QString question = QuestionLabel ? QuestionLabel->text() : KeyQuestion;
    for (QWidget* w : std::initializer_list<QWidget*>{AnswerComboBox, SectionEdit, DateTime, Memo,
                                                      ViolDate, AddAnswer, ViolMemo}) {
        if (!w)
            continue;
        const QString label = FieldLink::captionOf(w, nullptr);
        KeepTyping(
            w, [this] { writeAnswer(); },
            label.isEmpty() ? question : question + QStringLiteral(": ") + label);
    }
}

// The order matters: if SaveAnswer throws, nothing is committed here and TypingWritten is not told
// that the text was stored.
void TAnswerListQuestion::writeAnswer() {
    SaveAnswer();
    if (Dataset* a = answers(); a && a->database())
        a->database()->commitRetaining();
    TypingWritten(this);
}

void TAnswerListQuestion::LoadAnswer() {
    TDBQuestion::LoadAnswer();
    // Runs on every way out, the early return included, and after the fields have been filled, so
    // the controls are registered with the loaded values in them.
    const auto kept = qScopeGuard([this] { keepTyping(); });
    if (isHidden() || !onThisRow())
        return;
    Dataset& a = *answers();
    LoadExtra(a);
    // A row without an answer takes the default one. As it becomes the selected item, the next
    // SaveAnswer writes it like a choice of the user. A code missing from the list leaves the
    // selection unchanged.
    QString code = a.value(QStringLiteral("ANSWER")).toString();
    if (code.isEmpty())
        code = DefaultAnswerCode;
    if (!code.isEmpty())
        for (int i = 0; i < m_keys.size(); ++i)
            if (m_keys[i].AnswerCode == code) {
                AnswerComboBox->setCurrentIndex(i);
                break;
            }
    // One column feeds both date fields; SaveAnswer later writes back the field whose box applies.
    const QVariant date = a.value(QLatin1String(m_traits.dateColumn));
    if (DateTime)
        DateTime->setDate(date.isNull() ? QDate() : date.toDateTime().date());
    ViolDate->setDate(date.isNull() ? QDate() : date.toDateTime().date());
    SectionEdit->setText(a.value(QStringLiteral("OTHERSECTIONNUMBER")).toString());
    Memo->setPlainText(a.value(QStringLiteral("OTHERDESCRIPTION")).toString());
    // With the plain code the stored comments are not shown, and SaveAnswer leaves that column
    // alone.
    if (code != QLatin1String(m_traits.plainCode))
        ViolMemo->setPlainText(a.value(QStringLiteral("COMMENTS")).toString());
    else
        ViolMemo->clear();
    // Cleared even when hidden, so that no date from an earlier load stays behind.
    AddAnswer->clearDate();
    if (!AddAnswer->isHidden())
        AddAnswer->setDate(
            ReadAdditionalAnswer(a.value(QStringLiteral("ADDITIONALANSWER")).toString()));
}

// Writes the controls into this question's row and posts it. Fields go through setChanged, which
// is what allows an unchanged row to be dropped at the end.
void TAnswerListQuestion::SaveAnswer() {
    // A hidden panel, or one without open answers, has nothing to store.
    if (isHidden() || !answers() || !answers()->isActive())
        return;
    // Another panel may have moved the shared dataset since this one was loaded. PositionAnswer
    // settles that panel's pending edit and puts this question's row into edit or adds it.
    PositionAnswer();
    // Stops before the first field is set; going on would write this answer into whichever row
    // happens to be current.
    if (!onThisRow())
        throw RavloError(QStringLiteral("The answer to question %1 could not be saved: its answer "
                                        "row could not be found or added.")
                             .arg(KeyQuestion));
    Dataset& a = *answers();
    // The violation date comes first, then the date under Other. With neither shown there is no
    // source, and the date column is emptied below.
    TDateField* source = m_look.violationVisible             ? ViolDate
                         : (m_look.otherVisible && DateTime) ? DateTime
                                                             : nullptr;
    const TKeyData* key = SelectedKeyData();
    const QString code = key ? key->AnswerCode : QString();
    // With nothing selected the code is empty and the stored answer is cleared.
    setChanged(a, QStringLiteral("ANSWER"), code);
    // A date field holding text that is no date (refused, not corrected
    // yet: the worksheet is closing, say) keeps the stored date.
    const QDate d = source ? source->date() : QDate();
    // A blank field clears the column, a valid date is stored as the start of that day, and
    // unreadable text skips the write.
    if (!source || !source->holdsNoDate())
        setChanged(a, QLatin1String(m_traits.dateColumn),
                   d.isValid() ? QVariant(d.startOfDay()) : QVariant());
    setChanged(a, QStringLiteral("OTHERSECTIONNUMBER"), SectionEdit->text());
    setChanged(a, QStringLiteral("OTHERDESCRIPTION"), Memo->toPlainText());
    // The plain answer carries no date, so the column is cleared here whatever was written to it
    // above.
    if (code == QLatin1String(m_traits.plainCode))
        setChanged(a, QLatin1String(m_traits.dateColumn), QVariant());
    else
        setChanged(a, QStringLiteral("COMMENTS"), ViolMemo->toPlainText());
    if (!AddAnswer->isHidden() && !AddAnswer->holdsNoDate())
        setChanged(a, QStringLiteral("ADDITIONALANSWER"), AdditionalAnswerText(AddAnswer->date()));
    // Comes before the test below, so that a change made there alone also gets the row posted.
    SaveExtra(a);
    // An answer as stored is not written again (a new row always is).
    if (a.state() == Dataset::State::Edit && !a.isModified())
        a.cancel();
    else
        a.post();
}

// Sets the field only when the value differs, since any set would mark the row as modified and
// SaveAnswer would post it. A stored null against an empty text counts as equal; a stored "abc"
// against an empty text is a change and clears the field.
void TAnswerListQuestion::setChanged(Dataset& a, const QString& field, const QVariant& value) {
    // An empty text is read back as no value: a field without one holds it.
    const auto none = [](const QVariant& v) {
        return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
    };
    const QVariant now = a.value(field);
    if (none(now) && none(value))
        return;
    if (none(now) != none(value) || now != value)
        a.setValue(field, value);
}

void TAnswerListQuestion::refuseNonDates(TDateField* field) {
    // A text that is no date would be stored as no date without a word.
    connect(field, &TDateField::leftWithoutDate, this, [this, field] {
        // Named as the label beside it reads.
        const QString caption = FieldLink::captionOf(field, nullptr);
        // Read before restoreBeforeEdit replaces it, so the message can quote what was typed, such
        // as 13/45/2001.
        const QString typed = field->displayText().trimmed();
        QMessageBox::warning(
            window(), window()->windowTitle(),
            caption.isEmpty()
                ? QStringLiteral("'%1' is not a valid date.").arg(typed)
                : QStringLiteral("'%1' is not a valid date for field '%2'.").arg(typed, caption));
        field->restoreBeforeEdit();
        // The focus is still on its way to another control while this runs. The zero timer brings
        // it back after that move has ended, and with field as context nothing happens if the
        // field is gone by then.
        QTimer::singleShot(0, field, [field] { field->setFocus(); });
    });
}

void TAnswerListQuestion::checkFutureDate(TDateField* field) {
    const QDate d = field->date();
    // Today is allowed, and a blank or unreadable field is not judged here. The messageUp test
    // keeps a second box from opening, as the first one takes the focus and can end the editing
    // again.
    if (!d.isValid() || d <= QDate::currentDate() || FieldLink::messageUp())
        return;
    QMessageBox::warning(window(), window()->windowTitle(), QLatin1String(m_traits.futureMessage));
    // clearDate also empties the remembered text, so a later refusal cannot bring the future date
    // back.
    field->clearDate();
    QTimer::singleShot(0, field, [field] { field->setFocus(); });
}
