/*
 * Shows one imported carrier profile, chosen by its review key, in a window of five pages. The
 * constructor builds the queries, all bound to the same REVKEY parameter, then the pages and the
 * links that switch between them; it opens no profile itself. OpenProfile puts the key into every
 * query and reopens them, after which the grids list their rows through their data sources. The
 * company page has no data source: fillCompany copies its single row into labels, which are
 * matched to their texts by object name. Page names matter too, because titles and link captions
 * are cut from them.
 */
#include "exchange/profile/TfrmProfileQuickView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/data/TdmRavloFrm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/TExplorerBar.h"
#include "platform/ui/TExplorerGroup.h"
#include "platform/ui/TExplorerGroupLabel.h"

namespace {

// The company page: caption and the value label that follows it.
struct CompanyRow {
    // Empty for a row that continues the one above, such as the city line under "Address:".
    const char* caption;
    // Serves as the label's object name and as its key in m_companyValues. CompanyLines must
    // return the same key, or the label stays blank.
    const char* value;
};
constexpr CompanyRow kCompanyRows[] = {
    {"Legal Name:", "lblLegalName"},
    {"Doing Business As:", "lblDbaName"},
    {"NAVRO#:", "lblNvrNumber"},
    {"Address:", "lblStreet"},
    {"", "lblPhysCityStateZip"},
    {"", "lblCountyName"},
    {"Mailing Address:", "lblMailStreet"},
    {"", "lblMailCityStateZip"},
    {"Class:", "lblClassAll"},
    {"Carrier Type:", "lblCarrierType"},
    {"Carrier Operation:", "lblCarrierOperation"},
    {"Shipper Operation:", "lblShipperOperation"},
    {"Cargo:", "lblCargoAll"},
    {"Hazmat C:", "lblHazmatCAll"},
    {"Hazmat S:", "lblHazmatSAll"},
    {"Drivers", "lblDrivers"},
    {"Power Units:", "lblPowerUnits"},
};

// Collects the numbered columns stem1 to stemN in order, skipping blank or absent ones so that no
// doubled commas appear. With stem "CARGO" and count 3, the values "Steel", "" and "Grain" give
// "Steel,Grain".
QString joined(const QHash<QString, QString>& row, const QString& stem, int count) {
    QStringList parts;
    for (int n = 1; n <= count; ++n) {
        const QString v = row.value(stem + QString::number(n)).trimmed();
        if (!v.isEmpty())
            parts.append(v);
    }
    return parts.join(u',');
}

// "Dayton", "OH" and "45402" give "Dayton, OH   45402". When all three parts are empty the result
// is empty too, so a carrier without an address shows no lone comma.
QString cityLine(const QString& city, const QString& state, const QString& zip) {
    if (city.isEmpty() && state.isEmpty() && zip.isEmpty())
        return {};
    return city + QStringLiteral(", ") + state + QStringLiteral("   ") + zip;
}

}  // namespace

// The order of the steps counts: the queries come first because the grids are bound to them, and
// the pages must exist before the links that point at them.
TfrmProfileQuickView::TfrmProfileQuickView(QWidget* owner, bool asMdiChild)
    : TbaseMdiChildForm(owner, asMdiChild, false) {
    setObjectName(QStringLiteral("frmProfileQuickView"));
    setWindowTitle(QStringLiteral("Profile"));

    Database& db = dmRavloFrm->dbRavloData();
    // Table and order column are joined into the text because SQL cannot bind identifiers; both
    // are literals from the calls below. The review key varies, so it is a bound parameter.
    auto query = [this, &db](const char* name, const QString& table, const QString& order) {
        auto* q = new Query(db,
                            QStringLiteral("select * from ") + table +
                                QStringLiteral(" where REVKEY = :REVKEY order by ") + order,
                            this);
        q->setObjectName(QLatin1String(name));
        return q;
    };
    // The filter already fixes REVKEY, so ordering by it changes nothing; it merely fills the
    // helper's order argument.
    qyCompany = query("qyCompany", QStringLiteral("PROFILE_COMPANIES"), QStringLiteral("REVKEY"));
    qyCrashes = query("qyCrashes", QStringLiteral("PROFILE_CRASHES"), QStringLiteral("KEY_CRASH"));
    qyCrashDrivers = query("qyCrashDrivers", QStringLiteral("PROFILE_CRASHES_DRIVERS"),
                           QStringLiteral("KEY_CRASH_DRIVER"));
    qyCrashVehicles = query("qyCrashVehicles", QStringLiteral("PROFILE_CRASHES_VEHICLES"),
                            QStringLiteral("KEY_CRASH_VEHICLE"));
    qyRatings = query("qyRatings", QStringLiteral("PROFILE_RATINGS"), QStringLiteral("KEY_RATING"));
    qyEnforcements = query("qyEnforcements", QStringLiteral("PROFILE_ENFORCEMENTS"),
                           QStringLiteral("KEY_ENFORCEMENT"));
    qyInspections = query("qyInspections", QStringLiteral("PROFILE_INSPECTIONS"),
                          QStringLiteral("KEY_INSPECTION"));
    qyInspectionDrivers =
        query("qyInspectionDrivers", QStringLiteral("PROFILE_INSPECTIONS_DRIVERS"),
              QStringLiteral("KEY_INSPECTION_DRIVER"));
    qyInspectionVehicles =
        query("qyInspectionVehicles", QStringLiteral("PROFILE_INSPECTIONS_VEHICLES"),
              QStringLiteral("KEY_INSPECTION_VEHICLE"));
    qyInsurance =
        query("qyInsurance", QStringLiteral("PROFILE_INSURANCE"), QStringLiteral("KEY_INSURANCE"));

    auto* main = new QHBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    ExplorerBar = new TExplorerBar(this);
    ExplorerBar->setObjectName(QStringLiteral("ExplorerBar"));
    ExplorerBar->setFixedWidth(170);
    main->addWidget(ExplorerBar);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    main->addLayout(right, 1);
    pnlTop = new QFrame(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto* top = new QVBoxLayout(pnlTop);
    pnlTitle = new QFrame(pnlTop);
    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    auto* title = new QHBoxLayout(pnlTitle);
    lblTitle = new QLabel(pnlTitle);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    // Enlarges relative to the label's own font, so the title follows the application font: 9
    // points become 15.
    QFont big = lblTitle->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 6);
    lblTitle->setFont(big);
    title->addWidget(lblTitle);
    title->addStretch(1);
    top->addWidget(pnlTitle);
    right->addWidget(pnlTop);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->tabBar()->hide();
    // The links choose the page; the hidden tab bar takes no Tab.
    PageControl->tabBar()->setFocusPolicy(Qt::NoFocus);
    right->addWidget(PageControl, 1);
    // The object name carries the page's title: dropping the first three characters turns
    // "tabCrashes" into "Crashes". TabShow and the link loop make the same cut, so a new page
    // needs the three-letter prefix as well.
    auto page = [this](const char* name) {
        auto* w = new QWidget;
        w->setObjectName(QLatin1String(name));
        PageControl->addTab(w, QLatin1String(name).mid(3));
        return w;
    };
    tabCompany = page("tabCompany");
    tabCrashes = page("tabCrashes");
    tabInspections = page("tabInspections");
    tabDrivers = page("tabDrivers");
    tabVehicles = page("tabVehicles");
    // Connected only after the pages are added, so the change of current page caused by adding the
    // first one does not reach TabShow. OpenProfile sets the first title itself.
    connect(PageControl, &QTabWidget::currentChanged, this,
            [this](int index) { TabShow(PageControl->widget(index)); });

    // Company page: captions and values, as a table of rows.
    auto* companyLayout = new QVBoxLayout(tabCompany);
    pnlCompany = new QFrame(tabCompany);
    pnlCompany->setObjectName(QStringLiteral("pnlCompany"));
    companyLayout->addWidget(pnlCompany);
    companyLayout->addStretch(1);
    auto* grid = new QGridLayout(pnlCompany);
    grid->setColumnStretch(1, 1);
    int r = 0;
    for (const CompanyRow& row : kCompanyRows) {
        auto* caption = new QLabel(QLatin1String(row.caption), pnlCompany);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        auto* value = new QLabel(pnlCompany);
        value->setObjectName(QLatin1String(row.value));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setWordWrap(true);
        // Keeps the caption level with the first line of a value that wraps over several lines.
        grid->addWidget(caption, r, 0, Qt::AlignTop);
        grid->addWidget(value, r, 1);
        // fillCompany finds the labels through this map, so a row added to kCompanyRows needs no
        // further widget code, only a matching entry in CompanyLines.
        m_companyValues.insert(QLatin1String(row.value), value);
        ++r;
    }

    // The other pages list their rows.
    auto listing = [this](QWidget* parent, Query* q, const char* name) {
        // The profile tables have no designed titles: a column shows its
        // name in words ("CARRIER_NAME" reads "Carrier Name").
        Dataset::Event before = q->afterOpen;
        // Holds the earlier handler by value, since the local is gone when the event fires, and
        // runs it first so that it is extended and not replaced. The titles are set again at each
        // open.
        q->afterOpen = [before](Dataset& d) {
            if (before)
                before(d);
            for (Field* f : d.fields()) {
                const QString n = f->name();
                // Without an underscore to split at, this name would come out as "Revkey".
                if (n == QLatin1String("REVKEY")) {
                    f->setDisplayLabel(QStringLiteral("Review Key"));
                    continue;
                }
                // Skipping empty parts guarantees that each word has a first character to raise; a
                // doubled underscore would otherwise yield an empty word and an out-of-range
                // access.
                QStringList words = n.toLower().split(QLatin1Char('_'), Qt::SkipEmptyParts);
                for (QString& w : words) w[0] = w.at(0).toUpper();
                f->setDisplayLabel(words.join(QLatin1Char(' ')));
            }
        };
        // The handler runs only on opening, so a query that is already open is reopened to get its
        // titles.
        if (q->isActive()) {
            q->close();
            q->open();
        }
        auto* ds = new DataSource(q, this);
        auto* g = new DbGrid(parent);
        g->setObjectName(QLatin1String(name));
        g->setReadOnly(true);
        g->setDataSource(ds);
        return g;
    };
    auto single = [&](QWidget* p, Query* q, const char* name) {
        auto* l = new QVBoxLayout(p);
        l->addWidget(listing(p, q, name));
    };
    // Stacks two grids with a movable divider. The drivers and vehicles pages use it to show crash
    // rows above inspection rows.
    auto pair = [&](QWidget* p, Query* a, const char* nameA, Query* b, const char* nameB) {
        auto* l = new QVBoxLayout(p);
        auto* split = new QSplitter(Qt::Vertical, p);
        split->addWidget(listing(split, a, nameA));
        split->addWidget(listing(split, b, nameB));
        l->addWidget(split);
    };
    single(tabCrashes, qyCrashes, "grdCrashes");
    single(tabInspections, qyInspections, "grdInspections");
    pair(tabDrivers, qyCrashDrivers, "grdCrashDrivers", qyInspectionDrivers,
         "grdInspectionDrivers");
    pair(tabVehicles, qyCrashVehicles, "grdCrashVehicles", qyInspectionVehicles,
         "grdInspectionVehicles");

    // Explorer links bring up their pages.
    auto* group = new TExplorerGroup(ExplorerBar);
    group->setObjectName(QStringLiteral("grpProfile"));
    group->setTitle(QStringLiteral("Profile"));
    for (QWidget* p : {tabCompany, tabCrashes, tabInspections, tabDrivers, tabVehicles}) {
        auto* link = new TExplorerGroupLabel(group);
        const QString caption = p->objectName().mid(3);
        link->setObjectName(QStringLiteral("lbl") + caption + QStringLiteral("Link"));
        link->setCaption(caption);
        link->setTabSheet(p);
        // Captures the page by value because the loop variable moves on. Changing the page emits
        // currentChanged, which updates the title through TabShow.
        connect(link, &TExplorerGroupLabel::clicked, this,
                [this, p] { PageControl->setCurrentWidget(p); });
    }
    resize(760, 520);
}

// OpenProfile reloads exactly these queries. One missing from the list would not follow a change
// of review.
QList<Query*> TfrmProfileQuickView::queries() const {
    return {qyCompany,      qyCrashes,     qyCrashDrivers,      qyCrashVehicles,      qyRatings,
            qyEnforcements, qyInspections, qyInspectionDrivers, qyInspectionVehicles, qyInsurance};
}

// The page is null when the tab widget reports index -1, meaning no current page; the title then
// stays as it is.
void TfrmProfileQuickView::TabShow(QWidget* page) {
    if (page)
        lblTitle->setText(page->objectName().mid(3));
}

// Turns one company row, keyed by upper-case column name, into label texts keyed by label name,
// without touching a widget. An absent column reads as empty text. The class list draws on CLASS1
// to CLASS12, the cargo and hazmat lists on three columns each.
QHash<QString, QString> TfrmProfileQuickView::CompanyLines(const QHash<QString, QString>& c) {
    auto v = [&c](const char* column) { return c.value(QLatin1String(column)).trimmed(); };
    return {
        {QStringLiteral("lblLegalName"), v("LEGAL_NAME")},
        {QStringLiteral("lblDbaName"), v("DBA_NAME")},
        {QStringLiteral("lblNvrNumber"), v("NVR_NUMBER")},
        {QStringLiteral("lblStreet"), v("STREET")},
        {QStringLiteral("lblPhysCityStateZip"), cityLine(v("CITY"), v("STATE"), v("ZIP_CODE"))},
        {QStringLiteral("lblCountyName"), v("COUNTY_NAME")},
        {QStringLiteral("lblMailStreet"), v("MAIL_STREET")},
        {QStringLiteral("lblMailCityStateZip"),
         cityLine(v("MAIL_CITY"), v("MAIL_STATE"), v("MAIL_ZIP_CODE"))},
        {QStringLiteral("lblClassAll"), joined(c, QStringLiteral("CLASS"), 12)},
        {QStringLiteral("lblCarrierType"), v("CARRIER_TYPE")},
        {QStringLiteral("lblCarrierOperation"), v("CARRIER_OPERATION_DESC")},
        {QStringLiteral("lblShipperOperation"), v("SHIPPER_OPERATION_DESC")},
        {QStringLiteral("lblCargoAll"), joined(c, QStringLiteral("CARGO"), 3)},
        {QStringLiteral("lblHazmatCAll"), joined(c, QStringLiteral("HAZMAT_C"), 3)},
        {QStringLiteral("lblHazmatSAll"), joined(c, QStringLiteral("HAZMAT_S"), 3)},
        {QStringLiteral("lblDrivers"), v("DRIVERS")},
        {QStringLiteral("lblPowerUnits"), v("POWER_UNITS")},
    };
}

// Without a company row the map stays empty and every label is cleared, so nothing of a previously
// shown carrier remains. Column names are raised to upper case because the lookups in CompanyLines
// are case-sensitive.
void TfrmProfileQuickView::fillCompany() {
    QHash<QString, QString> row;
    if (qyCompany->isActive() && !qyCompany->isEmpty())
        for (int i = 0; i < qyCompany->fieldCount(); ++i)
            row.insert(qyCompany->field(i)->name().toUpper(), qyCompany->field(i)->asString());
    const auto lines = CompanyLines(row);
    // Walks the labels and not the texts, so a label without a text is blanked as well.
    for (auto it = m_companyValues.cbegin(); it != m_companyValues.cend(); ++it)
        it.value()->setText(lines.value(it.key()));
}

void TfrmProfileQuickView::OpenProfile(const QString& revKey) {
    m_revKey = revKey;
    for (QFrame* panel : {pnlTop, pnlTitle, pnlCompany}) panel->setAutoFillBackground(false);
    PageControl->tabBar()->hide();
    PageControl->setCurrentWidget(tabCompany);
    // Called directly because setCurrentWidget emits no signal when the company page is already
    // the current one, as on the first opening.
    TabShow(tabCompany);
    for (Query* q : queries()) {
        // Closed before the key changes, so that the following open runs the statement afresh with
        // the new key.
        q->close();
        q->setParam(QStringLiteral("REVKEY"), revKey);
        q->open();
    }
    // Has to follow the loop, since it reads the row that qyCompany has just fetched.
    fillCompany();
}

// Loads before showing, so the window appears with the requested review already in place.
void TfrmProfileQuickView::ShowProfile(const QString& revKey) {
    OpenProfile(revKey);
    ShowForm();
}
