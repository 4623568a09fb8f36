// The False, Form & Manner, DQ Violation Dates and Number Checked pages of
// the hours worksheet, and its synchronisation counts.

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/data/RavloHelpers.h"
#include "app/shell/RavloGlobals.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/FieldLink.h"
#include "worksheets/hours/FalseLogRules.h"
#include "worksheets/hours/HoursStore.h"
#include "worksheets/hours/HoursWidgets.h"
#include "worksheets/hours/TDriverHours.h"
#include "worksheets/hours/TFalseDatesModel.h"
#include "worksheets/hours/TFalseHours.h"
#include "worksheets/hours/TdlgHoursWorksheet2004.h"
#include "worksheets/hours/TfrmFalseDocDlg.h"

using namespace falselogs;

namespace {

// Item data of a selected document: its index in the record.
constexpr int kDocIndexRole = Qt::UserRole;

// The eight form-and-manner items by tag.
const char* const kFMNames[8] = {"cbxFMSignature", "cbxFMDriverName",  "cbxFMCoDriverName",
                                 "cbxFMLCDS",      "cbxFMMilesDriven", "cbxFMTotalHours",
                                 "cbxFMBL",        "cbxVehNum"};
const char* const kFMCaptions[8] = {
    "Signature",    "Driver Name", "Co-Driver Name",     "Locations for change of duty status",
    "Miles Driven", "Total Hours", "B/L # or Commodity", "Vehicle Number"};

// The groups of the Number Checked page: title and rows.
struct CheckedGroup {
    // Both ends are inclusive. The numbers index kRowLabels, edSumV, edSumC and edDefault alike,
    // so a group must be an unbroken run of rows.
    const char* title;
    int first, last;
};
// The same ranges are passed again to CopyDefaults and RestoreCheckedRows by the buttons under
// each group, so a row moved to another group has to move in those calls too.
const CheckedGroup kCheckedGroups[3] = {{"Hours && Documents", crDriving, crFormManner},
                                        {"False Logs", crFalse, crFalse},
                                        {"DVIR (within the last 90 days)", crMissing, crNoFix}};
// Indexed by row number. The labels of crDriving, crOnDuty and crCumulative depend on the loaded
// driver and are written by ShowNumberChecked from RowLabel, not taken from here for good.
const char* const kRowLabels[kCheckedRows] = {"",
                                              "",
                                              "",
                                              "No RODS",
                                              "F && M",
                                              "False",
                                              "Missing",
                                              "Incomplete",
                                              "Signature of Mechanic",
                                              "No Corrective Action"};

// The parent owns the button. The caller connects the click, since the pages' buttons differ in
// nothing else but name, caption and hint.
QPushButton* button(QWidget* parent, const char* name, const QString& caption,
                    const QString& hint) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    return b;
}

}  // namespace

// ---- building ------------------------------------------------------------------------

void TdlgHoursWorksheet2004::buildFalsePage() {
    auto* left = new QWidget(tsFalse);
    cbFalseMonths = new QComboBox(left);
    cbFalseMonths->setObjectName(QStringLiteral("cbFalseMonths"));
    // The combo also changes its index while PrepareFalseDates clears and refills it;
    // cbFalseMonthsChange tells that from a user's choice by m_filling.
    connect(cbFalseMonths, &QComboBox::currentIndexChanged, this,
            [this] { cbFalseMonthsChange(); });
    // Button id 1 is the descending order; PrepareFalseDates, dbgFalseDatesRowChanged and
    // cbFalseMonthsChange all test checkedId() against it, so the order of the two captions
    // matters.
    rgFalseOrd =
        hours::radioGroup(left, "rgFalseOrd", QStringLiteral(" Date Order "),
                          {QStringLiteral("Asc."), QStringLiteral("Desc.")}, &bgFalseOrd, true);
    connect(bgFalseOrd, &QButtonGroup::idClicked, this, [this] { rgFalseOrdClick(); });
    BitBtn1 = new QPushButton(QStringLiteral("Delete All"), left);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    dbgFalseDates = new QTableView(left);
    dbgFalseDates->setObjectName(QStringLiteral("dbgFalseDates"));
    FalseDates = new TFalseDatesModel(this);
    // Choosing a type in a row and moving to a row take the same path: dbgFalseDatesRowChanged
    // reads the row's type from the model and applies it to that day's record.
    FalseDates->TypeChosen = [this](int row) { dbgFalseDatesRowChanged(row); };
    dbgFalseDates->setModel(FalseDates);
    dbgFalseDates->setItemDelegateForColumn(1, new TFalseTypeDelegate(dbgFalseDates));
    dbgFalseDates->setSelectionMode(QAbstractItemView::SingleSelection);
    // These triggers include a change of the current cell, so selecting a row in the type column
    // opens the type editor without a further click.
    dbgFalseDates->setEditTriggers(QAbstractItemView::AllEditTriggers);
    dbgFalseDates->verticalHeader()->hide();
    dbgFalseDates->verticalHeader()->setDefaultSectionSize(20);
    dbgFalseDates->setColumnWidth(0, 90);
    dbgFalseDates->setColumnWidth(1, 130);
    dbgFalseDates->setMinimumWidth(250);
    // Connected after setModel, because setting a model gives the view a new selection model and a
    // connection to the former one would not report its row changes.
    connect(dbgFalseDates->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { dbgFalseDatesRowChanged(current.row()); });
    auto* ll = new QVBoxLayout(left);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(cbFalseMonths);
    ll->addWidget(rgFalseOrd);
    ll->addWidget(BitBtn1);
    ll->addWidget(dbgFalseDates, 1);

    pnlFalse = new QWidget(tsFalse);
    pnlFalse->setObjectName(QStringLiteral("pnlFalse"));
    auto* docs = new QGroupBox(QStringLiteral(" Documents "), pnlFalse);
    lvSelectedDocs = new QTreeWidget(docs);
    lvSelectedDocs->setObjectName(QStringLiteral("lvSelectedDocs"));
    lvSelectedDocs->setRootIsDecorated(false);
    lvSelectedDocs->setHeaderLabels({QStringLiteral("Document Type"), QStringLiteral("Time")});
    lvSelectedDocs->setColumnWidth(0, 220);
    // The selected document drives the time controls: an empty time column means a document
    // without a time, which ticks the box and hides the time editor. The editor starts empty
    // rather than with the stored time; meTimeExit ignores empty text, so passing through it
    // changes nothing.
    connect(lvSelectedDocs, &QTreeWidget::currentItemChanged, this, [this] {
        QTreeWidgetItem* item = lvSelectedDocs->currentItem();
        const bool noTime = item && item->text(1).isEmpty();
        const QSignalBlocker block(cbxNoTime);
        cbxNoTime->setChecked(noTime);
        meTime->clear();
        meTime->setVisible(item && !noTime);
        btnDeleteDoc->setEnabled(item != nullptr);
    });
    btnAddDoc = button(docs, "btnAddDoc", QStringLiteral("Add Document"), {});
    btnDeleteDoc = button(docs, "btnDeleteDoc", QStringLiteral("Delete Selected Document"), {});
    cbxNoTime =
        hours::checkBox(docs, QStringLiteral("cbxNoTime"), QStringLiteral("No time on doc."));
    meTime = new QLineEdit(docs);
    meTime->setObjectName(QStringLiteral("meTime"));
    meTime->setMaxLength(5);
    meTime->setFixedWidth(60);
    // This pattern limits the characters but lets unfinished or impossible times such as 99:99
    // through; meTimeExit makes the real check with IsValidTimeText.
    meTime->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,2}:?[0-9]{0,2}")), meTime));
    connect(btnAddDoc, &QPushButton::clicked, this, [this] { btnAddDocClick(); });
    connect(btnDeleteDoc, &QPushButton::clicked, this, [this] { btnDeleteDocClick(); });
    connect(cbxNoTime, &QCheckBox::clicked, this, [this] { cbxNoTimeClick(); });
    connect(meTime, &QLineEdit::editingFinished, this, [this] { meTimeExit(); });
    auto* dl = new QGridLayout(docs);
    dl->addWidget(lvSelectedDocs, 0, 0, 1, 3);
    dl->addWidget(btnAddDoc, 1, 0);
    dl->addWidget(btnDeleteDoc, 1, 1);
    dl->addWidget(cbxNoTime, 2, 0);
    dl->addWidget(meTime, 2, 1, Qt::AlignLeft);

    auto* shown = new QGroupBox(pnlFalse);
    memDocument = new QPlainTextEdit(shown);
    memDocument->setObjectName(QStringLiteral("memDocument"));
    memLog = new QPlainTextEdit(shown);
    memLog->setObjectName(QStringLiteral("memLog"));
    btnOffDuty = button(shown, "btnOffDuty", QStringLiteral("&Off-Duty"),
                        QStringLiteral("Add \"Off-Duty all day\" into What is shown: Log(s)"));
    cbxExample = hours::checkBox(shown, QStringLiteral("cbxExample"), QStringLiteral("Example"));
    cbxDocumentable =
        hours::checkBox(shown, QStringLiteral("cbxDocumentable"), QStringLiteral("Documentable"));
    // Text set by showFalseRecord raises textChanged as typing does. While m_filling is set no
    // record is looked up, so showing a day cannot write into a record.
    connect(memDocument, &QPlainTextEdit::textChanged, this, [this] {
        if (TDHFalseRec* r = m_filling ? nullptr : currentFalseRecord())
            r->DocShows = memDocument->toPlainText();
    });
    connect(memLog, &QPlainTextEdit::textChanged, this, [this] {
        if (TDHFalseRec* r = m_filling ? nullptr : currentFalseRecord())
            r->LogShows = memLog->toPlainText();
    });
    connect(btnOffDuty, &QPushButton::clicked, this, [this] { btnOffDutyClick(); });
    // A clicked signal comes from the user and not from setChecked, so this handler and the next
    // need no m_filling test when showFalseRecord sets the boxes.
    connect(cbxExample, &QCheckBox::clicked, this, [this](bool on) {
        if (TDHFalseRec* r = currentFalseRecord())
            r->Example = on;
    });
    connect(cbxDocumentable, &QCheckBox::clicked, this, [this](bool on) {
        if (TDHFalseRec* r = currentFalseRecord())
            r->Documentable = on;
    });
    auto* sl = new QGridLayout(shown);
    sl->addWidget(new QLabel(QStringLiteral("What is shown: Document(s)"), shown), 0, 0);
    sl->addWidget(memDocument, 1, 0, 1, 3);
    sl->addWidget(new QLabel(QStringLiteral("What is shown: Log(s)"), shown), 2, 0);
    sl->addWidget(btnOffDuty, 2, 2);
    sl->addWidget(memLog, 3, 0, 1, 3);
    sl->addWidget(cbxExample, 4, 0);
    sl->addWidget(cbxDocumentable, 4, 1);
    auto* pl = new QVBoxLayout(pnlFalse);
    pl->addWidget(docs);
    pl->addWidget(shown, 1);
    pnlFalse->hide();

    // A widget keeps the layout it has, and a second one would not be installed; the page's
    // present layout must go before the side-by-side one is made. The other pages keep theirs and
    // add to it.
    delete tsFalse->layout();
    auto* l = new QHBoxLayout(tsFalse);
    l->addWidget(left);
    l->addWidget(pnlFalse, 1);
    // btnAddDocClick hands this function to TfrmFalseDocDlg::Execute, which makes it the one place
    // where the dialog is run; replacing it lets the document step run without a window.
    RunFalseDocDlg = [](TfrmFalseDocDlg& dlg) { return dlg.exec() == QDialog::Accepted; };
}

void TdlgHoursWorksheet2004::buildFormMannerPage() {
    auto* items = new QGroupBox(QStringLiteral(" Missing or Incorrect Items "), tsFormManner);
    auto* il = new QVBoxLayout(items);
    // Tags run from 1 to 8 while the arrays start at 0, hence tag - 1. The tag is also what
    // FormMannerItem and SetFormMannerItem take, so the order of kFMNames and kFMCaptions must
    // match their numbering.
    for (int tag = 1; tag <= 8; ++tag) {
        cbxFM[tag - 1] = hours::checkBox(items, QLatin1String(kFMNames[tag - 1]),
                                         QLatin1String(kFMCaptions[tag - 1]));
        cbxFM[tag - 1]->setProperty("Tag", tag);
        il->addWidget(cbxFM[tag - 1]);
        connect(cbxFM[tag - 1], &QCheckBox::clicked, this, [this, tag] { cbxFMItemClick(tag); });
    }
    gbFMViolation = new QGroupBox(QStringLiteral(" Violation "), tsFormManner);
    gbFMViolation->setObjectName(QStringLiteral("gbFMViolation"));
    dtpFMDate = new QDateEdit(gbFMViolation);
    dtpFMDate->setObjectName(QStringLiteral("dtpFMDate"));
    dtpFMDate->setCalendarPopup(true);
    dtpFMDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    // setDate in FillFormManner raises this signal too; the m_filling test keeps a date being
    // shown from being stored as if it had been chosen.
    connect(dtpFMDate, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!m_filling && DriverLoaded())
            Hours->FormManner.ViolDate = dayOf(d);
    });
    meFMViolDays = new QLineEdit(gbFMViolation);
    meFMViolDays->setObjectName(QStringLiteral("meFMViolDays"));
    meFMViolDays->setMaxLength(3);
    meFMViolDays->setFixedWidth(50);
    // Blanks are let through as well as digits; meFMViolDaysExit turns whatever was typed into a
    // number with ReadDaysText and shows that number back.
    meFMViolDays->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9 ]{0,3}")), meFMViolDays));
    connect(meFMViolDays, &QLineEdit::editingFinished, this, [this] { meFMViolDaysExit(); });
    auto* vl = new QGridLayout(gbFMViolation);
    vl->addWidget(new QLabel(QStringLiteral("Example Date:"), gbFMViolation), 0, 0);
    vl->addWidget(dtpFMDate, 0, 1);
    vl->addWidget(new QLabel(QStringLiteral("(Interstate Trip)"), gbFMViolation), 0, 2);
    vl->addWidget(new QLabel(QStringLiteral("Days in violation"), gbFMViolation), 1, 0);
    vl->addWidget(meFMViolDays, 1, 1);
    auto* note =
        new QLabel(QStringLiteral("Note:  Intrastate Form & Manner will be added at a later date."),
                   tsFormManner);
    // The cast is unchecked: the page must already have a QVBoxLayout when this runs.
    auto* l = static_cast<QVBoxLayout*>(tsFormManner->layout());
    l->addWidget(items);
    l->addWidget(gbFMViolation);
    l->addWidget(note);
    l->addStretch();
}

void TdlgHoursWorksheet2004::buildViolDatesPage() {
    Database& d = database();
    // The test on L.vKey drops answers that have no matching row in the answer list as well as
    // those whose row has no key, so the second left join keeps matched rows only. An answer
    // without a question row still shows, with an empty question. OpenTripDates sets both
    // parameters before opening.
    qyDQTripDates = new Query(
        d,
        QStringLiteral(
            "select A.RevKey, A.DrKey, A.KeyQuestion, A.Answer, A.TripDate,\n"
            "  Q.Question, L.AnswerDescription, L.vKey\nfrom DQWorksheet_Answers A\n"
            "  left join DQWorksheet_Questions Q on (A.KeyQuestion = Q.KeyQuestion)\n"
            "  left join DQWorksheet_AnswerList L on (A.KeyQuestion = L.KeyQuestion and "
            "A.Answer = L.AnswerCode)\nwhere not l.vkey is null\n  and a.Revkey = :REVKEY\n"
            "  and a.DrKey = :DRKEY"),
        this);
    qyDQTripDates->setObjectName(QStringLiteral("qyDQTripDates"));
    // The row is found by the key values it had when it was read (the OLD_ parameters). TRIPDATE
    // is the one column of these that the grid lets the user change.
    qyDQTripDates->setModifySql(QStringLiteral(
        "update DQWorksheet_Answers\nset\n  REVKEY = :REVKEY,\n  DRKEY = :DRKEY,\n  TRIPDATE = "
        ":TRIPDATE\nwhere\n  REVKEY = :OLD_REVKEY and\n  DRKEY = :OLD_DRKEY and\n  KEYQUESTION = "
        ":OLD_KEYQUESTION"));
    qyDQTripDates->setInsertSql(QStringLiteral(
        "insert into DQWorksheet_Answers\n  (REVKEY, DRKEY, TRIPDATE)\nvalues\n  (:REVKEY, :DRKEY, "
        ":TRIPDATE)"));
    qyDQTripDates->setDeleteSql(QStringLiteral(
        "delete from DQWorksheet_Answers\nwhere\n  REVKEY = :OLD_REVKEY and\n  DRKEY = :OLD_DRKEY "
        "and\n  KEYQUESTION = :OLD_KEYQUESTION"));
    dsDQTripDates = new DataSource(qyDQTripDates, this);
    wwDBGrid1 = new DbGrid(tsViolDates);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setDataSource(dsDQTripDates);
    DbGridColumn question{QStringLiteral("QUESTION"), QStringLiteral("Question"), 44 * 7};
    // The question and answer texts come from the joined tables, which the update statement does
    // not write, so an edit here could not be stored.
    question.readOnly = true;
    DbGridColumn answer{QStringLiteral("ANSWERDESCRIPTION"), QStringLiteral("Answer"), 36 * 7};
    answer.readOnly = true;
    wwDBGrid1->setColumns(
        {question, answer, {QStringLiteral("TRIPDATE"), QStringLiteral("Trip Date"), 19 * 7}});
    tsViolDates->layout()->addWidget(wwDBGrid1);
}

void TdlgHoursWorksheet2004::buildNumCheckedPage() {
    auto* l = static_cast<QVBoxLayout*>(tsNumChecked->layout());
    // Each of the four titles spans a federal and a state column: they start at columns 1, 3, 5
    // and 7, with Fed and State below them in grid row 1. Column 0 is left for the row labels.
    auto header = [](QGridLayout* g, QWidget* parent) {
        int c = 1;
        for (const char* t : {"Discovered", "Checked", "Selected Period", "Days on Duty"}) {
            auto* h = new QLabel(QLatin1String(t), parent);
            QFont f = h->font();
            f.setBold(true);
            h->setFont(f);
            g->addWidget(h, 0, c, 1, 2, Qt::AlignCenter);
            g->addWidget(new QLabel(QStringLiteral("Fed"), parent), 1, c, Qt::AlignCenter);
            g->addWidget(new QLabel(QStringLiteral("State"), parent), 1, c + 1, Qt::AlignCenter);
            c += 2;
        }
    };
    for (int gi = 0; gi < 3; ++gi) {
        const CheckedGroup& cg = kCheckedGroups[gi];
        // A group title shows "&&" as "&".
        auto* box = new QGroupBox(QString::fromLatin1(cg.title), tsNumChecked);
        auto* g = new QGridLayout(box);
        header(g, box);
        for (int row = cg.first; row <= cg.last; ++row) {
            // Grid rows 0 and 1 hold the headers, so a group's first row lands on grid row 2, the
            // next on 3, whatever their row numbers are.
            const int r = row - cg.first + 2;
            // A label without a buddy shows an ampersand as written, so the doubled one is reduced
            // here: F && M becomes F & M.
            auto* label = new QLabel(QString::fromLatin1(kRowLabels[row])
                                         .replace(QStringLiteral("&&"), QStringLiteral("&")),
                                     box);
            // The comma makes both the naming and the assignment depend on the condition. These
            // three labels are kept because ShowNumberChecked rewrites them for each driver.
            if (row == crDriving)
                label->setObjectName(QStringLiteral("lblSum10hr")), lblSum10hr = label;
            if (row == crOnDuty)
                label->setObjectName(QStringLiteral("lblSum15hr")), lblSum15hr = label;
            if (row == crCumulative)
                label->setObjectName(QStringLiteral("lblSum6070")), lblSum6070 = label;
            g->addWidget(label, r, 0);
            // Side 0 is federal and side 1 is state in edSumV, edSumC and edDefault; the code that
            // fills and reads them chooses the F or S counter by the same number.
            for (int side = 0; side < 2; ++side) {
                const bool fed = side == 0;
                // The hundreds give the side and the rest the row: row 3 is 103 on the federal
                // side and 203 on the state side.
                const int tag = (fed ? 100 : 200) + row;
                auto* v = new QLabel(QStringLiteral("0"), box);
                v->setObjectName(DiscoveredName(row, fed));
                v->setFrameShape(QFrame::Panel);
                v->setFrameShadow(QFrame::Sunken);
                v->setAlignment(Qt::AlignCenter);
                v->setMinimumWidth(44);
                edSumV[row][side] = v;
                auto* c = new QLineEdit(box);
                c->setObjectName(CheckedName(row, fed));
                // Three characters keep a typed count at 999 or below, well within the quint16
                // that ReadCountEdit casts it to.
                c->setMaxLength(3);
                c->setFixedWidth(50);
                c->setAlignment(Qt::AlignRight);
                c->setProperty("Tag", tag);
                edSumC[row][side] = c;
                g->addWidget(v, r, 1 + side);
                g->addWidget(c, r, 3 + side);
                // Kind 0 is the default for the selected period and kind 1 that for days on duty,
                // matching the order of the header titles and the last argument of CopyDefaults.
                for (int kind = 0; kind < 2; ++kind) {
                    auto* dflt = new QToolButton(box);
                    dflt->setObjectName(DefaultName(row, fed, kind));
                    dflt->setAutoRaise(true);
                    dflt->setText(QStringLiteral("0"));
                    dflt->setProperty("Tag", tag);
                    dflt->setMinimumWidth(44);
                    edDefault[row][side][kind] = dflt;
                    // The defaults fill columns 5 to 8: the federal selected-period value is at 5
                    // + 0 + 0 = 5, the state days-on-duty value at 5 + 2 + 1 = 8.
                    g->addWidget(dflt, r, 5 + kind * 2 + side, Qt::AlignCenter);
                    // A click copies the text the button shows at that moment into the edit beside
                    // it. The driver's record is untouched until StoreCheckedEdits reads the
                    // edits.
                    connect(dflt, &QToolButton::clicked, this, [this, row, side, kind] {
                        edSumC[row][side]->setText(edDefault[row][side][kind]->text());
                    });
                }
            }
        }
        auto* buttons = new QHBoxLayout;
        if (gi == 0) {
            btnSelectedHours = button(
                box, "btnSelectedHours", QStringLiteral("Selected Period"),
                QStringLiteral(
                    "Enters the total days, both on and off duty, for all DaysChecked columns."));
            btnDaysHours =
                button(box, "btnDaysHours", QStringLiteral("Days on Duty"),
                       QStringLiteral(
                           "Enters the Days on Duty default values for all Days Checked columns."));
            btnHoursCancel =
                button(box, "btnHoursCancel", QStringLiteral("Cancel Changes"),
                       QStringLiteral("Restores original values in Hours & Documents section."));
            // Kind 0 copies the selected-period column into the checked edits, for both sides of
            // the rows from crDriving to crFormManner.
            connect(btnSelectedHours, &QPushButton::clicked, this,
                    [this] { CopyDefaults(crDriving, crFormManner, 0); });
            connect(btnDaysHours, &QPushButton::clicked, this,
                    [this] { CopyDefaults(crDriving, crFormManner, 1); });
            connect(btnHoursCancel, &QPushButton::clicked, this, [this] { ShowNumberChecked(); });
            for (QPushButton* b : {btnSelectedHours, btnDaysHours, btnHoursCancel})
                buttons->addWidget(b);
        } else if (gi == 1) {
            btnFalseLog = button(
                box, "btnFalseLog", QStringLiteral("All False Logs"),
                QStringLiteral(
                    "Puts False Logs Critical + Nominal + Checked into Days Checked columns."));
            btnFalseLogCancel =
                button(box, "btnFalseLogCancel", QStringLiteral("Cancel Changes"),
                       QStringLiteral("Restores original value in False Logs section."));
            connect(btnFalseLog, &QPushButton::clicked, this, [this] { btnFalseLogClick(); });
            // Restoring by row range leaves counts typed in the other two groups as they are.
            connect(btnFalseLogCancel, &QPushButton::clicked, this,
                    [this] { RestoreCheckedRows(crFalse, crFalse); });
            for (QPushButton* b : {btnFalseLog, btnFalseLogCancel}) buttons->addWidget(b);
            lblFalseInfo = new QLabel(box);
            lblFalseInfo->setObjectName(QStringLiteral("lblFalseInfo"));
            lblFalseInfo->hide();
            // Column 9 lies right of the eight number columns, and the label spans three grid
            // rows, so showing and hiding it does not cover the counts.
            g->addWidget(lblFalseInfo, 2, 9, 3, 1);
            edSumV[crFalse][0]->setToolTip(
                QStringLiteral("Represents the number of CRITICAL violations."));
            // The filter lets falseTipEvent see the mouse enter and leave either false-log edit,
            // which a line edit reports by no signal.
            for (QLineEdit* e : edSumC[crFalse]) e->installEventFilter(this);
        } else {
            btnSelectedPeriod =
                button(box, "btnSelectedPeriod", QStringLiteral("Selected Period"), {});
            btnDaysEntered = button(box, "btnDaysEntered", QStringLiteral("Days on Duty"), {});
            btnRestore = button(box, "btnRestore", QStringLiteral("Cancel Changes"),
                                QStringLiteral("Restores original values in DVIR section."));
            connect(btnSelectedPeriod, &QPushButton::clicked, this,
                    [this] { CopyDefaults(crMissing, crNoFix, 0); });
            connect(btnDaysEntered, &QPushButton::clicked, this,
                    [this] { CopyDefaults(crMissing, crNoFix, 1); });
            connect(btnRestore, &QPushButton::clicked, this,
                    [this] { RestoreCheckedRows(crMissing, crNoFix); });
            for (QPushButton* b : {btnSelectedPeriod, btnDaysEntered, btnRestore})
                buttons->addWidget(b);
        }
        buttons->addStretch();
        // One row below the group's last: for a group of a single row the counts are on grid row 2
        // and the buttons on 1 - 1 + 3 = 3. The nine columns cover the label and all eight number
        // columns.
        g->addLayout(buttons, cg.last - cg.first + 3, 0, 1, 9);
        l->addWidget(box);
    }
    l->addStretch();
}

// ---- False page ---------------------------------------------------------------------

int TdlgHoursWorksheet2004::FalseRow() const {
    // Gives -1 when the view has no current cell, which the callers test before asking the model
    // for the day.
    return dbgFalseDates->currentIndex().isValid() ? dbgFalseDates->currentIndex().row() : -1;
}

void TdlgHoursWorksheet2004::SelectFalseRow(int row) {
    // Column 1 is the type column, so the type editor is what opens. A row other than the current
    // one brings dbgFalseDatesRowChanged through the selection model; selecting the same row again
    // brings nothing.
    dbgFalseDates->setCurrentIndex(FalseDates->index(row, 1));
}

TDHFalseRec* TdlgHoursWorksheet2004::currentFalseRecord() {
    // The record is looked up by the current row's day at each call, since records come and go as
    // types change; a caller must not keep the pointer past such a change. Null means no row, no
    // false logs loaded or no record for the day, and each caller tests for it.
    const int row = FalseRow();
    if (row < 0 || !m_falseLoaded)
        return nullptr;
    return FalseHours->RecordAt(FalseHours->IndexOfDate(FalseDates->Day(row)));
}

void TdlgHoursWorksheet2004::PrepareFalseDates() {
    // The day that was current (0: none), found again after the rebuild.
    const DayNumber current = FalseRow() >= 0 ? FalseDates->Day(FalseRow()) : 0;
    const bool desc = bgFalseOrd->checkedId() == 1;
    const QDate today = Hours->Today();
    // The former value is put back at the end rather than false, so that a caller already filling
    // the page stays protected after this returns.
    const bool was = m_filling;
    m_filling = true;
    // The months and the days are built from the same date and order, because ItemOfMonth and
    // MonthOfItem later translate between a combo index and a month from those two values alone.
    cbFalseMonths->clear();
    cbFalseMonths->addItems(MonthItems(today, desc));
    FalseDates->SetDays(PageDays(today, desc));
    // The rows hold no types yet: going back to the date must not touch its record.
    if (current > 0)
        SelectFalseRow(FalseDates->RowOf(current));
    m_filling = was;
}

void TdlgHoursWorksheet2004::FillFalsePage() {
    // Without a loaded driver the page is disabled and its lists hidden, and the records are not
    // touched.
    const bool loaded = m_falseLoaded && !FalseHours->DrKey.isEmpty();
    EnableChildControls(tsFalse, loaded);
    dbgFalseDates->setVisible(loaded);
    cbFalseMonths->setVisible(loaded);
    if (!loaded) {
        pnlFalse->hide();
        return;
    }
    // The row number would not do, since the order may differ after the days are rebuilt; the day
    // is remembered and looked up again.
    const DayNumber current = FalseRow() >= 0 ? FalseDates->Day(FalseRow()) : 0;
    // The types are written into the model while the row handler is shut off, so that a
    // half-filled list cannot be applied to the records.
    m_filling = true;
    for (int r = 0; r < FalseDates->rowCount(); ++r) {
        const TDHFalseRec* rec = FalseHours->RecordAt(FalseHours->IndexOfDate(FalseDates->Day(r)));
        FalseDates->SetType(r, rec ? WorkTypeOfRecord(*rec) : QString());
    }
    // The flag must be down before the row is selected, or dbgFalseDatesRowChanged would return at
    // once and the day's record would not be shown.
    m_filling = false;
    const int back = current > 0 ? FalseDates->RowOf(current) : -1;
    // A day no longer listed, or no day at all, falls back to the first row.
    SelectFalseRow(back >= 0 ? back : 0);
    // Called directly as well, because selecting a row that is already current raises no signal
    // and the editors would keep showing the previous driver's record.
    dbgFalseDatesRowChanged(FalseRow());
}

void TdlgHoursWorksheet2004::dbgFalseDatesRowChanged(int row) {
    // Only the page's own row changes touch the records.
    if (m_filling || row < 0 || !m_falseLoaded || PageControl1->currentWidget() != tsFalse)
        return;
    // The list is emptied before the record may change, so that no item is left holding an index
    // into the documents of the day just left.
    lvSelectedDocs->clear();
    const QString type = FalseDates->Type(row);
    const DayNumber day = FalseDates->Day(row);
    // The panel shows just for types that keep a record; for the others there are no documents or
    // texts to edit.
    pnlFalse->setVisible(IsRecordType(type));
    // This is where a type reaches the data: the day's record is brought in line with it, and the
    // index returned is what showFalseRecord displays. Hence the types must be in the model before
    // any row change gets this far.
    const int index = ApplyWorkType(*FalseHours, day, type, Hours->FedState);
    showFalseRecord(index);
    const int month = ItemOfMonth(Hours->Today(), dateOf(day), bgFalseOrd->checkedId() == 1);
    // Without the blocker the combo would answer by moving to the month's first day: choosing
    // March 15 would set the combo to March, and cbFalseMonthsChange would then jump to March 1.
    const QSignalBlocker block(cbFalseMonths);
    cbFalseMonths->setCurrentIndex(month);
}

void TdlgHoursWorksheet2004::showFalseRecord(int index) {
    // An index with no record behind it gives null, and all four editors are then blanked rather
    // than left with the previous day's contents.
    const TDHFalseRec* r = FalseHours->RecordAt(index);
    const bool was = m_filling;
    // Setting the two texts raises textChanged, and its handlers write to the current row's
    // record; the flag stops them while the editors are being loaded.
    m_filling = true;
    cbxExample->setChecked(r && r->Example);
    cbxDocumentable->setChecked(r && r->Documentable);
    memDocument->setPlainText(r ? r->DocShows : QString());
    memLog->setPlainText(r ? r->LogShows : QString());
    m_filling = was;
    // The documents are read through the current row, not through the index passed in, so the
    // current row must already be the day being shown. No document is selected at first.
    fillDocList(-1);
}

void TdlgHoursWorksheet2004::fillDocList(int select) {
    lvSelectedDocs->clear();
    const TDHFalseRec* r = currentFalseRecord();
    for (int i = 0; r && i < r->Docs.size(); ++i) {
        auto* item =
            new QTreeWidgetItem(lvSelectedDocs, {r->Docs[i].DocType, DocTimeText(r->Docs[i])});
        // Each item carries its position in Docs. Positions shift when a document is removed, so
        // the list is refilled after a change instead of being patched.
        item->setData(0, kDocIndexRole, i);
    }
    // A negative argument selects nothing. Selecting an item runs the currentItemChanged handler,
    // which sets the time controls from it.
    lvSelectedDocs->setCurrentItem(select >= 0 ? lvSelectedDocs->topLevelItem(select) : nullptr);
    // Set here too: making no item current when none was current raises no signal, and the button
    // and time editor would keep their former state.
    btnDeleteDoc->setEnabled(lvSelectedDocs->currentItem() != nullptr);
    meTime->setVisible(lvSelectedDocs->currentItem() && !cbxNoTime->isChecked());
}

TDHFalseDoc* TdlgHoursWorksheet2004::selectedDoc() {
    TDHFalseRec* r = currentFalseRecord();
    QTreeWidgetItem* item = lvSelectedDocs->currentItem();
    // Null without a record or a selected item; the two callers that edit a time test for it
    // before using the document.
    return r && item ? r->DocAt(item->data(0, kDocIndexRole).toInt()) : nullptr;
}

void TdlgHoursWorksheet2004::cbFalseMonthsChange() {
    // Clearing the combo gives index -1, which is no month; a refill in progress is left alone as
    // well.
    if (m_filling || cbFalseMonths->currentIndex() < 0)
        return;
    const QDate month =
        MonthOfItem(Hours->Today(), cbFalseMonths->currentIndex(), bgFalseOrd->checkedId() == 1);
    const int row = FalseDates->RowOf(dayOf(month));
    // The month's first day may not be among the listed days. The page then goes to the first
    // month and first row, with the combo blocked so that setting its index does not start this
    // method again.
    if (row < 0) {
        const QSignalBlocker block(cbFalseMonths);
        cbFalseMonths->setCurrentIndex(0);
        SelectFalseRow(0);
        return;
    }
    // The month's first day near the top.
    dbgFalseDates->scrollTo(FalseDates->index(row, 0), QAbstractItemView::PositionAtTop);
    // Selected after the scroll, when the row is already in view, and by this the day's record is
    // shown through dbgFalseDatesRowChanged.
    SelectFalseRow(row);
}

void TdlgHoursWorksheet2004::rgFalseOrdClick() {
    if (m_filling)
        return;
    // The order of the two calls matters: the first rebuilds the days without types, the second
    // puts the types back from the records and only then lets the row handler run. Reversed, the
    // rows would be left without their types.
    PrepareFalseDates();
    FillFalsePage();
}

void TdlgHoursWorksheet2004::BitBtn1Click() {
    if (!m_falseLoaded)
        return;
    // Every false-log record of the driver goes, visited or not.
    while (FalseHours->Count() > 0) FalseHours->DeleteAt(0);
    // The types are blanked with the row handler shut off, since the records are already gone and
    // no row should be applied to them.
    m_filling = true;
    for (int r = 0; r < FalseDates->rowCount(); ++r) FalseDates->SetType(r, QString());
    m_filling = false;
    pnlFalse->hide();
    // An index of -1 has no record, so the boxes and texts are blanked and the document list
    // emptied, although the panel is hidden.
    showFalseRecord(-1);
}

void TdlgHoursWorksheet2004::btnOffDutyClick() {
    TDHFalseRec* r = currentFalseRecord();
    if (!r)
        return;
    // The phrase is added to the text as it stands in the editor, and the result goes into the
    // record first; the editor is then set from the record with its handler held off.
    r->LogShows = AppendOffDuty(memLog->toPlainText());
    const bool was = m_filling;
    m_filling = true;
    memLog->setPlainText(r->LogShows);
    m_filling = was;
}

void TdlgHoursWorksheet2004::btnAddDocClick() {
    TDHFalseRec* r = currentFalseRecord();
    if (!r)
        return;
    QString title;
    TDHFalseDoc doc;
    // Noon is the time the dialog starts with, rather than a document without a time.
    doc.Time = QTime(12, 0);
    // A cancelled dialog leaves here before the record is touched.
    if (!TfrmFalseDocDlg::Execute(this, database(), title, doc, RunFalseDocDlg))
        return;
    doc.DocType = title;
    // The result is the position of the added document, which becomes the selected one. A negative
    // result means nothing was added, and the list and its selection stay as they are.
    const int added = AddDocOnce(*r, doc);
    if (added >= 0)
        fillDocList(added);
}

void TdlgHoursWorksheet2004::btnDeleteDocClick() {
    TDHFalseRec* r = currentFalseRecord();
    QTreeWidgetItem* item = lvSelectedDocs->currentItem();
    // Both are needed: the record to delete from and the item that holds the position in it.
    // Either one missing gives the same message.
    if (!r || !item) {
        ask(QMessageBox::Warning, QStringLiteral("No documents selected to delete."),
            QMessageBox::Ok);
        return;
    }
    r->DeleteDoc(item->data(0, kDocIndexRole).toInt());
    // Refilled because later documents move up: after position 1 of three is removed, the one at 2
    // is at 1, and its old item would point past the end.
    fillDocList(-1);
}

void TdlgHoursWorksheet2004::cbxNoTimeClick() {
    TDHFalseDoc* doc = selectedDoc();
    meTime->setVisible(lvSelectedDocs->currentItem() && !cbxNoTime->isChecked());
    // Unticking the box only brings the time editor back; the document stays without a time until
    // meTimeExit stores a valid one. Ticking it removes the time at once.
    if (!doc || !cbxNoTime->isChecked())
        return;
    doc->Time.reset();
    // The empty column is what the currentItemChanged handler reads as a document without a time,
    // so it must follow the record.
    lvSelectedDocs->currentItem()->setText(1, QString());
}

void TdlgHoursWorksheet2004::meTimeExit() {
    TDHFalseDoc* doc = selectedDoc();
    // A message box takes the focus from the editor, which can finish the edit a second time;
    // while one is up this returns, so the same text is not reported twice. Empty text keeps the
    // stored time.
    if (!doc || FieldLink::messageUp() || meTime->text().trimmed().isEmpty())
        return;
    const auto time = IsValidTimeText(meTime->text());
    // A refused text leaves both the document and the list with the time they had.
    if (!time) {
        ask(QMessageBox::Critical, QStringLiteral("Invalid time will not be saved."),
            QMessageBox::Ok);
        return;
    }
    doc->Time = *time;
    lvSelectedDocs->currentItem()->setText(1, DocTimeText(*doc));
}

// ---- Form & Manner and trip dates -------------------------------------------------------

void TdlgHoursWorksheet2004::FillFormManner() {
    // Run before the driver test, so that the page is also disabled when no driver is loaded.
    EnableChildControls(tsFormManner, DriverLoaded());
    if (!DriverLoaded())
        return;
    const bool was = m_filling;
    // Setting the date below raises dateChanged, whose handler would store it in the record; the
    // flag holds it off, and its former value is restored at the end.
    m_filling = true;
    TDHFormManner& fm = Hours->FormManner;
    for (int tag = 1; tag <= 8; ++tag) cbxFM[tag - 1]->setChecked(FormMannerItem(fm, tag));
    // Comes before the date and the days are shown, so that the page displays the record as this
    // call leaves it. The date now in the editor is passed along for it to use.
    NormalizeFormManner(fm, dayOf(dtpFMDate->date()));
    // A record without a violation date leaves the editor's date as it is, since a date editor
    // cannot be empty.
    if (fm.ViolDate)
        dtpFMDate->setDate(dateOf(*fm.ViolDate));
    // The date and days can be edited only while there are days in violation, so ticking or
    // clearing items decides whether this group is open.
    gbFMViolation->setEnabled(fm.VTotal > 0);
    meFMViolDays->setText(QString::number(fm.VTotal));
    m_filling = was;
}

void TdlgHoursWorksheet2004::cbxFMItemClick(int tag) {
    if (m_filling || !DriverLoaded())
        return;
    SetFormMannerItem(Hours->FormManner, tag, cbxFM[tag - 1]->isChecked());
    // One item can change the days, the date and whether the violation group is enabled, so the
    // whole page is shown again from the record.
    FillFormManner();
}

void TdlgHoursWorksheet2004::meFMViolDaysExit() {
    if (m_filling || !DriverLoaded())
        return;
    // The text is replaced by the number read from it, so that the editor shows what the record
    // holds.
    Hours->FormManner.VTotal = ReadDaysText(meFMViolDays->text());
    meFMViolDays->setText(QString::number(Hours->FormManner.VTotal));
}

void TdlgHoursWorksheet2004::OpenTripDates() {
    tsViolDates->setEnabled(DriverLoaded());
    // An edit still open belongs to the rows being left. It is posted and committed before the
    // query is closed and pointed at another driver.
    if (qyDQTripDates->isActive() && qyDQTripDates->isEditing()) {
        qyDQTripDates->post();
        database().commitRetaining();
    }
    qyDQTripDates->close();
    // The parameters take effect at the next open, hence the close before them. RevKey stands in
    // while CurrentRevKey is empty.
    qyDQTripDates->setParam(QStringLiteral("REVKEY"),
                            CurrentRevKey.isEmpty() ? RevKey : CurrentRevKey);
    qyDQTripDates->setParam(QStringLiteral("DRKEY"), Hours->DrKey);
    qyDQTripDates->open();
}

// ---- Number Checked page ----------------------------------------------------------------

bool TdlgHoursWorksheet2004::numCheckedActive() const {
    return PageControl1->currentWidget() == tsNumChecked;
}

void TdlgHoursWorksheet2004::ShowNumberChecked() {
    if (!DriverLoaded())
        return;
    // The defaults are worked out just while the page is showing; the counts below are filled in
    // either case, because StoreCheckedEdits reads the edits whichever page shows.
    if (numCheckedActive()) {
        EnableChildControls(tsNumChecked, true);
        ComputeCheckedDefaults();
    }
    // The discovered counts are brought up to date with the false-log records before they are
    // shown. Without loaded false logs the counts already in Hours are shown unchanged.
    if (m_falseLoaded)
        Hours->RecountViolations(*FalseHours);
    for (int row = 0; row < kCheckedRows; ++row) {
        for (int side = 0; side < 2; ++side) {
            // One index serves both arrays: the row's code and the side letter name a counter, and
            // Discovered and Checked hold its two numbers at the same place. StoreCheckedEdits
            // must use the same mapping to write back what is shown here.
            const int i = HoursCounterIndex(RowCode(*Hours, row),
                                            side == 0 ? QLatin1Char('F') : QLatin1Char('S'));
            edSumV[row][side]->setText(QString::number(Hours->Discovered[size_t(i)]));
            edSumC[row][side]->setText(QString::number(Hours->Checked[size_t(i)]));
        }
    }
    lblSum10hr->setText(RowLabel(*Hours, crDriving));
    lblSum15hr->setText(RowLabel(*Hours, crOnDuty));
    lblSum6070->setText(RowLabel(*Hours, crCumulative));
}

void TdlgHoursWorksheet2004::ComputeCheckedDefaults() {
    // The qualified name is needed: inside the class this method hides the function of the same
    // name.
    const CheckedDefaults d = falselogs::ComputeCheckedDefaults(*Hours, *FalseHours);
    for (int row = 0; row < kCheckedRows; ++row)
        for (int side = 0; side < 2; ++side) {
            edDefault[row][side][0]->setText(QString::number(d.period[row][side]));
            edDefault[row][side][1]->setText(QString::number(d.duty[row][side]));
        }
}

void TdlgHoursWorksheet2004::CopyDefaults(int firstRow, int lastRow, int kind) {
    // Both ends are included. The texts come from the default buttons, so these must have been
    // filled by ComputeCheckedDefaults; the values stay in the edits until they are stored, which
    // is what lets a cancel go back to the record.
    for (int row = firstRow; row <= lastRow; ++row)
        for (int side = 0; side < 2; ++side)
            edSumC[row][side]->setText(edDefault[row][side][kind]->text());
}

void TdlgHoursWorksheet2004::RestoreCheckedRows(int firstRow, int lastRow) {
    if (!DriverLoaded())
        return;
    // The defaults are renewed for all rows, while the loop below puts back the counts of the
    // given rows alone, so typing elsewhere on the page survives.
    if (numCheckedActive())
        ComputeCheckedDefaults();
    if (m_falseLoaded)
        Hours->RecountViolations(*FalseHours);
    for (int row = firstRow; row <= lastRow; ++row)
        for (int side = 0; side < 2; ++side) {
            const int i = HoursCounterIndex(RowCode(*Hours, row),
                                            side == 0 ? QLatin1Char('F') : QLatin1Char('S'));
            edSumV[row][side]->setText(QString::number(Hours->Discovered[size_t(i)]));
            edSumC[row][side]->setText(QString::number(Hours->Checked[size_t(i)]));
        }
}

void TdlgHoursWorksheet2004::btnFalseLogClick() {
    // The three counts do not include one another in this sum: 5 checked, 2 critical and 1 nominal
    // put 8 into the federal edit. The state edit is filled likewise from its own three counts.
    edSumC[crFalse][0]->setText(
        QString::number(FalseHours->FedChecked + FalseHours->FedCritical + FalseHours->FedNominal));
    edSumC[crFalse][1]->setText(QString::number(
        FalseHours->StateChecked + FalseHours->StateCritical + FalseHours->StateNominal));
}

void TdlgHoursWorksheet2004::CountFalseLogs() {
    // Qualified so that the function is called and not this method again.
    falselogs::CountFalseLogs(*FalseHours);
}

bool TdlgHoursWorksheet2004::ReadCountEdit(QLineEdit* edit, int counter) {
    const auto n = ReadCountText(edit->text());
    // A refused text puts the focus on its edit and leaves the counter unchanged. The message is
    // left to StoreCheckedEdits.
    if (!n) {
        TrySetFocus(edit);
        return false;
    }
    Hours->Checked[size_t(counter)] = quint16(*n);
    return true;
}

bool TdlgHoursWorksheet2004::StoreCheckedEdits() {
    // With no driver there is nothing to store, which counts as success so that a save or close
    // can go on.
    if (!DriverLoaded())
        return true;
    for (int row = 0; row < kCheckedRows; ++row)
        for (int side = 0; side < 2; ++side) {
            const int i = HoursCounterIndex(RowCode(*Hours, row),
                                            side == 0 ? QLatin1Char('F') : QLatin1Char('S'));
            // The first refused count ends the loop. Counts read before it are already in
            // Hours->Checked, while those after it have not been read.
            if (!ReadCountEdit(edSumC[row][side], i)) {
                ask(QMessageBox::Critical, CheckedRefusedMessage(), QMessageBox::Ok);
                return false;
            }
        }
    return true;
}

// ---- hours synchronisation -----------------------------------------------------------------

QString TdlgHoursWorksheet2004::FieldNameTable(const TSyncObject& rule) const {
    // An hours rule names a DRDATA counter, checked when it is counted.
    if (rule.WorksheetTable.compare(QLatin1String("HOS_VIOLATIONS"), Qt::CaseInsensitive) == 0)
        return {};
    // Rules of other tables keep the base form's lookup.
    return TSyncForm::FieldNameTable(rule);
}

void TdlgHoursWorksheet2004::ComputeNewCounts(TSyncObject& rule) {
    if (rule.WorksheetTable.compare(QLatin1String("HOS_VIOLATIONS"), Qt::CaseInsensitive) != 0)
        return;  // another table's rule gets no action
    const auto columns = HosColumnsOf(rule.WorksheetFieldName);
    // A name outside the table of counters has no columns to sum, so the rule gets no new counts.
    if (!columns)
        return;
    // Both names come from the fixed table of counters, never from the rule as typed.
    const QString v = QStringLiteral("V") + columns->suffix;
    // Discovered over every driver of the review; the driver counts over the
    // hours drivers only. One pass over the review's drivers.
    const QList<QVariantList> rows = database().rows(
        QStringLiteral("select sum(%1), count(distinct case when %1 > 0 and HRS = 'T' then DRKEY "
                       "end), count(distinct case when %2 > 0 and HRS = 'T' then DRKEY end) from "
                       "DRDATA where REVKEY = :REVKEY")
            .arg(v, columns->checkedColumn),
        {{QStringLiteral("REVKEY"), rule.RevKey}});
    // An aggregate without grouping gives one row. With hours drivers at 2 and 0 and another
    // driver at 3, the first number is 2 + 3 = 5, but the second is 1: the zero is not above zero
    // and the other driver lacks the hours mark, so their case gives null and is not counted.
    const QVariantList r = rows.value(0);
    const auto number = [](const QVariant& value) {
        // A sum over no rows, or over nulls alone, is null in SQL and becomes 0 here, so the rule
        // gets a number in any case.
        return value.isNull() ? QStringLiteral("0") : QString::number(value.toLongLong());
    };
    SyncCounts c;
    // The checked number is not counted here; it is the value the rule already carries.
    c.checked = rule.WorksheetFieldValue;
    c.discovered = number(r.value(0));
    c.driversInViolation = number(r.value(1));
    c.driversChecked = number(r.value(2));
    rule.setFresh(c);
}

bool TdlgHoursWorksheet2004::HasHoursViolation(const TSyncObject& rule, const QString& suffix) {
    // A rule without a violation key has no violation to look for, and the database is not asked.
    if (rule.VKey.isEmpty())
        return false;
    // Unlike the discovered total of ComputeNewCounts, this sum is over the hours drivers alone:
    // if 3 are discovered for a driver without the mark and none for the others, the total is 3
    // but the answer here is false.
    return CountValue(QStringLiteral("sum(V%1)").arg(suffix),
                      QStringLiteral("from DRDATA where REVKEY = :REVKEY and HRS = :HRS"),
                      {{QStringLiteral("REVKEY"), rule.RevKey},
                       {QStringLiteral("HRS"), QStringLiteral("T")}})
               .toLongLong() > 0;
}

bool TdlgHoursWorksheet2004::WorksheetHasViolation(const TSyncObject& rule) {
    const auto columns = HosColumnsOf(rule.WorksheetFieldName);
    // The suffix is read only once columns is known to hold a value; an unknown field name answers
    // false.
    return columns && HasHoursViolation(rule, columns->suffix);
}

// ---- the false-log tip ----------------------------------------------------------------------

bool TdlgHoursWorksheet2004::falseTipEvent(QObject* watched, QEvent* event) {
    // Side 0 is the federal edit, 1 the state edit and -1 any other watched object, whose events
    // are left alone.
    const int side = watched == edSumC[crFalse][0] ? 0 : (watched == edSumC[crFalse][1] ? 1 : -1);
    if (side < 0)
        return false;
    if (event->type() == QEvent::Enter) {
        // The text is built when the mouse enters, so it shows the false-log counts as they are
        // then.
        lblFalseInfo->setText(
            side == 0 ? FalseInfoText(FalseHours->FedChecked, FalseHours->FedCritical,
                                      FalseHours->FedNominal)
                      : FalseInfoText(FalseHours->StateChecked, FalseHours->StateCritical,
                                      FalseHours->StateNominal));
        lblFalseInfo->show();
    } else if (event->type() == QEvent::Leave) {
        lblFalseInfo->hide();
    }
    // Returning false passes the event on, so the edit still handles the mouse entering and
    // leaving in its own way.
    return false;
}
