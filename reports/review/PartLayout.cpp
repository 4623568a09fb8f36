/*
 * Creates the labels, memos and sublists from which report parts are laid out, all in one font
 * family. The element helpers add to the given owner and hand back a pointer for later changes. A
 * sublist takes two steps: MakeSubReport ties query, cursor and element together, and
 * OpenSubReport then opens the query for one review.
 */
#include "reports/review/PartLayout.h"

#include <cmath>

#include "app/data/TdmRavloFrm.h"
#include "platform/db/Query.h"
#include "platform/report/ReportDatasetCursor.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportSubReport.h"

namespace PartLayout {

QFont Font(double points, bool bold) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

ReportLabel* Label(ReportElementOwner& owner, const QString& caption, double left, double top,
                   double width, double height, double points, bool bold) {
    auto* l = owner.add<ReportLabel>(QString(), caption);
    l->setGeometry(left, top, width, height);
    l->setFont(Font(points, bold));
    return l;
}

ReportLabel* Captioned(ReportElementOwner& owner, const QString& caption, double left, double top,
                       double captionWidth, double valueWidth, double height) {
    Label(owner, caption, left, top, captionWidth, height, 8, true);
    // Returns the value label, since the caption beside it stays fixed.
    return Label(owner, QString(), left + captionWidth, top, valueWidth, height);
}

double CaptionWidth(const QStringList& captions, double atLeast) {
    const QFont bold = Font(8, true);
    double widest = 0;
    for (const QString& c : captions) widest = std::max(widest, ReportText::textWidth(bold, c));
    // A widest caption of 100.2 gives 101 + 6 = 107, unless atLeast is larger.
    return std::max(atLeast, std::ceil(widest) + 6);
}

ReportMemo* Memo(ReportElementOwner& owner, double left, double top, double width, double height,
                 double points) {
    auto* m = owner.add<ReportMemo>();
    m->setGeometry(left, top, width, height);
    m->setFont(Font(points));
    return m;
}

void MakeSubReport(SubReport& sub, ReportElementOwner& owner, QObject* parent, const QString& sql,
                   double top, double height) {
    MakeSubReport(sub, owner, new Query(dmRavloFrm->dbRavloData(), sql, parent), top, height);
}

void MakeSubReport(SubReport& sub, ReportElementOwner& owner, Query* query, double top,
                   double height) {
    sub.query = query;
    sub.cursor = std::make_unique<ReportDatasetCursor>(*sub.query);
    sub.element = owner.add<ReportSubReport>();
    sub.element->setGeometry(0, top, 768, height);
    // The report gets a plain pointer to a cursor that sub owns, so sub must live as long as the
    // report can print.
    sub.element->report().setCursor(sub.cursor.get());
    sub.element->report().detailBand().setHeight(height);
}

void OpenSubReport(SubReport& sub, const QString& revKey) {
    // Closing first lets a later run with another key fetch its own rows.
    sub.query->close();
    sub.query->setParam(QStringLiteral("REVKEY"), revKey);
    sub.query->open();
}

}  // namespace PartLayout
