#include "review/ctfr/TfrmCTFRData.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include "app/browse/TbaseRavloBrowse.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/data/SharedRows.h"
#include "app/data/TdmRavloFrm.h"
#include "app/shell/RavloGlobals.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbRadioGroup.h"
#include "review/ctfr/CtfrRules.h"
#include "review/ctfr/CtfrStore.h"
#include "review/ctfr/TbrwCtfrEngineers.h"
#include "review/ctfr/TdlgCtfrEngInfo.h"
#include "review/ctfr/TdlgCtfrEngineers.h"
#include "review/ctfr/TdlgCtfrPersonnel.h"
#include "review/ctfr/TdmCTFR.h"
#include "review/drivers/TCheckMarkDelegate.h"
#include "review/validation/TdmValidateReviews.h"

namespace {
const QString kDetailSql = QStringLiteral("select * from CTFRDTL where REVKEY = :REVKEY and ");
const QStringList kDetailKeys{QStringLiteral("REVKEY"), QStringLiteral("MODULE"),
                              QStringLiteral("TYPE_")};

// Columns whose values are questionnaire answers ("X", "Y", "N").
bool isAnswerColumn(const Dataset& ds, const QString& column, const Query* insp1) {
    if (column.startsWith(QLatin1String("ANSW")))
        return &ds != insp1;  // the content-violation boxes hold "1"/"0"
    return column.startsWith(QLatin1String("EQPT_")) || column == QLatin1String("REG_SUB") ||
           column == QLatin1String("REG_UPD") || column == QLatin1String("REP_MOD");
}
}  // namespace

TfrmCTFRData::TfrmCTFRData(QWidget* owner)
    : TbasePartForm(owner, false, true),
      sqlInitCtfrAct(QStringLiteral(
          "insert into CTFRACT (REVKEY, TANKTYPE) select cast(:REVKEY as varchar(13)), "
          "TANKTYPE from TANKREF where TANKTYPE not in (select TANKTYPE from CTFRACT where "
          "REVKEY = :REVKEY)")) {
    setObjectName(QStringLiteral("frmCTFRData"));
    setWindowTitle(QStringLiteral("CTFR"));
    setProperty("HelpContext", 45);
    ShowError = [this](const QString& text) {
        QMessageBox::warning(this, QStringLiteral("Error"), text);
    };

    qyCTFR = makeDataset("qyCTFR", QStringLiteral("select * from CTFR where REVKEY = :REVKEY"),
                         "CTFR", {QStringLiteral("REVKEY")});
    qyCTFRAct = makeDataset(
        "qyCTFRAct",
        QStringLiteral("select a.REVKEY, a.TANKTYPE, a.MFG, a.ASSEMBLY, a.REPAIR, a.INSPECT, "
                       "t.NOTMA from CTFRACT a left join TANKREF t on t.TANKTYPE = a.TANKTYPE "
                       "where a.REVKEY = :REVKEY order by a.TANKTYPE"),
        "CTFRACT", {QStringLiteral("REVKEY"), QStringLiteral("TANKTYPE")});
    qyCtfrDtl_Insp1 =
        makeDataset("qyCtfrDtl_Insp1", kDetailSql + QStringLiteral("MODULE = 'I' and TYPE_ = 'R'"),
                    "CTFRDTL", kDetailKeys);
    qyCtfrDTL_Insp2 = makeDataset(
        "qyCtfrDTL_Insp2",
        kDetailSql + QStringLiteral("MODULE = 'I' and TYPE_ in ('V', 'I', 'K', 'L', 'T', 'P')"),
        "CTFRDTL", kDetailKeys);
    qyCtfrDtl_Repair =
        makeDataset("qyCtfrDtl_Repair", kDetailSql + QStringLiteral("MODULE = 'R' and TYPE_ = 'P'"),
                    "CTFRDTL", kDetailKeys);
    qyCtfrDTL_Manu1 =
        makeDataset("qyCtfrDTL_Manu1", kDetailSql + QStringLiteral("MODULE = 'M' and TYPE_ = 'R'"),
                    "CTFRDTL", kDetailKeys);
    qyCTFRDTL_Manu2 = makeDataset(
        "qyCTFRDTL_Manu2",
        kDetailSql + QStringLiteral("MODULE = 'M' and TYPE_ in ('A', 'B', 'C', 'D', 'E')"),
        "CTFRDTL", kDetailKeys);
    qyCtfrQuestions = new Query(
        *AppDatabase,
        QStringLiteral("select SHORT_DESCRIPTION, LONG_DESCRIPTION from CTFR_QUESTIONS where "
                       "KEY_MODULE = 'I' and KEY_TYPE = :KEY_TYPE order by QUESTION_ORDER"),
        this);
    qyCtfrQuestions->setObjectName(QStringLiteral("qyCtfrQuestions"));
    qyCtfrQuestions->setParam(QStringLiteral("KEY_TYPE"), QStringLiteral("@"));

    const auto source = [this](Dataset* ds, const char* name) {
        auto* s = new DataSource(ds, this);
        s->setObjectName(QLatin1String(name));
        return s;
    };
    dsCTFR = source(qyCTFR, "dsCTFR");
    dsCTFRAct = source(qyCTFRAct, "dsCTFRAct");
    dsCtfrDtl_Insp1 = source(qyCtfrDtl_Insp1, "dsCtfrDtl_Insp1");
    dsCtfrDTL_Insp2 = source(qyCtfrDTL_Insp2, "dsCtfrDTL_Insp2");
    dsCtfrDtl_Repair = source(qyCtfrDtl_Repair, "dsCtfrDtl_Repair");
    dsCtfrDTL_Manu1 = source(qyCtfrDTL_Manu1, "dsCtfrDTL_Manu1");
    dsCTFRDTL_Manu2 = source(qyCTFRDTL_Manu2, "dsCTFRDTL_Manu2");

    buildStart();
    buildGeneral();
    buildPersonnel();
    buildInspections();
    buildRepairs();
    buildManufacturing();
}

Query* TfrmCTFRData::makeDataset(const char* name, const QString& sql, const char* table,
                                 const QStringList& keys) {
    auto* q = new Query(*AppDatabase, sql, this);
    q->setObjectName(QLatin1String(name));
    q->setWriteBack(QLatin1String(table), keys);
    q->onNewRecord = [this](Dataset& ds) { DatasetNewRecord(ds); };
    q->afterOpen = [this](Dataset& ds) {
        for (Field* f : ds.fields()) {
            if (!isAnswerColumn(ds, f->name(), qyCtfrDtl_Insp1))
                continue;
            // Only the three answer codes are ever written.
            f->onValidate = [](Field& field, const QVariant& v) {
                const QString text = v.toString();
                if (!v.isNull() && !text.isEmpty() && !ctfr::IsAnswer(text))
                    throw RavloError(QStringLiteral("'%1' is not a valid answer for %2.")
                                         .arg(text, field.name()));
            };
        }
    };
    return q;
}

// ---- opening -----------------------------------------------------------------

void TfrmCTFRData::OpenCTFR(const QString& revKey) {
    RevKey = revKey;
    OpenPartData();
    BuildPersonnelLists();
    PageControl->setCurrentWidget(tabStart);
    LoadInspectionQuestions(QStringLiteral("@"));
    FaciltyTypeClick();
    dbcbEngAnalClick();
    dbcbEngVerClick();
    // Placed by the MDI child base only inside the review window; a window
    // opened on its own is shown by its caller.
    if (IsEmbedded())
        ShowForm();
}

void TfrmCTFRData::OpenPartData() {
    Database& db = *AppDatabase;
    AddMissingRows(db, [&] { db.execute(sqlInitCtfrAct, {{QStringLiteral("REVKEY"), RevKey}}); });

    for (Query* q : {qyCTFR, qyCTFRAct, qyCtfrDtl_Insp1, qyCtfrDTL_Insp2, qyCtfrDtl_Repair,
                     qyCtfrDTL_Manu1, qyCTFRDTL_Manu2}) {
        q->close();
        q->setParam(QStringLiteral("REVKEY"), RevKey);
        q->open();
    }
    // The rows the part adds on its own are committed at once: a second
    // user showing the part meanwhile reads them, and a row another user
    // added first is theirs (no error, nothing added).
    for (Query* q : {qyCTFR, qyCtfrDtl_Insp1, qyCtfrDtl_Repair, qyCtfrDTL_Manu1})
        if (q->isEmpty())
            AddCommittedRow(*q);
    for (const ctfr::DetailRow& r : ctfr::FixedDetailRows()) {
        Query* q =
            QLatin1String(r.module) == QLatin1String("M") ? qyCTFRDTL_Manu2 : qyCtfrDTL_Insp2;
        const QVariantList key{QLatin1String(r.module), QLatin1String(r.type)};
        if (q->locate(QStringLiteral("MODULE;TYPE_"), key))
            continue;
        AddCommittedRow(*q, [&key](Dataset& row) {
            row.setValue(QStringLiteral("MODULE"), key[0]);
            row.setValue(QStringLiteral("TYPE_"), key[1]);
        });
    }
    qyCTFRDTL_Manu2->first();
    qyCtfrDTL_Insp2->first();
}

void TfrmCTFRData::DatasetNewRecord(Dataset& dataSet) {
    dataSet.setValue(QStringLiteral("REVKEY"), RevKey);
    const auto zero = [&dataSet](const QString& f) { dataSet.setValue(f, QStringLiteral("0")); };
    const auto detail = [&dataSet](const char* module, const char* type) {
        dataSet.setValue(QStringLiteral("MODULE"), QLatin1String(module));
        dataSet.setValue(QStringLiteral("TYPE_"), QLatin1String(type));
    };
    if (&dataSet == qyCTFR) {
        for (int i = 1; i <= 4; ++i) zero(QStringLiteral("MFG_TYPE%1").arg(i));
        for (int i = 1; i <= 6; ++i) zero(QStringLiteral("MFG_COMP%1").arg(i));
        for (const char* f : {"ENGANAL", "ENGVER", "REMOTE", "REFERENCE"}) zero(QLatin1String(f));
        for (const char* l : {"V", "I", "K", "L", "T", "P", "M"}) {
            zero(QStringLiteral("INSP_%1_REG").arg(QLatin1String(l)));
            zero(QStringLiteral("INSP_%1").arg(QLatin1String(l)));
        }
    } else if (&dataSet == qyCtfrDtl_Insp1) {
        detail("I", "R");
        for (int i = 1; i <= 11; ++i) zero(QStringLiteral("ANSW%1").arg(i));
    } else if (&dataSet == qyCtfrDtl_Repair) {
        detail("R", "P");
    } else if (&dataSet == qyCtfrDTL_Manu1) {
        detail("M", "R");
    }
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

bool TfrmCTFRData::RefreshDataset(Dataset* dataSet) {
    if (!dataSet)
        return false;
    if (dataSet->isEditing()) {
        try {
            dataSet->updateRecord();
            dataSet->post();
        } catch (const OperationAborted&) {
            return false;
        } catch (const RavloError& e) {
            // The user's edit stays for them to mend; nothing is reopened over it.
            ShowError(e.message());
            return false;
        }
    }
    if (Database* db = dataSet->database())
        db->commitRetaining();
    dataSet->disableControls();
    try {
        dataSet->close();
        dataSet->open();
    } catch (...) {
        dataSet->enableControls();
        throw;
    }
    dataSet->enableControls();
    return true;
}

// ---- facility types and engineering ----------------------------------------------

QString TfrmCTFRData::ctfrText(const QString& column) const {
    if (!qyCTFR->isActive() || qyCTFR->rowCount() == 0)
        return {};
    return qyCTFR->value(column).toString();
}

void TfrmCTFRData::setCtfrValue(const QString& column, const QString& value) {
    if (!qyCTFR->isActive() || qyCTFR->rowCount() == 0 || ctfrText(column) == value)
        return;
    if (!qyCTFR->isEditing())
        qyCTFR->edit();
    qyCTFR->setValue(column, value);
}

void TfrmCTFRData::FaciltyTypeClick() {
    QStringList sizes;
    for (int i = 1; i <= 6; ++i) sizes << ctfrText(QStringLiteral("CTF_TYPE%1").arg(i));
    const ctfr::FacilityState s = ctfr::ApplyFacilityTypes(sizes);

    PageControl->setTabVisible(PageControl->indexOf(tabManufacturing), s.manufacturingPage);
    PageControl->setTabVisible(PageControl->indexOf(tabRepairs), s.repairColumn);
    PageControl->setTabVisible(PageControl->indexOf(tabInspections), s.inspectColumn);

    dbgActivity->setEnabled(s.activityGrid);
    // Window colour while open, button face while closed.
    SetControlColor(dbgActivity, QApplication::palette().color(s.activityGrid ? QPalette::Base
                                                                              : QPalette::Button));
    const std::pair<const char*, bool> columns[] = {{"MFG", s.mfgColumn},
                                                    {"ASSEMBLY", s.assemblyColumn},
                                                    {"REPAIR", s.repairColumn},
                                                    {"INSPECT", s.inspectColumn}};
    for (const auto& [field, shown] : columns) {
        const int c = dbgActivity->datasetModel()->columnOf(QLatin1String(field));
        if (c >= 0)
            dbgActivity->setColumnHidden(c, !shown);
    }
    const QStringList cleared = ctfr::ClearedActivityColumns(s);
    if (!cleared.isEmpty() && !RevKey.isEmpty()) {
        if (qyCTFRAct->isEditing())
            qyCTFRAct->post();
        CtfrStore::ClearActivityColumns(*AppDatabase, RevKey, cleared);
        RefreshDataset(qyCTFRAct);
    }

    gbMfgType->setEnabled(s.mfgTypes);
    if (!s.mfgTypes)
        for (int i = 1; i <= 4; ++i) setCtfrValue(QStringLiteral("MFG_TYPE%1").arg(i), "0");
    gbCompMan->setEnabled(s.components);
    if (!s.components)
        for (int i = 1; i <= 6; ++i) setCtfrValue(QStringLiteral("MFG_COMP%1").arg(i), "0");
}

void TfrmCTFRData::dbcbEngAnalClick() {
    const bool conducted = ctfrText(QStringLiteral("ENGANAL")) == QLatin1String("1");
    PageControl->setTabVisible(PageControl->indexOf(tabEngineering), conducted);
    gbPENDRELEngineer->setEnabled(conducted);
    dbeEngBeg->setEnabled(conducted);
    dbeEngEnd->setEnabled(conducted);
}

void TfrmCTFRData::dbcbEngVerClick() {
    dbeEngVer->setEnabled(ctfrText(QStringLiteral("ENGVER")) == QLatin1String("1"));
}

bool TfrmCTFRData::dbgActivityCalcCellColors(int row, const QString& fieldName) const {
    if (fieldName.compare(QLatin1String("MFG"), Qt::CaseInsensitive) != 0 || !qyCTFRAct->isActive())
        return false;
    const Field* notma = qyCTFRAct->findField(QStringLiteral("NOTMA"));
    return notma && qyCTFRAct->valueAt(row, notma).toString() == QLatin1String("1");
}

// ---- inspections ---------------------------------------------------------------

void TfrmCTFRData::tabInspectionsShow() {
    if (m_inspectionsShown)
        return;
    m_inspectionsShown = true;
    // The buttons beside the pages choose them; a hidden tab bar left able to
    // take the focus would swallow Tab.
    for (QTabWidget* pages : {pcInspections, pcManufacturing}) {
        pages->tabBar()->hide();
        pages->tabBar()->setFocusPolicy(Qt::NoFocus);
    }
    ThemedButton5Click();
}

void TfrmCTFRData::ThemedButton5Click() {
    pcInspections->setCurrentWidget(tabInspPart1);
}

void TfrmCTFRData::ThemedButton6Click() {
    RefreshDataset(qyCTFR);
    const QList<ctfr::InspectionType>& types = ctfr::InspectionTypes();
    for (int i = 0; i < types.size(); ++i)
        rbInspections[i]->setEnabled(ctfrText(QLatin1String(types[i].performedColumn)) ==
                                     QLatin1String("1"));
    pcInspections->setCurrentWidget(tabInspPart2);
}

void TfrmCTFRData::InspectionTypeClick(int index) {
    const QList<ctfr::InspectionType>& types = ctfr::InspectionTypes();
    if (index < 0 || index >= types.size())
        return;
    RefreshDataset(qyCtfrDTL_Insp2);
    qyCtfrDTL_Insp2->locate(QStringLiteral("MODULE;TYPE_"),
                            {QStringLiteral("I"), QLatin1String(types[index].type)});
    LoadInspectionQuestions(qyCtfrDTL_Insp2->value(QStringLiteral("TYPE_")).toString());
}

void TfrmCTFRData::LoadInspectionQuestions(const QString& keyType) {
    qyCtfrQuestions->close();
    qyCtfrQuestions->setParam(QStringLiteral("KEY_TYPE"), keyType);
    qyCtfrQuestions->open();
    QList<ctfr::Question> questions;
    for (qyCtfrQuestions->first();
         !qyCtfrQuestions->eof() && questions.size() < ctfr::kQuestionSlots;
         qyCtfrQuestions->next())
        questions << ctfr::Question{
            qyCtfrQuestions->value(QStringLiteral("SHORT_DESCRIPTION")).toString(),
            qyCtfrQuestions->value(QStringLiteral("LONG_DESCRIPTION")).toString()};
    const QList<ctfr::Question> slotList = ctfr::QuestionSlots(questions);
    for (int n = 1; n <= ctfr::kQuestionSlots; ++n) {
        const ctfr::Question& q = slotList[n - 1];
        const bool shown = !q.shortText.isEmpty();
        // Found by name, as the page lays the slots out.
        if (auto* label =
                qobject_cast<QLabel*>(FindPartComponent(QStringLiteral("LInsp%1").arg(n)))) {
            label->setText(q.shortText);
            label->setToolTip(q.longText);
            label->setVisible(shown);
        }
        if (auto* rg = qobject_cast<QWidget*>(FindPartComponent(QStringLiteral("rg%1").arg(n)))) {
            rg->setVisible(shown);
            rg->setToolTip(q.longText);
        }
        if (n < ctfr::kQuestionSlots)
            if (auto* sep =
                    qobject_cast<QWidget*>(FindPartComponent(QStringLiteral("sep%1").arg(n))))
                sep->setVisible(shown);
    }
}

// ---- manufacturing ----------------------------------------------------------------

void TfrmCTFRData::tabManufacturingShow() {
    if (m_manufacturingShown)
        return;
    m_manufacturingShown = true;
    pcManufacturing->tabBar()->hide();
    pcManufacturing->tabBar()->setFocusPolicy(Qt::NoFocus);
    ThemedButton7Click();
}

void TfrmCTFRData::ThemedButton7Click() {
    pcManufacturing->setCurrentWidget(tabManAssem1);
}

void TfrmCTFRData::ThemedButton8Click() {
    pcManufacturing->setCurrentWidget(tabManAssem2);
    pcManufacturingEnter();
}

void TfrmCTFRData::PageControlChange() {
    QWidget* page = PageControl->currentWidget();
    if (page == tabInspections)
        tabInspectionsShow();
    if (page != tabManufacturing)
        return;
    tabManufacturingShow();
    RefreshDataset(qyCTFRAct);
    const QList<ctfr::TankType>& tanks = ctfr::TankTypes();
    for (int i = 0; i < tanks.size(); ++i) {
        bool mfg = false;
        const Field* type = qyCTFRAct->findField(QStringLiteral("TANKTYPE"));
        const Field* made = qyCTFRAct->findField(QStringLiteral("MFG"));
        for (int row = 0; type && made && row < qyCTFRAct->rowCount(); ++row)
            if (qyCTFRAct->valueAt(row, type).toString().compare(QLatin1String(tanks[i].caption),
                                                                 Qt::CaseInsensitive) == 0)
                mfg = qyCTFRAct->valueAt(row, made).toString() == QLatin1String("Y");
        rbTanks[i]->setEnabled(mfg);
    }
}

void TfrmCTFRData::TankTypeClick(int index) {
    const QList<ctfr::TankType>& tanks = ctfr::TankTypes();
    if (index < 0 || index >= tanks.size())
        return;
    const bool enabled = rbTanks[index]->isEnabled();
    gbMfg2A->setEnabled(enabled);
    gbMfg2B->setEnabled(enabled);
    RefreshDataset(qyCTFRDTL_Manu2);
    qyCTFRDTL_Manu2->locate(QStringLiteral("MODULE;TYPE_"),
                            {QStringLiteral("M"), QLatin1String(tanks[index].type)});
}

void TfrmCTFRData::pcManufacturingEnter() {
    for (int i = 0; i < rbTanks.size(); ++i)
        if (rbTanks[i]->isChecked()) {
            TankTypeClick(i);
            return;
        }
}

// ---- personnel and engineering lists ----------------------------------------------

void TfrmCTFRData::BuildPersonnelLists() {
    if (m_listsBuilt)
        return;
    m_listsBuilt = true;
    using Dialog = TbaseRavloBrowse::TRecordDialogClass;
    struct ListSpec {
        TbaseRavloBrowse* TfrmCTFRData::*member;
        const char* name;
        const char* caption;
        const char* deleteTable;
        QStringList keys, hidden, checks;
        Dialog dialog;
        const char* dataset;
        int help;
        bool engineering;
    };
    const QStringList riChecks{"QUALIFIED", "INSP_V", "INSP_I",   "INSP_K",   "INSP_L",  "INSP_T",
                               "INSP_M",    "INSP_P", "INSP_REP", "INSP_MOD", "INSP_MAN"};
    const ListSpec lists[] = {
        {&TfrmCTFRData::brwRegistered,
         "brwRegistered",
         "Registered Inspectors",
         "CTFR_RI",
         {"REVKEY", "NAME_"},
         {"REVKEY"},
         riChecks,
         [](QWidget* o) -> TbaseRavloDialog* { return new TdlgCtfrRegistered(o); },
         "qyCTFR_RI",
         59,
         false},
        {&TfrmCTFRData::brwAuthorized,
         "brwAuthorized",
         "Authorized Inspectors",
         "CTFR_AI",
         {"REVKEY", "NAME_"},
         {"REVKEY"},
         {},
         [](QWidget* o) -> TbaseRavloDialog* { return new TdlgCtfrAuthorized(o); },
         "qyCTFR_AI",
         59,
         false},
        {&TfrmCTFRData::brwEngineers,
         "brwEngineers",
         "Design Certifying Engineers",
         "CTFRDCE",
         {"REVKEY", "KEY_CTFRDCE"},
         {"REVKEY", "KEY_CTFRDCE"},
         {"DCE_EXP", "DCE_INHSE"},
         [](QWidget* o) -> TbaseRavloDialog* { return new TdlgCtfrEngineers(o); },
         "qyCTFRDCE",
         59,
         false},
        {&TfrmCTFRData::brwOtherPers,
         "brwOtherPers",
         "Other Personnel",
         "CTFRPers",
         {"REVKEY", "NAME_"},
         {"REVKEY", "POSITION_"},
         {},
         [](QWidget* o) -> TbaseRavloDialog* { return new TdlgCtfrOtherPersonnel(o); },
         "qyCTFRPers",
         59,
         false},
        {&TfrmCTFRData::brwEngInfo,
         "brwEngInfo",
         "Engineering Info",
         "CTFRENG",
         {"REVKEY", "DESIGN_NUM"},
         {"REVKEY"},
         {},
         [](QWidget* o) -> TbaseRavloDialog* { return new TdlgCtfrEngInfo(o); },
         "qyCTFREng",
         52,
         true},
    };
    for (const ListSpec& spec : lists) {
        TbaseRavloBrowse* list = QLatin1String(spec.name) == QLatin1String("brwEngineers")
                                     ? new TbrwCtfrEngineers(this)
                                     : new TbaseRavloBrowse(this, false, false);
        this->*(spec.member) = list;
        list->setObjectName(QLatin1String(spec.name));
        list->setWindowTitle(QLatin1String(spec.caption));
        list->setProperty("HelpContext", spec.help);
        list->DeleteTable = QLatin1String(spec.deleteTable);
        list->KeyFields = spec.keys;
        list->HiddenFields = spec.hidden;
        QWidget* host = spec.engineering ? tabEngineering : pnlPersonnel;
        list->EmbedIn(host);
        host->layout()->addWidget(list);
        list->ShowWithDialog(
            spec.dialog, [](QObject* owner) -> QObject* { return new TdmCTFR(owner); },
            QLatin1String(spec.dataset));
        if (!spec.checks.isEmpty())
            list->BrowseGrid->setItemDelegate(new TCheckMarkDelegate(spec.checks, list));
        if (!spec.engineering)
            list->hide();
    }
    PersonnelButtonClick(0);
}

void TfrmCTFRData::PersonnelButtonClick(int tag) {
    TbaseRavloBrowse* lists[] = {brwRegistered, brwAuthorized, brwEngineers, brwOtherPers};
    if (tag < 0 || tag > 3 || !lists[tag])
        return;
    if (CurrentList)
        CurrentList->hide();
    CurrentList = lists[tag];
    CurrentList->show();
}
