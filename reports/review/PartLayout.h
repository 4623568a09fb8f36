#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/report/ReportElement.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportMemo.h"

class Dataset;
class Query;
class ReportDatasetCursor;
class ReportSubReport;

// Small helpers that place the elements of the part reports.
namespace PartLayout {

QFont Font(double points = 8, bool bold = false);

// A fixed text (its caption may be replaced before the band prints).
ReportLabel* Label(ReportElementOwner& owner, const QString& caption, double left, double top,
                   double width, double height = 14, double points = 8, bool bold = false);
// A bold caption followed by a value label to its right; returns the value.
ReportLabel* Captioned(ReportElementOwner& owner, const QString& caption, double left, double top,
                       double captionWidth, double valueWidth, double height = 14);
// The width of a column of Captioned captions: the widest of them as printed
// and a small gap, at least atLeast, so that no caption runs into its value.
double CaptionWidth(const QStringList& captions, double atLeast = 0);
// Text of many lines that grows downwards.
ReportMemo* Memo(ReportElementOwner& owner, double left, double top, double width,
                 double height = 14, double points = 8);

// A sub-report over its own query: owns the cursor, walks the query.
struct SubReport {
    ReportSubReport* element = nullptr;
    std::unique_ptr<ReportDatasetCursor> cursor;
    Query* query = nullptr;
};
// The sub-report's query runs sql with :REVKEY; detail band height height.
void MakeSubReport(SubReport& sub, ReportElementOwner& owner, QObject* parent, const QString& sql,
                   double top, double height);
// The same over a query made elsewhere (the report's own, say).
void MakeSubReport(SubReport& sub, ReportElementOwner& owner, Query* query, double top,
                   double height);
// Binds the key and reopens the query.
void OpenSubReport(SubReport& sub, const QString& revKey);

}  // namespace PartLayout
