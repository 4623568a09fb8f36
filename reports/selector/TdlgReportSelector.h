#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "reports/framework/TReportItem.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Query;
class TbaseReport;

// What one node of the selector's tree stands for.
struct TBasicNodeData {
    enum Kind { Root = 0, Category = 1, ReportNode = 2 };
    QString Caption;
    int NodeKind = Root;
    // A report node's own copy of its registration.
    std::unique_ptr<TReportItem> Item;
    // A required report's status: "Incomplete", "Complete", "Printed",
    // "Not printed" or empty.
    QString StatusText;
};

namespace ReportSelection {
// Whether the selector lists the item for a review of that type, sub-type
// ("Z" when none) and Include_SCR text.
bool Lists(const TReportItem& item, const QString& revType, const QString& subType,
           const QString& includeScr);
// The status text of a status letter; another letter keeps the old text.
QString StatusText(const QString& letter, const QString& old);
// The fill of a status cell: light red, the tooltip colour, light green,
// or the light grey of inactive caption text for any other text (an empty
// one included).
QColor StatusColor(const QString& statusText, const QPalette& palette);
}  // namespace ReportSelection

// "Reports": the required and supplemental reports of one review in a tree,
// with the print status of each required part. Running a report writes the
// review's PDF files into "PDF" of the program folder: Part C and the table of
// violations, the inactivation request, and after the recommendations one
// file per required part merged into the combined review PDF.
class TdlgReportSelector : public QDialog {
    Q_OBJECT
public:
    explicit TdlgReportSelector(QWidget* owner = nullptr);
    ~TdlgReportSelector() override;

    // Stores the review, builds the tree and shows the dialog modally; the
    // dialog frees itself when it closes.
    void ShowForReview(const QString& revKey, const QString& includeScr, const QString& revType,
                       const QString& revSubType);
    // ShowForReview without showing (tests, the gallery).
    void Prepare(const QString& revKey, const QString& includeScr, const QString& revType,
                 const QString& revSubType);

    // Replaceable for tests: runs the report with its output dialog and
    // returns whether it ran; a confirmation (true for Yes); a warning.
    std::function<bool(TbaseReport& report, const QString& revKey, bool required)> ExecuteReport;
    std::function<bool(const QString& text)> AskYesNo;
    std::function<void(const QString& text)> ShowWarning;
    // Made once per report run; the PDF copies are made with fresh forms.
    std::function<TbaseReport*(const TReportItem& item)> CreateReport;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The node data of a tree item (null for none).
    TBasicNodeData* NodeData(QTreeWidgetItem* node) const;

    void BuildTree();
    void RefreshStatus();
    void btnRunClick();
    void ReportsTreeClick();
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& caption, int kind,
                             std::unique_ptr<TReportItem> item = {});
    QList<QTreeWidgetItem*> requiredReportNodes() const;
    // The per-part copies after the recommendations and their combined PDF.
    void writeCombinedPdf();
    void writeInactivationPdf(const TReportItem& item);
    void writeStatusCopy(const TReportItem& item);
    // The PDF folder, made when missing; empty (and told) when it cannot be written.
    QString pdfFolder();
    void tellWritten(const QString& what, const QString& path);
    // Wide enough for the caption with the review's name.
    void fitCaption();

    QString RevKey, IncludeScr, RevType, RevSubType;
    QTreeWidget* ReportsTree;
    QTreeWidgetItem *RequiredRoot, *SupplementalRoot;
    QPushButton *btnRun, *btnClose;
    // The dialog's status line: where the last PDF file was written.
    QLabel* StatusLine;
    Query* qyStatus;

    std::vector<std::unique_ptr<TBasicNodeData>> m_nodes;
};
