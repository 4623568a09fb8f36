/*
 * Runs the facility rules as plain functions. Six sizes go into ApplyFacilityTypes in the fixed
 * order of the sizes column, the FacilityState that comes back is compared whole, and the same
 * state is handed on to ClearedActivityColumns. Expected states are written as a string of
 * letters, which the test turns back into flags. The answer codes and the question slots are
 * checked on their own and share nothing with the facility test.
 */
#include <QTest>

#include "review/ctfr/CtfrRules.h"

using ctfr::FacilityState;

// What the facility types open and clear, the answer codes and the question
// slots, without a window.
class TestCtfrRules : public QObject {
    Q_OBJECT
private slots:
    void facilityTypes_data();
    void facilityTypes();
    void answers();
    void questionSlots_data();
    void questionSlots();
};

void TestCtfrRules::facilityTypes_data() {
    // sizes: Manufacturing, Assembly, Repair, Inspection/Test, Component Mfg, DCE.
    QTest::addColumn<QStringList>("sizes");
    QTest::addColumn<QString>("open");  // letters of the true members, in declaration order
    QTest::addColumn<QStringList>("cleared");
    const QStringList all{"MFG", "ASSEMBLY", "REPAIR", "INSPECT"};
    // p page, g grid, m Mfg, a Assembly, r Repair, i Inspect, t types, c components
    QTest::newRow("all N/A") << QStringList{"X", "X", "X", "X", "X", "X"} << "" << all;
    // An empty size counts as N/A: it opens nothing and clears all four columns, just as "X" does.
    QTest::newRow("nothing chosen") << QStringList{"", "", "", "", "", ""} << "" << all;
    QTest::newRow("DCE changes nothing") << QStringList{"X", "X", "X", "X", "X", "L"} << "" << all;
    QTest::newRow("manufacturing") << QStringList{"S", "X", "X", "X", "X", "X"} << "pgmt"
                                   << QStringList{"ASSEMBLY", "REPAIR", "INSPECT"};
    QTest::newRow("assembly") << QStringList{"X", "M", "X", "X", "X", "X"} << "pgat"
                              << QStringList{"MFG", "REPAIR", "INSPECT"};
    // Components open the manufacturing page but not the grid, so no activity column survives and
    // all four are cleared.
    QTest::newRow("component") << QStringList{"X", "X", "X", "X", "L", "X"} << "pc" << all;
    QTest::newRow("repair") << QStringList{"X", "X", "S", "X", "X", "X"} << "gr"
                            << QStringList{"MFG", "ASSEMBLY", "INSPECT"};
    QTest::newRow("inspection") << QStringList{"X", "X", "X", "L", "X", "X"} << "gi"
                                << QStringList{"MFG", "ASSEMBLY", "REPAIR"};
    QTest::newRow("every type") << QStringList{"S", "M", "L", "S", "M", "L"} << "pgmairtc"
                                << QStringList{};
}

void TestCtfrRules::facilityTypes() {
    QFETCH(QStringList, sizes);
    QFETCH(QString, open);
    QFETCH(QStringList, cleared);
    const FacilityState s = ctfr::ApplyFacilityTypes(sizes);
    FacilityState want;
    want.manufacturingPage = open.contains('p');
    want.activityGrid = open.contains('g');
    want.mfgColumn = open.contains('m');
    want.assemblyColumn = open.contains('a');
    want.repairColumn = open.contains('r');
    want.inspectColumn = open.contains('i');
    want.mfgTypes = open.contains('t');
    want.components = open.contains('c');
    QVERIFY(s == want);
    // Comparing lists checks the order too: the names must come as MFG, ASSEMBLY, REPAIR, INSPECT
    // with the open ones left out.
    QCOMPARE(ctfr::ClearedActivityColumns(s), cleared);
}

void TestCtfrRules::answers() {
    for (const char* ok : {"X", "Y", "N"}) QVERIFY(ctfr::IsAnswer(ok));
    // The codes are case-sensitive and compared whole: "y" and "YES" fail, and so do "1" and "0".
    for (const char* bad : {"", "y", "1", "0", "YES", "Q"}) QVERIFY(!ctfr::IsAnswer(bad));
    QCOMPARE(ctfr::AnswerCaptions(), (QStringList{"N/A", "Yes", "No"}));
}

void TestCtfrRules::questionSlots_data() {
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("shown");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("two") << 2 << 2;
    QTest::newRow("twelve") << 12 << 12;
    QTest::newRow("thirteen: capped") << 13 << 12;
}

void TestCtfrRules::questionSlots() {
    QFETCH(int, given);
    QFETCH(int, shown);
    QList<ctfr::Question> questions;
    for (int i = 1; i <= given; ++i)
        questions << ctfr::Question{QStringLiteral("Q%1").arg(i), QStringLiteral("Long %1").arg(i)};
    const QList<ctfr::Question> slotList = ctfr::QuestionSlots(questions);
    // The list keeps its full length whatever was given; with two questions the remaining slots
    // have an empty shortText.
    QCOMPARE(slotList.size(), ctfr::kQuestionSlots);
    int visible = 0;
    for (int i = 0; i < slotList.size(); ++i) {
        if (!slotList[i].shortText.isEmpty()) {
            ++visible;
            // Slots count from 0 and questions from 1, so slot 0 must hold Q1 and the given order
            // is kept.
            QCOMPARE(slotList[i].shortText, QStringLiteral("Q%1").arg(i + 1));
        }
    }
    QCOMPARE(visible, shown);
}

QTEST_MAIN(TestCtfrRules)
#include "tst_ctfrrules.moc"
