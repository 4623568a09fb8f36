#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>

class ReportDocument;
struct ReportItem;

// Texts of a finished report page drawn over one another: a caption that
// runs into its value, a heading printed where a value stands.
namespace ReportOverlap {

// Where the item's text is drawn on its page: its ink from the first to the
// last character that is not blank, one line high (a text is never clipped
// to its element, so a long one reaches past the element's right edge).
QRectF DrawnBox(const ReportItem& item);

// One line per pair of texts that overlap, "page n: "a" over "b"". Texts
// that only touch, or whose lines share a sliver (tight line spacing), do
// not count.
QStringList Faults(const ReportDocument& doc);

// Fails the running test (without leaving it) when doc has overlapping
// texts; name says which report it was.
void Check(const ReportDocument& doc, const QString& name);

}  // namespace ReportOverlap
