/*
 * Offers the reports that apply to one review in a tree, runs the chosen one and then writes the
 * PDF files that belong to it. Prepare stores the review's data and builds the tree from the
 * registry; RefreshStatus fills the status column from REVIEW and runs again after each report.
 * After a successful run btnRunClick chooses by status column between a combined PDF, a plain copy
 * and an inactivation file. The combined and inactivation files go through WriteWithRow, which
 * keeps files and PDFTRACKING row in step. Reports are created and run, and questions asked,
 * through function members set in the constructor.
 */
#include "reports/selector/TdlgReportSelector.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>

#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/ThemePainting.h"
#include "reports/audit/AuditLanguage.h"
#include "reports/audit/TrptSAResult.h"
#include "reports/audit/TrptSafetyAudit.h"
#include "reports/framework/ReportOutput.h"
#include "reports/framework/ReportRegistrationTable.h"
#include "reports/framework/TReportRegistry.h"
#include "reports/framework/TbaseReport.h"
#include "reports/selector/ReviewPdfFiles.h"
#include "review/validation/TdmValidateReviews.h"

namespace ReportSelection {

// A ReviewTypes of 0 lists the report for every review and skips the remaining tests. Otherwise
// the review type must be in the set, and the subtype too unless ReviewSubTypes is 0.
// TrptSCRAnswers also needs includeScr to be "1".
bool Lists(const TReportItem& item, const QString& revType, const QString& subType,
           const QString& includeScr) {
    if (item.ReviewTypes == 0)
        return true;
    if (item.ReportClass.ClassName == QLatin1String("TrptSCRAnswers") &&
        includeScr != QLatin1String("1"))
        return false;
    if (!InLetterSet(item.ReviewTypes, revType))
        return false;
    return item.ReviewSubTypes == 0 || InLetterSet(item.ReviewSubTypes, subType);
}

// No letter counts as incomplete, as it does in the print test. An unknown letter keeps the text
// the node had before.
QString StatusText(const QString& letter, const QString& old) {
    if (letter.isEmpty() || letter == QLatin1String("I"))
        return QStringLiteral("Incomplete");
    if (letter == QLatin1String("C"))
        return QStringLiteral("Complete");
    if (letter == QLatin1String("P"))
        return QStringLiteral("Printed");
    if (letter == QLatin1String("N"))
        return QStringLiteral("Not printed");
    return old;
}

// Goes by the displayed words, so a change to a word in StatusText has to be made here too, or its
// cell falls through to the last colour.
QColor StatusColor(const QString& text, const QPalette& palette) {
    if (text == QLatin1String("Incomplete") || text == QLatin1String("Not printed"))
        return QColor(255, 213, 213);
    if (text == QLatin1String("Complete"))
        return palette.color(QPalette::ToolTipBase);
    if (text == QLatin1String("Printed"))
        return QColor(192, 220, 192);
    return ThemePainting::inactiveCaptionText();
}

}  // namespace ReportSelection

namespace {

// The role under which column 0 of a tree node carries the pointer to its TBasicNodeData.
constexpr int kNodeRole = Qt::UserRole + 1;
// RefreshStatus looks up each report's StatusField among these columns. A required report with a
// column that is not selected here would show as "Incomplete".
const QString kStatusSql = QStringLiteral(
    "select s_complete, name_,\n"
    "  s_a,s_b,s_rcmd,s_c,s_expl,s_scr,s_ctfr,s_receipt, s_TOV\n"
    "from Review\n"
    "where RevKey = :REVKEY");

// Report nodes: the title in the inactive caption colour, the status cell
// filled by its text.
class StatusDelegate : public QStyledItemDelegate {
public:
    StatusDelegate(TdlgReportSelector* owner) : QStyledItemDelegate(owner), m_owner(owner) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        // Only column 0 holds the node pointer, so the status cell has to fetch it from its
        // sibling.
        const auto* data = static_cast<const TBasicNodeData*>(
            index.siblingAtColumn(0).data(kNodeRole).value<void*>());
        if (data && data->NodeKind == TBasicNodeData::ReportNode) {
            // The fill comes before the base class paints, so that the status text lands on top of
            // the colour.
            if (index.column() == 1)
                painter->fillRect(option.rect, ReportSelection::StatusColor(index.data().toString(),
                                                                            option.palette));
            else
                o.palette.setColor(QPalette::Text, QColor(67, 78, 84));
            o.palette.setColor(QPalette::HighlightedText, Qt::white);
        }
        QStyledItemDelegate::paint(painter, o, index);
        // The rule under each row (a style sheet rule for it made the style
        // draw selected rows without their text).
        painter->save();
        painter->setPen(QColor(0xd8, 0xd8, 0xd8));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

private:
    TdlgReportSelector* m_owner;
};

}  // namespace

// Builds the window with its two root nodes only. The reports follow in Prepare, once the review
// is known.
TdlgReportSelector::TdlgReportSelector(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("dlgReportSelector"));
    setWindowTitle(QStringLiteral("Reports"));
    setProperty("HelpContext", 302);
    ReportsTree = new QTreeWidget(this);
    ReportsTree->setObjectName(QStringLiteral("ReportsTree"));
    ReportsTree->setColumnCount(2);
    ReportsTree->setHeaderLabels({QStringLiteral("Title"), QStringLiteral("Status")});
    ReportsTree->setColumnWidth(0, 220);
    ReportsTree->setColumnWidth(1, 150);
    ReportsTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    ReportsTree->setRootIsDecorated(true);
    ReportsTree->setItemDelegate(new StatusDelegate(this));
    ReportsTree->setMinimumSize(390, 360);
    btnRun = new QPushButton(QStringLiteral("Run Report"), this);
    btnRun->setObjectName(QStringLiteral("btnRun"));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    StatusLine = new QLabel(this);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    StatusLine->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(StatusLine, 1);
    buttons->addWidget(btnRun);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ReportsTree);
    layout->addLayout(buttons);
    setTabOrder(ReportsTree, btnRun);
    setTabOrder(btnRun, btnClose);

    qyStatus = new Query(dmRavloFrm->dbRavloData(), kStatusSql, this);
    RequiredRoot = addNode(nullptr, QStringLiteral("Required"), TBasicNodeData::Root);
    SupplementalRoot = addNode(nullptr, QStringLiteral("Supplemental"), TBasicNodeData::Root);

    // Running, asking, warning and creating go through these members, so each can be replaced
    // without touching the methods that use it. CreateReport passes no owner, which is why its
    // callers hold the result in a unique_ptr.
    ExecuteReport = [](TbaseReport& r, const QString& key, bool required) {
        return r.Execute(key, true, true, required);
    };
    AskYesNo = [this](const QString& text) {
        return QMessageBox::question(this, QStringLiteral("Confirm"), text,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    ShowWarning = [this](const QString& text) {
        QMessageBox::warning(this, QStringLiteral("Warning"), text);
    };
    CreateReport = [](const TReportItem& item) { return item.ReportClass.Create(nullptr); };

    connect(btnRun, &QPushButton::clicked, this, &TdlgReportSelector::btnRunClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Follows the current item, not the mouse, so moving through the tree by keyboard updates the
    // Run button too. A double click reaches btnRunClick even on a root or category, and that
    // method checks the node itself.
    connect(ReportsTree, &QTreeWidget::currentItemChanged, this,
            &TdlgReportSelector::ReportsTreeClick);
    connect(ReportsTree, &QTreeWidget::itemDoubleClicked, this, &TdlgReportSelector::btnRunClick);
}

TdlgReportSelector::~TdlgReportSelector() = default;

// Creates a tree node together with its data; without a parent the node goes to the top level. The
// data takes over the report item, if there is one.
QTreeWidgetItem* TdlgReportSelector::addNode(QTreeWidgetItem* parent, const QString& caption,
                                             int kind, std::unique_ptr<TReportItem> item) {
    auto data = std::make_unique<TBasicNodeData>();
    data->Caption = caption.left(255);
    data->NodeKind = kind;
    data->Item = std::move(item);
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(ReportsTree);
    node->setText(0, data->Caption);
    // The tree holds a plain pointer while m_nodes owns the data. The address stays valid when the
    // vector grows, since only the unique_ptr moves and not the object. Removing an entry from
    // m_nodes while its node exists would leave the node pointing at freed memory.
    node->setData(0, kNodeRole, QVariant::fromValue<void*>(data.get()));
    m_nodes.push_back(std::move(data));
    return node;
}

// Gives null for a null node and for one without data, so callers can pass currentItem() directly.
TBasicNodeData* TdlgReportSelector::NodeData(QTreeWidgetItem* node) const {
    return node ? static_cast<TBasicNodeData*>(node->data(0, kNodeRole).value<void*>()) : nullptr;
}

// The fields are set first because BuildTree reads them. BuildTree adds nodes and does not clear
// old ones, so this is to be called once for each dialog.
void TdlgReportSelector::Prepare(const QString& revKey, const QString& includeScr,
                                 const QString& revType, const QString& revSubType) {
    RevKey = revKey;
    IncludeScr = includeScr;
    RevType = revType;
    RevSubType = revSubType;
    BuildTree();
}

void TdlgReportSelector::ShowForReview(const QString& revKey, const QString& includeScr,
                                       const QString& revType, const QString& revSubType) {
    // With this attribute the dialog is deleted when it closes, so it has to be created with new,
    // and neither this method nor its caller may touch it after exec() returns.
    setAttribute(Qt::WA_DeleteOnClose);
    Prepare(revKey, includeScr, revType, revSubType);
    exec();
}

// Required reports go directly under their root, the others under a node for their category, both
// in registry order.
void TdlgReportSelector::BuildTree() {
    const TReportRegistry& registry = ReportRegistry();
    QTreeWidgetItem* category = nullptr;
    QString lastCategory;
    bool anySupplemental = false;
    for (int i = 0; i < registry.Count(); ++i) {
        const TReportItem& item = registry.Items(i);
        if (!ReportSelection::Lists(item, RevType, RevSubType, IncludeScr))
            continue;
        QTreeWidgetItem* parent = RequiredRoot;
        if (!item.Required) {
            // A category node is added whenever the category changes, so reports of one category
            // must stand next to each other in the registry: A, A, B gives two nodes, A, B, A
            // gives three. The flag covers a first report with an empty category, which would
            // equal the initial lastCategory and be left without a parent.
            if (!anySupplemental || item.Category != lastCategory) {
                category = addNode(SupplementalRoot, item.Category, TBasicNodeData::Category);
                lastCategory = item.Category;
                anySupplemental = true;
            }
            parent = category;
        }
        // The node gets its own copy of the registry entry, which lives as long as the node's
        // data.
        addNode(parent, item.Title, TBasicNodeData::ReportNode,
                TReportRegistry::CopyReportItem(item));
    }
    RequiredRoot->setExpanded(true);
    // Titles are read whole, not cut short.
    ReportsTree->resizeColumnToContents(0);
    // If the titles need 300, the column becomes 308 and, with a status column of 150, the tree's
    // minimum width is 308 + 150 + 30 = 488. The lower limits are 220 and 390.
    ReportsTree->setColumnWidth(0, std::max(220, ReportsTree->columnWidth(0) + 8));
    ReportsTree->setMinimumWidth(
        std::max(390, ReportsTree->columnWidth(0) + ReportsTree->columnWidth(1) + 30));
    RefreshStatus();
}

// Returns the nodes in tree order. writeCombinedPdf depends on it, because the parts are merged in
// this sequence.
QList<QTreeWidgetItem*> TdlgReportSelector::requiredReportNodes() const {
    QList<QTreeWidgetItem*> nodes;
    for (int i = 0; i < RequiredRoot->childCount(); ++i) nodes << RequiredRoot->child(i);
    return nodes;
}

// Brings the statuses in REVIEW up to date before reading them, then reopens the query, since one
// left open would still show the old letters. Runs when the tree is built and after each attempt
// to run a report.
void TdlgReportSelector::RefreshStatus() {
    dmValidateReviews().UpdateReviewStatus(RevKey);
    qyStatus->close();
    qyStatus->setParam(QStringLiteral("REVKEY"), RevKey);
    qyStatus->open();
    setWindowTitle(QStringLiteral("Reports for ") +
                   qyStatus->fieldByName(QStringLiteral("NAME_"))->asString());
    fitCaption();
    for (QTreeWidgetItem* node : requiredReportNodes()) {
        TBasicNodeData* data = NodeData(node);
        if (!data || !data->Item)
            continue;
        const QString column = data->Item->StatusField;
        // A report without a status column, or with one the query lacks, gets an empty letter and
        // so the text "Incomplete".
        Field* f = column.isEmpty() ? nullptr : qyStatus->findField(column);
        const QString letter = f ? f->asString() : QString();
        data->StatusText = ReportSelection::StatusText(letter, data->StatusText);
        // StatusDelegate takes the cell colour from this text, so no separate colour is stored.
        node->setText(1, data->Item->Required ? data->StatusText : QString());
    }
    ReportsTree->viewport()->update();
}

void TdlgReportSelector::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    RequiredRoot->setExpanded(true);
    for (int i = 0; i < RequiredRoot->childCount(); ++i) RequiredRoot->child(i)->setExpanded(true);
    SupplementalRoot->setExpanded(true);
    // Disabled until a report node becomes current; ReportsTreeClick enables it again.
    btnRun->setEnabled(false);
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
}

void TdlgReportSelector::ReportsTreeClick() {
    const TBasicNodeData* data = NodeData(ReportsTree->currentItem());
    btnRun->setEnabled(data && data->NodeKind == TBasicNodeData::ReportNode);
}

// Runs the current report and then writes the PDF files its status column calls for. A refused or
// cancelled run still refreshes the statuses but makes no files.
void TdlgReportSelector::btnRunClick() {
    const TBasicNodeData* data = NodeData(ReportsTree->currentItem());
    if (!data || data->NodeKind != TBasicNodeData::ReportNode || !data->Item)
        return;
    const TReportItem item = *data->Item;
    bool ran = false;
    {
        // The block ends this report's life before the PDF writers below create instances of their
        // own.
        std::unique_ptr<TbaseReport> report(CreateReport(item));
        if (!report)
            return;
        TReportEntry entry;
        entry.StatusField = item.StatusField;
        entry.Title = item.Title;
        entry.CheckPrerequisites = true;
        entry.Required = item.Required;
        // Only a report that ran makes PDF files; a refusal, Cancel and "no
        // data" do not.
        ran = RunReportAs(*report, RevKey, entry, ExecuteReport);
        RefreshStatus();
    }
    if (!ran)
        return;
    // Registered column names may be in mixed case, hence the upper-casing. S_RCMD triggers the
    // combined file; S_C and S_TOV get a single copy. S_A is shared with Part A, so the
    // inactivation report is recognised by a review type set of exactly "I". Other reports write
    // nothing here.
    const QString status = item.StatusField.toUpper();
    if (status == QLatin1String("S_RCMD"))
        writeCombinedPdf();
    else if (status == QLatin1String("S_C") || status == QLatin1String("S_TOV"))
        writeStatusCopy(item);
    else if (item.ReviewTypes == LetterSet(QStringLiteral("I")) && status == QLatin1String("S_A"))
        writeInactivationPdf(item);
}

// Returns the folder, created if needed, or an empty text after warning the user; callers then
// simply stop. The result of mkpath is not needed, because the test that follows also catches a
// folder that could not be made.
QString TdlgReportSelector::pdfFolder() {
    const QString folder = ProgramFolder::file(QStringLiteral("PDF"));
    QDir().mkpath(folder);
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isWritable()) {
        ShowWarning(QStringLiteral("The PDF folder \"%1\" cannot be written.").arg(folder));
        return {};
    }
    return folder;
}

void TdlgReportSelector::tellWritten(const QString& what, const QString& path) {
    StatusLine->setText(what + QStringLiteral(" written: ") + QDir::toNativeSeparators(path));
    StatusLine->setToolTip(StatusLine->text());
}

void TdlgReportSelector::fitCaption() {
    // The title bar holds the caption beside the window's icon and buttons.
    const int wanted = fontMetrics().horizontalAdvance(windowTitle()) + 160;
    // A caption 300 wide asks for 460, and a tree minimum of 390 asks for 410, so the dialog gets
    // at least 460. RefreshStatus calls this after each change of the title.
    setMinimumWidth(std::max(wanted, ReportsTree->minimumWidth() + 20));
    if (width() < minimumWidth())
        resize(minimumWidth(), height());
}

// Writes one copy named after the status column. It has no sequence number and no PDFTRACKING row,
// unlike the other two writers.
void TdlgReportSelector::writeStatusCopy(const TReportItem& item) {
    const QString folder = pdfFolder();
    if (folder.isEmpty())
        return;
    std::unique_ptr<TbaseReport> report(CreateReport(item));
    QString suffix = item.StatusField.toUpper();
    // The suffix variable is read again after the call, now as the file's name within the folder.
    if (report->SavePdfCopy(RevKey, suffix))
        tellWritten(QStringLiteral("PDF"), QDir(folder).filePath(suffix));
}

// Writes the inactivation report as a numbered PDF with its tracking row. If the latest such file
// is 4 and the next free number is 7, Yes rewrites file 4 and updates its row, while No makes file
// 7 with a new row.
void TdlgReportSelector::writeInactivationPdf(const TReportItem& item) {
    // The key becomes part of the file name, so a key unfit for that ends the method before
    // anything is asked or written.
    if (!ReportOutput::IsFileNameSafeKey(RevKey))
        return;
    const QString folder = pdfFolder();
    if (folder.isEmpty())
        return;
    int seq = dmRavloFrm->NextPdfSequence(RevKey);
    const int latest = ReviewPdfFiles::LatestSequence(RevKey, ReviewPdfFiles::kInactive);
    bool reuse = false;
    if (latest > 0 && AskYesNo(QStringLiteral("Overwrite the Inactivation report?"))) {
        reuse = true;
        seq = latest;
    }
    // The name is fixed before writing, so that WriteWithRow can set aside a file already there.
    // It has to equal the name SavePdfCopy forms from key and suffix, for example key 123 and
    // number 7 giving "123_007.pdf".
    const QString file = ReviewPdfFiles::InactivationFile(RevKey, seq);
    std::unique_ptr<TbaseReport> report(CreateReport(item));
    QString suffix = ZeroPad3(seq);
    if (!ReviewPdfFiles::WriteWithRow(
            QStringLiteral("inactivation"), {QDir(folder).filePath(file)},
            [&] { return report->SavePdfCopy(RevKey, suffix); },
            [&] {
                ReviewPdfFiles::Record(RevKey, seq, file, ReviewPdfFiles::kInactive, reuse,
                                       QDateTime::currentDateTime());
            }))
        return;
    tellWritten(QStringLiteral("PDF"), QDir(folder).filePath(suffix));
}

// Writes a PDF of each required part except Part C and merges them into one file, all under one
// sequence number. Part files, merged file and tracking row are kept or undone together.
void TdlgReportSelector::writeCombinedPdf() {
    if (!ReportOutput::IsFileNameSafeKey(RevKey))
        return;
    const QString folder = pdfFolder();
    if (folder.isEmpty())
        return;
    int seq = dmRavloFrm->NextPdfSequence(RevKey);
    const int latest = ReviewPdfFiles::LatestSequence(RevKey, ReviewPdfFiles::kCombo);
    bool reuse = false;
    // The answers work the other way round from the inactivation question: Yes means an amended
    // review and takes a new number, No rewrites the latest combined file under its old one.
    // Without an earlier file nothing is asked.
    if (latest > 0 && !AskYesNo(QStringLiteral("Is this an amended review/audit?"))) {
        reuse = true;
        seq = latest;
    }
    const QString baseName = ReviewPdfFiles::ComboBaseName(RevKey, seq);
    const QString combined = QDir(folder).filePath(baseName + QStringLiteral(".pdf"));
    // The parts and their merge, each named before anything is written: the
    // files and the row are one step.
    QList<const TReportItem*> parts;
    QStringList targets;
    for (QTreeWidgetItem* node : requiredReportNodes()) {
        const TBasicNodeData* data = NodeData(node);
        // Part C stays out of the combined file; running it writes its own copy through
        // writeStatusCopy.
        if (!data || !data->Item || data->Item->StatusField.toUpper() == QLatin1String("S_C"))
            continue;
        // The pointers lead into the nodes' data, which m_nodes keeps alive for the whole method.
        parts.append(data->Item.get());
        // Named with the status column as registered ("S_Expl"), never upper-cased.
        targets.append(QDir(folder).filePath(
            RevKey + QLatin1Char('_') + ReviewPdfFiles::PartSuffix(data->Item->StatusField, seq) +
            QStringLiteral(".pdf")));
    }
    // The merged file is a target too, so an earlier one comes back if a later step, such as
    // recording the row, fails.
    targets.append(combined);
    // Returns true only when the merged file has been written. Each false makes WriteWithRow
    // restore the targets and record no row, so parts already written do not remain either.
    const auto writeFiles = [&] {
        QStringList written;
        for (const TReportItem* part : std::as_const(parts)) {
            const TReportItem& item = *part;
            std::unique_ptr<TbaseReport> report(CreateReport(item));
            if (!report)
                continue;
            // The copy comes out in the language of the last printing.
            const QString language = AuditLanguage::Stored(RevKey, item.Title);
            // With no stored language the report keeps its own default. Class and title must both
            // match, so another report registered on one of these classes is left alone.
            if (!language.isEmpty()) {
                if (auto* audit = qobject_cast<TrptSafetyAudit*>(report.get());
                    audit && item.Title == QLatin1String("Part B - Questions & Answers"))
                    audit->SetLanguage(language);
                if (auto* result = qobject_cast<TrptSAResult*>(report.get());
                    result && item.Title == QLatin1String("Part B - Proposed Result"))
                    result->SetLanguage(language);
            }
            QString suffix = ReviewPdfFiles::PartSuffix(item.StatusField, seq);
            // Three outcomes: a written part joins the merge, a part that returns false without
            // PdfFailed is passed over, and a failed one ends the whole run.
            if (report->SavePdfCopy(RevKey, suffix)) {
                written << QDir(folder).filePath(suffix);
            } else if (report->PdfFailed) {
                // A part that could not be written (its reason shown) ends the
                // run: a combined file without it would be sent as the review's.
                ShowWarning(QStringLiteral("The combined review PDF \"%1.pdf\" was not written.")
                                .arg(baseName));
                return false;
            }
        }
        // Every part may have been passed over. There is then nothing to merge, and returning
        // false prevents a tracking row for a file that does not exist.
        if (written.isEmpty()) {
            ShowWarning(
                QStringLiteral("No report of the review printed a PDF file, so the combined "
                               "review PDF \"%1.pdf\" was not written.")
                    .arg(baseName));
            return false;
        }
        // The merge reports its errors as text, so the warning is given here, and false then
        // undoes the part files as well.
        const QString error = ReviewPdfFiles::WriteCombined(written, folder, baseName);
        if (!error.isEmpty()) {
            ShowWarning(error);
            return false;
        }
        return true;
    };
    // Only the combined file gets a row in PDFTRACKING; the part files are covered by the same
    // step but not recorded. The row is written after writeFiles has succeeded.
    if (!ReviewPdfFiles::WriteWithRow(QStringLiteral("combo"), targets, writeFiles, [&] {
            ReviewPdfFiles::Record(RevKey, seq, baseName + QStringLiteral(".pdf"),
                                   ReviewPdfFiles::kCombo, reuse, QDateTime::currentDateTime());
        }))
        return;
    // Reached only once the row is committed, so the status line never names a file that was
    // rolled back.
    tellWritten(QStringLiteral("Combined review PDF"), combined);
}
