// The pages of the cargo tank facility window, laid out from tables.
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbRadioGroup.h"
#include "platform/ui/TThemedButton.h"
#include "platform/ui/TThemedPanel.h"
#include "review/ctfr/CtfrRules.h"
#include "review/ctfr/TfrmCTFRData.h"

namespace {

template <class W>
W* bound(QWidget* parent, const QString& name, DataSource* source, const QString& field) {
    auto* w = new W(parent);
    w->setObjectName(name);
    w->setDataSource(source);
    w->setDataField(field);
    return w;
}

DbEdit* edit(QWidget* parent, const char* name, DataSource* source, const char* field,
             int maxLength) {
    auto* e = bound<DbEdit>(parent, QLatin1String(name), source, QLatin1String(field));
    e->setMaxLength(maxLength);
    return e;
}

DbCheckBox* check(QWidget* parent, const QString& name, const QString& caption, DataSource* source,
                  const QString& field) {
    auto* c = bound<DbCheckBox>(parent, name, source, field);
    c->setText(caption);
    c->setCheckedValues(QStringLiteral("1"));
    c->setUncheckedValues(QStringLiteral("0"));
    return c;
}

// An "N/A / Yes / No" answer in one line.
DbRadioGroup* answer(QWidget* parent, const QString& name, DataSource* source,
                     const QString& field) {
    auto* rg = bound<DbRadioGroup>(parent, name, source, field);
    delete rg->layout();
    auto* row = new QHBoxLayout(rg);
    row->setContentsMargins(4, 0, 4, 0);
    rg->setFlat(true);
    rg->setItems(ctfr::AnswerCaptions(), ctfr::AnswerValues());
    return rg;
}

QGroupBox* group(QWidget* parent, const char* name, const QString& title) {
    auto* g = new QGroupBox(title, parent);
    g->setObjectName(QLatin1String(name));
    return g;
}

QLabel* label(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

// A caption beside a bound control: a value the control refuses is told by
// this caption.
QLabel* label(QWidget* parent, const QString& text, QWidget* buddy) {
    QLabel* l = label(parent, text);
    l->setBuddy(buddy);
    return l;
}

// Question rows: the question's label and its answer, named prefix + answer number.
void questionRows(QGroupBox* box, DataSource* source, const QStringList& questions, int firstAnswer,
                  const QString& prefix) {
    auto* grid = new QGridLayout(box);
    for (int i = 0; i < questions.size(); ++i) {
        const int n = firstAnswer + i;
        QWidget* a =
            answer(box, prefix + QString::number(n), source, QStringLiteral("ANSW%1").arg(n));
        grid->addWidget(label(box, questions[i], a), i, 0);
        grid->addWidget(a, i, 1);
    }
    grid->setColumnStretch(0, 1);
}

// A page in two parts: a themed two-button bar above an inner page control
// whose tabs the window hides.
struct TwoParts {
    TThemedButton* buttons[2];
    QTabWidget* pages;
    QWidget* parts[2];
};

TwoParts twoParts(QWidget* page, const char* const buttonNames[2], const QString buttonCaptions[2],
                  const char* controlName, const char* const partNames[2],
                  const QString partCaptions[2]) {
    TwoParts t;
    auto* column = new QVBoxLayout(page);
    auto* panel = new TThemedPanel(page);
    panel->setButtonAlignment(baHorizontal);
    panel->setFixedHeight(34);
    t.pages = new QTabWidget(page);
    t.pages->setObjectName(QLatin1String(controlName));
    for (int i = 0; i < 2; ++i) {
        auto* b = new TThemedButton(panel);
        b->setObjectName(QLatin1String(buttonNames[i]));
        b->setCaption(buttonCaptions[i]);
        b->setButtonLayout(blGlyphLeft);
        b->setMember(true);
        b->resize(b->fontMetrics().horizontalAdvance(buttonCaptions[i]) + 40, 28);
        t.buttons[i] = b;
        t.parts[i] = new QWidget(t.pages);
        t.parts[i]->setObjectName(QLatin1String(partNames[i]));
        t.pages->addTab(t.parts[i], partCaptions[i]);
    }
    t.buttons[0]->setChecked(true);
    column->addWidget(panel);
    column->addWidget(t.pages, 1);
    return t;
}

// Paints the shaded cells of the activity grid (whether a cell is shaded:
// the window's rule, by row and field name).
class ActivityDelegate : public QStyledItemDelegate {
public:
    using Shaded = std::function<bool(int row, const QString& field)>;
    ActivityDelegate(DbGrid* grid, Shaded shaded)
        : QStyledItemDelegate(grid), m_grid(grid), m_shaded(std::move(shaded)) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const Field* f = m_grid->datasetModel()->fieldAt(index.column());
        if (f && m_shaded(index.row(), f->name()))
            painter->fillRect(option.rect, option.palette.color(QPalette::Dark));
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    DbGrid* m_grid;
    Shaded m_shaded;
};

}  // namespace

void TfrmCTFRData::buildStart() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    outer->addWidget(PageControl);
    const std::pair<QWidget * TfrmCTFRData::*, const char*> pages[] = {
        {&TfrmCTFRData::tabStart, "Start"},
        {&TfrmCTFRData::tabGeneral, "General"},
        {&TfrmCTFRData::tabPersonnel, "Personnel"},
        {&TfrmCTFRData::tabInspections, "Inspections"},
        {&TfrmCTFRData::tabRepairs, "Repairs"},
        {&TfrmCTFRData::tabManufacturing, "Manufacturing"},
        {&TfrmCTFRData::tabEngineering, "Engineering"}};
    const int help[] = {62, 54, 59, 55, 61, 56, 52};
    int i = 0;
    for (const auto& [member, caption] : pages) {
        auto* page = new QWidget(PageControl);
        page->setObjectName(QStringLiteral("tab") + QLatin1String(caption));
        page->setProperty("HelpContext", help[i++]);
        this->*member = page;
        PageControl->addTab(page, QLatin1String(caption));
    }
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });

    auto* grid = new QGridLayout(tabStart);
    auto* top = new QHBoxLayout;
    dbeCTNum = edit(tabStart, "dbeCTNum", dsCTFR, "CT_NUM", 10);
    dpRevDate =
        bound<DbDateEdit>(tabStart, QStringLiteral("dpRevDate"), dsCTFR, QStringLiteral("CT_DATE"));
    top->addWidget(label(tabStart, QStringLiteral("CT #:"), dbeCTNum));
    top->addWidget(dbeCTNum);
    top->addWidget(label(tabStart, QStringLiteral("Effective:"), dpRevDate));
    top->addWidget(dpRevDate);
    top->addStretch();
    grid->addLayout(top, 0, 0, 1, 2);

    QGroupBox* types =
        group(tabStart, "gbFacilityType", QStringLiteral("Cargo Tank Facility Type "));
    auto* typeGrid = new QGridLayout(types);
    const char* typeCaptions[] = {"Manufacturing",   "Assembly",      "Repair",
                                  "Inspection/Test", "Component Mfg", "DCE"};
    for (int t = 0; t < 6; ++t) {
        auto* rg = bound<DbRadioGroup>(types, QStringLiteral("rgType%1").arg(t + 1), dsCTFR,
                                       QStringLiteral("CTF_TYPE%1").arg(t + 1));
        rg->setTitle(QLatin1String(typeCaptions[t]));
        rg->setItems(
            {QStringLiteral("N/A"), QStringLiteral("Small"), QStringLiteral("Med."),
             QStringLiteral("Large")},
            {QStringLiteral("X"), QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L")});
        connect(rg, &DbRadioGroup::valueChanged, this, [this, rg] {
            // A refused value is told by the link and stays to be corrected.
            if (rg->link()->flushShowingErrors())
                FaciltyTypeClick();
        });
        rgTypes << rg;
        typeGrid->addWidget(rg, 0, t);
    }
    typeGrid->addWidget(
        label(types, QStringLiteral("Small: 1 - 20;   Medium: 21 - 100;   Large: above 100")), 1, 0,
        1, 6);
    grid->addWidget(types, 1, 0, 1, 2);

    QGroupBox* stamps = group(tabStart, "gbStampInfo", QStringLiteral("Stamp Info "));
    auto* stampGrid = new QGridLayout(stamps);
    dbeRStamp = edit(stamps, "dbeRStamp", dsCTFR, "STAMP_R", 20);
    dbeUStamp = edit(stamps, "dbeUStamp", dsCTFR, "STAMP_U", 20);
    auto* rExpires = bound<DbDateEdit>(stamps, QStringLiteral("dpRStampExp"), dsCTFR,
                                       QStringLiteral("STAMP_RDAT"));
    auto* uExpires = bound<DbDateEdit>(stamps, QStringLiteral("dpUStampExp"), dsCTFR,
                                       QStringLiteral("STAMP_UDAT"));
    // Both dates read "Expires:" on screen; the message says which stamp.
    rExpires->setAccessibleName(QStringLiteral("R Stamp Expires"));
    uExpires->setAccessibleName(QStringLiteral("U Stamp Expires"));
    stampGrid->addWidget(label(stamps, QStringLiteral("R Stamp #:"), dbeRStamp), 0, 0);
    stampGrid->addWidget(dbeRStamp, 0, 1);
    stampGrid->addWidget(label(stamps, QStringLiteral("Expires:")), 0, 2);
    stampGrid->addWidget(rExpires, 0, 3);
    stampGrid->addWidget(label(stamps, QStringLiteral("U Stamp #:"), dbeUStamp), 1, 0);
    stampGrid->addWidget(dbeUStamp, 1, 1);
    stampGrid->addWidget(label(stamps, QStringLiteral("Expires:")), 1, 2);
    stampGrid->addWidget(uExpires, 1, 3);
    grid->addWidget(stamps, 2, 0, 1, 2);

    gbMfgType = group(tabStart, "gbMfgType", QStringLiteral("Manfacturing/Assembly Types "));
    auto* mfgColumn = new QVBoxLayout(gbMfgType);
    int n = 1;
    for (const char* c : {"Semi-trailer", "Tank truck", "Full trailer", "Other"}) {
        cbMfgTypes << check(gbMfgType, QStringLiteral("cbMfgType%1").arg(n), QLatin1String(c),
                            dsCTFR, QStringLiteral("MFG_TYPE%1").arg(n));
        mfgColumn->addWidget(cbMfgTypes.last());
        ++n;
    }
    gbCompMan = group(tabStart, "gbCompMan", QStringLiteral("Components Manufactured "));
    auto* compColumn = new QVBoxLayout(gbCompMan);
    n = 1;
    for (const char* c : {"Pressure Relief Valves", "Manhole Assemblies", "Excess Flow Valves",
                          "External/Internal Self Closing Valve", "Venting Devices", "Other"}) {
        cbMfgComps << check(gbCompMan, QStringLiteral("cbMfgComp%1").arg(n), QLatin1String(c),
                            dsCTFR, QStringLiteral("MFG_COMP%1").arg(n));
        compColumn->addWidget(cbMfgComps.last());
        ++n;
    }
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(gbMfgType);
    boxes->addWidget(gbCompMan);
    grid->addLayout(boxes, 3, 0);

    QGroupBox* activity =
        group(tabStart, "gbActivity", QStringLiteral("Cargo Tank Facility Activity "));
    auto* activityLayout = new QVBoxLayout(activity);
    dbgActivity = new DbGrid(activity);
    dbgActivity->setObjectName(QStringLiteral("dbgActivity"));
    const auto flag = [](const char* field, const char* title) {
        DbGridColumn c{QLatin1String(field), QLatin1String(title), 70};
        c.checkBox = true;
        c.checkedValue = QStringLiteral("Y");
        c.uncheckedValue = QStringLiteral("N");
        return c;
    };
    DbGridColumn tank{QStringLiteral("TANKTYPE"), QStringLiteral("Tank Type"), 90};
    tank.readOnly = true;
    dbgActivity->setColumns({tank, flag("MFG", "Mfg"), flag("ASSEMBLY", "Assembly"),
                             flag("REPAIR", "Repair"), flag("INSPECT", "Inspect")});
    dbgActivity->setDataSource(dsCTFRAct);
    dbgActivity->setItemDelegate(new ActivityDelegate(
        dbgActivity,
        [this](int row, const QString& field) { return dbgActivityCalcCellColors(row, field); }));
    activityLayout->addWidget(dbgActivity);
    grid->addWidget(activity, 3, 1);
    grid->setRowStretch(3, 1);
}

void TfrmCTFRData::buildGeneral() {
    auto* grid = new QGridLayout(tabGeneral);
    QGroupBox* eng = group(tabGeneral, "gbEngAnalysis", QStringLiteral("Engineering Analysis "));
    auto* engGrid = new QGridLayout(eng);
    dbcbEngAnal = check(eng, QStringLiteral("dbcbEngAnal"), QStringLiteral("Conducted:"), dsCTFR,
                        QStringLiteral("ENGANAL"));
    dbcbEngVer = check(eng, QStringLiteral("dbcbEngVer"), QStringLiteral("Verified:"), dsCTFR,
                       QStringLiteral("ENGVER"));
    dbeEngBeg =
        bound<DbDateEdit>(eng, QStringLiteral("dbeEngBeg"), dsCTFR, QStringLiteral("ENGA_BEG"));
    dbeEngEnd =
        bound<DbDateEdit>(eng, QStringLiteral("dbeEngEnd"), dsCTFR, QStringLiteral("ENGA_END"));
    dbeEngVer =
        bound<DbDateEdit>(eng, QStringLiteral("dbeEngVer"), dsCTFR, QStringLiteral("ENGVERD"));
    engGrid->addWidget(dbcbEngAnal, 0, 0);
    engGrid->addWidget(label(eng, QStringLiteral("Date Started:"), dbeEngBeg), 0, 1);
    engGrid->addWidget(dbeEngBeg, 0, 2);
    engGrid->addWidget(label(eng, QStringLiteral("Date Completed:"), dbeEngEnd), 0, 3);
    engGrid->addWidget(dbeEngEnd, 0, 4);
    engGrid->addWidget(dbcbEngVer, 1, 0);
    engGrid->addWidget(label(eng, QStringLiteral("Date Verified:"), dbeEngVer), 1, 1);
    engGrid->addWidget(dbeEngVer, 1, 2);
    connect(dbcbEngAnal, &DbCheckBox::valueChanged, this, [this] {
        if (dbcbEngAnal->link()->flushShowingErrors())
            dbcbEngAnalClick();
    });
    connect(dbcbEngVer, &DbCheckBox::valueChanged, this, [this] {
        if (dbcbEngVer->link()->flushShowingErrors())
            dbcbEngVerClick();
    });
    grid->addWidget(eng, 0, 0, 1, 2);

    cbRemote = check(tabGeneral, QStringLiteral("cbRemote"),
                     QStringLiteral("Inspections, Tests or Repairs at remote locations"), dsCTFR,
                     QStringLiteral("REMOTE"));
    cbReference = check(tabGeneral, QStringLiteral("cbReference"),
                        QStringLiteral("Appropriate Reference Materials Available"), dsCTFR,
                        QStringLiteral("REFERENCE"));
    grid->addWidget(cbRemote, 1, 0);
    grid->addWidget(cbReference, 1, 1);

    QGroupBox* reg = group(tabGeneral, "gbRegistration", QStringLiteral("Registration "));
    auto* regGrid = new QGridLayout(reg);
    QWidget* submitted = answer(reg, QStringLiteral("rgRegSub"), dsCTFR, QStringLiteral("REG_SUB"));
    QWidget* updated = answer(reg, QStringLiteral("rgRegUpd"), dsCTFR, QStringLiteral("REG_UPD"));
    regGrid->addWidget(label(reg, QStringLiteral("Letter submitted on file?"), submitted), 0, 0);
    regGrid->addWidget(submitted, 0, 1);
    regGrid->addWidget(label(reg, QStringLiteral("Information Updated?"), updated), 1, 0);
    regGrid->addWidget(updated, 1, 1);
    grid->addWidget(reg, 2, 0, 1, 2);

    gbPENDRELEngineer = group(tabGeneral, "gbPENDRELEngineer", QStringLiteral("PENDREL Engineer "));
    auto* form = new QGridLayout(gbPENDRELEngineer);
    const std::tuple<const char*, const char*, const char*, int> engineer[] = {
        {"Last Name:", "dbeAssEngName", "ENG_LAST", 30},
        {"First Name:", "dbeEngFirst", "ENG_FIRST", 20},
        {"Agency Name:", "dbeAgencyName", "ENG_AGENCY", 50},
        {"Phone:", "dbeEngPhone", "ENG_PHONE", 13},
        {"E-mail Address:", "dbeAssEngMail", "ENG_EMAIL", 80}};
    int row = 0;
    for (const auto& [text, name, field, length] : engineer) {
        DbEdit* e = edit(gbPENDRELEngineer, name, dsCTFR, field, length);
        form->addWidget(label(gbPENDRELEngineer, QLatin1String(text), e), row, 0);
        form->addWidget(e, row++, 1);
    }
    grid->addWidget(gbPENDRELEngineer, 3, 0);

    QGroupBox* person =
        group(tabGeneral, "gbPerRes", QStringLiteral(" Person responsible for compliance "));
    auto* personGrid = new QGridLayout(person);
    DbEdit* name = edit(person, "dbePerRes", dsCTFR, "PERRESPN", 50);
    DbEdit* title = edit(person, "dbePerResTitle", dsCTFR, "PERRESPT", 30);
    personGrid->addWidget(label(person, QStringLiteral("Name:"), name), 0, 0);
    personGrid->addWidget(name, 0, 1);
    personGrid->addWidget(label(person, QStringLiteral("Title:"), title), 1, 0);
    personGrid->addWidget(title, 1, 1);
    grid->addWidget(person, 3, 1, Qt::AlignTop);
    grid->setRowStretch(4, 1);
}

void TfrmCTFRData::buildPersonnel() {
    auto* row = new QHBoxLayout(tabPersonnel);
    auto* buttons = new QVBoxLayout;
    const char* captions[] = {"Registered Inspectors", "Authorized Inspectors", "Engineers",
                              "Other Personnel"};
    const char* names[] = {"btnRegistered", "btnAuthorized", "btnEngineers", "btnOtherPers"};
    for (int tag = 0; tag < 4; ++tag) {
        auto* b = new QPushButton(QLatin1String(captions[tag]), tabPersonnel);
        b->setObjectName(QLatin1String(names[tag]));
        b->setProperty("Tag", tag);
        connect(b, &QPushButton::clicked, this, [this, tag] { PersonnelButtonClick(tag); });
        buttons->addWidget(b);
    }
    buttons->addStretch();
    row->addLayout(buttons);
    pnlPersonnel = new QWidget(tabPersonnel);
    pnlPersonnel->setObjectName(QStringLiteral("pnlPersonnel"));
    auto* lists = new QVBoxLayout(pnlPersonnel);
    lists->setContentsMargins(0, 0, 0, 0);
    row->addWidget(pnlPersonnel, 1);
    auto* engineering = new QVBoxLayout(tabEngineering);
    engineering->setContentsMargins(0, 0, 0, 0);
}

void TfrmCTFRData::buildInspections() {
    const char* const buttons[] = {"ThemedButton5", "ThemedButton6"};
    const QString captions[] = {QStringLiteral("Inspections/Testing Part 1"),
                                QStringLiteral("Inspections/Testing Part 2")};
    const char* const parts[] = {"tabInspPart1", "tabInspPart2"};
    const QString titles[] = {QStringLiteral("Inspections/Testing, Part 1"),
                              QStringLiteral("Inspections/Testing, Part 2")};
    const TwoParts t = twoParts(tabInspections, buttons, captions, "pcInspections", parts, titles);
    ThemedButton5 = t.buttons[0];
    ThemedButton6 = t.buttons[1];
    pcInspections = t.pages;
    tabInspPart1 = t.parts[0];
    tabInspPart2 = t.parts[1];
    connect(ThemedButton5, &TThemedButton::clicked, this, [this] { ThemedButton5Click(); });
    connect(ThemedButton6, &TThemedButton::clicked, this, [this] { ThemedButton6Click(); });

    // Part 1: one row per inspection, with the equipment it needs as hint.
    auto* grid = new QGridLayout(tabInspPart1);
    grid->addWidget(label(tabInspPart1, QStringLiteral("Registered")), 0, 1);
    grid->addWidget(label(tabInspPart1, QStringLiteral("Performed")), 0, 2);
    grid->addWidget(label(tabInspPart1, QStringLiteral("All Required Equipment?")), 0, 3);
    const std::tuple<const char*, const char*, const char*> rows[] = {
        {"V", "External Visual", "Proper lighting"},
        {"I", "Internal Visual", "Tank must have manhole"},
        {"K", "Leakage", "Pressure gauges"},
        {"L", "Lining", "Spark tester"},
        {"T", "Thickness", "Thickness measuring device (including jells, etc.)"},
        {"P", "Pressure Test", "Pressure Gauges"},
        {"M", "Wet Fluorescent Magnetic Particle Test",
         "Proper wet magnetic particle sprays or liquids"}};
    int r = 1;
    for (const auto& [x, caption, hint] : rows) {
        const QString l = QLatin1String(x);
        QWidget* controls[] = {label(tabInspPart1, QLatin1String(caption)),
                               check(tabInspPart1, QStringLiteral("cbInspReg_") + l, QString(),
                                     dsCTFR, QStringLiteral("INSP_%1_REG").arg(l)),
                               check(tabInspPart1, QStringLiteral("cbInsp_") + l, QString(), dsCTFR,
                                     QStringLiteral("INSP_") + l),
                               answer(tabInspPart1, QStringLiteral("rgEqpt_") + l, dsCTFR,
                                      QStringLiteral("EQPT_") + l)};
        // The row's test under each column's caption.
        controls[1]->setAccessibleName(QStringLiteral("%1, Registered").arg(caption));
        controls[2]->setAccessibleName(QStringLiteral("%1, Performed").arg(caption));
        controls[3]->setAccessibleName(QStringLiteral("%1, All Required Equipment").arg(caption));
        for (int c = 0; c < 4; ++c) {
            controls[c]->setToolTip(QLatin1String(hint));
            grid->addWidget(controls[c], r, c);
        }
        ++r;
    }
    QGroupBox* reports = group(tabInspPart1, "gbInspReports", QStringLiteral("Inspection Reports"));
    auto* reportGrid = new QGridLayout(reports);
    DbEdit* checked = edit(reports, "dbeRep", dsCTFR, "RPT_CKD", 9);
    DbEdit* violations = edit(reports, "dbeViol", dsCTFR, "RPT_VIOL", 9);
    reportGrid->addWidget(label(reports, QStringLiteral("Number of Reports Checked:"), checked), 0,
                          0);
    reportGrid->addWidget(checked, 0, 1);
    reportGrid->addWidget(
        label(reports, QStringLiteral("Number of Violations Discovered:"), violations), 1, 0);
    reportGrid->addWidget(violations, 1, 1);
    grid->addWidget(reports, r, 0, 1, 2);
    QGroupBox* content =
        group(tabInspPart1, "gbContentViolation", QStringLiteral("Content Violation "));
    auto* contentGrid = new QGridLayout(content);
    const char* items[] = {"Type of Inspection/Test",
                           "All items examined",
                           "Owner/Manufacturer serial #",
                           "NVR Spec. number",
                           "Date of Inspection",
                           "Location of Defects",
                           "Method of Repair for each defect",
                           "Person performing repair",
                           "Disposition statement",
                           "Inspector/Tester and Owner",
                           "Report written in English"};
    for (int i = 0; i < 11; ++i)
        contentGrid->addWidget(
            check(content, QStringLiteral("cbContent%1").arg(i + 1), QLatin1String(items[i]),
                  dsCtfrDtl_Insp1, QStringLiteral("ANSW%1").arg(i + 1)),
            i / 2, i % 2);
    grid->addWidget(content, r, 2, 1, 2);
    grid->setRowStretch(r + 1, 1);

    // Part 2: the inspection type and its questions.
    auto* part2 = new QHBoxLayout(tabInspPart2);
    QGroupBox* typeBox = group(tabInspPart2, "gbInspType", QStringLiteral("Inspection Type"));
    auto* typeColumn = new QVBoxLayout(typeBox);
    const QList<ctfr::InspectionType>& types = ctfr::InspectionTypes();
    for (int i = 0; i < types.size(); ++i) {
        auto* rb = new QRadioButton(QLatin1String(types[i].caption), typeBox);
        rb->setObjectName(QLatin1String(types[i].button));
        connect(rb, &QRadioButton::clicked, this, [this, i] { InspectionTypeClick(i); });
        rbInspections << rb;
        typeColumn->addWidget(rb);
    }
    typeColumn->addStretch();
    part2->addWidget(typeBox);
    auto* questions = new QWidget(tabInspPart2);
    questions->setObjectName(QStringLiteral("pnlQuestions"));
    auto* qGrid = new QGridLayout(questions);
    for (int n = 1; n <= ctfr::kQuestionSlots; ++n) {
        auto* l = label(questions, QString());
        l->setObjectName(n == 12 ? QStringLiteral("Linsp12") : QStringLiteral("LInsp%1").arg(n));
        LInsp << l;
        rgQuestions << answer(questions, QStringLiteral("rg%1").arg(n), dsCtfrDTL_Insp2,
                              QStringLiteral("ANSW%1").arg(n));
        l->setBuddy(rgQuestions.last());  // the question a refusal names
        qGrid->addWidget(l, 2 * n - 2, 0);
        qGrid->addWidget(rgQuestions.last(), 2 * n - 2, 1);
        if (n < ctfr::kQuestionSlots) {
            auto* sep = new QFrame(questions);
            sep->setObjectName(QStringLiteral("sep%1").arg(n));
            sep->setFrameShape(QFrame::HLine);
            sep->setFrameShadow(QFrame::Sunken);
            sepLines << sep;
            qGrid->addWidget(sep, 2 * n - 1, 0, 1, 2);
        }
    }
    qGrid->setColumnStretch(0, 1);
    qGrid->setRowStretch(2 * ctfr::kQuestionSlots, 1);
    part2->addWidget(questions, 1);
}

void TfrmCTFRData::buildRepairs() {
    auto* column = new QVBoxLayout(tabRepairs);
    auto* repMod = new QHBoxLayout;
    QWidget* repairs =
        answer(tabRepairs, QStringLiteral("rgRepMod"), dsCTFR, QStringLiteral("REP_MOD"));
    repMod->addWidget(
        label(tabRepairs,
              QStringLiteral("Is facility performing stretchings, modifications, "
                             "rebarrellings or repairs that required welding on tanks?"),
              repairs),
        1);
    repMod->addWidget(repairs);
    column->addLayout(repMod);
    QGroupBox* quality =
        group(tabRepairs, "gbRepQuality", QStringLiteral("Quality Control Procedures "));
    questionRows(quality, dsCtfrDtl_Repair,
                 {QStringLiteral("Is company qualified to do welding at location of work?"),
                  QStringLiteral("Is welder qualified on type of metal welded?"),
                  QStringLiteral("Is the welder current on procedure being used?"),
                  QStringLiteral("Is welding procedure qualified?")},
                 1, QStringLiteral("rgRepair"));
    column->addWidget(quality);
    QGroupBox* tests =
        group(tabRepairs, "gbRepTests", QStringLiteral("Appropriate Tests Performed "));
    questionRows(tests, dsCtfrDtl_Repair,
                 {QStringLiteral("After Repairs?"),
                  QStringLiteral("After Stretching, modification, or rebarrelling?")},
                 5, QStringLiteral("rgRepair"));
    column->addWidget(tests);
    column->addStretch();
}

void TfrmCTFRData::buildManufacturing() {
    const char* const buttons[] = {"ThemedButton7", "ThemedButton8"};
    const QString captions[] = {QStringLiteral("Manufacturing/Assembly Part 1"),
                                QStringLiteral("Manufacturing /Assembly Part 2")};
    const char* const parts[] = {"tabManAssem1", "tabManAssem2"};
    const QString titles[] = {QStringLiteral("Manufacturing/Assebmly Part 1"),
                              QStringLiteral("Manufacturing/Assembly, Part 2")};
    const TwoParts t =
        twoParts(tabManufacturing, buttons, captions, "pcManufacturing", parts, titles);
    ThemedButton7 = t.buttons[0];
    ThemedButton8 = t.buttons[1];
    pcManufacturing = t.pages;
    tabManAssem1 = t.parts[0];
    tabManAssem2 = t.parts[1];
    connect(ThemedButton7, &TThemedButton::clicked, this, [this] { ThemedButton7Click(); });
    connect(ThemedButton8, &TThemedButton::clicked, this, [this] { ThemedButton8Click(); });

    const QStringList welding{
        QStringLiteral("Is company qualified to do welding at location of work?"),
        QStringLiteral("Is welder qualified on type of metal welded?"),
        QStringLiteral("Is the welder current on procedure being used?"),
        QStringLiteral("Is welding procedure qualified?")};
    auto* part1 = new QGridLayout(tabManAssem1);
    QGroupBox* records =
        group(tabManAssem1, "gbAddRecords", QStringLiteral("Additional Required Records"));
    auto* recordGrid = new QGridLayout(records);
    int row = 0;
    for (const auto& [text, name, field] :
         {std::tuple{"Welder Performance Test", "dpWeldPerf", "WELDPERF"},
          std::tuple{"Impact Test on Steel Plate", "dpImpact", "IMPACT"},
          std::tuple{"Welding Procedure Test", "dpWeldProc", "WELDPROC"}}) {
        auto* date = bound<DbDateEdit>(records, QLatin1String(name), dsCTFR, QLatin1String(field));
        recordGrid->addWidget(label(records, QLatin1String(text), date), row, 0);
        recordGrid->addWidget(date, row++, 1);
    }
    part1->addWidget(records, 0, 0);
    QGroupBox* company =
        group(tabManAssem1, "gbCompanyRecords", QStringLiteral("Company Records "));
    questionRows(
        company, dsCtfrDTL_Manu1,
        {QStringLiteral("National Board File"), QStringLiteral("Materials Analysis Report"),
         QStringLiteral("Design Certificate, including sketches, drawings, and "
                        "calculations")},
        1, QStringLiteral("rgManu1_"));
    part1->addWidget(company, 0, 1);
    QGroupBox* quality =
        group(tabManAssem1, "gbManuQuality", QStringLiteral("Quality Control Procedures "));
    questionRows(quality, dsCtfrDTL_Manu1,
                 welding + QStringList{QStringLiteral("Is material accounting compared against "
                                                      "work order?"),
                                       QStringLiteral("Is job travel sheet signed off?")},
                 4, QStringLiteral("rgManu1_"));
    part1->addWidget(quality, 1, 0, 1, 2);
    part1->setRowStretch(2, 1);

    auto* part2 = new QHBoxLayout(tabManAssem2);
    QGroupBox* tanks = group(tabManAssem2, "gbTankTypes", QStringLiteral("Tank Types "));
    auto* tankColumn = new QVBoxLayout(tanks);
    const QList<ctfr::TankType>& types = ctfr::TankTypes();
    for (int i = 0; i < types.size(); ++i) {
        auto* rb = new QRadioButton(QLatin1String(types[i].caption), tanks);
        rb->setObjectName(QLatin1String(types[i].button));
        connect(rb, &QRadioButton::clicked, this, [this, i] { TankTypeClick(i); });
        rbTanks << rb;
        tankColumn->addWidget(rb);
    }
    tankColumn->addStretch();
    part2->addWidget(tanks);
    const QStringList items{"General Requirements",
                            "MAWP",
                            "ASME Requirements",
                            "Materials",
                            "Thickness",
                            "Integrity",
                            "Joints",
                            "Manhole Assemblies",
                            "Support and Anchors",
                            "Circumferential Reinforcement",
                            "Crash Damage Protection",
                            "Pumps, Piping, Hoses, Connections",
                            "Pressure Relief",
                            "Outlets",
                            "Gauges",
                            "Pressure/Leakage Tests",
                            "Marking",
                            "Certification"};
    gbMfg2A = group(tabManAssem2, "gbMfg2A", QString());
    questionRows(gbMfg2A, dsCTFRDTL_Manu2, items.mid(0, 9), 1, QStringLiteral("rgManu2_"));
    gbMfg2B = group(tabManAssem2, "gbMfg2B", QString());
    questionRows(gbMfg2B, dsCTFRDTL_Manu2, items.mid(9), 10, QStringLiteral("rgManu2_"));
    gbMfg2A->setEnabled(false);
    gbMfg2B->setEnabled(false);
    part2->addWidget(gbMfg2A, 1);
    part2->addWidget(gbMfg2B, 1);
}
