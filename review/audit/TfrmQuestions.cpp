/*
 * Lists a review's answers beside a pane that edits the current one, with both bound to the single
 * dataset qyAnswers. OpenQuestions must run first: it adds the missing answer rows, numbers the
 * questions, collects the categories and only then sets QuestionsLoaded. From then on each scroll
 * of the dataset goes through afterScroll, which redraws the pane and the navigation actions.
 * Buttons, menu entries and shortcuts all trigger the same actions, and an answer stays a pending
 * edit until a move, a save or closing posts it. QuestionsLoaded is the shared guard that keeps
 * half-loaded data off the screen.
 */
#include "review/audit/TfrmQuestions.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/PartWindowPolicy.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/io/ProgramClosing.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbMemo.h"
#include "review/audit/ScrRules.h"
#include "review/audit/ScrStore.h"
#include "review/validation/TdmValidateReviews.h"

namespace {
// The number and answer cells of the list: the text the window gives for a
// cell (centred) in place of the stored value.
class ListDelegate : public QStyledItemDelegate {
public:
    using Text = std::function<QString(const QModelIndex&, const QString& stored)>;
    // The delegate is given the window as its parent, because setItemDelegateForColumn does not
    // take ownership. The text function captures that same window, so the two go away together.
    ListDelegate(QObject* parent, Text text)
        : QStyledItemDelegate(parent), m_text(std::move(text)) {}

protected:
    // Qt calls this before it measures or paints a cell. The base class must run first: it fills
    // in the alignment and the stored text, and would overwrite both settings if it came last.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignCenter;
        option->text = m_text(index, option->text);
    }

private:
    Text m_text;
};
}  // namespace

TfrmQuestions::TfrmQuestions(QWidget* owner) : TbasePartForm(owner, false, true) {
    setObjectName(QStringLiteral("frmQuestions"));
    setWindowTitle(QStringLiteral("SCR"));
    setProperty("HelpContext", 235);
    // The inner join means a question appears only when the review already has an ANSWERS row for
    // it, which is why the missing rows are inserted before this is opened. The SEQUENCE_NUMBER
    // order also decides the order of the groups.
    qyAnswers = new Query(
        *AppDatabase,
        QStringLiteral("select a.REVKEY, a.ANSWER, a.COMMENTS, q.KEY_QUESTION, q.SECTION_NUMBER, "
                       "q.CRITICAL, q.SHORT_QUESTION, q.LONG_QUESTION, q.BAD_ANSWER, q.FACTOR, "
                       "q.GUIDANCE, q.DOCUMENTS, q.SHORT_SPANISH, q.LONG_SPANISH, q.SWITCH_TO_CR, "
                       "q.KEY_QUESTION_CATEGORY, q.EFFECTIVE, q.EXPIRES, q.REQUIRED, "
                       "q.SEQUENCE_NUMBER from ANSWERS a join QUESTIONS q on q.KEY_QUESTION = "
                       "a.KEY_QUESTION where a.REVKEY = :REVKEY order by q.SEQUENCE_NUMBER"),
        this);
    qyAnswers->setObjectName(QStringLiteral("qyAnswers"));
    // The select joins two tables, so the update is spelled out and touches ANSWERS alone. The row
    // is found by the OLD_ values of its two key columns.
    qyAnswers->setModifySql(QStringLiteral(
        "update ANSWERS set REVKEY = :REVKEY, ANSWER = :ANSWER, COMMENTS = :COMMENTS, "
        "KEY_QUESTION = :KEY_QUESTION where REVKEY = :OLD_REVKEY and KEY_QUESTION = "
        ":OLD_KEY_QUESTION"));
    dsAnswers = new DataSource(qyAnswers, this);

    // Creates a named action and adds it to the window. Without addAction the shortcut would not
    // work, and the context lets it fire while the focus is in a child such as the comments memo,
    // but not from elsewhere.
    const auto action = [this](const char* name, const QString& text, const QString& keys) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(QKeySequence(keys));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        return a;
    };
    acShowQuestions =
        action("acShowQuestions", QStringLiteral("Hide &Questions"), QStringLiteral("Ctrl+Alt+Q"));
    acPriorQuestion = action("acPriorQuestion", QStringLiteral("< &Prior Question"),
                             QStringLiteral("Ctrl+Alt+P"));
    acNextQuestion =
        action("acNextQuestion", QStringLiteral("&Next Question >"), QStringLiteral("Ctrl+Alt+N"));
    acPriorGroup =
        action("acPriorGroup", QStringLiteral("<< P&rior Group"), QStringLiteral("Ctrl+Alt+R"));
    acNextGroup =
        action("acNextGroup", QStringLiteral("N&ext Group >>"), QStringLiteral("Ctrl+Alt+E"));
    acAnswerYes = action("acAnswerYes", QStringLiteral("&Yes"), QStringLiteral("Ctrl+Alt+Y"));
    acAnswerNo = action("acAnswerNo", QStringLiteral("N&o"), QStringLiteral("Ctrl+Alt+O"));
    acAnswerNA = action("acAnswerNA", QStringLiteral("N/&A"), QStringLiteral("Ctrl+Alt+A"));
    // Before any rows are loaded there is no earlier question or group. UpdateNavigation takes
    // over these states once the questions are open.
    acPriorQuestion->setEnabled(false);
    acPriorGroup->setEnabled(false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    ButtonPanel = new QWidget(this);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    auto* bar = new QHBoxLayout(ButtonPanel);
    // Each button takes its text and its enabled state from its action, so UpdateNavigation and
    // the Hide/Show toggle change the action alone.
    for (QAction* a :
         {acShowQuestions, acPriorQuestion, acNextQuestion, acPriorGroup, acNextGroup}) {
        auto* b = new QToolButton(ButtonPanel);
        b->setDefaultAction(a);
        b->setAutoRaise(true);
        bar->addWidget(b);
    }
    cbNoPlan = new QCheckBox(QStringLiteral("No Plan Discovered"), ButtonPanel);
    cbNoPlan->setObjectName(QStringLiteral("cbNoPlan"));
    bar->addWidget(cbNoPlan);
    bar->addStretch();
    outer->addWidget(ButtonPanel);

    auto* split = new QSplitter(Qt::Horizontal, this);
    ListGrid = new DbGrid(split);
    ListGrid->setObjectName(QStringLiteral("ListGrid"));
    ListGrid->setReadOnly(true);
    ListGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListGrid->setWordWrap(true);
    ListGrid->setColumns({{QStringLiteral("SEQUENCE_NUMBER"), QStringLiteral("#"), 30},
                          {QStringLiteral("SHORT_QUESTION"), QStringLiteral("Short Question"), 230},
                          {QStringLiteral("ANSWER"), QStringLiteral("Answer"), 50}});
    // Nothing shows before the questions are loaded (the numbers are not known yet).
    ListGrid->setItemDelegateForColumn(
        0, new ListDelegate(this, [this](const QModelIndex& index, const QString&) {
            const Field* key = qyAnswers->findField(QStringLiteral("KEY_QUESTION"));
            const int n = QuestionsLoaded && key
                              ? FindSeqNum(qyAnswers->valueAt(index.row(), key).toString())
                              : 0;
            return n > 0 ? QString::number(n) : QString();
        }));
    // The stored code is turned into words for display only. ShowQuestion and the editing code go
    // on working with the code itself.
    ListGrid->setItemDelegateForColumn(
        2, new ListDelegate(this, [this](const QModelIndex&, const QString& stored) {
            return QuestionsLoaded ? scr::AnswerText(stored) : QString();
        }));
    // Rows are made about two and a half times the default height so that a wrapped short question
    // has room. The integer arithmetic rounds down: a default of 30 gives 30 * 255 / 100 = 76.
    ListGrid->verticalHeader()->setDefaultSectionSize(
        ListGrid->verticalHeader()->defaultSectionSize() * 255 / 100);
    split->addWidget(ListGrid);
    auto* right = new QWidget(split);
    auto* r = new QVBoxLayout(right);
    const auto title = [right, r](const char* name, const QString& text) {
        auto* l = new QLabel(text, right);
        l->setObjectName(QLatin1String(name));
        l->setFrameShape(QFrame::Panel);
        l->setWordWrap(true);
        r->addWidget(l);
        return l;
    };
    // Binds a memo to one column of the current answer row. Of the three memos only COMMENTS can
    // be written; the other two show columns of QUESTIONS, which the update statement does not
    // cover.
    const auto memo = [this, right, r](const char* name, const char* field, bool readOnly) {
        auto* m = new DbMemo(right);
        m->setObjectName(QLatin1String(name));
        m->setDataSource(dsAnswers);
        m->setDataField(QLatin1String(field));
        m->setReadOnly(readOnly);
        r->addWidget(m);
        return m;
    };
    QuestionTitlePanel = title("QuestionTitlePanel", QString());
    DBMemo1 = memo("DBMemo1", "LONG_QUESTION", true);
    AnswerTitlePanel = title("AnswerTitlePanel", QStringLiteral("Answer - []"));
    auto* answers = new QWidget(right);
    answers->setObjectName(QStringLiteral("ButtonAnswerPanel"));
    auto* ab = new QHBoxLayout(answers);
    const auto panel = [answers, ab](const char* name, const QString& text, const QString& hint,
                                     int stretch) {
        auto* b = new QPushButton(text, answers);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setCursor(Qt::PointingHandCursor);
        ab->addWidget(b, stretch);
        return b;
    };
    YesPanel =
        panel("YesPanel", QStringLiteral("&Yes"), QStringLiteral("Answer Yes (Ctrl+Alt+Y)"), 1);
    NoPanel = panel("NoPanel", QStringLiteral("N&o"), QStringLiteral("Answer No (Ctrl+Alt+O)"), 1);
    NaPanel =
        panel("NaPanel", QStringLiteral("N/&A"), QStringLiteral("Answer N/A (Ctrl+Alt+A)"), 1);
    // The tags are the codes stored in ANSWER, not positions in the row of buttons. ShowQuestion
    // and SetAnswerPanels compare against them, so they must agree with the numbers passed to
    // Answer.
    YesPanel->setProperty("tag", 1);
    NoPanel->setProperty("tag", 0);
    NaPanel->setProperty("tag", 2);
    r->addWidget(answers);
    CommentTitlePanel = title("CommentTitlePanel", QStringLiteral("Comments"));
    dbCommentsMemo = memo("dbCommentsMemo", "COMMENTS", false);
    GuidanceTitlePanel = title("GuidanceTitlePanel", QStringLiteral("Guidance"));
    dbGuidanceMemo = memo("dbGuidanceMemo", "GUIDANCE", true);
    TbaseForm::SetControlColor(dbGuidanceMemo, TbaseForm::InfoBackground());
    split->addWidget(right);
    split->setStretchFactor(1, 2);
    // The list is never narrower than its three columns, the question taking
    // what the pane gives beyond them: the answer stays in sight.
    ListGrid->setFillField(QStringLiteral("SHORT_QUESTION"));
    // Adds up the row header, both frame edges, the scroll bar and the three columns. Column 1
    // counts with its minimum because it stretches; the others count with the larger of minimum
    // and current width. With a question minimum of 100 and columns of 30 and 50 above their
    // minimums, the columns contribute 180.
    const auto fitList = [this] {
        int columns = ListGrid->verticalHeader()->sizeHint().width() + 2 * ListGrid->frameWidth() +
                      ListGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
        const int count = ListGrid->model()->columnCount();
        for (int c = 0; c < count; ++c)
            columns += c == 1 ? ListGrid->minimumColumnWidth(c)
                              : std::max(ListGrid->minimumColumnWidth(c), ListGrid->columnWidth(c));
        ListGrid->setMinimumWidth(columns);
    };
    fitList();
    // A reset or a changed layout can alter the columns, so the minimum width is worked out again
    // after either.
    connect(ListGrid->model(), &QAbstractItemModel::modelReset, this, fitList);
    connect(ListGrid->model(), &QAbstractItemModel::layoutChanged, this, fitList);
    outer->addWidget(split);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto* next = PopupMenu1->addAction(QStringLiteral("&Next Question"));
    auto* prior = PopupMenu1->addAction(QStringLiteral("&Prior Question"));
    PopupMenu1->addAction(acShowQuestions);
    auto* nextGroup = PopupMenu1->addAction(QStringLiteral("N&ext Group"));
    auto* priorGroup = PopupMenu1->addAction(QStringLiteral("P&rior Group"));
    PopupMenu1->addAction(acAnswerYes);
    PopupMenu1->addAction(acAnswerNo);
    PopupMenu1->addAction(acAnswerNA);
    // These entries have their own wording without the arrows, yet trigger the shared actions, so
    // the handlers exist once.
    connect(next, &QAction::triggered, acNextQuestion, &QAction::trigger);
    connect(prior, &QAction::triggered, acPriorQuestion, &QAction::trigger);
    connect(nextGroup, &QAction::triggered, acNextGroup, &QAction::trigger);
    connect(priorGroup, &QAction::triggered, acPriorGroup, &QAction::trigger);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(mapToGlobal(p)); });

    // Wraps a piece of work so that a failure is shown to the user instead of escaping from a
    // signal handler. The wrapper takes no arguments, which lets it serve both triggered and
    // toggled.
    const auto run = [this](auto work) { return [this, work] { runOrShowError(this, work); }; };
    connect(acShowQuestions, &QAction::triggered, this, [this] {
        ListGrid->setVisible(!ListGrid->isVisible());
        // The text is chosen after the visibility has changed, so it names what the next press
        // will do.
        acShowQuestions->setText(ListGrid->isVisible() ? QStringLiteral("Hide &Questions")
                                                       : QStringLiteral("Show &Questions"));
        TrySetFocus(dbCommentsMemo);
    });
    // The pending answer is posted before the move, so a post that throws leaves the user on the
    // question that could not be stored. The move itself reaches ShowQuestion through afterScroll.
    connect(acPriorQuestion, &QAction::triggered, this, run([this] {
                PostPendingAnswer();
                qyAnswers->prior();
            }));
    connect(acNextQuestion, &QAction::triggered, this, run([this] {
                PostPendingAnswer();
                qyAnswers->next();
            }));
    connect(acPriorGroup, &QAction::triggered, this, run([this] { PriorGroup(); }));
    connect(acNextGroup, &QAction::triggered, this, run([this] { NextGroup(); }));
    connect(acAnswerYes, &QAction::triggered, this, run([this] { Answer(1); }));
    connect(acAnswerNo, &QAction::triggered, this, run([this] { Answer(0); }));
    connect(acAnswerNA, &QAction::triggered, this, run([this] { Answer(2); }));
    connect(YesPanel, &QPushButton::clicked, acAnswerYes, &QAction::trigger);
    connect(NoPanel, &QPushButton::clicked, acAnswerNo, &QAction::trigger);
    connect(NaPanel, &QPushButton::clicked, acAnswerNA, &QAction::trigger);
    // This listens to toggled rather than clicked, so a change made in code runs the rule too.
    // Answer relies on that, and InsertMissingAnswers has to block the signal to avoid it.
    connect(cbNoPlan, &QCheckBox::toggled, this, run([this] { cbNoPlanClick(); }));
    // While a load walks through the rows, QuestionsLoaded is false and the scrolls are ignored.
    // The loading code calls ShowQuestion and UpdateNavigation itself when it has finished.
    qyAnswers->afterScroll = [this](Dataset&) {
        if (!QuestionsLoaded)
            return;
        runOrShowError(this, [this] {
            ShowQuestion();
            UpdateNavigation();
        });
    };
}

// The guard and the callback are cleared first, because posting and closing the dataset could
// otherwise scroll it and redraw a window that is being destroyed.
TfrmQuestions::~TfrmQuestions() {
    QuestionsLoaded = false;
    qyAnswers->afterScroll = nullptr;
    // Closing must not throw; the review window posts pending edits first.
    StoreOnClosing(QStringLiteral("The answer being edited"), [this] {
        if (qyAnswers->isEditing())
            qyAnswers->post();
        if (AppDatabase)
            AppDatabase->commitRetaining();
    });
    // If the post did not succeed, the row is still being edited. The edit is dropped here so that
    // the dataset is closed in a settled state.
    if (qyAnswers->isEditing())
        qyAnswers->cancel();
    qyAnswers->close();
}

// Reads a column of the current row as text, giving an empty string when the dataset is closed or
// has no rows. Callers can therefore compare the result without testing for a row first.
QString TfrmQuestions::current(const char* field) const {
    if (!qyAnswers->isActive() || qyAnswers->isEmpty())
        return {};
    return qyAnswers->fieldByName(QLatin1String(field))->asString();
}

// RevKey must be set before InsertMissingAnswers, which reads it for its queries. The categories
// are emptied here because InsertMissingAnswers only appends to them; left alone, they would carry
// over from the previous review.
void TfrmQuestions::OpenQuestions(const QString& revKey, const QString& revType,
                                  const QString& revType2) {
    RevKey = revKey;
    RevType = revType;
    RevType2 = revType2;
    Categories.clear();
    setWindowTitle(revType == QLatin1String("A") ? QStringLiteral("Part B")
                                                 : QStringLiteral("SCR"));
    InsertMissingAnswers();
    // On the first opening the grid is attached only after the numbering walk, so it does not
    // follow that walk row by row.
    ListGrid->setDataSource(dsAnswers);
    QuestionsLoaded = true;
    // The scrolls of the load were ignored, so the first question has to be drawn explicitly.
    ShowQuestion();
    UpdateNavigation();
}

void TfrmQuestions::InsertMissingAnswers() {
    Database& db = *AppDatabase;
    {
        // The box is only being brought in line with the stored state. Unblocked, a change would
        // run cbNoPlanClick and write that state back before the missing rows exist.
        const QSignalBlocker block(cbNoPlan);
        cbNoPlan->setChecked(scr::NoPlan(db, RevKey));
    }
    scr::InsertMissingAnswers(db, RevKey, scr::QuestionSetDate(db, RevKey));
    // With "No Plan Discovered" already set, the rule is run again after the insertion so that it
    // also sees the rows just added.
    if (cbNoPlan->isChecked())
        cbNoPlanClick();
    qyAnswers->close();
    qyAnswers->setParam(QStringLiteral("REVKEY"), RevKey);
    qyAnswers->open();
    // FindSeqNum returns the first match, so entries left from an earlier opening would win over
    // the new numbers.
    SeqNumbers.clear();
    QStringList factors, keys;
    // Categories keeps each category once, in the order it is first met. Rows with categories 3,
    // 3, 5, 3 give the list 3, 5, and the group buttons step through that list.
    for (qyAnswers->first(); !qyAnswers->eof(); qyAnswers->next()) {
        const QString category = current("KEY_QUESTION_CATEGORY");
        if (!Categories.contains(category))
            Categories.append(category);
        factors << current("FACTOR");
        keys << current("KEY_QUESTION");
    }
    // The numbers are matched to the keys by position. NumberQuestions must return one number for
    // each factor it is given, since the loop below indexes without checking.
    const QList<int> numbers = scr::NumberQuestions(factors);
    for (int i = 0; i < keys.size(); ++i) AddSeqNum(keys[i], numbers[i]);
    qyAnswers->first();
}

void TfrmQuestions::AddSeqNum(const QString& keyQuestion, int number) {
    SeqNumbers.append({keyQuestion, number});
}

// Searches the list from the start. A result of 0 means no number, and both the list cell and the
// question title then leave it out.
int TfrmQuestions::FindSeqNum(const QString& keyQuestion) const {
    for (const TSeqNumID& id : SeqNumbers)
        if (id.KeyQuestion == keyQuestion)
            return id.Number;
    return 0;
}

// Brings the pane in line with the current row without editing it. SetAnswerPanels draws the
// buttons in the same way but also changes the answer.
void TfrmQuestions::ShowQuestion() {
    const QString answer = current("ANSWER");
    // An empty or unknown code becomes -1, which equals no button's tag, so all three buttons
    // appear unpressed. A stored "2" gives 2 and presses N/A.
    const int chosen = answer == QLatin1String("0")   ? 0
                       : answer == QLatin1String("1") ? 1
                       : answer == QLatin1String("2") ? 2
                                                      : -1;
    for (QPushButton* p : {YesPanel, NoPanel, NaPanel}) {
        const bool on = p->property("tag").toInt() == chosen;
        p->setFlat(on);
        p->setStyleSheet(on ? QStringLiteral("background: palette(dark);") : QString());
    }
    const int n = FindSeqNum(current("KEY_QUESTION"));
    // A title reads like "4) Category - Short question". Without a number the previous title text
    // stays as it is.
    if (n > 0)
        QuestionTitlePanel->setText(
            QString::number(n) + QStringLiteral(") ") +
            scr::CategoryDescription(*AppDatabase,
                                     qyAnswers->value(QStringLiteral("KEY_QUESTION_CATEGORY"))) +
            QStringLiteral(" - ") + current("SHORT_QUESTION"));
    AnswerTitlePanel->setText(scr::AnswerTitle(current("BAD_ANSWER"), current("REQUIRED")));
    const bool guidance = !current("GUIDANCE").isEmpty();
    GuidanceTitlePanel->setVisible(guidance);
    dbGuidanceMemo->setVisible(guidance);
}

// Draws the choice at once, then puts the row into edit mode and sets the code. The row is not
// posted here, so a comment typed next joins the same edit. With no current row only the buttons
// change.
void TfrmQuestions::SetAnswerPanels(int tag) {
    for (QPushButton* p : {YesPanel, NoPanel, NaPanel}) {
        const bool on = p->property("tag").toInt() == tag;
        p->setFlat(on);
        p->setStyleSheet(on ? QStringLiteral("background: palette(dark);") : QString());
    }
    if (!qyAnswers->isActive() || qyAnswers->isEmpty())
        return;
    if (!qyAnswers->isEditing())
        qyAnswers->edit();
    qyAnswers->setValue(QStringLiteral("ANSWER"), QString::number(tag));
}

// Yes or No contradicts "No Plan Discovered", so the box is cleared first; N/A leaves it alone.
// Clearing it reloads the dataset and loses the position, so the key is remembered beforehand and
// located again. Without that, the answer would be written to whichever row the reload left
// current.
void TfrmQuestions::Answer(int tag) {
    if (tag != 2 && cbNoPlan->isChecked()) {
        const QString key = current("KEY_QUESTION");
        cbNoPlan->setChecked(false);  // runs the rule: every answer cleared
        if (!key.isEmpty())
            qyAnswers->locate(QStringLiteral("KEY_QUESTION"), key.toInt());
    }
    SetAnswerPanels(tag);
}

// The open edit is posted first, because the reload closes the dataset. The rule is then stored
// and committed, and the rows are read again to show what it did to the answers.
void TfrmQuestions::cbNoPlanClick() {
    if (qyAnswers->isEditing())
        qyAnswers->post();
    scr::SetNoPlan(*AppDatabase, CurrentRevKey.isEmpty() ? RevKey : CurrentRevKey,
                   cbNoPlan->isChecked());
    AppDatabase->commitRetaining();
    reload();
}

// Reopens the rows with the guard down and then restores its former value. Called during the first
// load, it therefore leaves the pane undrawn. Question numbers and categories are kept, not
// rebuilt.
void TfrmQuestions::reload() {
    const bool loaded = QuestionsLoaded;
    QuestionsLoaded = false;
    qyAnswers->close();
    qyAnswers->setParam(QStringLiteral("REVKEY"), RevKey);
    qyAnswers->open();
    QuestionsLoaded = loaded;
    if (QuestionsLoaded) {
        ShowQuestion();
        UpdateNavigation();
    }
    // The number and answer cells depend on QuestionsLoaded, so cells painted while it was false
    // must be painted again.
    ListGrid->viewport()->update();
}

// recNo counts from 1: on row 1 of 3, Prior is off and Next is on. A category that is not in the
// list gives -1, which disables both group actions.
void TfrmQuestions::UpdateNavigation() {
    const bool rows = qyAnswers->isActive() && !qyAnswers->isEmpty();
    acPriorQuestion->setEnabled(rows && qyAnswers->recNo() > 1);
    acNextQuestion->setEnabled(rows && qyAnswers->recNo() < qyAnswers->recordCount());
    const int i = Categories.indexOf(current("KEY_QUESTION_CATEGORY"));
    acPriorGroup->setEnabled(i > 0);
    acNextGroup->setEnabled(i >= 0 && i < Categories.size() - 1);
}

void TfrmQuestions::PostPendingAnswer() {
    if (qyAnswers->isEditing())
        qyAnswers->post();
}

// With categories 3, 5, 8 and a current question in 5, the index is 1 and the move goes to
// category 8. In the last group there is no move, but the pending answer has been posted by then.
void TfrmQuestions::NextGroup() {
    PostPendingAnswer();
    const int i = Categories.indexOf(current("KEY_QUESTION_CATEGORY"));
    if (i < 0 || i >= Categories.size() - 1)
        return;
    qyAnswers->locate(QStringLiteral("KEY_QUESTION_CATEGORY"), Categories[i + 1].toInt());
}

void TfrmQuestions::PriorGroup() {
    PostPendingAnswer();
    const int i = Categories.indexOf(current("KEY_QUESTION_CATEGORY"));
    // This covers both the first group (0) and a category that is not in the list (-1), so the
    // index below cannot become negative.
    if (i <= 0)
        return;
    qyAnswers->locate(QStringLiteral("KEY_QUESTION_CATEGORY"), Categories[i - 1].toInt());
}

// The field names are ignored: the first value is taken as a KEY_QUESTION. That is the key the
// findings of the SCR check carry, so a finding can lead straight to its question.
void TfrmQuestions::LocateRecord(const QStringList& keyFields, const QVariantList& keyValues) {
    Q_UNUSED(keyFields);
    if (keyValues.isEmpty())
        return;
    PostPendingAnswer();
    qyAnswers->locate(QStringLiteral("KEY_QUESTION"), keyValues.first().toInt(),
                      Dataset::CaseInsensitive);
    UpdateNavigation();
}

// The answers are saved first because the validator reads them through a dataset of its own and
// would not see an edit still pending here.
bool TfrmQuestions::SaveAndValidate() {
    SaveData(true);
    return dmValidateReviews().Validate(CurrentRevKey, true, rsScr);
}

bool TfrmQuestions::SaveAndValidateQuietly() {
    SaveData(true);
    return dmValidateReviews().ValidateQuiet(CurrentRevKey, true, rsScr);
}
