#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>

class ReportDocument;
struct ReportItem;

// Texts of a finished report page drawn over one another or run together: a
// caption that runs into its value, a heading printed where a value stands,
// two column headings with no room between them; and a bar against a box.
namespace ReportOverlap {

// Where the item's text is drawn on its page: its ink from the first to the
// last character that is not blank, one line high (a text is never clipped
// to its element, so a long one reaches past the element's right edge).
QRectF DrawnBox(const ReportItem& item);

// One line per fault: two texts of one line that overlap or touch, or two
// headings (bold texts) of one line that stand closer than 3 pt, so that
// they read as one ("page n: "a" over "b"", "... runs into ..."), and a filled bar
// that touches a shape it neither holds nor lies in ("page n: a bar at ...
// touches a box at ..."). Texts whose lines share a sliver (tight line
// spacing) stand on two lines and do not count.
QStringList Faults(const ReportDocument& doc);

// Fails the running test (without leaving it) when doc has overlapping
// texts; name says which report it was.
void Check(const ReportDocument& doc, const QString& name);

}  // namespace ReportOverlap
