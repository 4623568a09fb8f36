/*
 * Runs the audit questionnaire of the review in CurrentRevKey: a question list, an answer page and
 * a list of required documents. The list and the answer page share qySaData, which holds one
 * question group at a time, so they share the current question too. Answers given on the page go
 * through that query, while marking a document writes SADOCDAT and SADATA by direct SQL and then
 * reads the list again. Both routes raise AnswersChanged, which PostAnswers turns into new part
 * statuses when the data is saved.
 */
#include "review/audit/TFrmSAQuest2004.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/PartWindowPolicy.h"
#include "app/forms/TfrmMsgBtns.h"
#include "app/rules/ReviewRules.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbMemo.h"
#include "platform/ui/FieldLink.h"
#include "review/RatingStore.h"
#include "review/audit/AuditRules.h"
#include "review/audit/AuditStore.h"
#include "review/partb/PartBRules.h"
#include "review/validation/TdmValidateReviews.h"

// Shared by all windows of this class. FormShow reads it afresh from REVIEW before the group
// changes that depend on it.
bool TFrmSAQuest2004::HmCarrier = false;
// Stays true after MarkAllDocuments has finished, so a second press does nothing. The constructor
// and the unmarking of a single document set it back.
bool TFrmSAQuest2004::MarkingAllDocuments = false;

namespace {
// The positions matter as well as the values: the code relies on Maintenance at 3, Hazardous
// Materials at 4 and factor 7 at 5. A new or moved entry needs changes in cbFactorsChange,
// updateGroupButtons and GoToQuestion.
const std::pair<const char*, const char*> kFactors[] = {{"1. General", "1"},
                                                        {"2. Driver ", "2 "},
                                                        {"3. Operations", "3"},
                                                        {"4. Maintenance", "4"},
                                                        {"5. Hazardous Materials", "5"},
                                                        {"7. Other", "7"}};
// The position gives the GROUP_ letter of the documents, from 0 for "A" to 3 for "D", so the order
// must follow those letters.
const char* const kDocGroups[] = {"General Items", "Driver Files", "Vehicle Files", "HM Files"};
// Compared with the text of the combo box, so it must equal the entry in kFactors letter for
// letter.
const QString kHmIndexText = QStringLiteral("5. Hazardous Materials");

// Changes only what a grid cell displays; the value in the dataset keeps its stored code, so
// sorting out answers elsewhere can go on comparing codes.
class TextDelegate : public QStyledItemDelegate {
public:
    TextDelegate(std::function<QString(const QString&)> map, QObject* parent)
        : QStyledItemDelegate(parent), m_map(std::move(map)) {}
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        return m_map(QStyledItemDelegate::displayText(value, locale));
    }

private:
    std::function<QString(const QString&)> m_map;
};

Table& review() {
    return *dmRavloFrm->tblReview;
}

// Reads the stored row rather than tblReview, so a change still being edited there is not seen.
// The column name is pasted into the statement because a name cannot be bound; pass fixed names
// only. A null column comes back as an empty text.
QString reviewValue(const QString& column) {
    return AppDatabase
        ->value(QStringLiteral("select %1 from REVIEW where REVKEY = :K").arg(column),
                {{QStringLiteral("K"), CurrentRevKey}})
        .toString();
}

QPushButton* button(QWidget* parent, QLayout* layout, const char* name, const QString& text,
                    const QString& hint = {}) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    if (!hint.isEmpty())
        b->setToolTip(hint);
    layout->addWidget(b);
    return b;
}

DbMemo* memo(QWidget* parent, const char* name, DataSource* ds, const char* field, bool readOnly) {
    auto* m = new DbMemo(parent);
    m->setObjectName(QLatin1String(name));
    m->setDataSource(ds);
    m->setDataField(QLatin1String(field));
    m->setReadOnly(readOnly);
    return m;
}
}  // namespace

TFrmSAQuest2004::TFrmSAQuest2004(QWidget* owner) : TbasePartForm(owner, false, true) {
    setObjectName(QStringLiteral("FrmSAQuest2004"));
    setWindowTitle(QStringLiteral("Part B Questions"));
    setProperty("HelpContext", 218);
    Inform = [this](const QString& text) {
        QMessageBox::information(this, QStringLiteral("Information"), text);
    };
    // Yes is the first caption, so index 0 means yes. Changing the order of the captions would
    // turn the answer round.
    AskYesNo = [this](const QString& text) {
        return ShowButtonsDialog(this, text, QStringLiteral("Confirm"), 2, MsgIcon::Question,
                                 {QStringLiteral("Yes"), QStringLiteral("No")}) == 0;
    };
    TdmRavloFrm& dm = *dmRavloFrm;

    // The answer list: the datasets are not the base's to close and reopen,
    // so they belong to the data module's lifetime through a plain parent.
    qySaData = new Query(*AppDatabase, QString(), nullptr);
    qySaData->setParent(this);
    qySaData->setObjectName(QStringLiteral("qySaData"));
    // The list joins SADATA with SAREF, so the write-back is spelled out for the four SADATA
    // columns alone. The OLD_ parameters find the row by the key it had before the edit.
    qySaData->setModifySql(QStringLiteral(
        "update SADATA set REVKEY = :REVKEY, SAKEY = :SAKEY, ANSWER = :ANSWER, SA_COMMENT = "
        ":SA_COMMENT where REVKEY = :OLD_REVKEY and SAKEY = :OLD_SAKEY"));
    qySaData->setInsertSql(QStringLiteral(
        "insert into SADATA (REVKEY, SAKEY, ANSWER, SA_COMMENT) values (:REVKEY, :SAKEY, "
        ":ANSWER, :SA_COMMENT)"));
    qySaData->setDeleteSql(
        QStringLiteral("delete from SADATA where REVKEY = :OLD_REVKEY and SAKEY = :OLD_SAKEY"));
    dsSAData = new DataSource(qySaData, this);
    qySaDocs = new Query(*AppDatabase, audit::DocumentMarksSql(), nullptr);
    qySaDocs->setParent(this);
    qySaDocs->setObjectName(QStringLiteral("qySaDocs"));
    // The tick shown here is computed by the select and has no column to write to. Marks are
    // stored through SetDocumentMissing and appear after a refresh.
    qySaDocs->setReadOnly(true);
    dsSaDocs = new DataSource(qySaDocs, this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    outer->addWidget(PageControl1);
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet1->setProperty("HelpContext", 230);
    TabSheet2 = new QWidget(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet2->setProperty("HelpContext", 222);
    TabSheet3 = new QWidget(PageControl1);
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    TabSheet3->setProperty("HelpContext", 231);
    PageControl1->addTab(TabSheet1, QStringLiteral("Question &List"));
    PageControl1->addTab(TabSheet2, QStringLiteral("&Answer Questions"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Required Documents"));

    // Question list.
    auto* l1 = new QVBoxLayout(TabSheet1);
    auto* bar1 = new QHBoxLayout;
    bar1->addWidget(new QLabel(QStringLiteral("Display Group:"), TabSheet1));
    cbFactors = new QComboBox(TabSheet1);
    cbFactors->setObjectName(QStringLiteral("cbFactors"));
    for (const auto& [text, value] : kFactors)
        cbFactors->addItem(QLatin1String(text), QLatin1String(value));
    bar1->addWidget(cbFactors);
    BtnPrev = button(TabSheet1, bar1, "BtnPrev", QStringLiteral("Previous Group"));
    BtnNext = button(TabSheet1, bar1, "BtnNext", QStringLiteral("Next Group"));
    const auto nav = [this, bar1](const char* name, const QString& text, const QString& hint) {
        auto* b = new QToolButton(TabSheet1);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(hint);
        bar1->addWidget(b);
        return b;
    };
    btnFirst = nav("btnFirst", QStringLiteral("|<"), QStringLiteral("Move to first record"));
    btnPrior = nav("btnPrior", QStringLiteral("<"), QStringLiteral("Move to prior record"));
    btnNextRow = nav("btnNextRow", QStringLiteral(">"), QStringLiteral("Move to next record"));
    btnLast = nav("btnLast", QStringLiteral(">|"), QStringLiteral("Move to last record"));
    bar1->addStretch();
    l1->addLayout(bar1);
    wwDBGrid1 = new DbGrid(TabSheet1);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setReadOnly(true);
    wwDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    wwDBGrid1->setDataSource(dsSAData);
    l1->addWidget(wwDBGrid1);
    // The numbers 3 and 4 are the places of CRITICAL and ANSWER in the column list that
    // cbFactorsChange sets. If a column is added or moved there, these must move with it, or the
    // codes are shown raw and other columns are translated.
    wwDBGrid1->setItemDelegateForColumn(
        3, new TextDelegate([](const QString& s) { return partb::CriticalShown(s); }, wwDBGrid1));
    wwDBGrid1->setItemDelegateForColumn(
        4, new TextDelegate([](const QString& s) { return audit::AnswerListText(s); }, wwDBGrid1));

    // Answer page.
    auto* l2 = new QVBoxLayout(TabSheet2);
    pnlQuestion = new QLabel(TabSheet2);
    pnlQuestion->setObjectName(QStringLiteral("pnlQuestion"));
    pnlQuestion->setFrameShape(QFrame::Panel);
    l2->addWidget(pnlQuestion);
    DBMemo4 = memo(TabSheet2, "DBMemo4", dsSAData, "LONGQ", true);
    l2->addWidget(DBMemo4);
    auto* info = new QHBoxLayout;
    auto* g = new QVBoxLayout;
    g->addWidget(new QLabel(QStringLiteral("Guidance"), TabSheet2));
    DBMemo2 = memo(TabSheet2, "DBMemo2", dsSAData, "QUESTGUIDE", true);
    g->addWidget(DBMemo2);
    auto* d = new QVBoxLayout;
    d->addWidget(new QLabel(QStringLiteral("Documents"), TabSheet2));
    DBMemo3 = memo(TabSheet2, "DBMemo3", dsSAData, "DOCUMENTS", true);
    d->addWidget(DBMemo3);
    info->addLayout(g);
    info->addLayout(d);
    l2->addLayout(info);
    auto* answerRow = new QHBoxLayout;
    bgAnswer = new QGroupBox(TabSheet2);
    bgAnswer->setObjectName(QStringLiteral("bgAnswer"));
    auto* ba = new QHBoxLayout(bgAnswer);
    btnYes = button(bgAnswer, ba, "btnYes", QStringLiteral("&Yes"), QStringLiteral("Ctrl+Y"));
    btnNo = button(bgAnswer, ba, "btnNo", QStringLiteral("&No"), QStringLiteral("Ctrl+N"));
    btnNA =
        button(bgAnswer, ba, "btnNA", QStringLiteral("Not Applica&ble"), QStringLiteral("Ctrl+B"));
    answerRow->addWidget(bgAnswer);
    answerRow->addWidget(new QLabel(QStringLiteral("Answer:"), TabSheet2));
    lblAnswer = new QLabel(TabSheet2);
    lblAnswer->setObjectName(QStringLiteral("lblAnswer"));
    lblAnswer->setMinimumWidth(120);
    answerRow->addWidget(lblAnswer);
    answerRow->addStretch();
    l2->addLayout(answerRow);
    pnlComment = new QLabel(QStringLiteral("Example and Comments"), TabSheet2);
    pnlComment->setObjectName(QStringLiteral("pnlComment"));
    l2->addWidget(pnlComment);
    DBMemo1 = memo(TabSheet2, "DBMemo1", dsSAData, "SA_COMMENT", false);
    pnlComment->setBuddy(DBMemo1);  // the caption a refusal names
    l2->addWidget(DBMemo1);
    auto* nav2 = new QHBoxLayout;
    BtnPrev2 = button(TabSheet2, nav2, "BtnPrev2", QStringLiteral("Previous Group"),
                      QStringLiteral("Ctrl+Page Up"));
    BtnNext2 = button(TabSheet2, nav2, "BtnNext2", QStringLiteral("Next Group"),
                      QStringLiteral("Ctrl+Page Down"));
    BtnPrevQ = button(TabSheet2, nav2, "BtnPrevQ", QStringLiteral("Previous Question"),
                      QStringLiteral("Ctrl+Left Arrow"));
    BtnNextQ = button(TabSheet2, nav2, "BtnNextQ", QStringLiteral("Next Question"),
                      QStringLiteral("Ctrl+Right Arrow"));
    nav2->addStretch();
    l2->addLayout(nav2);

    // Documents page.
    auto* l3 = new QVBoxLayout(TabSheet3);
    auto* bar3 = new QHBoxLayout;
    bar3->addWidget(new QLabel(QStringLiteral("Display Group:"), TabSheet3));
    cbDocGroups = new QComboBox(TabSheet3);
    cbDocGroups->setObjectName(QStringLiteral("cbDocGroups"));
    for (const char* t : kDocGroups) cbDocGroups->addItem(QLatin1String(t));
    bar3->addWidget(cbDocGroups);
    BtnPrev3 = button(TabSheet3, bar3, "BtnPrev3", QStringLiteral("Previous Group"));
    BtnNext3 = button(TabSheet3, bar3, "BtnNext3", QStringLiteral("Next Group"));
    btnMarkAll = button(TabSheet3, bar3, "btnMarkAll", QStringLiteral("All Documents Missing"));
    bar3->addStretch();
    l3->addLayout(bar3);
    wwDBGrid2 = new DbGrid(TabSheet3);
    wwDBGrid2->setObjectName(QStringLiteral("wwDBGrid2"));
    wwDBGrid2->setReadOnly(true);
    wwDBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    wwDBGrid2->setToolTip(QStringLiteral("Double Click to Mark/Unmark a document as missing"));
    wwDBGrid2->setWordWrap(true);
    wwDBGrid2->setDataSource(dsSaDocs);
    l3->addWidget(wwDBGrid2);

    // Typing in the comment changes the answers; leaving it writes the
    // comment (not when the window merely lost the focus or a list popped up).
    ControlEvents::on(this, DBMemo1)
        .typed([this] { AnswersChanged = true; })
        .skipping([](const QEvent& e) {
            if (e.type() != QEvent::FocusOut)
                return false;
            const auto reason = static_cast<const QFocusEvent&>(e).reason();
            return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        })
        .focusOut([this] {
            runOrShowError(this, [this] {
                // The memo's text is flushed to the query before the post, so that what was typed
                // last is part of the row being written. Without an open edit there is nothing to
                // post.
                DBMemo1->link()->flush();
                if (qySaData->isEditing())
                    SafePost(*qySaData);
            });
        });
    // The window's Ctrl shortcuts work in every control; installed after the
    // comment's watcher, so a shortcut typed in the comment runs first and
    // is not taken for typing.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    // Wraps a handler so that an error, such as a failed post or query, is shown to the user
    // instead of escaping through Qt's event loop, which does not support exceptions thrown from a
    // slot.
    const auto run = [this](auto work) { return [this, work] { runOrShowError(this, work); }; };
    // The activated signal comes only from a choice by the user, unlike currentIndexChanged. The
    // many setCurrentIndex calls in this class therefore do not run the handler a second time, and
    // true can stand for "picked in the box".
    connect(cbFactors, &QComboBox::activated, this, run([this] { cbFactorsChange(true); }));
    connect(BtnNext, &QPushButton::clicked, this, run([this] { NextGroup(false); }));
    connect(BtnPrev, &QPushButton::clicked, this, run([this] { PriorGroup(false); }));
    connect(BtnNext2, &QPushButton::clicked, this, run([this] { NextGroup(true); }));
    connect(BtnPrev2, &QPushButton::clicked, this, run([this] { PriorGroup(true); }));
    // The open edit is settled before the row changes. The memos follow the query by themselves,
    // but the caption, the answer label, the button colours and the enabled states do not, so
    // ShowAnswerPage has to run after the move.
    connect(BtnNextQ, &QPushButton::clicked, this, run([this] {
                qySaData->checkBrowseMode();
                qySaData->next();
                ShowAnswerPage();
            }));
    connect(BtnPrevQ, &QPushButton::clicked, this, run([this] {
                qySaData->checkBrowseMode();
                qySaData->prior();
                ShowAnswerPage();
            }));
    connect(btnFirst, &QToolButton::clicked, this, run([this] { qySaData->first(); }));
    connect(btnPrior, &QToolButton::clicked, this, run([this] { qySaData->prior(); }));
    connect(btnNextRow, &QToolButton::clicked, this, run([this] { qySaData->next(); }));
    connect(btnLast, &QToolButton::clicked, this, run([this] { qySaData->last(); }));
    // The number is the position in audit::AnswerCodes, not the stored code: Yes passes 0 and
    // stores "1", No passes 1 and stores "0".
    connect(btnYes, &QPushButton::clicked, this, run([this] { bgAnswerChanging(0); }));
    connect(btnNo, &QPushButton::clicked, this, run([this] { bgAnswerChanging(1); }));
    connect(btnNA, &QPushButton::clicked, this, run([this] { bgAnswerChanging(2); }));
    connect(cbDocGroups, &QComboBox::activated, this, run([this] { cbDocGroupsChange(); }));
    connect(BtnNext3, &QPushButton::clicked, this, run([this] { NextDocGroup(); }));
    connect(BtnPrev3, &QPushButton::clicked, this, run([this] { PriorDocGroup(); }));
    connect(btnMarkAll, &QPushButton::clicked, this, run([this] { MarkAllDocuments(); }));
    connect(wwDBGrid2, &DbGrid::rowDoubleClicked, this, run([this] { ToggleDocument(); }));
    // This fires for page changes made by code as well. GoToQuestion switches to the answer page
    // before it has found its question, so ShowAnswerPage first runs for the question that was
    // current until then.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (PageControl1->widget(i) == TabSheet2)
            runOrShowError(this, [this] { ShowAnswerPage(); });
        else if (PageControl1->widget(i) == TabSheet3)
            runOrShowError(this, [this] { updateDocButtons(); });
    });

    // Opening.
    MarkingAllDocuments = false;
    SetReviewFilter(*AppDatabase, CurrentRevKey, {dm.tblSAData, dm.tblSADocData, dm.tblSaRef},
                    true);
    // Needs the group box filled and the query's write-back statements set, since it opens the
    // list for the factor of the current box entry.
    OpenAuditData();
    qySaData->first();
}

TFrmSAQuest2004::~TFrmSAQuest2004() {
    // Before the controls go: leaving the comment while they are taken apart
    // must not write to a half-destroyed window.
    ControlEvents::stopAll(this);
}

// The returned text names SAREF by the alias r, so each statement it is put into must use that
// alias. Its value depends on m_prior, which OpenAuditData sets. Questions outside the chosen set
// keep their SADATA rows but are neither listed nor changed by document marks.
QString TFrmSAQuest2004::questionSetCondition() const {
    return m_prior ? QStringLiteral("r.PRIOR_STATUS = 'A'") : QStringLiteral("r.STATUS = 'A'");
}

// Loads the questions of one factor and leaves the query on a fresh result, so a caller that wants
// to stay on a question must remember its key, as reloadList does. The conditions on r in the
// where clause drop answers without a SAREF row, although the join is a left one.
void TFrmSAQuest2004::openQuestions(const QString& factor) {
    // The controls are switched off while the query is closed and reopened, and each way out
    // switches them on again. The catch block does this for a failed open before passing the error
    // on; without it the bound controls would stay switched off.
    qySaData->disableControls();
    try {
        qySaData->close();
        qySaData->setSql(
            QStringLiteral("select d.REVKEY, d.SAKEY, d.ANSWER, d.SA_COMMENT, r.FACTOR, r.ORDER_, "
                           "r.SECTION, r.CRITICAL, r.SHORTQ, r.LONGQ, r.BADANSWER, r.QUESTGUIDE, "
                           "r.DOCUMENTS, r.LONGQ_SPANISH, r.SHORTQ_SPANISH, r.SWITCH_TO_CR, "
                           "r.STATUS, r.PRIOR_STATUS "
                           "from SADATA d left join SAREF r on r.SAKEY = d.SAKEY "
                           "where d.REVKEY = :REVKEY and r.FACTOR = :FACTOR and %1 "
                           "order by r.FACTOR, r.ORDER_")
                .arg(questionSetCondition()));
        qySaData->setParam(QStringLiteral("REVKEY"), CurrentRevKey);
        // The box holds "2 " for the driver group; trimming makes it the plain factor "2".
        qySaData->setParam(QStringLiteral("FACTOR"), factor.trimmed());
        qySaData->open();
    } catch (...) {
        qySaData->enableControls();
        throw;
    }
    qySaData->enableControls();
}

void TFrmSAQuest2004::OpenAuditData() {
    // The rows must exist before the list is opened, because the list starts from SADATA and a
    // question without a row would not appear. Committing at once keeps the added rows even if the
    // user changes nothing.
    audit::InitAnswers(*AppDatabase, CurrentRevKey);
    AppDatabase->commitRetaining();
    // The question set is decided before openQuestions can run, since the condition in its
    // statement is built from m_prior.
    m_prior = RatingStore(*AppDatabase, rating::RatingSettings::load(), {})
                  .UsesPriorAuditQuestions(CurrentRevKey);
    // A list that is already open is left as it is, so a save with reopening does not move the
    // user to another question. It is read again at the next change of group.
    if (!qySaData->isActive())
        openQuestions(cbFactors->currentData().toString());
    // The documents with this review's marks: read, never written to the
    // table of documents every user shares.
    if (qySaDocs->isActive() && qySaDocs->param(QStringLiteral("REVKEY")) == CurrentRevKey) {
        qySaDocs->refresh();
        return;
    }
    qySaDocs->close();
    qySaDocs->setParam(QStringLiteral("REVKEY"), CurrentRevKey);
    qySaDocs->open();
}

void TFrmSAQuest2004::showEvent(QShowEvent* event) {
    TbasePartForm::showEvent(event);
    // A show event comes each time the window is shown, not just the first time, so the reset to
    // the first page and group in FormShow is repeated too.
    runOrShowError(this, [this] { FormShow(); });
}

// Brings the window to its starting state. The order matters: HmCarrier is read before the group
// changes that test it, and the defaults are stored before cbFactorsChange reads the list, so that
// they show. Defaults filled in here do not raise AnswersChanged and thus do not by themselves
// touch the part statuses.
void TFrmSAQuest2004::FormShow() {
    AnswersChanged = false;
    PageControl1->setCurrentWidget(TabSheet1);
    HmCarrier = audit::IsHmCarrier(reviewValue(QStringLiteral("CAROPER4")),
                                   reviewValue(QStringLiteral("CAROPER2")),
                                   reviewValue(QStringLiteral("COUNTRY")));
    // An edit still open on the list is settled first, because the next statement updates the same
    // table behind the query's back.
    qySaData->checkBrowseMode();
    audit::ApplyDefaultAnswers(*AppDatabase, CurrentRevKey);
    AppDatabase->commitRetaining();
    cbFactors->setCurrentIndex(0);
    cbFactorsChange(false);
    cbDocGroups->setCurrentIndex(0);
    cbDocGroupsChange();
    updateGroupButtons();
}

void TFrmSAQuest2004::cbFactorsChange(bool fromBox) {
    // Only a choice in the box can land on the HM group by mistake; NextGroup and PriorGroup step
    // over it and pass false. GoToQuestion passes false too, so a question in that group can be
    // opened there without this message.
    if (fromBox && !HmCarrier && cbFactors->currentText() == kHmIndexText) {
        Inform(reviewValue(QStringLiteral("REVTYPE2")) == QLatin1String("N")
                   ? QStringLiteral("This carrier is not involved in HM transportation.\r\rSelect "
                                    "another question group or select an HM Carrier Operation on "
                                    "Part A.")
                   : QStringLiteral("This carrier is not involved in interstate HM "
                                    "transportation.\r\rSelect another question group or select "
                                    "'Interstate HM Carrier' on Part A."));
        // Falls back to "4. Maintenance", the entry just before the refused one, and goes on to
        // load that group.
        cbFactors->setCurrentIndex(3);
    }
    qySaData->checkBrowseMode();
    openQuestions(cbFactors->currentData().toString());
    // Set again at each change because the heading of the question column contains the name of the
    // group.
    wwDBGrid1->setColumns(
        {{QStringLiteral("ORDER_"), QStringLiteral(" "), 40},
         {QStringLiteral("SHORTQ"),
          cbFactors->currentText() + QStringLiteral(" Questions (short form)"), 460},
         {QStringLiteral("SECTION"), QStringLiteral("Section Number"), 110},
         {QStringLiteral("CRITICAL"), QStringLiteral("Acute/Crit."), 80},
         {QStringLiteral("ANSWER"), QStringLiteral("Answer"), 70}});
    updateGroupButtons();
}

void TFrmSAQuest2004::updateGroupButtons() {
    const int i = cbFactors->currentIndex();
    // Position 5 is the last of the six groups. For a carrier without HM the button stays enabled
    // at 3, since NextGroup can still go from there to 5.
    for (QPushButton* b : {BtnNext, BtnNext2}) b->setEnabled(i < 5);
    for (QPushButton* b : {BtnPrev, BtnPrev2}) b->setEnabled(i > 0);
}

void TFrmSAQuest2004::NextGroup(bool answerPage) {
    int i = cbFactors->currentIndex();
    if (i >= cbFactors->count() - 1)
        return;
    ++i;
    // For a carrier without HM the step from 3 lands on 4 and is pushed on to 5. The extra step
    // stays in range because the HM group is not the last entry.
    if (!HmCarrier && cbFactors->itemText(i) == kHmIndexText)
        ++i;
    cbFactors->setCurrentIndex(i);
    cbFactorsChange(false);
    if (answerPage)
        ShowAnswerPage();
}

void TFrmSAQuest2004::PriorGroup(bool answerPage) {
    int i = cbFactors->currentIndex();
    if (i <= 0)
        return;
    --i;
    // The same jump backwards: from 5 over 4 to 3. It cannot pass the start because the HM group
    // is not the first entry.
    if (!HmCarrier && cbFactors->itemText(i) == kHmIndexText)
        --i;
    cbFactors->setCurrentIndex(i);
    cbFactorsChange(false);
    if (answerPage)
        ShowAnswerPage();
}

void TFrmSAQuest2004::drawAnswerButtons(int selected) {
    // The order must match audit::AnswerCodes, as the selected position comes from there. A value
    // of -1 matches no button and draws all three as not chosen.
    const QList<QPushButton*> buttons{btnYes, btnNo, btnNA};
    for (int i = 0; i < buttons.size(); ++i) {
        const bool on = i == selected;
        buttons[i]->setStyleSheet(on ? QStringLiteral("background: palette(button); color: black;")
                                     : QStringLiteral("background: palette(dark); color: white;"));
    }
}

// Brings the unbound parts of the page in line with the current question. The label and the
// buttons are cleared first, so an unanswered question or an empty list does not keep the look of
// the question shown before.
void TFrmSAQuest2004::ShowAnswerPage() {
    lblAnswer->clear();
    drawAnswerButtons(-1);
    if (!qySaData->isActive() || qySaData->isEmpty()) {
        pnlQuestion->clear();
        return;
    }
    const auto text = [this](const char* f) {
        return qySaData->fieldByName(QLatin1String(f))->asString();
    };
    const QString answer = text("ANSWER");
    const int index = IndexOfString(audit::AnswerCodes, answer);
    const QList<QPushButton*> buttons{btnYes, btnNo, btnNA};
    // A stored "0" is found at position 1 and lights No. The blank at position 3 and codes outside
    // the list, such as "3", light nothing and leave the label empty.
    if (index >= 0 && index <= 2) {
        drawAnswerButtons(index);
        // The caption doubles as the answer text once its shortcut mark is removed: "Not
        // Applica&ble" becomes "Not Applicable".
        lblAnswer->setText(buttons[index]->text().remove(u'&'));
    }
    QString caption = cbFactors->currentText() + QStringLiteral(" - Full Question #") +
                      text("ORDER_") + QStringLiteral("  Section # ") + text("SECTION");
    if (text("CRITICAL") == QLatin1String("A"))
        caption += QStringLiteral("  Acute");
    else if (text("CRITICAL") == QLatin1String("C"))
        caption += QStringLiteral("  Critical");
    pnlQuestion->setText(caption);
    // The caption asks for a comment when an acute or critical question has its failing answer.
    // With CRITICAL "A" and BADANSWER "0", a stored "0" asks for one and a stored "2" does not.
    const bool marked = !text("CRITICAL").isEmpty();
    pnlComment->setText(marked && !answer.isEmpty() && answer == text("BADANSWER")
                            ? QStringLiteral("Example and Comments - COMMENT REQUIRED")
                            : QStringLiteral("Example and Comments"));
    // Record numbers start at 1, so the first question has no previous one. While GoToQuestion is
    // searching, the buttons are left alone, because the current row is not yet the one it wants;
    // it sets them itself at the end.
    if (!m_locating) {
        BtnNextQ->setEnabled(qySaData->recNo() < qySaData->recordCount());
        BtnPrevQ->setEnabled(qySaData->recNo() > 1);
    }
    TrySetFocus(DBMemo1);
}

// Stores the answer of the pressed button for the current question and posts it at once; the
// commit comes later, for instance from PostAnswers. Pressing the button of the answer already
// stored returns early, which also keeps its comment from being cleared.
void TFrmSAQuest2004::bgAnswerChanging(int tag) {
    if (!qySaData->isActive() || qySaData->isEmpty() || tag < 0 || tag > 2)
        return;
    const QString code = audit::AnswerCodes[tag];
    const QString stored = qySaData->fieldByName(QStringLiteral("ANSWER"))->asString();
    if (code == stored)
        return;
    AnswersChanged = true;
    // Whatever is still being edited, such as a comment, is posted as its own change before the
    // edit for the new answer begins.
    if (qySaData->isEditing())
        qySaData->post();
    qySaData->edit();
    // A comment belongs to the answer it was written for. Going from "1" to "0" clears it, but a
    // comment typed before the first answer is kept.
    if (!stored.trimmed().isEmpty())
        qySaData->setValue(QStringLiteral("SA_COMMENT"), QVariant());
    const QString bad = qySaData->fieldByName(QStringLiteral("BADANSWER"))->asString();
    const QString switchToCr = qySaData->fieldByName(QStringLiteral("SWITCH_TO_CR"))->asString();
    const bool pre = reviewValue(QStringLiteral("REVTYPE2")) == QLatin1String("P");
    // Three cases: a passing answer resets the caption, a failing one asks for a comment, and a
    // failing one with SWITCH_TO_CR "1" shows the compliance review message, unless REVTYPE2 is
    // "P". The message only informs; the answer is stored in each case.
    if (code != bad)
        pnlComment->setText(QStringLiteral("Example and Comments"));
    else if (switchToCr != QLatin1String("1") || pre)
        pnlComment->setText(QStringLiteral("Example and Comments - COMMENT REQUIRED"));
    else
        Inform(audit::ComplianceReviewWarning(bad, frmRavlo ? frmRavlo->UserCode : QString()));
    qySaData->setValue(QStringLiteral("ANSWER"), code);
    const QList<QPushButton*> buttons{btnYes, btnNo, btnNA};
    lblAnswer->setText(buttons[tag]->text().remove(u'&'));
    drawAnswerButtons(tag);
    SafePost(*qySaData);
    TrySetFocus(DBMemo1);
}

// Handles the Ctrl shortcuts and returns true when the key is used up. Keys without Ctrl are left
// alone, so letters typed in the comment reach it. The shortcuts act on the current question
// whichever page is showing.
bool TFrmSAQuest2004::ControlKeyDown(QKeyEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier))
        return false;
    const bool inComment = focusWidget() == DBMemo1;
    // Clicking a button moves the focus away from the comment, and leaving it stores the text. A
    // shortcut may leave the focus where it is, so the text is put into the row here, before the
    // action moves on or posts.
    const auto commentFirst = [this, inComment] {
        if (!inComment)
            return;
        // The shortcut types nothing; what is in the box becomes the comment.
        if (!qySaData->isEditing())
            qySaData->edit();
        qySaData->setValue(QStringLiteral("SA_COMMENT"), DBMemo1->toPlainText().trimmed());
    };
    switch (event->key()) {
        case Qt::Key_PageUp:
            commentFirst();
            PriorGroup(true);
            return true;
        case Qt::Key_PageDown:
            commentFirst();
            NextGroup(true);
            return true;
        case Qt::Key_Left:
            commentFirst();
            // Going through the button respects its enabled state: click() does nothing on a
            // disabled button, so the shortcut stops at the first question. The key still counts
            // as handled and does not move the cursor in the comment.
            BtnPrevQ->click();
            return true;
        case Qt::Key_Right:
            commentFirst();
            BtnNextQ->click();
            return true;
        case Qt::Key_Y:
            commentFirst();
            bgAnswerChanging(0);
            return true;
        case Qt::Key_N:
            commentFirst();
            bgAnswerChanging(1);
            return true;
        case Qt::Key_B:
            commentFirst();
            bgAnswerChanging(2);
            return true;
        default:
            return false;
    }
}

bool TFrmSAQuest2004::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        bool handled = false;
        // If the handler fails, the error is shown and handled stays false, so the key goes on its
        // normal way. Returning true below keeps a used shortcut from also reaching the control,
        // for example as a word jump in the memo.
        runOrShowError(this, [&] { handled = ControlKeyDown(static_cast<QKeyEvent*>(event)); });
        if (handled)
            return true;
    }
    return TbasePartForm::eventFilter(watched, event);
}

void TFrmSAQuest2004::cbDocGroupsChange() {
    // Position 3 is the HM group. A carrier without HM is sent back to the vehicle files at 2, and
    // the rest of the method then loads that group.
    if (!HmCarrier && cbDocGroups->currentIndex() == 3) {
        ShowButtonsDialog(this,
                          QStringLiteral("This carrier is not involved in interstate HM "
                                         "transportation.\r\rSelect another question group or "
                                         "select 'Interstate HM Carrier' on Part A."),
                          QStringLiteral("Information"), 1, MsgIcon::Information,
                          {QStringLiteral("OK")});
        cbDocGroups->setCurrentIndex(2);
    }
    m_docIndex = cbDocGroups->currentIndex();
    Query* docs = qySaDocs;
    // Turns the position into the GROUP_ letter: 1 gives "B", the driver files. MarkAllDocuments
    // relies on the same rule when it skips "D".
    const QString group = QString(QChar(u'A' + m_docIndex));
    if (docs->isActive()) {
        // The filter only narrows what the query shows; the documents of the other groups remain
        // loaded, and MarkAllDocuments reaches them by lifting the filter.
        docs->setFilterValues({{QStringLiteral("GROUP_"), group}});
        docs->setFiltered(true);
    }
    DbGridColumn missing{QStringLiteral("MISSING"), QStringLiteral("Missing"), 60};
    missing.checkBox = true;
    // A double click marks a document, answering its questions with it; a
    // click on the tick alone must not change the mark behind their back.
    missing.readOnly = true;
    wwDBGrid2->setColumns(
        {missing,
         {QStringLiteral("DOCKEY"), QStringLiteral(" "), 40},
         {QStringLiteral("TEXT_"),
          QStringLiteral("Required Documents - ") + cbDocGroups->currentText(), 560}});
    wwDBGrid2->verticalHeader()->setDefaultSectionSize(44);
    updateDocButtons();
}

void TFrmSAQuest2004::updateDocButtons() {
    const int i = cbDocGroups->currentIndex();
    // From the vehicle files the only step left is the HM group, which is open to HM carriers
    // alone.
    BtnNext3->setEnabled(i < 2 || (i == 2 && HmCarrier));
    BtnPrev3->setEnabled(i > 0);
}

void TFrmSAQuest2004::NextDocGroup() {
    // The enabled state serves as the range check, so updateDocButtons must have run since the
    // last change of group; cbDocGroupsChange sees to that.
    if (!BtnNext3->isEnabled())
        return;
    cbDocGroups->setCurrentIndex(cbDocGroups->currentIndex() + 1);
    cbDocGroupsChange();
    TrySetFocus(wwDBGrid2);
}

void TFrmSAQuest2004::PriorDocGroup() {
    if (cbDocGroups->currentIndex() <= 0)
        return;
    cbDocGroups->setCurrentIndex(cbDocGroups->currentIndex() - 1);
    cbDocGroupsChange();
    TrySetFocus(wwDBGrid2);
}

void TFrmSAQuest2004::setCurrentDocumentMissing(bool missing) {
    // Acts on the current row of the document list and does not commit. ToggleDocument commits
    // after the questions have been changed as well.
    audit::SetDocumentMissing(*AppDatabase, CurrentRevKey,
                              qySaDocs->fieldByName(QStringLiteral("DOCKEY"))->asString(), missing);
    // The list shows the mark as stored, on the same document.
    qySaDocs->refresh();
}

// Reads the tables rather than qySaDocs, because that query is normally filtered to one group
// while a question may be listed by documents of several. A mark whose document is not in SADOCREF
// is dropped by the join, as it has no question list.
QMap<QString, QString> TFrmSAQuest2004::missingDocuments() {
    QMap<QString, QString> missing;
    for (const QVariantList& r : AppDatabase->rows(
             QStringLiteral("select r.DOCKEY, r.QUESTKEYS from SADOCREF r join SADOCDAT s on "
                            "s.DOCKEY = r.DOCKEY where s.REVKEY = :K"),
             {{QStringLiteral("K"), CurrentRevKey}}))
        missing.insert(r.value(0).toString(), r.value(1).toString());
    return missing;
}

// Switches the mark of the current document and carries the change over to its questions. The mark
// is written first, because the question step looks up SADOCDAT, and one commit at the end makes
// the mark and the answers permanent together.
void TFrmSAQuest2004::ToggleDocument() {
    Query& docs = *qySaDocs;
    if (!docs.isActive() || docs.isEmpty())
        return;
    if (docs.fieldByName(QStringLiteral("MISSING"))->asString() == QLatin1String("T")) {
        setCurrentDocumentMissing(false);
        // Not all documents are missing any more, so the button for marking all works again, and
        // later single marks look at second documents again.
        MarkingAllDocuments = false;
        UnmarkDocumentQuestions();
    } else {
        setCurrentDocumentMissing(true);
        MarkDocumentQuestions();
    }
    AppDatabase->commitRetaining();
}

void TFrmSAQuest2004::MarkAllDocuments() {
    if (MarkingAllDocuments)
        return;
    MarkingAllDocuments = true;
    Query& docs = *qySaDocs;
    // The walk has to cover the documents of all groups, not just the one on display.
    // cbDocGroupsChange at the end puts the filter back.
    docs.setFiltered(false);
    for (docs.first(); !docs.eof(); docs.next()) {
        if (!HmCarrier && docs.fieldByName(QStringLiteral("GROUP_"))->asString() == u"D")
            continue;
        // Stored directly and without a refresh, so the list is not read again under the loop; one
        // refresh follows when the loop is done.
        audit::SetDocumentMissing(*AppDatabase, CurrentRevKey,
                                  docs.fieldByName(QStringLiteral("DOCKEY"))->asString(), true);
        MarkDocumentQuestions();
    }
    docs.refresh();
    AppDatabase->commitRetaining();
    cbDocGroupsChange();
}

namespace {
// Found stays false when the review has no row for the question or the question is outside its
// set. Callers must test it, since the other members are then merely empty.
struct StoredAnswer {
    bool found = false;
    QString answer, comment, bad, factor, order;
};

// The set argument is the text from questionSetCondition, which fits because SAREF is joined here
// under the alias r. The row is read from the table, as the question may belong to a group that
// the list is not showing.
StoredAnswer storedAnswer(const QString& sakey, const QString& set) {
    StoredAnswer a;
    const auto rows = AppDatabase->rows(
        QStringLiteral(
            "select d.ANSWER, d.SA_COMMENT, r.BADANSWER, r.FACTOR, r.ORDER_ from SADATA d "
            "join SAREF r on r.SAKEY = d.SAKEY where d.REVKEY = :K and d.SAKEY = :S "
            "and %1")
            .arg(set),
        {{QStringLiteral("K"), CurrentRevKey}, {QStringLiteral("S"), sakey}});
    if (rows.isEmpty())
        return a;
    a.found = true;
    a.answer = rows[0].value(0).toString();
    a.comment = rows[0].value(1).toString();
    a.bad = rows[0].value(2).toString();
    a.factor = rows[0].value(3).toString();
    a.order = rows[0].value(4).toString();
    return a;
}

// Writes both columns, so a comment that should stay has to be passed in again, and a null value
// clears its column. It bypasses qySaData: callers settle an open edit before and call reloadList
// after.
void storeAnswer(const QString& sakey, const QVariant& answer, const QVariant& comment) {
    AppDatabase->execute(QStringLiteral("update SADATA set ANSWER = :A, SA_COMMENT = :C "
                                        "where REVKEY = :K and SAKEY = :S"),
                         {{QStringLiteral("A"), answer},
                          {QStringLiteral("C"), comment},
                          {QStringLiteral("K"), CurrentRevKey},
                          {QStringLiteral("S"), sakey}});
}
}  // namespace

// Gives the questions of the current document their failing answers. Each entry passes three
// gates: its second document is missing too, the question has a row in the review's set, and
// MarkDecision or the user allows the change.
void TFrmSAQuest2004::MarkDocumentQuestions() {
    Query& docs = *qySaDocs;
    qySaData->checkBrowseMode();
    const auto known = [](const QString& sakey) {
        return AppDatabase->exists(QStringLiteral("select 1 from SAREF where SAKEY = :S"),
                                   {{QStringLiteral("S"), sakey}});
    };
    const QString set = questionSetCondition();
    for (const audit::QuestKeyEntry& e :
         audit::ParseQuestKeys(docs.fieldByName(QStringLiteral("QUESTKEYS"))->asString(), known)) {
        // If document 11 lists "101(12)" and 12 lists "101(11)", marking 11 alone changes nothing,
        // and marking 12 afterwards sets question 101. When all documents are being marked, the
        // second one need not be stored yet.
        bool applies = MarkingAllDocuments || e.secondDocument.isEmpty();
        // A question that waits for a second document is marked once the
        // review has that one missing too.
        if (!applies)
            applies = AppDatabase->exists(
                QStringLiteral("select 1 from SADOCDAT where REVKEY = :K and DOCKEY = :D"),
                {{QStringLiteral("K"), CurrentRevKey}, {QStringLiteral("D"), e.secondDocument}});
        if (!applies)
            continue;
        const StoredAnswer a = storedAnswer(e.sakey, set);
        if (!a.found)
            continue;
        audit::MarkAction action = audit::MarkDecision(a.answer, a.bad);
        if (action == audit::MarkAction::Ask) {
            // The code serves as the index of the word: a stored "1" with the failing answer "0"
            // asks whether to change YES to NO.
            const QString was = audit::AnswerWords.value(a.answer.toInt());
            const QString becomes = audit::AnswerWords.value(a.bad.toInt());
            if (AskYesNo(QStringLiteral("Group %1 Question # %2 has been marked %3.\nDo you want "
                                        "to change it to %4?")
                             .arg(a.factor, a.order, was, becomes)))
                action = audit::MarkAction::Set;
        }
        // Covers a refused question as well as answers that MarkDecision keeps, such as "2" when
        // the failing answer is "0".
        if (action != audit::MarkAction::Set)
            continue;
        // The investigator's own comment stays; only an empty one or the
        // program's own text is replaced.
        const bool ownComment = !a.comment.isEmpty() && a.comment != audit::kMissingDocumentComment;
        // An answer that was already failing is written again, which fills in an empty comment.
        // Where the user's own comment stays, UnmarkClears will later refuse to clear the answer,
        // so it outlasts the mark.
        storeAnswer(e.sakey, a.bad,
                    ownComment ? QVariant(a.comment) : QVariant(audit::kMissingDocumentComment));
        AnswersChanged = true;
    }
    reloadList();
}

void TFrmSAQuest2004::UnmarkDocumentQuestions() {
    Query& docs = *qySaDocs;
    qySaData->checkBrowseMode();
    const QString set = questionSetCondition();
    // A question that another document still marked missing lists keeps the
    // failing answer: the finding still has its grounds.
    const QString current = docs.fieldByName(QStringLiteral("DOCKEY"))->asString();
    QMap<QString, QString> missing = missingDocuments();
    // The current document must not hold its own questions. Its SADOCDAT row is already gone when
    // ToggleDocument calls this; removing the key here makes the result independent of that order.
    missing.remove(current);
    const QSet<QString> held = audit::QuestionsHeldByMissing(missing);
    // If documents 11 and 12 both list question 101 without a second document, unmarking 11 leaves
    // it failing until 12 is unmarked too. Keys without a question need no check here, because
    // storedAnswer does not find them.
    for (const audit::QuestKeyEntry& e :
         audit::ParseQuestKeys(docs.fieldByName(QStringLiteral("QUESTKEYS"))->asString())) {
        if (held.contains(e.sakey))
            continue;
        const StoredAnswer a = storedAnswer(e.sakey, set);
        if (!a.found || !audit::UnmarkClears(a.answer, a.bad, a.comment))
            continue;
        // Both columns go back to null, so the question is unanswered again and a later mark can
        // set it without asking.
        storeAnswer(e.sakey, QVariant(), QVariant());
        AnswersChanged = true;
    }
    reloadList();
}

// Shows what was written by direct SQL. Reopening loses the position, so the key of the current
// question is kept and looked up again; the group is unchanged, so the question is still part of
// the list.
void TFrmSAQuest2004::reloadList() {
    const QString sakey = qySaData->isActive() && !qySaData->isEmpty()
                              ? qySaData->fieldByName(QStringLiteral("SAKEY"))->asString()
                              : QString();
    openQuestions(cbFactors->currentData().toString());
    if (!sakey.isEmpty())
        qySaData->locate(QStringLiteral("SAKEY"), sakey);
}

// Posts and commits the answers, then adjusts the review's statuses if S_B was "P". With S_B and
// S_C both "P", the result is "C", "N" for S_EXPL and "C". The values are set in an edit of the
// review table, which this method does not post.
void TFrmSAQuest2004::PostAnswers() {
    if (qySaData->isEditing())
        qySaData->post();
    AppDatabase->commitRetaining();
    if (AnswersChanged && review().isActive() && !review().isEmpty() &&
        review().fieldByName(QStringLiteral("S_B"))->asString() == QLatin1String("P")) {
        const audit::AuditStatuses s = audit::StatusesAfterSave(
            true, {review().fieldByName(QStringLiteral("S_B"))->asString(),
                   review().fieldByName(QStringLiteral("S_EXPL"))->asString(),
                   review().fieldByName(QStringLiteral("S_C"))->asString()});
        if (!review().isEditing())
            review().edit();
        review().setValue(QStringLiteral("S_B"), s.sB);
        review().setValue(QStringLiteral("S_EXPL"), s.sExpl);
        review().setValue(QStringLiteral("S_C"), s.sC);
    }
    // Cleared even when no status had to change, so the next save reacts only to changes made
    // after this one.
    AnswersChanged = false;
}

void TFrmSAQuest2004::SaveData(bool reopen) {
    // Leaving the comment makes its focus handler store the typed text, so this has to come before
    // PostAnswers or the last words would miss the save.
    LeaveActiveControl();
    PostAnswers();
    // The document marks were written as the user marked them.
    if (dmRavloFrm->tblSADocData->isActive())
        dmRavloFrm->tblSADocData->refresh();
    LeaveActiveControl();
    AppDatabase->commitRetaining();
    if (reopen)
        OpenAuditData();
}

bool TFrmSAQuest2004::SaveAndValidate() {
    // The window's changes are saved first because validation gets only the review key and knows
    // nothing of text still in the controls.
    SaveData(true);
    return dmValidateReviews().Validate(CurrentRevKey, true, rsPartB);
}

bool TFrmSAQuest2004::SaveAndValidateQuietly() {
    SaveData(true);
    return dmValidateReviews().ValidateQuiet(CurrentRevKey, true, rsPartB);
}

QString TFrmSAQuest2004::GetQuestionFactor(const QString& sakey) {
    return audit::QuestionFactor(*AppDatabase, sakey);
}

void TFrmSAQuest2004::LocateRecord(const QStringList& keyFields, const QVariantList& keyValues) {
    // Only the first value is used and must be a SAKEY; the field names play no part.
    Q_UNUSED(keyFields);
    if (!keyValues.isEmpty())
        GoToQuestion(keyValues.first().toString());
}

// Opens the answer page on a given question, whichever group it is in. It looks up the factor,
// loads that group and then finds the row; a missing factor or row ends in a message.
void TFrmSAQuest2004::GoToQuestion(const QString& sakey) {
    if (sakey.isEmpty())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Set before the page changes, since that change already calls ShowAnswerPage for the old
    // question. The guard below resets the flag and the cursor on each way out, the early returns
    // and errors included.
    m_locating = true;
    const auto done = qScopeGuard([this] {
        m_locating = false;
        QGuiApplication::restoreOverrideCursor();
    });
    PageControl1->setCurrentWidget(TabSheet2);
    const QString factor = GetQuestionFactor(sakey);
    if (factor.isEmpty()) {
        Inform(QStringLiteral("Cannot find question to correct."));
        return;
    }
    // Factors 1 to 5 sit one place lower in the box, so "3" gives 2. There is no entry for 6,
    // which puts "7" at 5. A factor that is not a number gives -1, which the bound below turns
    // into the first group.
    const int index = factor == QLatin1String("7") ? 5 : factor.toInt() - 1;
    cbFactors->setCurrentIndex(qBound(0, index, cbFactors->count() - 1));
    cbFactorsChange(false);
    // Fails when the question exists in SAREF but is outside the review's set or has no answer
    // row.
    if (!qySaData->locate(QStringLiteral("SAKEY"), sakey)) {
        Inform(QStringLiteral("Could not find the question."));
        return;
    }
    ShowAnswerPage();
    // ShowAnswerPage skipped these two because m_locating is still set, so they are set here for
    // the row that was found.
    BtnNextQ->setEnabled(qySaData->recNo() < qySaData->recordCount());
    BtnPrevQ->setEnabled(qySaData->recNo() > 1);
    // The row is left open for editing; leaving the comment, giving a different answer or
    // PostAnswers will post it.
    qySaData->edit();
}
