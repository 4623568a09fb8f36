/*
 * Prints one cargo tank facility record with a nested table of the tank types it handles. The
 * constructor lays out empty labels and memos and registers callbacks; the data comes later.
 * PrepareData sets the main query and opens the nested one, ApplyOutput opens the main one, and
 * the callbacks then copy row values into the labels as the bands print. The label pointers saved
 * by the constructor are what link the layout to the later filling.
 */
#include "reports/review/TrptPartA_CT.h"

#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDatasetCursor.h"
#include "platform/report/ReportSubReport.h"
#include "reports/review/PartReportTexts.h"

using namespace PartLayout;

TrptPartA_CT::TrptPartA_CT(QWidget* owner) : TrptReviewPart(QStringLiteral("TrptPartA_CT"), owner) {
    HideOptionsPage();
    ReportTitle->setCaption(QStringLiteral("Part A - Cargo Tank Information"));
    ReportBand& d = Report->detailBand();
    d.setHeight(210);
    Label(d, QStringLiteral("Facility Type"), 0, 0, 250, 16, 9, true);
    Label(d, QStringLiteral("Inspesction Types"), 280, 0, 250, 16, 9, true);
    Label(d, QStringLiteral("Mfg/Assembly Types"), 560, 0, 200, 16, 9, true);
    edFacilities = Memo(d, 0, 18, 160);
    // Has no heading of its own: it spans 170 to 230, still under the 250-wide "Facility Type"
    // heading, so the sizes sit beside the facilities.
    edSizes = Memo(d, 170, 18, 60);
    edInspections = Memo(d, 280, 18, 270);
    edMfgTypes = Memo(d, 560, 18, 200);

    // The tank types the facility works on (rows with any activity).
    MakeSubReport(qyCtfrAct, d, this,
                  QStringLiteral("select * from CTFRACT\nwhere REVKEY = :REVKEY and (MFG <> '' or "
                                 "ASSEMBLY <> '' or REPAIR <> '' or INSPECT <> '') "
                                 "order by TANKTYPE"),
                  40, 16);
    ::Report& acts = qyCtfrAct.element->report();
    ReportBand& t = acts.titleBand();
    t.setHeight(22);
    const QStringList heads = {"Tank Type", "Mfg", "Assembly", "Repair", "Inspection"};
    // The first column starts at 0 and the others step by 100 from 140, so the lefts are 0, 140,
    // 240, 340 and 440. The cell loop below uses the same formula, and the two must change
    // together to stay aligned.
    for (int i = 0; i < heads.size(); ++i)
        Label(t, heads[i], i == 0 ? 0 : 140 + (i - 1) * 100, 4, 100, 16, 8, true);
    ReportBand& b = acts.detailBand();
    b.setHeight(15);
    ReportLabel* cells[5];
    for (int i = 0; i < 5; ++i)
        cells[i] = Label(b, QString(), i == 0 ? 0 : 140 + (i - 1) * 100, 0, 100);
    Query* q = qyCtfrAct.query;
    // Captures by copy, so the query pointer and the array of label pointers stay usable after the
    // constructor returns. The row is read afresh on each call.
    b.setBeforePrint([q, cells] {
        const QVariantMap row = ReviewParts::RowOf(*q);
        cells[0]->setCaption(row.value(QStringLiteral("TANKTYPE")).toString());
        // The order must match the headings after "Tank Type", because column i goes into cell i +
        // 1: MFG fills cells[1] and INSPECT fills cells[4].
        const char* columns[] = {"MFG", "ASSEMBLY", "REPAIR", "INSPECT"};
        for (int i = 0; i < 4; ++i)
            cells[i + 1]->setCaption(
                PartTexts::CheckMark(row.value(QLatin1String(columns[i])).toString()));
    });

    edEngAnal = Captioned(d, QStringLiteral("Engineering Analysis Done?"), 0, 64, 180, 300);
    edEngineer = Captioned(d, QStringLiteral("Pendrel Engineer:"), 0, 80, 180, 300);
    edAgency = Captioned(d, QStringLiteral("Agency:"), 0, 96, 180, 500);
    edPhone = Captioned(d, QStringLiteral("Phone:"), 0, 112, 180, 200);
    edEmail = Captioned(d, QStringLiteral("E-mail:"), 0, 128, 180, 500);
    edPerRespN = Captioned(d, QStringLiteral("Person Responsible for Cargo Tank Compliance"), 0,
                           152, 300, 400);
    edPerRespT = Captioned(d, QStringLiteral("Title"), 0, 168, 300, 400);
    // Filling is deferred to print time because no review key or SQL has been set while the
    // constructor runs.
    d.setBeforePrint([this] { fillDetail(); });
}

TrptPartA_CT::~TrptPartA_CT() = default;

// Closes the main query before changing its SQL and leaves it closed; ApplyOutput opens it. The
// tank type sub-report is opened here with the same key, so both show the same review.
void TrptPartA_CT::PrepareData() {
    qyReport->close();
    qyReport->setSql(QStringLiteral("select * from CTFR\nwhere REVKEY = :REVKEY"));
    qyReport->setParam(QStringLiteral("REVKEY"), RevKey);
    OpenSubReport(qyCtfrAct, RevKey);
}

void TrptPartA_CT::ApplyOutput() {
    TbaseReport::ApplyOutput();
    setHeaderItems(THeaderItems::all());
    ReportTitle->setCaption(QStringLiteral("Part A - Cargo Tank Information"));
    // Must come before the subtitle is set, since the CT number is read from the current row of
    // this query.
    qyReport->open();
    ReportSubTitle->setCaption(QStringLiteral("CT #: ") +
                               CurrentRow().value(QStringLiteral("CT_NUM")).toString());
}

// Takes one copy of the current row and fills the labels from it. The four lists are joined with
// newlines, so a memo shows one entry per line and an empty list leaves it blank.
void TrptPartA_CT::fillDetail() {
    const QVariantMap c = CurrentRow();
    const PartTexts::CargoTankLists lists = PartTexts::CargoTank(c);
    edFacilities->setCaption(lists.facilities.join(QLatin1Char('\n')));
    edSizes->setCaption(lists.sizes.join(QLatin1Char('\n')));
    edInspections->setCaption(lists.inspections.join(QLatin1Char('\n')));
    edMfgTypes->setCaption(lists.manufacturing.join(QLatin1Char('\n')));
    // A column absent from the row gives an empty string, so a misspelled name prints as a blank
    // and raises no error.
    const auto v = [&](const char* column) { return c.value(QLatin1String(column)).toString(); };
    edEngAnal->setCaption(PartTexts::EngineeringAnalysis(c));
    edEngineer->setCaption(v("ENG_FIRST") + QLatin1Char(' ') + v("ENG_LAST"));
    edAgency->setCaption(v("ENG_AGENCY"));
    edPhone->setCaption(v("ENG_PHONE"));
    edEmail->setCaption(v("ENG_EMAIL"));
    edPerRespN->setCaption(v("PERRESPN"));
    edPerRespT->setCaption(v("PERRESPT"));
}
