#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "ReviewSession.h"
#include "app/data/TdmRavloFrm.h"
#include "app/shell/RavloGlobals.h"
#include "platform/db/Query.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbRadioGroup.h"
#include "review/ctfr/TfrmCTFRData.h"
#include "review/validation/TdmValidateReviews.h"

namespace {
const QString kF = QStringLiteral("S44X64ZZ000AA");  // every list filled, see 030_ctfr.sql
const QString kG = QStringLiteral("S44X65ZZ000AA");  // the CTFR row only
}  // namespace

// The cargo tank facility part window on the shared sample reviews.
class TestCtfrWindow : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_s = std::make_unique<ReviewSession>();
        dmValidateReviews().ShowResults = false;
    }
    void cleanup() {
        delete m_w;
        CurrentRevKey.clear();
        m_s.reset();
    }
    void firstOpenMakesRowsOnce();
    void facilityTypes_data();
    void facilityTypes();
    void inspectionAndTankChoices();
    void questionsCappedAndBlanksHidden();
    void refusedPostKeepsEdit();
    void answersOnlyXYN_data();
    void answersOnlyXYN();
    void engineeringToggles();
    void activityShading();

private:
    Database& db() { return m_s->dm().dbRavloData(); }
    int count(const QString& table, const QString& key, const QString& where = {}) {
        return db()
            .value(QStringLiteral("select count(*) from %1 where REVKEY = :R %2").arg(table, where),
                   {{"R", key}})
            .toInt();
    }
    TfrmCTFRData* open(const QString& key) {
        delete m_w;
        CurrentRevKey = key;
        m_w = new TfrmCTFRData(nullptr);
        m_w->ShowError = [this](const QString& t) { m_errors << t; };
        m_w->resize(1000, 700);
        m_w->show();
        m_w->OpenCTFR(key);
        return m_w;
    }
    void choose(DbRadioGroup* rg, const QString& value) {
        const int i = rg->itemValues().indexOf(value);
        rg->findChild<QRadioButton*>(QStringLiteral("item%1").arg(i))->click();
    }
    bool tabShown(QWidget* page) {
        return m_w->PageControl->isTabVisible(m_w->PageControl->indexOf(page));
    }
    std::unique_ptr<ReviewSession> m_s;
    QPointer<TfrmCTFRData> m_w;
    QStringList m_errors;
};

void TestCtfrWindow::firstOpenMakesRowsOnce() {
    db().execute("delete from CTFR where REVKEY = :R", {{"R", kG}});
    db().commitRetaining();
    const int tanks = db().value("select count(*) from TANKREF").toInt();
    open(kG);
    QCOMPARE(count("CTFRACT", kG), tanks);
    // Every row the part adds is written and committed at once (another user
    // showing the part meanwhile reads them): the eleven fixed rows, CTFR,
    // I/R, R/P and M/R.
    QCOMPARE(count("CTFRDTL", kG), 14);
    QCOMPARE(count("CTFRDTL", kG, "and MODULE = 'M' and TYPE_ in ('A','B','C','D','E')"), 5);
    QCOMPARE(count("CTFRDTL", kG, "and MODULE = 'I' and TYPE_ in ('V','I','K','L','T','P')"), 6);
    QCOMPARE(count("CTFR", kG), 1);
    QVERIFY(!db().hasUncommittedWork());
    QCOMPARE(m_w->qyCTFR->value("MFG_TYPE1").toString(), QString("0"));
    QCOMPARE(m_w->qyCtfrDtl_Insp1->value("ANSW11").toString(), QString("0"));
    m_w->SaveAndValidate();
    QCOMPARE(count("CTFR", kG), 1);
    QCOMPARE(count("CTFRDTL", kG), 14);
    QCOMPARE(count("CTFRDTL", kG, "and MODULE = 'R' and TYPE_ = 'P'"), 1);
    QCOMPARE(count("CTFRDTL", kG, "and MODULE = 'M' and TYPE_ = 'R'"), 1);
    QCOMPARE(count("CTFRDTL", kG, "and MODULE = 'I' and TYPE_ = 'R'"), 1);
    QCOMPARE(db().value("select INSP_M_REG from CTFR where REVKEY = :R", {{"R", kG}}).toString(),
             QString("0"));

    open(kG);
    m_w->SaveData(false);
    QCOMPARE(count("CTFRACT", kG), tanks);
    QCOMPARE(count("CTFRDTL", kG), 14);
    QCOMPARE(count("CTFR", kG), 1);
}

void TestCtfrWindow::facilityTypes_data() {
    QTest::addColumn<int>("type");  // rgType1 … 6 as 0 … 5
    QTest::addColumn<QString>("size");
    QTest::addColumn<bool>("manufacturing");
    QTest::addColumn<bool>("repairs");
    QTest::addColumn<bool>("inspections");
    QTest::addColumn<QString>("nulledColumn");  // cleared on every activity row
    QTest::addColumn<QString>("mfgType1");      // F has MFG_TYPE1 "1"
    // F starts with Manufacturing S, Repair M, Inspection L.
    QTest::newRow("repair back to N/A") << 2 << "X" << true << false << true << "REPAIR"
                                        << "1";
    QTest::newRow("manufacturing N/A") << 0 << "X" << false << true << true << "MFG"
                                       << "0";
    QTest::newRow("inspection N/A") << 3 << "X" << true << true << false << "INSPECT"
                                    << "1";
    QTest::newRow("DCE N/A changes nothing") << 5 << "X" << true << true << true << ""
                                             << "1";
    QTest::newRow("assembly chosen") << 1 << "S" << true << true << true << ""
                                     << "1";
}

void TestCtfrWindow::facilityTypes() {
    QFETCH(int, type);
    QFETCH(QString, size);
    QFETCH(bool, manufacturing);
    QFETCH(bool, repairs);
    QFETCH(bool, inspections);
    QFETCH(QString, nulledColumn);
    QFETCH(QString, mfgType1);
    open(kF);
    QVERIFY(tabShown(m_w->tabManufacturing) && tabShown(m_w->tabRepairs) &&
            tabShown(m_w->tabInspections));
    choose(m_w->rgTypes[type], size);
    QCOMPARE(m_w->qyCTFR->value(QStringLiteral("CTF_TYPE%1").arg(type + 1)).toString(), size);
    QCOMPARE(tabShown(m_w->tabManufacturing), manufacturing);
    QCOMPARE(tabShown(m_w->tabRepairs), repairs);
    QCOMPARE(tabShown(m_w->tabInspections), inspections);
    QCOMPARE(m_w->qyCTFR->value("MFG_TYPE1").toString(), mfgType1);
    QCOMPARE(m_w->gbMfgType->isEnabled(), mfgType1 == "1");
    for (const char* c : {"MFG", "ASSEMBLY", "REPAIR", "INSPECT"}) {
        const QString col = QLatin1String(c);
        const int nonNull = count("CTFRACT", kF, QStringLiteral("and %1 is not null").arg(col));
        const int gridColumn = m_w->dbgActivity->datasetModel()->columnOf(col);
        if (col == nulledColumn || (col == "ASSEMBLY" && size != "S")) {
            QCOMPARE(nonNull, 0);
            QVERIFY(m_w->dbgActivity->isColumnHidden(gridColumn));
        } else if (col != "ASSEMBLY") {
            QCOMPARE(nonNull, 8);
            QVERIFY(!m_w->dbgActivity->isColumnHidden(gridColumn));
        }
    }
    QVERIFY(m_w->dbgActivity->isEnabled());
    QVERIFY(!m_w->gbCompMan->isEnabled());
}

void TestCtfrWindow::inspectionAndTankChoices() {
    open(kF);
    // Inspections part 2: only the types performed on part 1 (V and I).
    m_w->PageControl->setCurrentWidget(m_w->tabInspections);
    QVERIFY(m_w->pcInspections->tabBar()->isHidden());
    QCOMPARE(m_w->pcInspections->currentWidget(), m_w->tabInspPart1);
    m_w->ThemedButton6Click();
    QCOMPARE(m_w->pcInspections->currentWidget(), m_w->tabInspPart2);
    QList<bool> enabled;
    for (QRadioButton* rb : m_w->rbInspections) enabled << rb->isEnabled();
    QCOMPARE(enabled, (QList<bool>{true, true, false, false, false, false}));
    m_w->rbInspections[1]->click();
    QCOMPARE(m_w->qyCtfrDTL_Insp2->value("TYPE_").toString(), QString("I"));
    QCOMPARE(m_w->LInsp[0]->text(), QString("Internal visual item 1"));

    // Manufacturing part 2: only tank types with MFG "Y" (MC331, NVR406).
    m_w->PageControl->setCurrentWidget(m_w->tabManufacturing);
    enabled.clear();
    for (QRadioButton* rb : m_w->rbTanks) enabled << rb->isEnabled();
    QCOMPARE(enabled, (QList<bool>{true, false, true, false, false}));
    QVERIFY(!m_w->gbMfg2A->isEnabled() && !m_w->gbMfg2B->isEnabled());
    m_w->TankTypeClick(1);  // MC338: not made here
    QVERIFY(!m_w->gbMfg2A->isEnabled());
    m_w->rbTanks[2]->click();  // NVR406
    QVERIFY(m_w->gbMfg2A->isEnabled() && m_w->gbMfg2B->isEnabled());
    QCOMPARE(m_w->qyCTFRDTL_Manu2->value("TYPE_").toString(), QString("C"));
    QCOMPARE(m_w->qyCTFRDTL_Manu2->value("ANSW1").toString(), QString("N"));
}

void TestCtfrWindow::questionsCappedAndBlanksHidden() {
    open(kF);
    m_w->LoadInspectionQuestions("S");  // the sample type with thirteen questions
    for (int n = 0; n < 12; ++n) {
        QVERIFY(!m_w->LInsp[n]->isHidden());
        QVERIFY(!m_w->rgQuestions[n]->isHidden());
        QCOMPARE(m_w->LInsp[n]->text(), QStringLiteral("Sample question %1").arg(n + 1));
    }
    QCOMPARE(m_w->LInsp[11]->objectName(), QString("Linsp12"));
    QCOMPARE(m_w->LInsp[11]->toolTip(), QString("Sample inspection question 12 of thirteen."));
    m_w->LoadInspectionQuestions("V");  // two questions
    for (int n = 0; n < 12; ++n) {
        QCOMPARE(m_w->LInsp[n]->isHidden(), n >= 2);
        QCOMPARE(m_w->rgQuestions[n]->isHidden(), n >= 2);
        if (n < 11)
            QCOMPARE(m_w->sepLines[n]->isHidden(), n >= 2);
    }
}

void TestCtfrWindow::refusedPostKeepsEdit() {
    open(kF);
    m_w->SaveData(true);
    m_w->qyCTFR->beforePost = [](Dataset&) { throw RavloError("The row was refused."); };
    m_w->qyCTFR->edit();
    m_w->qyCTFR->setValue("CT_NUM", "CT0099");
    QVERIFY(!m_w->RefreshDataset(m_w->qyCTFR));
    QCOMPARE(m_errors, QStringList{"The row was refused."});
    QVERIFY(m_w->qyCTFR->isEditing());
    QCOMPARE(m_w->qyCTFR->value("CT_NUM").toString(), QString("CT0099"));
    // The part's save reports the refusal and keeps the edit as well.
    QVERIFY_THROWS_EXCEPTION(RavloError, m_w->SaveAndValidate());
    QVERIFY(m_w->qyCTFR->isEditing());
    QCOMPARE(m_w->qyCTFR->value("CT_NUM").toString(), QString("CT0099"));
    QCOMPARE(db().value("select CT_NUM from CTFR where REVKEY = :R", {{"R", kF}}).toString(),
             QString("CT1004"));
    m_w->qyCTFR->beforePost = {};
    QVERIFY(m_w->RefreshDataset(m_w->qyCTFR));
    QCOMPARE(db().value("select CT_NUM from CTFR where REVKEY = :R", {{"R", kF}}).toString(),
             QString("CT0099"));
}

void TestCtfrWindow::answersOnlyXYN_data() {
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("taken");
    QTest::newRow("part 2 Y") << "qyCtfrDTL_Insp2"
                              << "ANSW1"
                              << "Y" << true;
    QTest::newRow("part 2 lower y") << "qyCtfrDTL_Insp2"
                                    << "ANSW1"
                                    << "y" << false;
    QTest::newRow("repair 1") << "qyCtfrDtl_Repair"
                              << "ANSW2"
                              << "1" << false;
    QTest::newRow("manufacturing X") << "qyCTFRDTL_Manu2"
                                     << "ANSW18"
                                     << "X" << true;
    QTest::newRow("equipment Q") << "qyCTFR"
                                 << "EQPT_V"
                                 << "Q" << false;
    QTest::newRow("registration N") << "qyCTFR"
                                    << "REG_SUB"
                                    << "N" << true;
    QTest::newRow("content box 1") << "qyCtfrDtl_Insp1"
                                   << "ANSW3"
                                   << "1" << true;
}

void TestCtfrWindow::answersOnlyXYN() {
    QFETCH(QString, dataset);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, taken);
    open(kF);
    auto* ds = qobject_cast<Dataset*>(m_w->FindPartComponent(dataset));
    QVERIFY(ds);
    const QString before = ds->value(field).toString();
    ds->edit();
    bool refused = false;
    try {
        ds->setValue(field, value);
    } catch (const RavloError&) {
        refused = true;
    }
    QCOMPARE(!refused, taken);
    QCOMPARE(ds->value(field).toString(), taken ? value : before);
}

void TestCtfrWindow::engineeringToggles() {
    open(kF);  // analysis conducted, not verified
    QVERIFY(tabShown(m_w->tabEngineering));
    QVERIFY(m_w->gbPENDRELEngineer->isEnabled() && m_w->dbeEngBeg->isEnabled());
    QVERIFY(!m_w->dbeEngVer->isEnabled());
    m_w->dbcbEngVer->click();
    QVERIFY(m_w->dbeEngVer->isEnabled());
    m_w->dbcbEngAnal->click();
    QCOMPARE(m_w->qyCTFR->value("ENGANAL").toString(), QString("0"));
    QVERIFY(!tabShown(m_w->tabEngineering));
    QVERIFY(!m_w->gbPENDRELEngineer->isEnabled() && !m_w->dbeEngEnd->isEnabled());
}

void TestCtfrWindow::activityShading() {
    open(kF);
    Dataset* act = m_w->qyCTFRAct;
    QVERIFY(act->locate("TANKTYPE", "MC306"));  // NOTMA "1"
    const int shaded = act->currentRow();
    QVERIFY(act->locate("TANKTYPE", "MC331"));  // NOTMA "0"
    const int plain = act->currentRow();
    QVERIFY(m_w->dbgActivityCalcCellColors(shaded, "MFG"));
    QVERIFY(!m_w->dbgActivityCalcCellColors(shaded, "REPAIR"));
    QVERIFY(!m_w->dbgActivityCalcCellColors(plain, "MFG"));
}

QTEST_MAIN(TestCtfrWindow)
#include "tst_ctfrwindow.moc"
