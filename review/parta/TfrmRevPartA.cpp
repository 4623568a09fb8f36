#include "review/parta/TfrmRevPartA.h"

#include <QGuiApplication>
#include <QTabWidget>

#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/PartWindowPolicy.h"
#include "app/rules/ReviewRules.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/PageNavigator.h"
#include "review/parta/PartAAddressPage.h"
#include "review/parta/PartACargoPage.h"
#include "review/parta/PartADriverVehiclePage.h"
#include "review/parta/PartAHelpers.h"
#include "review/parta/PartAIdentificationPage.h"
#include "review/parta/PartAMiscPage.h"
#include "review/parta/PartAPerformancePage.h"
#include "review/parta/PartAState.h"
#include "review/parta/TfrmReviewAddresses.h"
#include "review/validation/TdmValidateReviews.h"
#include "review/window/ReviewPages.h"

TfrmRevPartA::TfrmRevPartA(QWidget* owner)
    : TbasePartForm(owner, false, true), m_state(new PartAState(this)), Today(m_state->Today) {
    setObjectName(QStringLiteral("frmRevPartA"));
    TdmRavloFrm& dm = *dmRavloFrm;
    SetReviewFilter(*AppDatabase, CurrentRevKey,
                    {dm.tblReview, dm.tblHMRef, dm.tblPtaCargo, dm.tblSiLog, dm.tblQordaLog,
                     dm.tblCtfr, dm.tblPtaHM, dm.tblPtaClass, dm.tblClass_Types},
                    true);
    m_state->Open();

    setWindowTitle(QStringLiteral("Part A"));
    pgcPartA = BuildReviewPages(this, nullptr, "pgcPartA", {});
    m_pages = new PageNavigator(pgcPartA, this);
    // The pages are made in the order their controls join the focus chain
    // (the embedded address window comes last), then take their tabs.
    PartAState& s = *m_state;
    auto* identification = new PartAIdentificationPage(s, pgcPartA);
    m_cargoPage = new PartACargoPage(s, pgcPartA);
    m_driverVehiclePage = new PartADriverVehiclePage(s, pgcPartA);
    m_performancePage = new PartAPerformancePage(s, pgcPartA);
    auto* misc = new PartAMiscPage(s, pgcPartA);
    auto* address = new PartAAddressPage(s, pgcPartA);
    using parta::PartAPage;
    const QString type = PartAState::revType();
    const auto topic = [&type](PartAPage page) { return parta::HelpContextFor(page, type); };
    const PageCommand pages[] = {
        {nullptr,
         QStringLiteral("Identification"),
         {},
         topic(PartAPage::Identification),
         identification,
         {}},
        {nullptr, QStringLiteral("Address"), {}, parta::AddressHelpContextFor(type), address, {}},
        {nullptr, QStringLiteral("Cargo/HM"), {}, topic(PartAPage::CargoHM), m_cargoPage, {}},
        {nullptr,
         QStringLiteral("Driver/Vehicle"),
         {},
         topic(PartAPage::DriverVehicle),
         m_driverVehiclePage,
         {}},
        {nullptr,
         QStringLiteral("Performance"),
         {},
         topic(PartAPage::Performance),
         m_performancePage,
         {}},
        {nullptr, QStringLiteral("Misc"), {}, topic(PartAPage::Misc), misc, {}},
    };
    for (const PageCommand& row : pages) m_pages->add(row);

    runOrShowError(this, [this] { m_state->Vehicles->open(); });
    DefaultCountry();
    SetSectionCode(QStringLiteral("A"));
    setProperty("HelpContext", parta::HelpContextFor(PartAPage::Identification, type));
    // The review window saves every part before any is shown when the opening
    // left something to write: that save must compare with the data as
    // opened, not with an empty snapshot.
    m_state->TakeSnapshot();
}

TfrmRevPartA::~TfrmRevPartA() {
    // Focus leaves the controls while the window and its pickers go: the
    // handlers of leaving a control must not run any more.
    m_state->Closing = true;
    ControlEvents::stopAll(this);
    if (AppDatabase)
        runOrShowError(nullptr, [] { AppDatabase->commitRetaining(); });
    // The pages let go of their pickers and the address window (whose close
    // saves), then go while the state they share still lives; the tab
    // changes of the pages going are no navigation.
    m_pages->windowGoes();
}

void TfrmRevPartA::DefaultCountry() {
    if (!PartAState::text("COUNTRY").isEmpty())
        return;
    const QString country = parta::DefaultCountry(GeneralSetting(QStringLiteral("Country")),
                                                  PartAState::revType(), PartAState::revSubType());
    Table& r = PartAState::review();
    r.disableControls();
    SafeEdit(r);
    r.setValue(QStringLiteral("COUNTRY"), country);
    const bool ok = m_state->post();
    r.enableControls();
    if (!ok)
        return;
    runOrShowError(this, [this, &country] {
        AppDatabase->execute(
            QStringLiteral("update ADDRESSES set COUNTRY = :C where REVKEY = :REVKEY and "
                           "KEY_ADDRESS_TYPE in (1, 2) and (COUNTRY is null or COUNTRY = '')"),
            {{QStringLiteral("C"), country}, {QStringLiteral("REVKEY"), CurrentRevKey}});
        AppDatabase->commitRetaining();
        if (m_state->Addresses)
            m_state->Addresses->SaveData(true);
    });
}

void TfrmRevPartA::showEvent(QShowEvent* event) {
    TbasePartForm::showEvent(event);
    runOrShowError(this, [this] { FormShow(); });
}

// Each showing of the window reads the review anew: the pages are told
// opened() then, since another part may have changed the row meanwhile.
void TfrmRevPartA::FormShow() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    m_state->TakeSnapshot();
    // The defaults written here are the program's, not edits.
    m_state->KeepProgramWrites([this] { FillShowDefaults(); });
    const QString type = PartAState::revType();
    if (type == QLatin1String("F") || type == QLatin1String("H") || type == QLatin1String("K")) {
        pgcPartA->setTabVisible(pgcPartA->indexOf(m_driverVehiclePage), false);
        pgcPartA->setTabVisible(pgcPartA->indexOf(m_performancePage), false);
    }
    if (type == QLatin1String("F"))
        pgcPartA->setTabVisible(pgcPartA->indexOf(m_cargoPage), false);
    m_pages->opened();
}

void TfrmRevPartA::FillShowDefaults() {
    Table& r = PartAState::review();
    if (PartAState::text("PLACE").isEmpty()) {
        SafeEdit(r);
        r.setValue(QStringLiteral("PLACE"), QStringLiteral("P"));
    }
    if (PartAState::text("LOCATION").isEmpty()) {
        const QString loc =
            parta::DefaultAuditLocation(PartAState::revType(), PartAState::revSubType());
        if (!loc.isEmpty()) {
            SafeEdit(r);
            r.setValue(QStringLiteral("LOCATION"), loc);
        }
    }
    m_state->post();
}

// --- Part protocol ----------------------------------------------------------

QObject* TfrmRevPartA::FindPartComponent(const QString& name) {
    if (QObject* own = TbasePartForm::FindPartComponent(name))
        return own;
    // The pages sit in the tab widget's own stack, which the base search
    // passes over; the address page's controls belong to the embedded
    // address window, which finds them itself.
    TfrmReviewAddresses* addresses = m_state->Addresses;
    if (!name.isEmpty())
        for (WindowPage* page : m_pages->pages())
            for (QWidget* w : page->findChildren<QWidget*>())
                if (w->objectName().compare(name, Qt::CaseInsensitive) == 0 &&
                    !(addresses && (w == addresses || addresses->isAncestorOf(w))))
                    return w;
    return addresses ? addresses->FindPartComponent(name) : nullptr;
}

void TfrmRevPartA::UseSharedRow(const QString& table, DataSource* source) {
    if (table.compare(QLatin1String("CTFR"), Qt::CaseInsensitive) == 0)
        m_state->UseCtfrRow(source);
}

void TfrmRevPartA::LocateRecord(const QStringList& keyFields, const QVariantList& keyValues) {
    TbasePartForm::LocateRecord(keyFields, keyValues);
    if (m_state->Addresses)
        m_state->Addresses->LocateRecord(keyFields, keyValues);
}

void TfrmRevPartA::SaveData(bool reopen) {
    // The CT number typed here is written before Part A's checks read it,
    // whichever part keeps the CTFR row.
    DataSource* ctfr = m_state->CtfrRow();
    if (Dataset* ct = ctfr ? ctfr->dataset() : nullptr; ct && ct->isEditing()) {
        ct->post();
        AppDatabase->commitRetaining();
    }
    LeaveActiveControl();
    Table& review = PartAState::review();
    if (review.isEditing())
        review.post();
    Query& vehicles = *m_state->Vehicles;
    if (vehicles.isEditing())
        vehicles.post();
    m_state->DetectChanges();
    TbasePartForm::SaveData(reopen);
    if (reopen && vehicles.isActive()) {
        vehicles.close();
        vehicles.open();
    }
}

bool TfrmRevPartA::SaveAndValidate() {
    TbasePartForm::SaveAndValidate();
    if (m_state->Addresses)
        m_state->Addresses->SaveAndValidate();
    return dmValidateReviews().Validate(CurrentRevKey, true, rsPartA);
}

bool TfrmRevPartA::SaveAndValidateQuietly() {
    TbasePartForm::SaveAndValidate();
    return dmValidateReviews().ValidateQuiet(CurrentRevKey, true, rsPartA);
}
