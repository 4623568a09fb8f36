/*
 * Exercises the CTFR data module, its record dialogs and the engineers list, and checks results
 * both in the datasets and with SQL on the database. A typical test sets CurrentRevKey, builds a
 * TdmCTFR, opens a query and passes it to a dialog, then changes fields and triggers acOk or
 * acCancel. The review key has to be set before the module is built. Messages from the dialogs and
 * from field links are collected in m_warnings, which the tests compare with the expected texts.
 */
#include <QGroupBox>
#include <QTest>

#include "Controls.h"
#include "ReviewSession.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Query.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldLink.h"
#include "review/ctfr/TbrwCtfrEngineers.h"
#include "review/ctfr/TdlgCtfrEngInfo.h"
#include "review/ctfr/TdlgCtfrEngineers.h"
#include "review/ctfr/TdlgCtfrPersonnel.h"
#include "review/ctfr/TdmCTFR.h"

namespace {
const QString kPersonnelF = QStringLiteral("S44X64ZZ000AA");  // engineer 5001, design "D-100"
const QString kG = QStringLiteral("S44X65ZZ000AA");           // design "D-100" as well
const QString kC = QStringLiteral("S44X63ZZ000AA");           // no cargo tank rows
}  // namespace

// The personnel and engineering data module, record dialogs and the
// engineers list on the shared sample reviews.
class TestCtfrPersonnel : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and every data row. The list starts empty each time, so a
    // test can compare it as a whole and notice an unexpected message as well as a missing one.
    void init() {
        m_s = std::make_unique<ReviewSession>();
        m_warnings.clear();
        TdlgCtfrBase::WarnHook() = [this](QWidget*, const QString& t) { m_warnings << t; };
        FieldLink::setErrorHandler(
            [this](QWidget*, const RavloError& e) { m_warnings << e.message(); });
    }
    // CurrentRevKey is global, so it is emptied here to keep one test's review from reaching the
    // next.
    void cleanup() {
        CurrentRevKey.clear();
        m_s.reset();
    }
    void newRowDefaultsAndKeys();
    void inspectorNameRequired_data();
    void inspectorNameRequired();
    void newEngineerAndInHouse();
    void refusedOrFailedEngineerLeavesNoAddress();
    void engineerStoredAndDeletedWithAddress();
    void designNumbers_data();
    void designNumbers();
    void realsRefusedInTheirEdit();

private:
    Database& db() { return m_s->dm().dbRavloData(); }
    // Counts over all reviews, not just the current one. Type 7 is what a new engineer's address
    // row carries, so the tests compare this count before and after an action instead of expecting
    // a fixed number.
    int typeSevenAddresses() {
        return db().value("select count(*) from ADDRESSES where KEY_ADDRESS_TYPE = 7").toInt();
    }
    template <class D>
    D* dialog(Dataset* ds, int mode, TdmCTFR& dm) {
        // The dialog has no parent, so the caller must delete it. Callers keep it in a QPointer,
        // which turns null if the dialog is destroyed earlier and makes the later delete harmless.
        auto* d = new D(nullptr);
        d->PrepareRecord(ds, mode, &dm);
        d->show();
        return d;
    }
    std::unique_ptr<ReviewSession> m_s;
    QStringList m_warnings;
};

void TestCtfrPersonnel::newRowDefaultsAndKeys() {
    CurrentRevKey = kPersonnelF;
    TdmCTFR dm;
    dm.qyCTFR_RI->open();
    // The defaults are read from the appended row before any post, and cancel then drops it.
    dm.qyCTFR_RI->append();
    QCOMPARE(dm.qyCTFR_RI->value("REVKEY").toString(), kPersonnelF);
    for (const char* f : {"QUALIFIED", "INSP_V", "INSP_MAN", "INSP_MOD", "INSP_REP"})
        QCOMPARE(dm.qyCTFR_RI->value(f).toString(), QString("F"));
    dm.qyCTFR_RI->cancel();

    // One sequence of engineer keys over the whole table, across reviews.
    const int max = db().value("select max(KEY_CTFRDCE) from CTFRDCE").toInt();
    // If the highest stored key were 5001, this row would get 5002 and the row appended for the
    // other review 5003.
    dm.qyCTFRDCE->open();
    dm.qyCTFRDCE->append();
    QCOMPARE(dm.qyCTFRDCE->value("KEY_CTFRDCE").toInt(), max + 1);
    QCOMPARE(dm.qyCTFRDCE->value("DCE_EXP").toString(), QString("F"));
    QCOMPARE(dm.qyCTFRDCE->value("DCE_INHSE").toString(), QString("T"));
    dm.qyCTFRDCE->setValue("DCE_PERSON", "ANN");
    // Posting stores the first new key, which is why the second module is expected to go on to max
    // + 2.
    dm.qyCTFRDCE->post();
    CurrentRevKey = kG;
    TdmCTFR other;
    other.qyCTFRDCE->open();
    other.qyCTFRDCE->append();
    QCOMPARE(other.qyCTFRDCE->value("KEY_CTFRDCE").toInt(), max + 2);
    QCOMPARE(other.qyCTFRDCE->value("REVKEY").toString(), kG);
    other.qyCTFRDCE->cancel();

    // The other personnel show their position's description.
    dm.qyCTFRPers->open();
    QCOMPARE(dm.qyCTFRPers->value("DESCRIPTION").toString(), QString("Quality Control"));
    QCOMPARE(dm.qyCTFRPers->fieldByName("DESCRIPTION")->displayLabel(), QString("Position"));
}

void TestCtfrPersonnel::inspectorNameRequired_data() {
    // The flag selects the query, the dialog class and the table that is counted at the end.
    QTest::addColumn<bool>("registered");
    QTest::newRow("registered") << true;
    QTest::newRow("authorized") << false;
}

void TestCtfrPersonnel::inspectorNameRequired() {
    QFETCH(bool, registered);
    CurrentRevKey = kPersonnelF;
    TdmCTFR dm;
    Query* ds = registered ? dm.qyCTFR_RI : dm.qyCTFR_AI;
    ds->open();
    // Taken before the dialog appends its row, so it counts stored inspectors only.
    const int before = ds->recordCount();
    QPointer<TdlgCtfrBase> d;
    if (registered)
        d = dialog<TdlgCtfrRegistered>(ds, TbaseRavloDialog::dmAdd, dm);
    else
        d = dialog<TdlgCtfrAuthorized>(ds, TbaseRavloDialog::dmAdd, dm);
    // The first OK has no name to store: the dialog warns and the dataset stays in edit, so the
    // same dialog can be completed and confirmed again.
    Controls::trigger(d, "acOk", __FILE__, __LINE__);
    QCOMPARE(m_warnings, QStringList{"An inspector name is required."});
    QVERIFY(ds->isEditing());
    ds->setValue("NAME_", "NEW INSPECTOR");
    Controls::trigger(d, "acOk", __FILE__, __LINE__);
    // Still one message, so the second OK raised no new warning.
    QCOMPARE(m_warnings.size(), 1);
    // Counting in the table shows that the row was really posted and not just held in the dataset.
    // The table name is put into the text, while the review key is bound as a parameter.
    QCOMPARE(db().value(QStringLiteral("select count(*) from %1 where REVKEY = :R")
                            .arg(registered ? "CTFR_RI" : "CTFR_AI"),
                        {{"R", kPersonnelF}})
                 .toInt(),
             before + 1);
    delete d;
}

void TestCtfrPersonnel::newEngineerAndInHouse() {
    CurrentRevKey = kPersonnelF;
    TdmCTFR dm;
    dm.qyCTFRDCE->open();
    // Read before the dialog exists, because preparing the record already assigns the next address
    // key.
    const int nextAddress = db().value("select max(KEY_ADDRESS) from ADDRESSES").toInt() + 1;
    QPointer<TdlgCtfrEngineers> d =
        dialog<TdlgCtfrEngineers>(dm.qyCTFRDCE, TbaseRavloDialog::dmAdd, dm);
    NAMED(inHouse, DbCheckBox, d, "cbInhouse");
    NAMED(outside, QGroupBox, d, "GroupBox1");
    // The address is a query of the dialog, not of the data module. Its row and the engineer's row
    // share KEY_ADDRESS before either is posted.
    NAMED(address, Query, d, "qyAddress");
    // In house, the outside group locked, the address already keyed.
    QVERIFY(inHouse->isChecked());
    QVERIFY(!outside->isEnabled());
    QCOMPARE(address->value("KEY_ADDRESS").toInt(), nextAddress);
    QCOMPARE(address->value("KEY_ADDRESS_TYPE").toInt(), 7);
    QCOMPARE(address->value("REVKEY").toString(), kPersonnelF);
    QCOMPARE(dm.qyCTFRDCE->value("KEY_ADDRESS").toInt(), nextAddress);
    // The new engineer starts in house, so this first click clears the box and unlocks the outside
    // group.
    Controls::click(inHouse);
    QVERIFY(outside->isEnabled());
    dm.qyCTFRDCE->setValue("DCE_CMPNY", "OUTSIDE DESIGN LLC");
    dm.qyCTFRDCE->setValue("DCE_CT_NUM", "D0009");
    address->setValue("STREET", "9 ELM ST");
    address->setValue("STATE", "OK");
    Controls::click(inHouse);  // back in house: the outside company and address are emptied
    QVERIFY(!outside->isEnabled());
    QVERIFY(dm.qyCTFRDCE->fieldByName("DCE_CMPNY")->isNull());
    QVERIFY(dm.qyCTFRDCE->fieldByName("DCE_CT_NUM")->isNull());
    QVERIFY(address->fieldByName("STREET")->isNull());
    QVERIFY(address->fieldByName("STATE")->isNull());
    Controls::trigger(d, "acCancel", __FILE__, __LINE__);
    delete d;
}

// Takes one new engineer through three outcomes: refused by the dialog's own check, refused while
// posting, and cancelled. The number of type 7 addresses must be the same after each, since an
// address without its engineer would be an orphan.
void TestCtfrPersonnel::refusedOrFailedEngineerLeavesNoAddress() {
    CurrentRevKey = kPersonnelF;
    TdmCTFR dm;
    dm.qyCTFRDCE->open();
    const int addresses = typeSevenAddresses();
    const int engineers = dm.qyCTFRDCE->recordCount();
    QPointer<TdlgCtfrEngineers> d =
        dialog<TdlgCtfrEngineers>(dm.qyCTFRDCE, TbaseRavloDialog::dmAdd, dm);
    NAMED(inHouse, DbCheckBox, d, "cbInhouse");
    NAMED(address, Query, d, "qyAddress");
    // Leaving in-house mode lets the street be entered, so there is address data that could be
    // stored by mistake.
    Controls::click(inHouse);
    address->setValue("STREET", "12 OAK ST");
    Controls::trigger(d, "acOk", __FILE__, __LINE__);
    QCOMPARE(m_warnings, QStringList{"An Engineers name is required."});
    QCOMPARE(typeSevenAddresses(), addresses);
    // A post the database refuses stores neither row and keeps the values.
    dm.qyCTFRDCE->setValue("DCE_PERSON", "BO RANDALL");
    // Throwing from beforePost simulates a refusal of the engineer's row. The hook stays in place,
    // so any further OK in this test would fail too.
    dm.qyCTFRDCE->beforePost = [](Dataset&) { throw RavloError("Engineer refused."); };
    Controls::trigger(d, "acOk", __FILE__, __LINE__);
    // The earlier warning about the name is still in the list, so only the last entry is compared.
    QCOMPARE(m_warnings.last(), QString("Engineer refused."));
    QCOMPARE(typeSevenAddresses(), addresses);
    // The row stays in edit and the street is kept, so the user could correct the entry and try
    // again without retyping.
    QVERIFY(dm.qyCTFRDCE->isEditing());
    QCOMPARE(address->value("STREET").toString(), QString("12 OAK ST"));
    Controls::trigger(d, "acCancel", __FILE__, __LINE__);
    delete d;
    QCOMPARE(typeSevenAddresses(), addresses);
    QCOMPARE(
        db().value("select count(*) from CTFRDCE where REVKEY = :R", {{"R", kPersonnelF}}).toInt(),
        engineers);
}

// Adds an engineer through the dialog, on the data module that the list created, and then deletes
// through the list. This covers both directions of the tie between an engineer and its address.
void TestCtfrPersonnel::engineerStoredAndDeletedWithAddress() {
    CurrentRevKey = kPersonnelF;
    QWidget host;
    QPointer<TbrwCtfrEngineers> list = new TbrwCtfrEngineers(&host);
    list->setObjectName("brwEngineers");
    list->EmbedIn(&host);
    // Answers yes to whatever the list asks, so the deletion goes ahead without a person.
    list->AskUser = [](const QString&, bool) { return true; };
    list->ShowWithDialog([](QWidget* o) -> TbaseRavloDialog* { return new TdlgCtfrEngineers(o); },
                         [](QObject* o) -> QObject* { return new TdmCTFR(o); }, "qyCTFRDCE");
    // The cast is valid because the second factory passed to ShowWithDialog returns a TdmCTFR.
    auto* dm = static_cast<TdmCTFR*>(list->BrowseDataModule);
    const int addresses = typeSevenAddresses();
    QPointer<TdlgCtfrEngineers> d =
        dialog<TdlgCtfrEngineers>(dm->qyCTFRDCE, TbaseRavloDialog::dmAdd, *dm);
    NAMED(inHouse, DbCheckBox, d, "cbInhouse");
    NAMED(addressRow, Query, d, "qyAddress");
    dm->qyCTFRDCE->setValue("DCE_PERSON", "CARA VENN");
    Controls::click(inHouse);
    addressRow->setValue("STREET", "3 PINE RD");
    // Both keys are read while the dialog is open, because its address query is gone once the
    // dialog is deleted and the SQL checks below need them.
    const int key = dm->qyCTFRDCE->value("KEY_CTFRDCE").toInt();
    const int address = addressRow->value("KEY_ADDRESS").toInt();
    Controls::trigger(d, "acOk", __FILE__, __LINE__);
    QVERIFY(m_warnings.isEmpty());
    delete d;
    QCOMPARE(typeSevenAddresses(), addresses + 1);
    QCOMPARE(db().value("select STREET from ADDRESSES where KEY_ADDRESS = :A and REVKEY = :R",
                        {{"A", address}, {"R", kPersonnelF}})
                 .toString(),
             QString("3 PINE RD"));
    // The stored engineer must point to the stored address, so the key given before posting has to
    // survive in both tables.
    QCOMPARE(
        db().value("select KEY_ADDRESS from CTFRDCE where KEY_CTFRDCE = :K", {{"K", key}}).toInt(),
        address);

    // Deleting both engineers of the review takes their addresses along.
    list->RefreshData();
    // After the refresh the list holds the sample engineer and the new one. The second selection
    // has to add to the first, since one delete is expected to remove both.
    list->BrowseGrid->selectRowNumber(0);
    list->BrowseGrid->selectRowNumber(1);
    list->acDelete->trigger();
    QCOMPARE(
        db().value("select count(*) from CTFRDCE where REVKEY = :R", {{"R", kPersonnelF}}).toInt(),
        0);
    // The count was taken before the new engineer was added: one address more, then two fewer.
    // Starting from 3 it would go to 4 and end at 2.
    QCOMPARE(typeSevenAddresses(), addresses - 1);
    // 10043 is the address key of the engineer that was already in the sample review.
    QVERIFY(db().value("select count(*) from ADDRESSES where KEY_ADDRESS in (:A, 10043)",
                       {{"A", address}})
                .toInt() == 0);
    // The review's own addresses stay.
    QCOMPARE(db().value("select count(*) from ADDRESSES where REVKEY = :R", {{"R", kPersonnelF}})
                 .toInt(),
             2);
}

// The warnings column also decides the outcome: an empty list means the row is stored, any other
// means it stays in edit.
void TestCtfrPersonnel::designNumbers_data() {
    QTest::addColumn<QString>("review");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("design");
    QTest::addColumn<QStringList>("warnings");
    const int add = TbaseRavloDialog::dmAdd;
    QTest::newRow("missing") << kPersonnelF << add << ""
                             << QStringList{"A Manufacturer Design # is required."};
    QTest::newRow("duplicate in the review")
        << kPersonnelF << add << "D-100"
        << QStringList{"The Manufacturer Design # already exists."};
    // The duplicate check respects case, so "d-100" is accepted next to the existing "D-100".
    QTest::newRow("other case is new") << kPersonnelF << add << "d-100" << QStringList{};
    // Numbers must be unique within one review only. This review has no cargo tank rows, while
    // "D-100" is present in two others.
    QTest::newRow("same number in another review") << kC << add << "D-100" << QStringList{};
    // In edit mode the check must not count the row being edited, or an unchanged number would be
    // reported as its own duplicate.
    QTest::newRow("edited row keeps its number")
        << kPersonnelF << int(TbaseRavloDialog::dmEdit) << "D-100" << QStringList{};
}

void TestCtfrPersonnel::designNumbers() {
    QFETCH(QString, review);
    QFETCH(int, mode);
    QFETCH(QString, design);
    QFETCH(QStringList, warnings);
    CurrentRevKey = review;
    TdmCTFR dm;
    dm.qyCTFREng->open();
    QPointer<TdlgCtfrEngInfo> d = dialog<TdlgCtfrEngInfo>(dm.qyCTFREng, mode, dm);
    // An empty design cell is written as a null value instead of an empty string.
    dm.qyCTFREng->setValue("DESIGN_NUM", design.isEmpty() ? QVariant() : QVariant(design));
    Controls::trigger(d, "acOk", __FILE__, __LINE__);
    QCOMPARE(m_warnings, warnings);
    // A refused row must remain in edit, and an accepted one must have left it.
    QCOMPARE(dm.qyCTFREng->isEditing(), !warnings.isEmpty());
    // Exactly one match shows that the edited row was not duplicated, and for "d-100" that the
    // query tells it apart from "D-100".
    if (warnings.isEmpty())
        QVERIFY(db().value("select count(*) from CTFRENG where REVKEY = :R and DESIGN_NUM = :D",
                           {{"R", review}, {"D", design}})
                    .toInt() == 1);
    delete d;
}

void TestCtfrPersonnel::realsRefusedInTheirEdit() {
    CurrentRevKey = kPersonnelF;
    TdmCTFR dm;
    dm.qyCTFREng->open();
    QPointer<TdlgCtfrEngInfo> d =
        dialog<TdlgCtfrEngInfo>(dm.qyCTFREng, TbaseRavloDialog::dmEdit, dm);
    // Confirms the sample value and its display text before anything is typed.
    QCOMPARE(dm.qyCTFREng->fieldByName("MAWP")->text(), QString("250.5"));
    for (const char* name : {"dbeMAWP", "dbeNomCap", "dbeMaxDens", "dbeMinShl", "dbeMinHead"}) {
        auto* e = d->findChild<DbEdit*>(name);
        QVERIFY2(e, name);
        // The field name comes from the edit itself, so the value compared is the one this edit is
        // bound to.
        const QVariant before = dm.qyCTFREng->value(e->dataField());
        e->selectAll();
        QTest::keyClicks(e, "abc");
        // flush is called directly so that the conversion error reaches the macro. The field must
        // still hold its previous value afterwards.
        QVERIFY_THROWS_EXCEPTION(RavloError, e->link()->flush());
        QCOMPARE(dm.qyCTFREng->value(e->dataField()), before);
    }
    auto* mawp = d->findChild<DbEdit*>("dbeMAWP");
    // Selecting everything makes the typed number replace whatever the edit still shows after the
    // refused text. This checks that an edit which has refused input accepts a valid number next.
    mawp->selectAll();
    QTest::keyClicks(mawp, "300.25");
    mawp->link()->flush();
    QCOMPARE(dm.qyCTFREng->value("MAWP").toDouble(), 300.25);
    // The new value was only flushed to the field, so the edit is ended with cancel and not with
    // OK.
    Controls::trigger(d, "acCancel", __FILE__, __LINE__);
    delete d;
}

QTEST_MAIN(TestCtfrPersonnel)
#include "tst_ctfrpersonnel.moc"
