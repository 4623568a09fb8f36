#include "review/ctfr/TfrmCTFRData.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "app/data/RavloGlobals.h"
#include "app/data/SharedRows.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Query.h"
#include "platform/ui/PageNavigator.h"
#include "review/ctfr/CtfrGeneralPage.h"
#include "review/ctfr/CtfrInspectionsPage.h"
#include "review/ctfr/CtfrListPages.h"
#include "review/ctfr/CtfrManufacturingPage.h"
#include "review/ctfr/CtfrRepairsPage.h"
#include "review/ctfr/CtfrRules.h"
#include "review/ctfr/CtfrStartPage.h"
#include "review/ctfr/CtfrState.h"
#include "review/validation/TdmValidateReviews.h"

TfrmCTFRData::TfrmCTFRData(QWidget* owner)
    : TbasePartForm(owner, false, true),
      sqlInitCtfrAct(QStringLiteral(
          "insert into CTFRACT (REVKEY, TANKTYPE) select cast(:REVKEY as varchar(13)), "
          "TANKTYPE from TANKREF where TANKTYPE not in (select TANKTYPE from CTFRACT where "
          "REVKEY = :REVKEY)")) {
    setObjectName(QStringLiteral("frmCTFRData"));
    setWindowTitle(QStringLiteral("CTFR"));
    setProperty("HelpContext", 45);
    m_state = new CtfrState(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    outer->addWidget(PageControl);
    m_navigator = new PageNavigator(PageControl, this);
    CtfrState& s = *m_state;
    tabStart = new CtfrStartPage(s);
    tabInspections = new CtfrInspectionsPage(s);
    tabRepairs = new CtfrRepairsPage(s);
    tabManufacturing = new CtfrManufacturingPage(s);
    tabEngineering = new CtfrEngineeringPage(s);
    // The pages in tab order with their captions and help topics.
    const PageCommand pages[] = {
        {nullptr, QStringLiteral("Start"), {}, 62, tabStart, {}},
        {nullptr, QStringLiteral("General"), {}, 54, new CtfrGeneralPage(s), {}},
        {nullptr, QStringLiteral("Personnel"), {}, 59, new CtfrPersonnelPage(s), {}},
        {nullptr, QStringLiteral("Inspections"), {}, 55, tabInspections, {}},
        {nullptr, QStringLiteral("Repairs"), {}, 61, tabRepairs, {}},
        {nullptr, QStringLiteral("Manufacturing"), {}, 56, tabManufacturing, {}},
        {nullptr, QStringLiteral("Engineering"), {}, 52, tabEngineering, {}},
    };
    for (const PageCommand& row : pages) m_navigator->add(row);
    connect(m_state, &CtfrState::openPagesChanged, this, &TfrmCTFRData::ShowOpenPages);
}

TfrmCTFRData::~TfrmCTFRData() {
    // The pages go first, while the shared state lives; no page is told it
    // shows while the window is taken down.
    m_navigator->windowGoes();
}

// ---- opening -----------------------------------------------------------------

void TfrmCTFRData::OpenCTFR(const QString& revKey) {
    m_state->RevKey = revKey;
    OpenPartData();
    m_navigator->show(tabStart);
    m_navigator->opened();
    // Placed by the MDI child base only inside the review window; a window
    // opened on its own is shown by its caller.
    if (IsEmbedded())
        ShowForm();
}

void TfrmCTFRData::OpenPartData() {
    Database& db = *AppDatabase;
    CtfrState& s = *m_state;
    AddMissingRows(db, [&] { db.execute(sqlInitCtfrAct, {{QStringLiteral("REVKEY"), s.RevKey}}); });

    for (Query* q : {s.qyCTFR, s.qyCTFRAct, s.qyCtfrDtl_Insp1, s.qyCtfrDTL_Insp2,
                     s.qyCtfrDtl_Repair, s.qyCtfrDTL_Manu1, s.qyCTFRDTL_Manu2}) {
        q->close();
        q->setParam(QStringLiteral("REVKEY"), s.RevKey);
        q->open();
    }
    // The rows the part adds on its own are committed at once: a second
    // user showing the part meanwhile reads them, and a row another user
    // added first is theirs (no error, nothing added).
    for (Query* q : {s.qyCTFR, s.qyCtfrDtl_Insp1, s.qyCtfrDtl_Repair, s.qyCtfrDTL_Manu1})
        if (q->isEmpty())
            AddCommittedRow(*q);
    for (const ctfr::DetailRow& r : ctfr::FixedDetailRows()) {
        Query* q =
            QLatin1String(r.module) == QLatin1String("M") ? s.qyCTFRDTL_Manu2 : s.qyCtfrDTL_Insp2;
        const QVariantList key{QLatin1String(r.module), QLatin1String(r.type)};
        if (q->locate(QStringLiteral("MODULE;TYPE_"), key))
            continue;
        AddCommittedRow(*q, [&key](Dataset& row) {
            row.setValue(QStringLiteral("MODULE"), key[0]);
            row.setValue(QStringLiteral("TYPE_"), key[1]);
        });
    }
    s.qyCTFRDTL_Manu2->first();
    s.qyCtfrDTL_Insp2->first();
}

void TfrmCTFRData::ShowOpenPages() {
    const ctfr::FacilityState s = m_state->Facility();
    const std::pair<WindowPage*, bool> pages[] = {
        {tabManufacturing, s.manufacturingPage},
        {tabRepairs, s.repairColumn},
        {tabInspections, s.inspectColumn},
        {tabEngineering, m_state->EngineeringConducted()}};
    for (const auto& [page, open] : pages)
        PageControl->setTabVisible(PageControl->indexOf(page), open);
}

QHash<QString, DataSource*> TfrmCTFRData::SharedRows() const {
    return {{QStringLiteral("CTFR"), m_state->dsCTFR}};
}

// ---- saving ----------------------------------------------------------------------

bool TfrmCTFRData::SaveAndValidate() {
    SaveData(true);
    return dmValidateReviews().Validate(CurrentRevKey, true, rsCtfr);
}

bool TfrmCTFRData::SaveAndValidateQuietly() {
    SaveData(true);
    return dmValidateReviews().ValidateQuiet(CurrentRevKey, true, rsCtfr);
}
