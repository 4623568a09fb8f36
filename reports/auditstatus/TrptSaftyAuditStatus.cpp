/*
 * Runs the safety audit status report: the form collects the filter and sort, and the report lists
 * the matching audits with totals per category. The constructor builds the pages and bands once.
 * For a run, RefuseRun turns away a filter with an empty category, and PrepareData freezes the
 * form's choices in m_filter and opens the query. When printing starts, fillHeader counts the rows
 * and moves the columns to suit the sort. The selection and counting rules themselves come from
 * the AuditStatus functions.
 */
#include "reports/auditstatus/TrptSaftyAuditStatus.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/db/Query.h"
#include "platform/io/IniFile.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLine.h"
#include "platform/report/ReportSystemVariable.h"
#include "platform/ui/TabLeavingDateEdit.h"
#include "reports/review/PartLayout.h"
#include "reports/review/PartReportTexts.h"
#include "reports/review/TrptReviewPart.h"

using namespace AuditStatus;
using PartLayout::Label;

namespace {

// Heading widths of the four columns that follow the sort (by Column).
constexpr std::array<double, 4> kWidths{70, 200, 72, 90};
// The columns that stay in place, right of those four.
constexpr double kResultLeft = 452, kUploadLeft = 500, kTypeLeft = 586, kLocationLeft = 676;

// Builds one category's list with its rows in the order of Entries(), which CurrentFilter relies
// on when it reads the boxes by row number.
QListWidget* MakeCheckList(QWidget* page, QGridLayout* grid, int row, int col,
                           const QString& objectName, Category c) {
    auto* box = new QGroupBox(CategoryCaption(c), page);
    auto* list = new QListWidget(box);
    list->setObjectName(objectName);
    for (const QString& entry : Entries(c)) {
        auto* item = new QListWidgetItem(entry, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Checked);
    }
    // Tall enough for the three entries plus the frame, so the list needs no scrolling.
    list->setFixedHeight(list->sizeHintForRow(0) * 3 + 2 * list->frameWidth() + 4);
    (new QVBoxLayout(box))->addWidget(list);
    grid->addWidget(box, row, col);
    return list;
}

}  // namespace

TrptSaftyAuditStatus::TrptSaftyAuditStatus(QWidget* owner) : TdlgBaseReport(owner) {
    setObjectName(QStringLiteral("TrptSaftyAuditStatus"));
    setWindowTitle(QStringLiteral("Safety Audit Status"));
    // Held as a function object, so the file dialog can be replaced by something that needs no
    // user.
    ChooseFileName = [this](const QString& current) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("New File Name"), current);
    };
    buildFilterPage();
    buildOptionsPage();
    buildBands();
    // Has to come after the build steps, as it sets the check lists, the dates and the cover panel
    // they create.
    FormShow();
}

TrptSaftyAuditStatus::~TrptSaftyAuditStatus() = default;

void TrptSaftyAuditStatus::buildFilterPage() {
    tabFilter = new QWidget;
    tabFilter->setObjectName(QStringLiteral("tabFilter"));
    PageControl1->insertTab(1, tabFilter, QStringLiteral("Filter Options"));
    auto* grid = new QGridLayout(tabFilter);
    clbType = MakeCheckList(tabFilter, grid, 0, 0, QStringLiteral("clbType"), Type);
    clbLocation = MakeCheckList(tabFilter, grid, 0, 1, QStringLiteral("clbLocation"), Location);
    clbResult = MakeCheckList(tabFilter, grid, 1, 0, QStringLiteral("clbResult"), Result);
    clbStatus = MakeCheckList(tabFilter, grid, 1, 1, QStringLiteral("clbStatus"), Status);
}

void TrptSaftyAuditStatus::buildOptionsPage() {
    auto* layout = new QVBoxLayout(tabOptions);
    auto* rangeRow = new QHBoxLayout;
    cbDateRange = new QCheckBox(QStringLiteral("Date Range"), tabOptions);
    cbDateRange->setObjectName(QStringLiteral("cbDateRange"));
    // The handler uses the date fields and m_rangeCover, which are created further down, so the
    // box must not be toggled before those exist.
    connect(cbDateRange, &QCheckBox::toggled, this, [this] { cbDateRangeClick(); });
    rangeRow->addWidget(cbDateRange);
    // Without a range the dates are covered by an empty panel.
    m_rangeCover = new QStackedWidget(tabOptions);
    auto* dates = new QWidget;
    auto* dateRow = new QHBoxLayout(dates);
    dateRow->setContentsMargins(0, 0, 0, 0);
    dpFrom = new TabLeavingDateEdit(dates);
    dpFrom->setObjectName(QStringLiteral("dpFrom"));
    dpTo = new TabLeavingDateEdit(dates);
    dpTo->setObjectName(QStringLiteral("dpTo"));
    for (QDateEdit* d : {dpFrom, dpTo}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    }
    dateRow->addWidget(new QLabel(QStringLiteral("From"), dates));
    dateRow->addWidget(dpFrom);
    dateRow->addWidget(new QLabel(QStringLiteral("To"), dates));
    dateRow->addWidget(dpTo);
    // Page 0 holds the dates and page 1 is the empty cover; cbDateRangeClick picks them by these
    // numbers.
    m_rangeCover->addWidget(dates);
    m_rangeCover->addWidget(new QWidget);
    rangeRow->addWidget(m_rangeCover, 1);
    layout->addLayout(rangeRow);

    auto* sort = new QGroupBox(QStringLiteral("Sort "), tabOptions);
    sort->setObjectName(QStringLiteral("gbSort"));
    auto* sortLayout = new QGridLayout(sort);
    rbRevDate = new QRadioButton(QStringLiteral("Audit Date"), sort);
    rbRevDate->setObjectName(QStringLiteral("rbRevDate"));
    rbCarrier = new QRadioButton(QStringLiteral("Carrier"), sort);
    rbCarrier->setObjectName(QStringLiteral("rbCarrier"));
    rbNvrNum = new QRadioButton(QStringLiteral("NVR #"), sort);
    rbNvrNum->setObjectName(QStringLiteral("rbNvrNum"));
    rbStatus = new QRadioButton(QStringLiteral("Status"), sort);
    rbStatus->setObjectName(QStringLiteral("rbStatus"));
    cbRecent = new QCheckBox(QStringLiteral("Most recent first"), sort);
    cbRecent->setObjectName(QStringLiteral("cbRecent"));
    rbRevDate->setChecked(true);
    cbRecent->setChecked(true);
    sortLayout->addWidget(rbRevDate, 0, 0);
    sortLayout->addWidget(cbRecent, 0, 1);
    sortLayout->addWidget(rbCarrier, 1, 0);
    sortLayout->addWidget(rbNvrNum, 2, 0);
    sortLayout->addWidget(rbStatus, 3, 0);
    layout->addWidget(sort);
    layout->addStretch();
}

// Lays out the bands once and hooks up the handlers that fill them. Texts that depend on the
// filter or on a row are created empty here and set at print time.
void TrptSaftyAuditStatus::buildBands() {
    ppReport->setBeforePrint([this] { fillHeader(); });
    ReportBand& header = ppReport->pageHeaderBand();
    header.setHeight(156);
    lbDates = Label(header, QString(), 0, 62, 400, 14, 8, true);
    Label(header, QStringLiteral("Category Filters Selected"), 0, 80, 300, 14, 9, true);
    // Puts a bold caption at the given place and returns the empty value label 100 to its right,
    // which fillHeader fills for each printing.
    const auto filterLine = [&](const QString& caption, double left, double top) {
        Label(header, caption, left, top, 100, 14, 8, true);
        return Label(header, QString(), left + 100, top, 270);
    };
    lbTypeFilter = filterLine(QStringLiteral("Audit Type:"), 12, 96);
    lbLocationFilter = filterLine(QStringLiteral("Audit Location:"), 390, 96);
    lbResultFilter = filterLine(QStringLiteral("Audit Result:"), 12, 112);
    lbStatusFilter = filterLine(QStringLiteral("Audit Status:"), 390, 112);
    const std::array<QString, 4> headings{QStringLiteral("NVR #"), QStringLiteral("Carrier"),
                                          QStringLiteral("Audit Date"), QStringLiteral("Status")};
    // The left edge of 0 is provisional, as fillHeader sets the real one from the sort. In any
    // order the four columns end at 6 + 432 + 3 * 3 = 447, left of the fixed result column at 452;
    // wider columns would have to keep to that limit.
    for (int c = 0; c < 4; ++c)
        m_headings[size_t(c)] =
            Label(header, headings[size_t(c)], 0, 136, kWidths[size_t(c)], 14, 8, true);
    Label(header, QStringLiteral("Result"), kResultLeft, 136, 46, 14, 8, true);
    Label(header, QStringLiteral("Upload Date"), kUploadLeft, 136, 84, 14, 8, true);
    Label(header, QStringLiteral("Audit Type"), kTypeLeft, 136, 88, 14, 8, true);
    Label(header, QStringLiteral("Audit Location"), kLocationLeft, 136, 92, 14, 8, true);
    auto* rule = header.add<ReportLine>(QString(), ReportLine::Bottom);
    rule->setGeometry(0, 150, 768, 4);

    ReportBand& detail = ppReport->detailBand();
    detail.setHeight(16);
    // These cells share the index and width of their headings, so that fillHeader can move both
    // together.
    for (int c = 0; c < 4; ++c)
        m_cells[size_t(c)] = Label(detail, QString(), 0, 1, kWidths[size_t(c)]);
    edResult = Label(detail, QString(), kResultLeft, 1, 46);
    edUploadDate = Label(detail, QString(), kUploadLeft, 1, 84);
    edType = Label(detail, QString(), kTypeLeft, 1, 88);
    edLocation = Label(detail, QString(), kLocationLeft, 1, 92);
    // Called for each line and reads the query's current row. The cells are addressed by Column
    // rather than by position, so the same code serves every sort.
    detail.setBeforePrint([this] {
        const QVariantMap r = ReviewParts::RowOf(*qyReport);
        const auto s = [&](const char* c) { return r.value(QLatin1String(c)).toString(); };
        m_cells[NvrNumColumn]->setCaption(s("NVRNUM"));
        m_cells[CarrierColumn]->setCaption(s("CARRIER"));
        m_cells[AuditDateColumn]->setCaption(
            PartTexts::Printed(r.value(QStringLiteral("REVIEWDATE"))));
        m_cells[StatusColumn]->setCaption(s("STATUS"));
        edResult->setCaption(ResultText(s("AUDITRESULT")));
        edUploadDate->setCaption(PartTexts::Printed(r.value(QStringLiteral("UPLOADDATE"))));
        edType->setCaption(TypeText(s("AUDITTYPE")));
        edLocation->setCaption(LocationText(s("LOCATION"), s("COUNTRY")));
    });

    ReportBand& summary = ppReport->summaryBand();
    summary.setHeight(112);
    Label(summary, QStringLiteral("Totals"), 0, 8, 200, 16, 10, true);
    struct Group {
        Category category;
        QString caption;
        std::array<const char*, 3> entries, names;
    };
    // The entries have to stand in the order of Entries(), since the loop below uses their
    // position as the index into the totals.
    const std::array<Group, 4> groups{{
        {Type,
         QStringLiteral("Audit Type:"),
         {"Pre-Authority:", "Provisional:", "New Entrant:"},
         {"lbtPreAuthority", "lbtProvisional", "lbtNewEntrant"}},
        {Result,
         QStringLiteral("Audit Result:"),
         {"Pass:", "Fail:", "Unscored:"},
         {"lbtPass", "lbtFail", "lbtNone"}},
        {Location,
         QStringLiteral("Audit Location:"),
         {"US:", "Mexico:", "Canada:"},
         {"lbtUS", "lbtMX", "lbtCN"}},
        {Status,
         QStringLiteral("Audit Status:"),
         {"Incomplete:", "Complete:", "Printed:"},
         {"lbtIncomplete", "lbtComplete", "lbtPrinted"}},
    }};
    for (int g = 0; g < 4; ++g) {
        const Group& group = groups[size_t(g)];
        // Four groups of 192 fill the page width of 768. Within a group the lines sit at 44, 60
        // and 76, which leaves the note at 96 free.
        const double left = 192.0 * g;
        Label(summary, group.caption, left, 28, 180, 14, 8, true);
        for (int e = 0; e < 3; ++e) {
            const double top = 44 + 16 * e;
            Label(summary, QLatin1String(group.entries[size_t(e)]), left + 10, top, 90);
            auto* total = summary.add<ReportLabel>(QLatin1String(group.names[size_t(e)]));
            total->setGeometry(left + 100, top, 60, 14);
            total->setFont(PartLayout::Font(8));
            const Category c = group.category;
            // The text is fetched when the label prints, because the totals do not exist yet while
            // the bands are built. The category and entry are captured by value, as the loop
            // variables are gone by then.
            total->setOnGetText([this, c, e](QString& text) {
                text = TotalText(AuditStatusTotals[size_t(c)][size_t(e)]);
            });
        }
    }
    Label(summary, QStringLiteral("* *Category not selected"), 0, 96, 300, 14, 7);

    ReportBand& footer = ppReport->pageFooterBand();
    footer.setHeight(56);
    // Draws a caption followed by a line to write on. The width covers both: 320 and 240 give a
    // line from 392 to 560.
    const auto signLine = [&](const QString& caption, double left, double width) {
        Label(footer, caption, left, 8, 70, 14, 8, true);
        auto* line = footer.add<ReportLine>(QString(), ReportLine::Bottom);
        line->setGeometry(left + 72, 8, width - 72, 14);
    };
    signLine(QStringLiteral("Verified by"), 0, 300);
    signLine(QStringLiteral("Title"), 320, 240);
    signLine(QStringLiteral("Date"), 580, 188);
    // Moves the print date and the version below the signature lines, which end at 22.
    ppPrintDate->setTop(36);
    pplVers->setTop(36);
}

// Lets loops over the category numbers reach the matching list without depending on the order in
// which the lists were created.
QListWidget* TrptSaftyAuditStatus::CheckList(Category c) const {
    switch (c) {
        case Type:
            return clbType;
        case Result:
            return clbResult;
        case Location:
            return clbLocation;
        case Status:
            return clbStatus;
    }
    return nullptr;
}

// Takes a snapshot of the form. The dates are read even when the range is off; useRange decides
// whether they count.
Filter TrptSaftyAuditStatus::CurrentFilter() const {
    Filter f;
    for (int c = 0; c < kCategories; ++c) {
        const QListWidget* list = CheckList(Category(c));
        for (int e = 0; e < 3; ++e)
            f.checked[size_t(c)][size_t(e)] = list->item(e)->checkState() == Qt::Checked;
    }
    f.useRange = cbDateRange->isChecked();
    f.from = dpFrom->date();
    f.to = dpTo->date();
    // The audit date is the fallback, so the filter has a valid sort even if no button is checked.
    f.sort = rbNvrNum->isChecked()    ? Sort::NvrNum
             : rbCarrier->isChecked() ? Sort::Carrier
             : rbStatus->isChecked()  ? Sort::Status
                                      : Sort::AuditDate;
    f.mostRecentFirst = cbRecent->isChecked();
    return f;
}

// Puts the filter back to its starting state: all entries checked and the dates running from 30
// days ago to today. The sort and the date range box keep their setting.
void TrptSaftyAuditStatus::FormShow() {
    for (int c = 0; c < kCategories; ++c) {
        QListWidget* list = CheckList(Category(c));
        for (int e = 0; e < list->count(); ++e) list->item(e)->setCheckState(Qt::Checked);
    }
    const QDate today = QDate::currentDate();
    dpFrom->setDate(today.addDays(-30));
    dpTo->setDate(today);
    cbDateRangeClick();
}

// The defaults are set before the base class handles the event, and again each time the form is
// shown, so filter choices do not carry over from an earlier showing.
void TrptSaftyAuditStatus::showEvent(QShowEvent* event) {
    FormShow();
    TdlgBaseReport::showEvent(event);
}

// Disables the dates as well as covering them, so the hidden fields cannot take the keyboard
// focus.
void TrptSaftyAuditStatus::cbDateRangeClick() {
    const bool on = cbDateRange->isChecked();
    dpFrom->setEnabled(on);
    dpTo->setEnabled(on);
    m_rangeCover->setCurrentIndex(on ? 0 : 1);
}

void TrptSaftyAuditStatus::SelectFolder() {
    const QString name = ChooseFileName(edFilename->text());
    // A cancelled dialog returns an empty name, and then the present file name is kept.
    if (!name.isEmpty())
        edFilename->setText(name);
}

void TrptSaftyAuditStatus::LoadSettings() {
    TdlgBaseReport::LoadSettings();
    cbDateRange->setChecked(
        SettingsFile->readBool(windowTitle(), QStringLiteral("UseRange"), false));
    // Called explicitly because the toggled signal stays silent when the stored value equals the
    // present one.
    cbDateRangeClick();
}

void TrptSaftyAuditStatus::SaveSettings() {
    TdlgBaseReport::SaveSettings();
    // The value is filed under the window title, as in LoadSettings; changing the title would make
    // the form lose sight of the stored choice.
    SettingsFile->writeBool(windowTitle(), QStringLiteral("UseRange"), cbDateRange->isChecked());
}

// True means that the run is refused. The user is told which category is empty, the first one in
// enum order if there are several.
bool TrptSaftyAuditStatus::RefuseRun() {
    const int empty = EmptyCategory(CurrentFilter());
    if (empty < 0)
        return false;
    ShowWarning(EmptyChoiceMessage(Category(empty)));
    return true;
}

void TrptSaftyAuditStatus::PrepareData() {
    // The filter is kept for the whole run, so that the header, the totals and the column order
    // describe the rows actually queried, even if the form is changed afterwards.
    m_filter = CurrentFilter();
    const AuditStatus::Statement s = ListQuery(m_filter);
    // The query is closed before it gets its new text, and the values are bound after that and
    // before it opens.
    qyReport->close();
    qyReport->setSql(s.sql);
    for (auto it = s.params.begin(); it != s.params.end(); ++it)
        qyReport->setParam(it.key(), it.value());
    qyReport->open();
}

// Reads the whole result once, ahead of the printing, and then goes back to the first row; without
// that step the list would start at the end. An inactive query gives no rows, so checked entries
// show 0.
void TrptSaftyAuditStatus::CountAuditTotals() {
    QList<QVariantMap> rows;
    if (qyReport->isActive()) {
        for (qyReport->first(); !qyReport->eof(); qyReport->next())
            rows << ReviewParts::RowOf(*qyReport);
        qyReport->first();
    }
    // The namespace has to be written out, because the plain name would find this method instead
    // of the counting function.
    AuditStatusTotals = AuditStatus::CountAuditTotals(rows, m_filter);
}

// Runs before the report prints. The totals are counted first so that the summary labels find them
// when their turn comes.
void TrptSaftyAuditStatus::fillHeader() {
    CountAuditTotals();
    lbDates->setCaption(DateRangeText(m_filter));
    lbTypeFilter->setCaption(FilterDescription(Type, m_filter.checked[Type]));
    lbLocationFilter->setCaption(FilterDescription(Location, m_filter.checked[Location]));
    lbResultFilter->setCaption(FilterDescription(Result, m_filter.checked[Result]));
    lbStatusFilter->setCaption(FilterDescription(Status, m_filter.checked[Status]));
    ppTitle->setCaption(Title(m_filter.sort));
    const std::array<double, 4> lefts = ColumnLefts(m_filter.sort, kWidths);
    // Heading and cell of a column get the same left edge. With the status sort the status stands
    // at 6, the carrier at 99, the NVR number at 302 and the audit date at 375.
    for (int c = 0; c < 4; ++c) {
        m_headings[size_t(c)]->setLeft(lefts[size_t(c)]);
        m_cells[size_t(c)]->setLeft(lefts[size_t(c)]);
    }
}
