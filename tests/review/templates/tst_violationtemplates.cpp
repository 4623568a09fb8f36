/*
 * Exercises the violation template window, the custom violation dialog and the command that lists
 * custom violations, and checks both the widgets and the rows they store. A test that needs the
 * database creates its ReviewSession first, because AppDatabase and the data modules are used only
 * after it. Questions and warnings meant for a user go to lambdas set as EditRow, Confirm and
 * Warn, which record the text and supply the reply. The last slot passes factories for three of
 * these windows to Gallery::row.
 */
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "BoxAnswerer.h"
#include "Controls.h"
#include "Gallery.h"
#include "ReviewSession.h"
#include "app/browse/TbaseRavloBrowse.h"
#include "app/data/TdmRavloFrm.h"
#include "app/data/TdmRavloMain.h"
#include "app/forms/TbaseForm.h"
#include "app/rules/FieldChecks.h"
#include "app/shell/CommandRegistry.h"
#include "platform/db/Query.h"
#include "platform/ui/DbComboBox.h"
#include "review/ReviewHooks.h"
#include "review/local/LocalRegistration.h"
#include "review/templates/TdlgCustomViolations.h"
#include "review/templates/TfrmViolationTemplates.h"

namespace {

const QString kStateKey = QStringLiteral("ST 12-3                   1");

}  // namespace

// Qt Test runs the private slots in the order declared here and calls a slot ending in _data
// before its namesake, to fill the rows.
class TestViolationTemplates : public QObject {
    Q_OBJECT
private slots:
    void cellColors_data();
    void cellColors();
    void templateList();
    void customValidation_data();
    void customValidation();
    void customChoices();
    void customViolationsCommand();
    void gallery();
};

// Column and value both count: TEMPLATEEXISTS with T is green, LISTSQLEXISTS with F is not, and
// VKEYINWORKSHEET stays plain even with T.
void TestViolationTemplates::cellColors_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("green");
    QTest::newRow("template filled") << "TEMPLATEEXISTS"
                                     << "T" << true;
    QTest::newRow("data sql filled") << "DataSqlExist"
                                     << "T" << true;
    QTest::newRow("list sql empty") << "LISTSQLEXISTS"
                                    << "F" << false;
    QTest::newRow("no example row") << "TEMPLATEEXISTS"
                                    << "" << false;
    QTest::newRow("other column") << "VKEYINWORKSHEET"
                                  << "T" << false;
}

void TestViolationTemplates::cellColors() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, green);
    const auto c = TfrmViolationTemplates::wwDBGrid1CalcCellColors(field, value);
    // A cell that is not green must come back with the form's info background and an invalid
    // QColor, which means that no text colour is set.
    QCOMPARE(c.background, green ? QColor(Qt::darkGreen) : TbaseForm::InfoBackground());
    QCOMPARE(c.text, green ? QColor(Qt::white) : QColor());
}

// The steps build on each other: Edit works on the row that Add left current, and Delete on the
// record ToolButton4 moved to. One row is added and one deleted, so the table ends with the count
// it began with.
void TestViolationTemplates::templateList() {
    ReviewSession s;
    Database& db = s.dm().dbRavloData();
    // Taken before the window exists. Later expectations are this number or one more, so the test
    // does not depend on how many rows the table holds.
    const int count = db.value("select count(*) from VIOLATIONTEMPLATES").toInt();
    auto* w = new TfrmViolationTemplates(nullptr);
    QStringList asked;
    // Kept outside the hook so that it outlasts one call: false for the first click on Close
    // during Add, true from then on, so a question during Edit is agreed to at once.
    bool agree = false;
    w->EditRow = [&](Dataset* ds) {
        auto* dlg = new TdlgViolationTemplates(w);
        dlg->Confirm = [&](const QString& q) {
            asked << q;
            return agree;
        };
        dlg->Prepare(ds);
        // Add and Edit both arrive through this hook, and only the dataset's state tells them
        // apart.
        if (ds->state() == Dataset::State::Insert) {
            // 7 characters, 18 blanks and a final 1 make 26, the length customValidation expects
            // of a VKEY.
            ds->setValue("VKEY", "390.  5" + QString(18, ' ') + "1");
            ds->setValue("WORKSHEET", "DQ");
            ds->setValue("WORKSHEETTABLE", "NO_SUCH_TABLE");
            // A known table with an unknown column, beside the unknown table above, gives the
            // check two different complaints.
            ds->setValue("COUNTTABLENAME", "DRDATA");
            ds->setValue("COUNTVIOLDSCFLD", "NO_SUCH_COLUMN");
            ds->setValue("EXAMPLETEMPLATE", "Driver <LNAME> drove; drop table REVIEW;");
        } else {
            ds->setValue("SECTIONNUMBER", "390.5(x)");
        }
        dlg->show();
        auto* close = dlg->findChild<QPushButton*>("btnClose");
        // A failing QVERIFY returns from this lambda only; the test function itself runs on.
        QVERIFY(close);
        Controls::click(close);  // refused first: the names are unknown
        agree = true;
        Controls::click(close);
    };
    BoxAnswerer boxes;
    w->FormCreate();
    NAMED(status, QStatusBar, w, "StatusBar1");
    NAMED(q, Query, w, "qyTemplates");
    const auto run = [w](const char* command) {
        Controls::trigger(w, command, __FILE__, __LINE__);
    };
    QCOMPARE(status->currentMessage(), QStringLiteral(" %1 Records").arg(count));

    run("btnAdd");
    // Joined into one string, so that a failure prints the texts of the boxes that came up.
    QCOMPARE(boxes.texts.join("|"), QString());
    QCOMPARE(asked.size(), 2);  // refused once, then agreed
    // One question carries both complaints, so both are looked for in the first text.
    QVERIFY(asked.first().contains("The database has no table \"NO_SUCH_TABLE\"."));
    QVERIFY(asked.first().contains("Table \"DRDATA\" has no column \"NO_SUCH_COLUMN\"."));
    // The new row must be current here: it was given an example text but no list SQL, hence T and
    // F.
    QCOMPARE(q->value("TEMPLATEEXISTS").toString(), QStringLiteral("T"));
    QCOMPARE(q->value("LISTSQLEXISTS").toString(), QStringLiteral("F"));
    QCOMPARE(status->currentMessage(), QStringLiteral(" %1 Records").arg(count + 1));
    // The example text is stored as it stands, never run.
    QVERIFY(db.tableExists("REVIEW"));

    run("btnEdit");
    db.commitRetaining();
    QCOMPARE(
        db.value("select SECTIONNUMBER from VIOLATIONTEMPLATES where WORKSHEET = 'DQ'").toString(),
        QStringLiteral("390.5(x)"));

    run("ToolButton3");
    QCOMPARE(q->recNo(), 1);
    // Record numbers start at 1, so with 40 rows before the Add the last record is 41.
    run("ToolButton4");
    QCOMPARE(q->recNo(), count + 1);
    run("btnDelete");  // at once, without a question
    QCOMPARE(status->currentMessage(), QStringLiteral(" %1 Records").arg(count));
    run("ToolButton1");
    db.commitRetaining();
    // Counted in the table itself after the commit, not just in the status bar.
    QCOMPARE(db.value("select count(*) from VIOLATIONTEMPLATES").toInt(), count);
}

// The first three rows carry "bad" in later fields too, which shows that the checks stop at the
// first complaint: with F, "bad" and "bad" only the primary section is reported.
void TestViolationTemplates::customValidation_data() {
    QTest::addColumn<QString>("fedState");
    QTest::addColumn<QString>("section1");
    QTest::addColumn<QString>("section2");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing") << ""
                             << ""
                             << "bad"
                             << "Federal/State information required.";
    QTest::newRow("no primary") << "F"
                                << ""
                                << "bad"
                                << "A primary section # is required.";
    QTest::newRow("bad primary") << "F"
                                 << "bad"
                                 << "bad"
                                 << "Primary Section #:  ";
    QTest::newRow("bad secondary") << "F"
                                   << "390.5"
                                   << "bad"
                                   << "Secondary Section #:  ";
    QTest::newRow("state sections are free") << "S"
                                             << "ST 12-3"
                                             << "bad"
                                             << "";
    QTest::newRow("federal") << "F"
                             << "390.5"
                             << ""
                             << "";
}

void TestViolationTemplates::customValidation() {
    QFETCH(QString, fedState);
    QFETCH(QString, section1);
    QFETCH(QString, section2);
    QFETCH(QString, message);
    ReviewSession s;
    // Declared after the session and therefore destroyed before it.
    TdmRavloMain dm(*AppDatabase);
    Dataset* ds = dm.qyCustomViolations;
    ds->open();
    auto* dlg = new TdlgCustomViolations;
    QStringList warned;
    dlg->Warn = [&warned](const QString& m) { warned << m; };
    dlg->PrepareRecord(ds, TbaseRavloDialog::dmAdd);
    // The fields are set in the dataset directly, not through the widgets. Empty text becomes a
    // null, as in a field never filled.
    for (const auto& [field, value] :
         {std::pair{"FEDSTATE", fedState}, std::pair{"SECTION1", section1},
          std::pair{"SECTION2", section2}})
        ds->setValue(QLatin1String(field), value.isEmpty() ? QVariant() : QVariant(value));
    // OK checks the row, and saves it when the checks pass.
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    QCOMPARE(dlg->modalResult() == mrOk, message.isEmpty());
    if (!message.isEmpty()) {
        QCOMPARE(warned.size(), 1);
        QVERIFY2(warned.first().startsWith(message), qPrintable(warned.first()));
        // The key is made only once the checks pass, so a refused row must still have none.
        QVERIFY(ds->value("VKEY").isNull());
        QString why;
        // The expected ending comes from CheckSectionNumber itself, so the wording of the reason
        // is not repeated here. The call stands left of the && because it fills why before
        // endsWith reads it.
        if (message.endsWith("#:  "))  // the section check's own reason follows
            QVERIFY(!CheckSectionNumber(*AppDatabase, "bad", why) && warned.first().endsWith(why));
    } else {
        const QString key = ds->value("VKEY").toString();
        QCOMPARE(key.size(), 26);
        // The key starts with the first three characters of the section: "390.5" gives "390", and
        // "ST 12-3" gives "ST" and a blank.
        QVERIFY(key.startsWith(section1.left(3)));
        // The key is new: no violation had it, and the saved row is its only one.
        for (const char* table : {"VIOLUS", "VIOLST", "VIOLDATA"})
            QVERIFY(!AppDatabase->exists(
                QStringLiteral("select 1 from %1 where VKEY = :K").arg(QLatin1String(table)),
                {{"K", key}}));
        QCOMPARE(
            AppDatabase->value("select count(*) from VIOLCM where VKEY = :K", {{"K", key}}).toInt(),
            1);
        // Only the day is compared, so the time that passes between saving and checking does not
        // matter.
        QCOMPARE(ds->value("UPDATE_").toDateTime().date(), QDate::currentDate());
    }
    // A refused OK leaves the new row open; it is dropped before the dialog and the data module
    // go.
    if (ds->isEditing())
        ds->cancel();
    delete dlg;
}

void TestViolationTemplates::customChoices() {
    ReviewSession s;
    // The row has its equivalent, federal key and group filled, so that each choice below has
    // something to empty. It goes in before the dataset is opened, which lets locate find it.
    AppDatabase->execute(
        "insert into VIOLCM (VKEY, SECTION1, FEDSTATE, SHORTDSCPT, FEDEQUIV, FEDEQKEY, GROUP1) "
        "values (:K, 'ST 12-3', 'S', 'State rule', '390.5', 'SOME FEDERAL KEY', 'DQ')",
        {{"K", kStateKey}});
    TdmRavloMain dm(*AppDatabase);
    Dataset* ds = dm.qyCustomViolations;
    ds->open();
    QVERIFY(ds->locate("VKEY", kStateKey));
    auto* dlg = new TdlgCustomViolations;
    dlg->PrepareRecord(ds, TbaseRavloDialog::dmEdit);
    // isVisible is false for a child of a hidden window, so the visibility checks need the dialog
    // on screen.
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    NAMED(cfrEquiv, QComboBox, dlg, "cbCfrEquiv");
    NAMED(cfrLabel, QLabel, dlg, "lblCfrEquiv");
    NAMED(group1, QComboBox, dlg, "cbGroup1");
    NAMED(group2, QComboBox, dlg, "cbGroup2");
    NAMED(fedState, QComboBox, dlg, "cbFedState");
    QVERIFY(cfrEquiv->isVisible());
    QVERIFY(cfrLabel->isVisible());
    QCOMPARE(group1->currentText(), QStringLiteral("DQ"));

    // The empty entry of the federal equivalents empties the federal key.
    QVERIFY(Controls::choose(cfrEquiv, 0));
    QVERIFY(ds->value("FEDEQKEY").isNull());
    QVERIFY(Controls::choose(cfrEquiv, 1));
    // The key of an entry is kept beside it under Qt::UserRole + 1, and the expected value is read
    // from there.
    QCOMPARE(ds->value("FEDEQKEY").toString(), cfrEquiv->itemData(1, Qt::UserRole + 1).toString());
    QVERIFY(!ds->value("FEDEQUIV").isNull());

    // "No Group", in any case, empties the group; a title is stored.
    group1->setItemText(0, "NO GROUP");
    QVERIFY(Controls::choose(group1, 0));
    QVERIFY(ds->value("GROUP1").isNull());
    QVERIFY(Controls::choose(group2, group2->findText("Hours of Service")));
    QCOMPARE(ds->value("GROUP2").toString(), QStringLiteral("Hours of Service"));

    // From State to Federal: the federal equivalent and its key go.
    QVERIFY(Controls::choose(fedState, fedState->findText("Federal")));
    QCOMPARE(ds->value("FEDSTATE").toString(), QStringLiteral("F"));
    // Choosing entry 1 above filled this field and its key again, so the nulls come from the
    // change to Federal.
    QVERIFY(ds->value("FEDEQUIV").isNull());
    QVERIFY(ds->value("FEDEQKEY").isNull());
    QVERIFY(!cfrEquiv->isVisible());
    ds->cancel();
    delete dlg;
}

void TestViolationTemplates::customViolationsCommand() {
    ReviewSession s;
    // The registry is static and outlives a test, so it is emptied before registering and again at
    // the end.
    CommandRegistry::clear();
    RegisterLocalTools();
    QVERIFY(CommandRegistry::hasCommand("acCustomViolations"));
    QVERIFY(ReviewHooks::hasReviewTarget("TfrmLocal"));
    QVERIFY(ReviewHooks::hasReviewTarget("TfrmListAllNotes"));
    QVERIFY(ReviewHooks::hasReviewTarget("TdlgSpellCheckReview"));
    QVERIFY(CommandRegistry::runCommand("acCustomViolations"));
    TbaseRavloBrowse* list = nullptr;
    // The command hands back no window, so the list is sought by object name among the top-level
    // widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("brwCustomViolations"))
            list = qobject_cast<TbaseRavloBrowse*>(w);
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), QStringLiteral("Custom Violations"));
    QCOMPARE(list->property("HelpContext").toInt(), 65);
    QCOMPARE(list->DeleteTable, QStringLiteral("VIOLCM"));
    QCOMPARE(list->KeyFields, QStringList{"VKEY"});
    QVERIFY(list->HiddenFields.contains("FEDEQKEY"));
    list->close();
    CommandRegistry::clear();
    ReviewHooks::clear();
}

void TestViolationTemplates::gallery() {
    ReviewSession s;
    Gallery::row("TfrmViolationTemplates", "Violation Synchronization and Examples Maintenance",
                 []() -> QWidget* {
                     auto* w = new TfrmViolationTemplates(nullptr);
                     w->FormCreate();
                     w->resize(1000, 420);
                     return w;
                 });
    // Static, because the factories below capture nothing and can still reach it.
    static TdmRavloMain* dm = nullptr;
    // Does nothing on null; it matters when an earlier run of this slot ended before its own
    // cleanup.
    delete dm;
    dm = new TdmRavloMain(*AppDatabase);
    Gallery::row("TdlgViolationTemplates", "Edit Violation Synchronization and Example Record",
                 []() -> QWidget* {
                     auto* q = new Query(*AppDatabase, "select * from ViolationTemplates", dm);
                     q->open();
                     auto* dlg = new TdlgViolationTemplates;
                     dlg->Prepare(q);
                     return dlg;
                 });
    Gallery::row("TdlgCustomViolations", "Add Custom Violation Record", []() -> QWidget* {
        Dataset* ds = dm->qyCustomViolations;
        ds->open();
        ds->first();
        auto* dlg = new TdlgCustomViolations;
        dlg->PrepareRecord(ds, TbaseRavloDialog::dmAdd);
        ds->setValue("FEDSTATE", "S");
        return dlg;
    });
    // Comes after the last row, whose factory uses the module, and before the session ends.
    delete dm;
    dm = nullptr;
}

QTEST_MAIN(TestViolationTemplates)
#include "tst_violationtemplates.moc"
