/*
 * Lays out and fills the inactivation request. The constructor places the labels and installs
 * callbacks that copy the current row into them just before a band prints; PrepareData supplies
 * the query for that row and ApplyOutput sets the headings. The label pointers kept as members
 * link the layout to the callbacks.
 */
#include "reports/review/TrptInactivationReq.h"

#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportRichText.h"
#include "reports/review/PartLayout.h"
#include "reports/review/PartReportTexts.h"

using namespace PartLayout;

TrptInactivationReq::TrptInactivationReq(QWidget* owner)
    : TrptReviewPart(QStringLiteral("TrptInactivationReq"), owner) {
    ReportTitle->setCaption(QStringLiteral("Inactivation Request"));
    ReportBand& d = Report->detailBand();
    d.setHeight(130);
    edReason = Captioned(d, QStringLiteral("Reason for Inactivation:"), 0, 4, 170, 400);
    edInterstate = Captioned(d, QStringLiteral("Interstate/Instrastate:"), 0, 22, 170, 400);
    Label(d, QStringLiteral("Address:"), 0, 40, 170, 14, 8, true);
    edStreet = Label(d, QString(), 170, 40, 500);
    edCity = Label(d, QString(), 170, 56, 500);
    // The rich text is bound to the MEMO column by name, so the callback below does not fill it;
    // the query must keep delivering that column.
    auto* memo = d.add<ReportRichText>();
    memo->setField(QStringLiteral("MEMO"));
    memo->setGeometry(0, 80, 768, 40);
    memo->setFont(Font(9));

    ReportBand& s = Report->summaryBand();
    s.setHeight(90);
    Label(s, QStringLiteral("Requested By"), 0, 30, 300, 14, 8, true);
    Label(s, QStringLiteral("Title"), 400, 30, 300, 14, 8, true);
    Label(s, QStringLiteral("SI Code"), 0, 66, 60, 14, 8, true);
    edSiCode = Label(s, QString(), 60, 66, 200);
    Label(s, QStringLiteral("Date"), 400, 66, 300, 14, 8, true);

    // The row is read when the band prints, because the constructor runs before PrepareData has
    // set up a query.
    d.setBeforePrint([this] {
        const QVariantMap r = CurrentRow();
        const auto v = [&](const char* column) {
            return r.value(QLatin1String(column)).toString();
        };
        edReason->setCaption(PartTexts::InactivationReason(v("INACTREAS")));
        edInterstate->setCaption(PartTexts::Interstate(v("INTERSTATE")));
        edStreet->setCaption(v("STREET"));
        edCity->setCaption(v("CITY") + QStringLiteral(", ") + v("STATE") + QLatin1Char(' ') +
                           v("ZIP_CODE"));
    });
    s.setBeforePrint(
        [this] { edSiCode->setCaption(CurrentRow().value(QStringLiteral("SINUM")).toString()); });
}

// The query is closed before its text changes, and the key is bound after the new text is in
// place. It is not opened here.
void TrptInactivationReq::PrepareData() {
    qyReport->close();
    // Address type 1 is the one printed. The memo is left-joined without a filter, so a review
    // without a memo keeps its row.
    qyReport->setSql(
        QStringLiteral("select r.REVKEY, r.REVTYPE, r.REVTYPE2, r.NAME_, r.REVDATE, r.FED_NUM,\n"
                       "  r.SINUM, r.INTERSTATE, r.INACTREAS, m.MEMO,\n"
                       "  a.STREET, a.CITY, a.STATE, a.ZIP_CODE\n"
                       "from REVIEW r\n"
                       "  left join ADDRESSES a on r.REVKEY = a.REVKEY\n"
                       "  left join MEMO m on r.REVKEY = m.REVKEY\n"
                       "where a.KEY_ADDRESS_TYPE = 1\n"
                       "and r.REVKEY = :REVKEY"));
    qyReport->setParam(QStringLiteral("REVKEY"), RevKey);
}

void TrptInactivationReq::ApplyOutput() {
    TbaseReport::ApplyOutput();
    // Runs after the base call, so these headings stand over whatever it set.
    setHeaderItems(THeaderItems::all());
    ReportTitle->setCaption(QStringLiteral("Inactivation Request"));
    ReportSubTitle->setCaption(QString());
}
