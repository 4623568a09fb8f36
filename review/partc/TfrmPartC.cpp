/*
 * Shows and edits Part C of a review on three tabs: general data, regulation parts and remarks.
 * The constructor builds the controls and binds many of them straight to the review row; showing
 * the window then runs FormShow, which filters the tables, loads the row and sets up what depends
 * on it. After that, user changes go through small handlers that write to the shared REVIEW table
 * and call MarkPartCChanged. FirstShow limits part of the loading to the first show, and ShowDone
 * keeps loading from counting as a user change. SaveData posts the rows, and both validating calls
 * run it first.
 */
#include "review/partc/TfrmPartC.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/PartWindowPolicy.h"
#include "app/notes/TMainForm.h"
#include "app/rules/ReviewRules.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbLookupComboBox.h"
#include "review/partc/PartCPeople.h"
#include "review/partc/PartCRules.h"
#include "review/partc/PartCShared.h"
#include "review/partc/PartCTemplate.h"
#include "review/validation/TdmValidateReviews.h"
#include "review/window/ReviewPages.h"

namespace {
// The regulation parts reviewed: box name and caption.
struct PartBox {
    // Also gives the REVIEW column once put in upper case: "ck325" stands for column CK325.
    // Renaming a box therefore changes which column is read and written.
    const char* name;
    // Shown by a QCheckBox, where a single "&" would mark a shortcut key; "&&" shows one
    // ampersand.
    const char* caption;
};
constexpr PartBox kSafetyParts[] = {
    {"ck325", "325 - Noise Emission"},
    {"ck382", "382 - Drug && Alcohol Testing"},
    {"ck383", "383 - Commercial Driver License"},
    {"ck387", "387 - Financial Responsibility"},
    {"ck390", "390 - General Regulations"},
    {"ck391", "391 - Driver Qualifications"},
    {"ck392", "392 - Driving of Motor Vehicles"},
    {"ck393", "393 - Vehicle Parts and Accessories"},
    {"ck395", "395 - Hours of Service"},
    {"ck396", "396 - Vehicle Maintenance"},
    {"ck398", "398 - Transporting Migrant Workers"},
    {"ck399", "399 - Employee Health and Safety"},
};
// The array a part is in decides which group box it goes into, and LoadPartC enables or disables a
// group as a whole. Part 397 is listed here, so it follows the hazardous materials rule and not
// the safety rule.
constexpr PartBox kHazMatParts[] = {
    {"ck171", "171 - HM: General"},
    {"ck172", "172 - HM: Table/Communication"},
    {"ck173", "173 - HM: Shipper Requirements"},
    {"ck177", "177 - HM: Carriage by Hwy"},
    {"ck178", "178 - HM: Package Spec."},
    {"ck180", "180 - HM: Pkg Qual/Maint."},
    {"ck397", "397 - HM: Driving and Parking"},
};
// The first index is the kind of date, 0 for reviews and 1 for enforcement, and matches both the
// grid column and dateNames in the constructor. SortPriorDates also works through it one row at a
// time.
constexpr const char* kPriorColumns[2][3] = {{"PR_REV1", "PR_REV2", "PR_REV3"},
                                             {"PROSEC1", "PROSEC2", "PROSEC3"}};

Table& review() {
    return *dmRavloFrm->tblReview;
}

// Guards the code that touches the review row. The order matters: isEmpty is asked only of a table
// that is open.
bool reviewOpen() {
    return review().isActive() && !review().isEmpty();
}
}  // namespace

// Builds the pages first and connects most signals at the end, so that setting up the controls
// does not run their handlers. The window can be created before a review row is there; FormShow
// does the loading.
TfrmPartC::TfrmPartC(QWidget* owner) : TbasePartForm(owner, false, true) {
    setObjectName(QStringLiteral("frmPartC"));
    setWindowTitle(QStringLiteral("Part C"));
    setProperty("HelpContext", 212);
    TdmRavloFrm& dm = *dmRavloFrm;
    // Only prepared here; FormShow opens it on the first show.
    qyActions = new Query(*AppDatabase, QStringLiteral("Select * from Planned_actions"), this);
    qyActions->setObjectName(QStringLiteral("qyActions"));
    auto* dsActions = new DataSource(qyActions, this);

    pgcPartC = BuildReviewPages(this, nullptr, "pgcPartC",
                                {{&tsGeneral, "tsGeneral", "General"},
                                 {&tsPartsReviewed, "tsPartsReviewed", "Parts Reviewed"},
                                 {&tsRemarks, "tsRemarks", "Remarks"}});
    const auto edit = &partc::ReviewEdit;
    const auto group = [](QWidget* parent, const char* name, const char* title) {
        auto* g = new QGroupBox(QLatin1String(title), parent);
        g->setObjectName(QLatin1String(name));
        return g;
    };

    // General page.
    auto* general = new QGridLayout(tsGeneral);
    auto* gbReceived = partc::PersonBox(
        tsGeneral, "gbReceived", " Who received a copy of this investigative report?", "cbPerson",
        cbPerson, "dbeRecTitle", "RECTITLE", dbeRecTitle);

    auto* gbReason = group(tsGeneral, "gbReason", "");
    auto* reason = new QFormLayout(gbReason);
    cbReason = new DbLookupComboBox(gbReason);
    cbReason->setObjectName(QStringLiteral("cbReason"));
    cbReason->setListSource(dm.dsReasonsForReview, QStringLiteral("KEY_REASON_FOR_REVIEW"),
                            QStringLiteral("DESCRIPTION"));
    cbReason->setDataSource(dm.dsReview);
    cbReason->setDataField(QStringLiteral("REASON1"));
    lblComplNum = new QLabel(QStringLiteral("Complaint #:"), gbReason);
    lblComplNum->setObjectName(QStringLiteral("lblComplNum"));
    // Bound to no column yet, because the reason decides which one it edits; applyReasonLayout
    // sets the column, the caption and the upper-case rule. dbeProsecNum works the same way with
    // applyActionLayout.
    dbeReasonX = edit(gbReason, "dbeReasonX", "");
    dbeReasonX->setUpperCase(true);
    cbAction = new DbLookupComboBox(gbReason);
    cbAction->setObjectName(QStringLiteral("cbAction"));
    cbAction->setListSource(dsActions, QStringLiteral("KEY_PLANNED_ACTION"),
                            QStringLiteral("DESCRIPTION"));
    cbAction->setDataSource(dm.dsReview);
    cbAction->setDataField(QStringLiteral("ACTION1"));
    lblProsecNum = new QLabel(QStringLiteral("Prosecution #:"), gbReason);
    lblProsecNum->setObjectName(QStringLiteral("lblProsecNum"));
    dbeProsecNum = edit(gbReason, "dbeProsecNum", "");
    dbeProsecNum->setUpperCase(true);
    lblMorvane = new QLabel(QStringLiteral("Morvane Category:"), gbReason);
    lblMorvane->setObjectName(QStringLiteral("lblMorvane"));
    cbMorvane = new QComboBox(gbReason);
    cbMorvane->setObjectName(QStringLiteral("cbMorvane"));
    // Only the first letter of an entry is stored, so no two entries may begin with the same
    // letter. "N/A" is stored as "N", which LoadPartC has to turn back into the full text.
    cbMorvane->addItems({"A", "B", "C", "D", "E", "F", "G", "H", "N/A"});
    cbMorvane->setCurrentIndex(-1);
    reason->addRow(QStringLiteral("Reason for Review:"), cbReason);
    reason->addRow(lblComplNum, dbeReasonX);
    reason->addRow(QStringLiteral("Planned Action:"), cbAction);
    reason->addRow(lblProsecNum, dbeProsecNum);
    reason->addRow(lblMorvane, cbMorvane);
    for (QWidget* w : std::initializer_list<QWidget*>{lblMorvane, cbMorvane}) {
        w->setVisible(false);
        w->setEnabled(false);
    }

    auto* gbPrior = group(tsGeneral, "gbPrior", "Prior Info ");
    auto* prior = new QGridLayout(gbPrior);
    prior->addWidget(new QLabel(QStringLiteral("Prior Reviews"), gbPrior), 0, 0);
    prior->addWidget(new QLabel(QStringLiteral("Prior Enforcement"), gbPrior), 0, 1);
    const char* dateNames[2][3] = {{"dtpPrRev1", "dtpPrRev2", "dtpPrRev3"},
                                   {"dtpProsec1", "dtpProsec2", "dtpProsec3"}};
    // Goes down one column before starting the next, so PriorDates holds the three review dates
    // and then the three enforcement dates. Creation order also gives Qt's default tab order.
    for (int col = 0; col < 2; ++col)
        for (int i = 0; i < 3; ++i) {
            auto* d = new DbDateEdit(gbPrior);
            d->setObjectName(QLatin1String(dateNames[col][i]));
            d->setDataSource(dm.dsReview);
            d->setDataField(QLatin1String(kPriorColumns[col][i]));
            // Three dates under each caption: a refusal names which.
            d->setAccessibleName(QStringLiteral("%1 %2")
                                     .arg(col == 0 ? QStringLiteral("Prior Reviews")
                                                   : QStringLiteral("Prior Enforcement"))
                                     .arg(i + 1));
            // Row 0 holds the captions, so the dates start at row 1. For col 1 and i 0 the edit is
            // dtpProsec1, bound to PROSEC1, at row 1 of column 1, with the accessible name "Prior
            // Enforcement 1".
            prior->addWidget(d, i + 1, col);
            PriorDates.append(d);
        }
    // Tab order: the reviews column, then the enforcement column.

    auto* gbStudy = partc::StudyCodesBox(tsGeneral, "gbStudy", dbeStudy1, dbeStudy2);
    auto* gbCorp =
        partc::PersonBox(tsGeneral, "gbCorp", "Corporate Contact ", "cbCorpContact", cbCorpContact,
                         "dbeCorpTitle", "CORPORATECONTACTTITLE", dbeCorpTitle);

    general->addWidget(gbReceived, 0, 0);
    general->addWidget(gbReason, 1, 0);
    general->addWidget(gbPrior, 0, 1);
    general->addWidget(gbStudy, 1, 1);
    general->addWidget(gbCorp, 2, 0);
    // The empty row 3 and the empty column 2 take up the spare space, which keeps the group boxes
    // together at the top left.
    general->setRowStretch(3, 1);
    general->setColumnStretch(2, 1);

    // Parts Reviewed page.
    auto* parts = new QHBoxLayout(tsPartsReviewed);
    gbSafety = group(tsPartsReviewed, "gbSafety", " Safety ");
    gbHazMat = group(tsPartsReviewed, "gbHazMat", " Hazardous Materials ");
    // The list parameter is generic because the two arrays differ in length and so in type.
    const auto boxes = [this](QGroupBox* g, const auto& list) {
        auto* l = new QVBoxLayout(g);
        for (const PartBox& p : list) {
            auto* box = new QCheckBox(QLatin1String(p.caption), g);
            box->setObjectName(QLatin1String(p.name));
            l->addWidget(box);
            PartsBoxes.append(box);
            // The clicked signal comes from the user's click and not from setChecked, so loading
            // the boxes does not write them back to the row.
            connect(box, &QCheckBox::clicked, this,
                    [this, box] { runOrShowError(this, [this, box] { partsBoxClick(box); }); });
        }
        l->addStretch();
    };
    boxes(gbSafety, kSafetyParts);
    boxes(gbHazMat, kHazMatParts);
    parts->addWidget(gbSafety);
    parts->addWidget(gbHazMat);
    parts->addStretch();

    // Remarks page.
    memoPartCTemplate = new QPlainTextEdit(partc::TemplateText(), tsRemarks);
    memoPartCTemplate->setObjectName(QStringLiteral("memoPartCTemplate"));
    // Never shown; it only holds the template text that tsRemarksEnter reads.
    memoPartCTemplate->setVisible(false);
    frmNotes = partc::EmbedPlainNotes(tsRemarks, dm.dsMemo, 212);

    People = new PartCPeople(cbPerson, cbCorpContact, this);
    People->onChoice = [this] { MarkPartCChanged(); };

    // Creation: the first page, and the details the stored reason and action call for.
    pgcPartC->setCurrentWidget(tsGeneral);
    // With no review row an empty key is used, so the number fields still start in a defined
    // layout. FormShow applies the layouts again on the first show, after the review filter is
    // set.
    if (reviewOpen()) {
        applyReasonLayout(reviewText("REASON1"));
        applyActionLayout(reviewText("ACTION1"));
    } else {
        applyReasonLayout(QString());
        applyActionLayout(QString());
    }

    // Wraps a handler in runOrShowError, since Qt does not support exceptions leaving a slot. The
    // handler is captured by value because it must outlive this call.
    const auto run = [this](auto work) { return [this, work] { runOrShowError(this, work); }; };
    connect(cbReason, &DbLookupComboBox::valueChanged, this, run([this] { cbReasonChange(true); }));
    connect(cbAction, &DbLookupComboBox::valueChanged, this, run([this] { cbActionChange(true); }));
    // The activated signal is sent only when the user picks an entry, not when LoadPartC sets the
    // index.
    connect(cbMorvane, &QComboBox::activated, this, run([this] { cbMorvaneChange(); }));
    // The textEdited signal is not sent for text set by the program, so moving to another row or
    // column does not mark the part as changed.
    for (DbEdit* e : {dbeRecTitle, dbeReasonX, dbeProsecNum, dbeStudy1, dbeStudy2, dbeCorpTitle})
        connect(e, &QLineEdit::textEdited, this, run([this] { MarkPartCChanged(); }));
    for (DbDateEdit* d : PriorDates)
        connect(d, &DbDateEdit::valueChanged, this, run([this] { MarkPartCChanged(); }));
    connect(pgcPartC, &QTabWidget::currentChanged, this, run([this] {
                if (pgcPartC->currentWidget() == tsRemarks)
                    tsRemarksEnter();
            }));
}

TfrmPartC::~TfrmPartC() = default;

// Gives an empty string when there is no review row, so callers can compare the result without
// checking first.
QString TfrmPartC::reviewText(const char* column) const {
    return reviewOpen() ? review().fieldByName(QLatin1String(column))->asString() : QString();
}

// A window can be shown more than once, so whatever FormShow does must bear repeating or be
// guarded by FirstShow.
void TfrmPartC::showEvent(QShowEvent* event) {
    TbasePartForm::showEvent(event);
    runOrShowError(this, [this] { FormShow(); });
}

void TfrmPartC::FormShow() {
    TdmRavloFrm& dm = *dmRavloFrm;
    // Comes first because everything below reads the row that this filter selects.
    SetReviewFilter(*AppDatabase, CurrentRevKey, {dm.tblReview, dm.tblMemo, dm.tblReasonsForReview},
                    true);
    if (!qyActions->isActive())
        qyActions->open();
    LoadPartC();
    // Cleared only after LoadPartC, which tests the same flag to decide whether to fill the check
    // boxes; clearing it earlier would leave them unfilled.
    if (FirstShow) {
        FirstShow = false;
        applyReasonLayout(reviewText("REASON1"));
        applyActionLayout(reviewText("ACTION1"));
        update();
        TrySetFocus(cbReason);
    }
    // Set last, so that change signals raised during the first load are ignored by
    // MarkPartCChanged.
    ShowDone = true;
}

// The enabled groups and the people are refreshed on each show. The steps after the FirstShow test
// run only on the first one, so a later show does not reload the check boxes or the category.
void TfrmPartC::LoadPartC() {
    if (!reviewOpen())
        return;
    Table& r = review();
    const QString type = reviewText("REVTYPE");
    const bool hm =
        HasHmOperation(ReviewOperations::fromDataset(r)) || type == u"F" || type == u"G";
    EnableChildControls(gbHazMat, hm);
    // Type "F" turns safety off and hazardous materials on, while "G" leaves both on. For "H" and
    // "K" safety is off, and the other group depends on HasHmOperation alone.
    EnableChildControls(gbSafety, type != u"F" && type != u"H" && type != u"K");
    People->Load(r);
    if (!FirstShow)
        return;
    // Puts the row in edit mode, since loading may itself write to it when SortPriorDates moves a
    // date.
    r.edit();
    partc::EnsureMemoRow(*dmRavloFrm->tblMemo, CurrentRevKey);
    for (QCheckBox* box : PartsBoxes) {
        QSignalBlocker block(box);
        // Only "C" counts as ticked; "N", an empty value or anything else leaves the box clear.
        // partsBoxClick writes the same two letters.
        box->setChecked(r.fieldByName(box->objectName().toUpper())->asString() == u"C");
    }
    const QString category = reviewText("MORVANECA").trimmed().left(1);
    QSignalBlocker block(cbMorvane);
    // findText matches the whole entry, so a stored "N" would not find "N/A" and needs its own
    // case. An empty value, or a letter that is not in the list, gives -1 and leaves nothing
    // selected.
    cbMorvane->setCurrentIndex(category.isEmpty() ? -1
                               : category == u"N" ? cbMorvane->findText(QStringLiteral("N/A"))
                                                  : cbMorvane->findText(category));
    SortPriorDates();
}

// Puts the stored dates in the order given by partc::SortPriorDates. Reviews and enforcement are
// sorted apart, so a date never moves from one kind to the other.
void TfrmPartC::SortPriorDates() {
    if (!reviewOpen())
        return;
    Table& r = review();
    r.edit();
    for (const auto& columns : kPriorColumns) {
        QList<QDate> dates;
        for (const char* c : columns) {
            Field* f = r.fieldByName(QLatin1String(c));
            // A null column becomes an invalid date and is not left out, so the list has one entry
            // for each of the three columns.
            dates.append(f->isNull() ? QDate() : f->asDateTime().date());
        }
        const QList<QDate> sorted = partc::SortPriorDates(dates);
        for (int i = 0; i < 3; ++i) {
            Field* f = r.fieldByName(QLatin1String(columns[i]));
            // An invalid date turns back into a null value, which empties the column.
            const QVariant v = sorted[i].isValid() ? QVariant(sorted[i]) : QVariant();
            // Writes only where the result differs, so columns already in order are left alone.
            // Null states are compared first, and dates only when the new value is not null.
            if (f->isNull() != v.isNull() || (!v.isNull() && f->asDateTime().date() != sorted[i]))
                f->setValue(v);
        }
    }
}

// The common path for user changes. It does nothing until the first FormShow has finished or while
// there is no review row, so callers need not check either.
void TfrmPartC::MarkPartCChanged() {
    if (!ShowDone || !reviewOpen())
        return;
    partc::MarkPrintedChanged(review(), QStringLiteral("S_C"));
}

// One edit serves several columns, and the reason key picks the one in use. When no detail is
// called for, the label and edit are hidden but keep their last caption and column; only the
// tooltip is set in both cases.
void TfrmPartC::applyReasonLayout(const QString& reasonKey) {
    const partc::Detail d = partc::ReasonDetail(reasonKey);
    lblComplNum->setVisible(d.visible);
    dbeReasonX->setVisible(d.visible);
    dbeReasonX->setToolTip(d.hint);
    if (d.visible) {
        lblComplNum->setText(d.caption);
        dbeReasonX->setDataField(d.column);
        dbeReasonX->setUpperCase(d.upperCase);
    }
}

// The counterpart of applyReasonLayout for the planned action and its number.
void TfrmPartC::applyActionLayout(const QString& actionKey) {
    const partc::Detail d = partc::ActionDetail(actionKey);
    lblProsecNum->setVisible(d.visible);
    dbeProsecNum->setVisible(d.visible);
    dbeProsecNum->setToolTip(d.hint);
    if (d.visible) {
        lblProsecNum->setText(d.caption);
        dbeProsecNum->setDataField(d.column);
        dbeProsecNum->setUpperCase(d.upperCase);
    }
}

void TfrmPartC::cbReasonChange(bool byUser) {
    if (!reviewOpen() || cbReason->currentText().isEmpty())
        return;
    Table& r = review();
    // Pending changes are posted before applyReasonLayout can point the number edit at another
    // column.
    if (r.isEditing())
        r.post();
    const QString key = cbReason->value().toString();
    applyReasonLayout(key);
    if (partc::ReasonClearsDetails(key)) {
        // Clears both columns, whichever one the edit showed, so no detail of an earlier reason
        // stays behind. Columns that are already empty are skipped, which saves an edit and a
        // post.
        for (const char* c : {"REASONOTH", "COMPLNUMB"}) {
            if (r.fieldByName(QLatin1String(c))->asString().isEmpty())
                continue;
            r.edit();
            r.setValue(QLatin1String(c), QVariant());
            r.post();
        }
    }
    if (byUser)
        MarkPartCChanged();
}

void TfrmPartC::cbActionChange(bool byUser) {
    if (!reviewOpen() || cbAction->currentText().isEmpty())
        return;
    Table& r = review();
    if (r.isEditing())
        r.post();
    r.edit();
    const QString key = cbAction->value().toString();
    applyActionLayout(key);
    // Decided from the numbers in the row after the pending changes were posted above.
    const partc::ActionWrites w =
        partc::ActionWritesFor(key, reviewText("COMPLNUMB"), reviewText("PROSCNUMB"));
    if (w.copyComplaint)
        r.setValue(QStringLiteral("PROSCNUMB"),
                   r.fieldByName(QStringLiteral("COMPLNUMB"))->value());
    // Runs after the copy, so clearing wins if both flags are set.
    if (w.clearNumbers) {
        r.setValue(QStringLiteral("PROSCNUMB"), QVariant());
        r.setValue(QStringLiteral("STATEPROSECNUMB"), QVariant());
    }
    r.post();
    if (byUser)
        MarkPartCChanged();
}

// Stores the tick at once: ticking ck325 writes "C" to CK325 and unticking it writes "N". The row
// is posted before the part is marked as changed.
void TfrmPartC::partsBoxClick(QCheckBox* box) {
    if (!reviewOpen())
        return;
    Table& r = review();
    r.edit();
    r.setValue(box->objectName().toUpper(),
               box->isChecked() ? QStringLiteral("C") : QStringLiteral("N"));
    r.post();
    MarkPartCChanged();
}

void TfrmPartC::cbMorvaneChange() {
    if (!reviewOpen())
        return;
    review().edit();
    // Keeps the first letter only: "B" stays "B" and "N/A" becomes "N". Unlike partsBoxClick, this
    // handler does not post the row itself.
    review().setValue(QStringLiteral("MORVANECA"), cbMorvane->currentText().left(1));
    MarkPartCChanged();
}

// Runs on each switch to the Remarks tab, so the template is passed on only once the user goes
// there, not when the window loads.
void TfrmPartC::tsRemarksEnter() {
    partc::EditMemoAsPlainText(*dmRavloFrm->tblMemo, memoPartCTemplate->toPlainText());
}

void TfrmPartC::SaveData(bool reopen) {
    // Focus leaves the active control first, so that a value still being typed can reach the row
    // before it is posted.
    LeaveActiveControl();
    partc::PostReviewAndMemo();
    TbasePartForm::SaveData(reopen);
}

// The validator is given the review key and none of the form's values, so the form has to be saved
// first.
bool TfrmPartC::SaveAndValidate() {
    SaveData(true);
    return dmValidateReviews().Validate(CurrentRevKey, true, rsPartC);
}

bool TfrmPartC::SaveAndValidateQuietly() {
    SaveData(true);
    return dmValidateReviews().ValidateQuiet(CurrentRevKey, true, rsPartC);
}
