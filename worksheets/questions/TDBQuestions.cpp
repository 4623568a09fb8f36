/*
 * Builds one panel per row of the questions dataset and keeps the panels stacked as heights, order
 * and visibility change. The data link starts the build when the dataset opens and frees the
 * panels when it closes. Panels stay in m_questions in row order; m_order holds indexes into that
 * list for display, so arranging never moves a panel within the list. The panels share one answers
 * dataset, so when the focus moves, the panel left is saved before the one entered positions the
 * row.
 */
#include "worksheets/questions/TDBQuestions.h"

#include <QApplication>
#include <QHeaderView>
#include <QMap>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/io/RavloError.h"
#include "worksheets/questions/QuestionRules.h"
#include "worksheets/questions/TDQWorksheetQuestion.h"
#include "worksheets/questions/THHGWorksheetQuestion.h"
#include "worksheets/questions/TReviewQuestion.h"

namespace {
// A function-local static is built on first use, so a panel class can be registered even during
// static initialization of another unit.
QMap<int, TDBQuestions::PanelFactory>& factories() {
    static QMap<int, TDBQuestions::PanelFactory> map{
        {qtDQWorksheet,
         [](TDBQuestions* o) -> TDBQuestion* { return new TDQWorksheetQuestion(o); }},
        {qtReviewQuestion, [](TDBQuestions* o) -> TDBQuestion* { return new TReviewQuestion(o); }},
        {qtHHGWorksheet,
         [](TDBQuestions* o) -> TDBQuestion* { return new THHGWorksheetQuestion(o); }},
    };
    return map;
}
}  // namespace

TDBQuestionsDataLink::TDBQuestionsDataLink(TDBQuestions* control, QObject* parent)
    : QObject(parent), m_control(control) {}

void TDBQuestionsDataLink::setDataSource(DataSource* source) {
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source)
        connect(m_source, &DataSource::dataChanged, this, &TDBQuestionsDataLink::datasetChanged);
    datasetChanged();
}

// Acts only when the dataset goes from closed to open or back; other change signals leave the
// panels alone. m_active is set before the load, so a signal arriving during LoadQuestions does
// not start a second one.
void TDBQuestionsDataLink::datasetChanged() {
    const bool active = m_source && m_source->dataset() && m_source->dataset()->isActive();
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        m_control->LoadQuestions();
    else
        m_control->ClearQuestions();
}

// Replaces a factory already held for the type. A control copies its factory in the constructor
// and in setQuestionType, so controls that already have theirs keep the old one.
void TDBQuestions::registerPanelClass(TQuestionType type, PanelFactory factory) {
    factories().insert(type, std::move(factory));
}

TDBQuestions::TDBQuestions(QWidget* owner) : QFrame(owner) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    m_header = new QHeaderView(Qt::Horizontal, this);
    m_header->setObjectName(QStringLiteral("Header"));
    auto* model = new QStandardItemModel(0, 2, m_header);
    model->setHorizontalHeaderLabels({QStringLiteral("Question"), QStringLiteral("Answer")});
    m_header->setModel(model);
    m_header->setSectionsClickable(false);
    m_header->setStretchLastSection(true);
    m_header->resizeSection(0, 420);
    m_workArea = new QScrollArea(this);
    m_workArea->setObjectName(QStringLiteral("WorkArea"));
    m_workArea->setFrameShape(QFrame::NoFrame);
    // The panels take the keyboard; the box around them is no Tab stop of
    // its own (it would show no mark), and scrolls to the panel in focus.
    m_workArea->setFocusPolicy(Qt::NoFocus);
    m_workArea->setWidgetResizable(false);
    m_content = new QWidget;
    m_content->setAutoFillBackground(true);
    m_content->setBackgroundRole(QPalette::Base);
    m_workArea->setWidget(m_content);
    m_workArea->verticalScrollBar()->setSingleStep(25);
    m_link = new TDBQuestionsDataLink(this, this);
    m_factory = factories().value(m_type);
    connect(m_header, &QHeaderView::sectionResized, this, [this] { alignPanels(); });
    connect(qApp, &QApplication::focusChanged, this, &TDBQuestions::focusMoved);
}

TDBQuestions::~TDBQuestions() {
    // Deleting a panel can move the focus, so the handler is detached before the panels go.
    disconnect(qApp, &QApplication::focusChanged, this, &TDBQuestions::focusMoved);
    ClearQuestions();
}

void TDBQuestions::setQuestionsDatasource(DataSource* source) {
    m_link->setDataSource(source);
}

// Panels already built stay as they are; the new type counts from the next LoadQuestions.
void TDBQuestions::setQuestionType(TQuestionType type) {
    m_type = type;
    m_factory = factories().value(type);
}

// The first section gets six tenths of the width but at least 150: a width of 1000 gives 600, a
// width of 200 gives 150 instead of 120.
void TDBQuestions::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    const QRect r = contentsRect();
    const int h = 25;
    m_header->setGeometry(r.x(), r.y(), r.width(), h);
    m_workArea->setGeometry(r.x(), r.y() + h, r.width(), r.height() - h);
    // The question takes a little more than half of the width.
    m_header->resizeSection(0, qMax(150, r.width() * 6 / 10));
    alignPanels();
    PlacePanels();
}

void TDBQuestions::LoadQuestions() {
    if (!m_factory)
        throw RavloError(objectName() +
                         QStringLiteral(" does not have a question class assigned."));
    DataSource* qs = m_link->dataSource();
    if (!qs || !qs->dataset())
        throw RavloError(objectName() +
                         QStringLiteral("',s QuestionDatasource property is not set."));
    ClearQuestions();
    const int rowsBefore = answerRows();
    Dataset& q = *qs->dataset();
    q.disableControls();
    // Enables the dataset's controls again on every way out, also when building a panel throws.
    struct Enable {
        Dataset& d;
        ~Enable() { d.enableControls(); }
    } enable{q};
    for (q.first(); !q.eof(); q.next()) {
        // The panel is created with the control as owner, because its constructor finds its
        // container by casting the owner; only then does it move into the scrolled content.
        TDBQuestion* panel = m_factory(this);
        panel->setParent(m_content);
        panel->setObjectName(QStringLiteral("Question%1").arg(m_questions.size()));
        panel->Datasource = AnswersDatasource;
        panel->QuestionDatasource = qs;
        // Listed before it is built, so a panel whose BuildControls throws is still freed by the
        // next ClearQuestions. The sources are set by then too, since answers() and questions()
        // return null without them.
        m_questions << panel;
        panel->BuildControls();
        if (OnCustomizeQuestionPanel)
            OnCustomizeQuestionPanel(panel);
        panel->show();
    }
    m_order.clear();
    for (int i = 0; i < m_questions.size(); ++i) m_order << i;
    alignPanels();
    PlacePanels();
    commitAddedRows(rowsBefore);
}

void TDBQuestions::ClearQuestions() {
    // The members are emptied before any panel is deleted, so a focus change or restacking set off
    // by the deletion finds no panel that is about to go.
    const TQuestionList panels = m_questions;
    m_questions.clear();
    m_order.clear();
    for (TDBQuestion* p : panels) {
        p->FreeControls();
        delete p;
    }
    if (m_content)
        m_content->resize(m_content->width(), 0);
}

void TDBQuestions::ReloadAnswers() {
    if (AnswersDatasource && AnswersDatasource->dataset()) {
        Dataset* a = AnswersDatasource->dataset();
        if (a->isActive())
            a->close();
        a->open();
    }
    // Counted after the reopening and before the refresh, so that the difference is just the rows
    // the panels append while they position themselves.
    const int rowsBefore = answerRows();
    for (TDBQuestion* p : m_questions) {
        if (OnCustomizeQuestionPanel)
            OnCustomizeQuestionPanel(p);
        p->RefreshAnswer();
    }
    ArrangeQuestions();
    commitAddedRows(rowsBefore);
}

int TDBQuestions::answerRows() const {
    const Dataset* a = AnswersDatasource ? AnswersDatasource->dataset() : nullptr;
    return a && a->isActive() ? a->rowCount() : 0;
}

void TDBQuestions::commitAddedRows(int rowsBefore) {
    // A panel adds the answer row of its question when there is none yet,
    // as a window adds its own rows when it shows: they are committed at
    // once, so that a lost connection takes only what was typed since (kept
    // and written again) and never a row an answer is then written into.
    Dataset* a = AnswersDatasource ? AnswersDatasource->dataset() : nullptr;
    // With 5 rows before and 7 now, the added rows are committed; with 5 and 5 nothing is posted
    // or committed here.
    if (!a || !a->isActive() || answerRows() <= rowsBefore)
        return;
    if (a->state() == Dataset::State::Insert)
        a->post();
    if (Database* db = a->database())
        db->commitRetaining();
}

// When a panel's SaveAnswer throws, the panels before it are already saved and have DataLoaded
// cleared, while those after it are not reached.
void TDBQuestions::SaveAnswers() {
    for (TDBQuestion* p : m_questions) {
        p->SaveAnswer();
        p->DataLoaded = false;
    }
    // The row a hidden last panel appended is posted too.
    if (AnswersDatasource && AnswersDatasource->dataset() &&
        AnswersDatasource->dataset()->isEditing())
        AnswersDatasource->dataset()->post();
}

void TDBQuestions::ArrangeQuestions() {
    QStringList values;
    for (TDBQuestion* p : m_questions) values << p->SortValue;
    m_order = questions::ArrangeOrder(values);
    PlacePanels();
}

void TDBQuestions::FilterQuestions(const QStringList& values) {
    QStringList panelValues;
    for (TDBQuestion* p : m_questions) panelValues << p->FilterValue;
    const QList<bool> visible = questions::FilterVisibility(panelValues, values);
    // visible runs parallel to m_questions, hence the shared index. Visibility is set before
    // arranging because PlacePanels leaves out hidden panels.
    for (int i = 0; i < m_questions.size(); ++i) m_questions[i]->setVisible(visible[i]);
    ArrangeQuestions();
}

void TDBQuestions::PlacePanels() {
    if (!m_content)
        return;
    // The viewport follows the scroll area only later; its width is known now.
    const QScrollBar* bar = m_workArea->verticalScrollBar();
    const int w = m_workArea->width() - (bar->isVisible() ? bar->sizeHint().width() : 0);
    int top = 0;
    // Panels are stacked with a gap of one pixel: heights 25, 110 and 25 give tops 0, 26 and 137
    // and a content height of 163. isHidden() is true only for explicitly hidden panels, so the
    // stacking also works before the window is shown.
    for (int i : m_order) {
        TDBQuestion* p = m_questions.value(i);
        if (!p || p->isHidden())
            continue;
        p->setGeometry(0, top, w, p->height());
        top += p->height() + 1;
    }
    m_content->resize(w, top);
}

void TDBQuestions::alignPanels() {
    for (TDBQuestion* p : m_questions) p->AlignToHeader(m_header);
}

// Climbs from the focused control to its panel. The contains test rules out panels of another
// questions control and those ClearQuestions has already dropped from the list.
TDBQuestion* TDBQuestions::panelOf(QWidget* w) const {
    for (; w; w = w->parentWidget())
        if (auto* p = qobject_cast<TDBQuestion*>(w); p && m_questions.contains(p))
            return p;
    return nullptr;
}

// Moves within one panel, or wholly outside the panels, do nothing. Saving comes first because
// positioning moves the shared answers row; if saving throws, the row is not positioned for the
// new panel. The error is shown here, as an exception must not pass through Qt's signal delivery.
void TDBQuestions::focusMoved(QWidget* old, QWidget* now) {
    TDBQuestion* from = panelOf(old);
    TDBQuestion* to = panelOf(now);
    if (from == to)
        return;
    try {
        if (from)
            from->SaveAnswer();
        if (to)
            to->PositionAnswer();
    } catch (const RavloError& e) {
        QMessageBox::warning(window(), window()->windowTitle(), e.message());
    }
}
