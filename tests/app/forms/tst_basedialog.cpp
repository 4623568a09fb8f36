/*
 * Drives a record dialog the way a user would: a dataset is handed to it, keys and clicks go to
 * its controls, and then the dialog, the dataset's state and the stored rows are examined. init
 * gives each run a new database with two rows in DLGTEST, makes it the AppDatabase and gathers
 * field errors in m_errors; cleanup takes this down again. PrepareRecord returns with the dialog
 * filled, so the test goes on step by step, while EditRecord blocks until the dialog closes. The
 * last tests use TbaseForm alone, for its property helpers and its handling of keys.
 */
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "TestDb.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/TbaseForm.h"
#include "app/forms/TbaseRavloDialog.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbImage.h"
#include "platform/ui/DbMemo.h"

class TestBaseDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void captionsAndControlsPerMode_data();
    void captionsAndControlsPerMode();
    void buildControlsLayout_data();
    void buildControlsLayout();
    void buildControlsWithoutFields();
    void addAnotherCommitsAndAppends();
    void okKeepsDialogWhenSaveFails_data();
    void okKeepsDialogWhenSaveFails();
    void cancelDropsTheEdit();
    void editRecordRunsModally();
    void duplicateExists_data();
    void duplicateExists();
    void propertyHelpers();
    void enterKey();
    void textFieldKeys_data();
    void textFieldKeys();

private:
    // Owns the database that AppDatabase points to. It is made anew for each data row as well, so
    // a row saved by one run is not there for the next.
    std::unique_ptr<TestDb> m_t;
    // Messages that reached the FieldLink error handler during the current run, in order. Tests
    // use its size to tell a reported failure from a silent refusal.
    QStringList m_errors;
};

namespace {

// The base as a derived dialog sees it: whether the row can be written and
// the duplicate check its checks use.
class DerivedDialog : public TbaseRavloDialog {
public:
    using TbaseRavloDialog::DuplicateExists;
    using TbaseRavloDialog::TbaseRavloDialog;
    using TbaseRavloDialog::ViewOnly;
};

// A dialog whose check refuses a name, as derived dialogs do.
class RefusingDialog : public DerivedDialog {
public:
    using DerivedDialog::DerivedDialog;
    // Read together with saves, this shows how far a save got: 1 and 0 means the check ran but the
    // row was not saved, 1 and 1 that it went through at the first try.
    int checks = 0;
    int saves = 0;

protected:
    // Reads the field and not the edit control, so the typed text has to be in the dataset by the
    // time the check runs. Only the exact name "Refused" is turned down; a name such as "Clash"
    // passes here and can still fail when posted.
    bool ValidateRecord() override {
        ++checks;
        return dataset()->fieldByName("NAME")->asString() != "Refused";
    }
    void AfterSave() override { ++saves; }
};

// The caption has to be set before PrepareRecord, which builds its title around it: "Thing"
// becomes "Edit Thing record". The result is a plain pointer that the caller must look after;
// tests that close the dialog hold it in a QPointer, since a closed dialog may free itself.
DerivedDialog* newDialog(const QString& caption, bool refusing = false) {
    DerivedDialog* d = refusing ? new RefusingDialog : new DerivedDialog;
    d->setWindowTitle(caption);
    return d;
}

// Looks among all descendants of the dialog for an object with this name that is also a W, so a
// control of another class counts as not found. Callers often use the result at once, and the
// warning then tells which name failed.
template <class W>
W* control(QWidget* dlg, const QString& name) {
    W* w = dlg->findChild<W*>(name);
    if (!w)
        qWarning("no control %s", qPrintable(name));
    return w;
}

// Counts what the given connection can see. With the test's own database that is its own work;
// with a second attachment it is only what has been committed. The name goes in as a parameter, so
// quotes in it need no doubling.
int rowsNamed(Database& db, const QString& name) {
    return db.value("select count(*) from DLGTEST where NAME = :N", {{"N", name}}).toInt();
}

}  // namespace

// Runs before each test function and before each of its data rows. The program folder and
// AppDatabase are in place before a test creates its dialog.
void TestBaseDialog::init() {
    m_t = std::make_unique<TestDb>();
    ProgramFolder::setPath(m_t->folder());
    AppDatabase = &m_t->db();
    Database& db = m_t->db();
    db.execute(
        "CREATE TABLE DLGTEST (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), "
        "REMARK VARCHAR(120), QTY INTEGER, SEEN DATE, DONE BOOLEAN, NOTES BLOB SUB_TYPE 1, "
        "PIC BLOB SUB_TYPE 0)");
    // The table's creation is committed by itself, before the first insert uses the table.
    db.commit();
    db.execute("INSERT INTO DLGTEST (ID, NAME, QTY) VALUES (1, 'Alpha', 3)");
    // The doubled quote is SQL's way of writing one, so the stored name is O'Brien.
    // duplicateExists needs such a name to show that a quote in a value does no harm to the query.
    db.execute("INSERT INTO DLGTEST (ID, NAME, QTY) VALUES (2, 'O''Brien', 4)");
    db.commit();
    m_errors.clear();
    // The handler collects messages in place of any other reaction to a field error. It captures
    // this test object, which is why cleanup takes it away again.
    FieldLink::setErrorHandler([this](QWidget*, const RavloError& e) { m_errors << e.message(); });
}

// The handler and AppDatabase are cleared first, because resetting m_t destroys the database they
// could still lead to.
void TestBaseDialog::cleanup() {
    FieldLink::setErrorHandler({});
    AppDatabase = nullptr;
    m_t.reset();
}

// Mode 0 asks for an edit and 1 for a new record. Both rows with a dataset that can't be written
// expect the same outcome, so there the mode makes no difference. Captions are compared exactly,
// including the capital R of "Add Thing Record".
void TestBaseDialog::captionsAndControlsPerMode_data() {
    QTest::addColumn<bool>("writable");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("okShown");
    QTest::addColumn<bool>("addShown");
    QTest::addColumn<QString>("cancelText");
    QTest::addColumn<int>("state");
    QTest::newRow("edit") << true << 0 << "Edit Thing record" << true << false << "Cancel"
                          << int(Dataset::State::Edit);
    QTest::newRow("add") << true << 1 << "Add Thing Record" << true << true << "Cancel"
                         << int(Dataset::State::Insert);
    QTest::newRow("view, asked to edit") << false << 0 << "View Thing record" << false << false
                                         << "Close" << int(Dataset::State::Browse);
    QTest::newRow("view, asked to add") << false << 1 << "View Thing record" << false << false
                                        << "Close" << int(Dataset::State::Browse);
}

void TestBaseDialog::captionsAndControlsPerMode() {
    QFETCH(QString, cancelText);
    QFETCH(QString, caption);
    QFETCH(bool, addShown);
    QFETCH(bool, okShown);
    QFETCH(int, state);
    QFETCH(bool, writable);
    QFETCH(int, mode);
    Table table(m_t->db(), "DLGTEST");
    Query query(m_t->db(), "select * from DLGTEST order by ID");
    // The query result plays the dataset that can't be written, the table the one that can. The
    // dialog has to find this out from the dataset, as nothing else tells it.
    Dataset* ds = writable ? static_cast<Dataset*>(&table) : &query;
    ds->open();
    QPointer<DerivedDialog> dlg = newDialog("Thing");
    // Puts the dataset into Edit or Insert, or leaves it in Browse for viewing, and returns
    // without running the dialog, so its state can be examined here.
    dlg->PrepareRecord(ds, mode);
    dlg->show();
    QCOMPARE(dlg->windowTitle(), caption);
    QCOMPARE(dlg->ViewOnly, !writable);
    auto* ok = control<QPushButton>(dlg, "btnOk");
    auto* okAction = dlg->findChild<QAction*>("acOk");
    QVERIFY(ok && okAction);
    QCOMPARE(ok->isVisible(), okShown);
    QCOMPARE(okAction->isEnabled(), writable);
    QCOMPARE(control<QPushButton>(dlg, "btnAdd")->isVisible(), addShown);
    QCOMPARE(control<QPushButton>(dlg, "btnCancel")->text(), cancelText);
    QCOMPARE(int(ds->state()), state);
    QCOMPARE(ok->text(), QString("OK"));
    auto* name = control<DbEdit>(dlg, "db_NAME");
    QVERIFY(name);
    QCOMPARE(name->isReadOnly(), !writable);
    // A read-only field must also look it: its background is the information colour exactly when
    // the row can't be written.
    QCOMPARE(name->palette().color(QPalette::Base) == TbaseForm::InfoBackground(), !writable);
    dlg->close();
    QCOMPARE(ds->state(), Dataset::State::Browse);  // closing cancels the open change
    // If closing has already freed the dialog, the QPointer is null and this delete does nothing.
    delete dlg;
}

void TestBaseDialog::buildControlsLayout_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("width");  // in widths of "W"; -1: the control's own, 0: 600 pixels
    QTest::newRow("integer") << "ID"
                             << "DbEdit" << -1;
    QTest::newRow("text") << "NAME"
                          << "DbEdit" << 20;
    // REMARK holds 120 characters. If a W were 10 pixels wide, NAME would take 20 * 10 = 200
    // pixels, while REMARK would want 1200; it gets a memo of 600 pixels instead.
    QTest::newRow("text too wide") << "REMARK"
                                   << "DbMemo" << 0;
    QTest::newRow("integer 2") << "QTY"
                               << "DbEdit" << -1;
    QTest::newRow("date") << "SEEN"
                          << "DbDateEdit" << -1;
    QTest::newRow("Boolean") << "DONE"
                             << "DbCheckBox" << -1;
    QTest::newRow("text blob") << "NOTES"
                               << "DbMemo" << 0;
    QTest::newRow("binary blob") << "PIC"
                                 << "DbImage" << -1;
}

// Each data row builds the dialog for the whole table but checks one field, so the position of a
// control can be compared with that of its predecessor.
void TestBaseDialog::buildControlsLayout() {
    QFETCH(QString, className);
    QFETCH(QString, field);
    Table table(m_t->db(), "DLGTEST");
    // Ordering by ID makes the row with ID 1 the first one, which the values "Alpha" and "3" at
    // the end rely on.
    table.setIndexFieldNames("ID");
    table.open();
    QPointer<TbaseRavloDialog> dlg = newDialog("Thing");
    dlg->PrepareRecord(&table, 0);
    dlg->show();
    const QFontMetrics fm(dlg->font());
    // The widest label of all fields sets the left edge of every control. With a widest label of
    // 50 pixels, controls start at 50 + 12 = 62 and the dialog is 50 + 600 + 24 = 674 wide.
    int labelWidth = 0;
    for (Field* f : table.fields())
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(f->displayLabel()));

    QWidget* c = control<QWidget>(dlg, "db_" + field);
    QVERIFY(c);
    QCOMPARE(QString(c->metaObject()->className()), className);
    QVERIFY(c->isVisible());
    QCOMPARE(c->x(), labelWidth + 12);
    // Fields marked -1 take neither branch below, since their width is the control's own affair.
    QFETCH(int, width);
    if (width > 0)
        QCOMPARE(c->width(), width * fm.horizontalAdvance('W'));
    else if (width == 0)
        QCOMPARE(c->width(), 600);
    // Controls follow each other 5 pixels apart in field order, each with its label.
    const int index = table.fieldByName(field)->index();
    // The first control sits 12 pixels from the top. If it is 24 high, the second belongs at 12 +
    // 24 + 5 = 41, and so on down the field order.
    if (index > 0) {
        QWidget* before = control<QWidget>(dlg, "db_" + table.field(index - 1)->name());
        QCOMPARE(c->y(), before->y() + before->height() + 5);
    } else {
        QCOMPARE(c->y(), 12);
    }
    auto* label = control<QLabel>(dlg, "lbl_" + field);
    QVERIFY(label);
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), field);
    // The label starts 2 pixels lower than its control and keeps the same left edge of 8 whatever
    // its length.
    QCOMPARE(label->pos(), QPoint(8, c->y() + 2));
    // The caption of a Boolean field is in the label beside it, so the box has no text that would
    // show it twice.
    if (auto* box = qobject_cast<DbCheckBox*>(c))
        QVERIFY(box->text().isEmpty());

    // The dialog fits the controls; the first row's values are shown.
    QWidget* last = control<QWidget>(dlg, "db_PIC");
    // PIC is the last field of the table, so its lower edge, the usual gap of 5 and 80 pixels
    // beneath decide the height.
    QCOMPARE(dlg->height(), last->y() + last->height() + 5 + 80);
    QCOMPARE(dlg->width(), labelWidth + 600 + 24);
    QCOMPARE(control<DbEdit>(dlg, "db_NAME")->text(), QString("Alpha"));
    QCOMPARE(control<DbEdit>(dlg, "db_QTY")->text(), QString("3"));
    delete dlg;
}

// A dataset without fields gives the layout nothing to measure, yet the dialog has to open at a
// usable size.
void TestBaseDialog::buildControlsWithoutFields() {
    MemTable empty;
    empty.open();
    QPointer<TbaseRavloDialog> dlg = newDialog("Nothing");
    dlg->PrepareRecord(&empty, 0);
    dlg->show();
    // This is the layout sum without any controls: 12 pixels at the top plus the 80 beneath, with
    // no gap of 5 because no control precedes it.
    QCOMPARE(dlg->height(), 92);
    // Never narrower than its buttons.
    QVERIFY(dlg->width() >= control<QWidget>(dlg, "ButtonPanel")->sizeHint().width());
    delete dlg;
}

// Saves two rows from one dialog: the first through the add action, which keeps the dialog open on
// a new row, the second through Enter, which closes it.
void TestBaseDialog::addAnotherCommitsAndAppends() {
    Table table(m_t->db(), "DLGTEST");
    table.open();
    QPointer<TbaseRavloDialog> dlg = newDialog("Thing");
    dlg->PrepareRecord(&table, 1);
    dlg->show();
    QTest::keyClicks(control<DbEdit>(dlg, "db_ID"), "10");
    QTest::keyClicks(control<DbEdit>(dlg, "db_NAME"), "First");
    // Triggers the action itself and not btnAdd, so the test doesn't depend on where the button
    // lies.
    dlg->acAdd->trigger();
    QVERIFY(m_errors.isEmpty());
    QVERIFY(dlg->isVisible());
    QCOMPARE(table.state(), Dataset::State::Insert);  // a fresh row
    QVERIFY(table.fieldByName("ID")->isNull());
    QCOMPARE(control<DbEdit>(dlg, "db_NAME")->text(), QString());
    // Committed: another attachment sees the first row.
    auto other = m_t->attachAgain();
    QCOMPARE(rowsNamed(*other, "First"), 1);
    // Gives up the second attachment before the next row is saved, so that only the table's own
    // connection is in use from here on.
    other.reset();

    QTest::keyClicks(control<DbEdit>(dlg, "db_ID"), "11");
    QTest::keyClicks(control<DbEdit>(dlg, "db_NAME"), "Second");
    QTest::keyClick(control<DbEdit>(dlg, "db_NAME"), Qt::Key_Return);  // the default button
    // The dialog may be hidden or already freed at this point, and both count as closed. The null
    // test has to come first.
    QVERIFY(!dlg || !dlg->isVisible());
    QCOMPARE(table.state(), Dataset::State::Browse);
    QCOMPARE(rowsNamed(m_t->db(), "Second"), 1);
    delete dlg;
}

// The two rows stop the save at different stages. "Clash" passes the check, but ID 1 belongs to
// Alpha, so the post fails and is reported once. "Refused" is stopped by the check, which reports
// nothing.
void TestBaseDialog::okKeepsDialogWhenSaveFails_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("errorShown");
    QTest::newRow("post fails on a taken key") << 1 << "Clash" << true;
    QTest::newRow("check refuses") << 20 << "Refused" << false;
}

void TestBaseDialog::okKeepsDialogWhenSaveFails() {
    QFETCH(bool, errorShown);
    QFETCH(int, id);
    QFETCH(QString, name);
    Table table(m_t->db(), "DLGTEST");
    table.open();
    QPointer<TbaseRavloDialog> dlg = newDialog("Thing", true);
    // The cast holds because newDialog was called with true and so made a RefusingDialog.
    auto* refusing = static_cast<RefusingDialog*>(dlg.data());
    dlg->PrepareRecord(&table, 1);
    dlg->show();
    QTest::keyClicks(control<DbEdit>(dlg, "db_ID"), QString::number(id));
    QTest::keyClicks(control<DbEdit>(dlg, "db_NAME"), name);
    control<QPushButton>(dlg, "btnOk")->click();
    // One check and no save in either case: the check comes before the post, and AfterSave is not
    // reached when the post fails.
    QCOMPARE(refusing->checks, 1);
    QCOMPARE(refusing->saves, 0);
    QCOMPARE(m_errors.size(), errorShown ? 1 : 0);
    QVERIFY(dlg && dlg->isVisible());
    // The row stays in Insert with its values, so the user can correct the entry and need not type
    // it again.
    QCOMPARE(table.state(), Dataset::State::Insert);
    QCOMPARE(control<DbEdit>(dlg, "db_NAME")->text(), name);
    QCOMPARE(table.fieldByName("ID")->asInteger(), id);

    // Mended, the same dialog saves.
    QLineEdit* idEdit = control<DbEdit>(dlg, "db_ID");
    // Selecting the old text first makes the typed text replace it; otherwise "30" would be added
    // to the "1" or "20" already there.
    idEdit->selectAll();
    QTest::keyClicks(idEdit, "30");
    QLineEdit* nameEdit = control<DbEdit>(dlg, "db_NAME");
    nameEdit->selectAll();
    QTest::keyClicks(nameEdit, "Mended");
    control<QPushButton>(dlg, "btnOk")->click();
    QCOMPARE(refusing->saves, 1);
    QVERIFY(!dlg || !dlg->isVisible());
    QCOMPARE(rowsNamed(m_t->db(), "Mended"), 1);
    // The first attempt must leave no row behind, so the name that failed isn't found even after
    // the corrected row is saved.
    QCOMPARE(rowsNamed(m_t->db(), name), 0);
    delete dlg;
}

void TestBaseDialog::cancelDropsTheEdit() {
    Table table(m_t->db(), "DLGTEST");
    table.setIndexFieldNames("ID");
    table.open();
    QPointer<TbaseRavloDialog> dlg = newDialog("Thing");
    dlg->PrepareRecord(&table, 0);
    dlg->show();
    // Shortcuts of a window work only while it is the active one, so Escape is not sent before the
    // window system has activated the dialog.
    QVERIFY(QTest::qWaitForWindowActive(dlg));
    auto* nameEdit = control<DbEdit>(dlg, "db_NAME");
    nameEdit->selectAll();
    QTest::keyClicks(nameEdit, "Changed");
    QTest::keyClick(nameEdit, Qt::Key_Escape);
    QVERIFY(!dlg || !dlg->isVisible());
    QCOMPARE(table.state(), Dataset::State::Browse);
    // The table still stands on the row with ID 1, and its field shows the stored name again and
    // not the typed one.
    QCOMPARE(table.fieldByName("NAME")->asString(), QString("Alpha"));
    QCOMPARE(rowsNamed(m_t->db(), "Changed"), 0);
    delete dlg;
}

// EditRecord does not return until the dialog closes, so the typing has to be arranged beforehand.
void TestBaseDialog::editRecordRunsModally() {
    Table table(m_t->db(), "DLGTEST");
    table.setIndexFieldNames("ID");
    table.open();
    QPointer<TbaseRavloDialog> dlg = newDialog("Thing");
    bool wasModal = false;
    // A timer of zero fires once events are processed, which here means inside the dialog's modal
    // run. The captured locals are still alive then, because this function is waiting in
    // EditRecord.
    QTimer::singleShot(0, this, [&] {
        wasModal = dlg->isModalRunning() && dlg->isVisible() && QTest::qWaitForWindowActive(dlg);
        // If the dialog is not running as expected it is closed, so that EditRecord returns and
        // the test fails instead of waiting without end.
        if (!wasModal) {
            dlg->close();
            return;
        }
        auto* qty = control<DbEdit>(dlg, "db_QTY");
        qty->selectAll();
        QTest::keyClicks(qty, "42");
        // F11 saves and closes as the OK button does: EditRecord then answers mrOk and the new
        // quantity is in the database.
        QTest::keyClick(dlg, Qt::Key_F11);
    });
    QCOMPARE(dlg->EditRecord(&table, 0), int(mrOk));
    QVERIFY(wasModal);
    QCOMPARE(m_t->db().value("select QTY from DLGTEST where ID = 1").toInt(), 42);
    QTRY_VERIFY(!dlg);  // freed after its run
}

// Each pair is a field name and the value it must have. Values may hold anything, but a table or
// field name that the database doesn't know, or an empty set of pairs, is an error and not simply
// "no duplicate".
void TestBaseDialog::duplicateExists_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QVariantMap>("pairs");
    QTest::addColumn<int>("expected");  // 1 found, 0 not found, -1 refused with an error
    QTest::newRow("quote in the value") << "DLGTEST" << QVariantMap{{"NAME", "O'Brien"}} << 1;
    // The lower-case table name is accepted, so this row expects "not found" and not an error.
    QTest::newRow("no such value") << "dlgtest" << QVariantMap{{"NAME", "Nobody"}} << 0;
    QTest::newRow("both match") << "DLGTEST" << QVariantMap{{"NAME", "Alpha"}, {"QTY", 3}} << 1;
    // Row 1 has the name Alpha but quantity 3, and quantity 4 belongs to O'Brien. All pairs must
    // match in one row, so this is no duplicate.
    QTest::newRow("one of two differs")
        << "DLGTEST" << QVariantMap{{"NAME", "Alpha"}, {"QTY", 4}} << 0;
    QTest::newRow("value that tries SQL")
        << "DLGTEST" << QVariantMap{{"NAME", "x' or '1'='1"}} << 0;
    QTest::newRow("unknown table") << "DLGTEST where 1=1 --" << QVariantMap{{"NAME", "A"}} << -1;
    QTest::newRow("unknown field") << "DLGTEST" << QVariantMap{{"NAME = NAME or 1", "A"}} << -1;
    QTest::newRow("no pairs") << "DLGTEST" << QVariantMap{} << -1;
}

void TestBaseDialog::duplicateExists() {
    QFETCH(QString, table);
    QFETCH(QVariantMap, pairs);
    QFETCH(int, expected);
    std::unique_ptr<DerivedDialog> dlg(newDialog("Thing"));
    // The unique_ptr owns the dialog, so closing must not delete it as well. PrepareRecord isn't
    // called: the duplicate check works without a dataset in the dialog.
    dlg->setAttribute(Qt::WA_DeleteOnClose, false);
    if (expected < 0) {
        QVERIFY_THROWS_EXCEPTION(RavloError, dlg->DuplicateExists(table, pairs));
        return;
    }
    QCOMPARE(dlg->DuplicateExists(table, pairs), expected == 1);
}

// The getters and setters go by the declared type of a property and don't convert. "abc" would
// turn into true and maxLength into digits if QVariant were left to convert them; here they give
// false and an empty string.
void TestBaseDialog::propertyHelpers() {
    QLineEdit edit;
    edit.setText("abc");
    QVERIFY(TbaseForm::HasProp(&edit, "readOnly"));
    QVERIFY(!TbaseForm::HasProp(&edit, "DataField"));
    TbaseForm::SetBoolProp(&edit, "readOnly", true);
    QVERIFY(edit.isReadOnly());
    QVERIFY(TbaseForm::GetBoolProp(&edit, "readOnly"));
    QVERIFY(!TbaseForm::GetBoolProp(&edit, "text"));  // not a Boolean
    QCOMPARE(TbaseForm::GetStrProp(&edit, "text"), QString("abc"));
    QCOMPARE(TbaseForm::GetStrProp(&edit, "maxLength"), QString());  // not text
    TbaseForm::SetStrProp(&edit, "text", "xyz");
    TbaseForm::SetStrProp(&edit, "nothing", "xyz");  // ignored
    QCOMPARE(edit.text(), QString("xyz"));
    TbaseForm::SetIntProp(&edit, "maxLength", 5);
    TbaseForm::SetIntProp(&edit, "text", 7);  // of another kind: ignored
    QCOMPARE(edit.maxLength(), 5);
    QCOMPARE(edit.text(), QString("xyz"));
    edit.setProperty("dynamic", true);  // only declared properties count
    QVERIFY(!TbaseForm::HasProp(&edit, "dynamic"));
}

void TestBaseDialog::enterKey() {
    TbaseForm form;
    // The form is a local variable, so Qt must not delete it when it closes.
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    auto* first = new QLineEdit(&form);
    auto* second = new QLineEdit(&form);
    auto* ok = new QPushButton("OK", &form);
    ok->setDefault(true);
    QSignalSpy clicks(ok, &QPushButton::clicked);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(ok);
    form.show();
    // The focus checks below need an active window; without one focusWidget would not give the
    // field.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(clicks.count(), 1);  // the default button
    // From here Enter in a field moves the focus on as Tab would. The click count stays at 1,
    // which shows that the default button is no longer pressed by it.
    form.EnterAsTab = true;
    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(QApplication::focusWidget(), second);
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Return);  // a button keeps its Enter
    QCOMPARE(clicks.count(), 2);
}

// A text field keeps cut, copy, paste and undo and the keys it types with;
// every other key a command of its window names runs the command, the
// field's own meaning of it (select all for Ctrl+A) giving way.
void TestBaseDialog::textFieldKeys_data() {
    QTest::addColumn<bool>("memo");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<bool>("commandRuns");
    // Four keys for each of the two kinds of field make eight rows. Line edits and memos are
    // different Qt classes with their own key handling, so each key is tried in both.
    for (const bool memo : {false, true}) {
        const char* kind = memo ? "memo" : "field";
        QTest::addRow("Ctrl+A in %s", kind) << memo << QKeySequence(Qt::CTRL | Qt::Key_A) << true;
        QTest::addRow("Esc in %s", kind) << memo << QKeySequence(Qt::Key_Escape) << true;
        QTest::addRow("Ctrl+C in %s", kind) << memo << QKeySequence(Qt::CTRL | Qt::Key_C) << false;
        QTest::addRow("Ctrl+Z in %s", kind) << memo << QKeySequence(Qt::CTRL | Qt::Key_Z) << false;
    }
}

void TestBaseDialog::textFieldKeys() {
    QFETCH(bool, memo);
    QFETCH(QKeySequence, key);
    QFETCH(bool, commandRuns);
    auto* form = new TbaseForm(nullptr);
    const std::unique_ptr<TbaseForm> owned(form);
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(form);
    // The cast gives both branches of the conditional a common type, which C++ can't find by
    // itself for two sibling classes.
    QWidget* field = memo ? static_cast<QWidget*>(new QPlainTextEdit(form)) : new QLineEdit(form);
    layout->addWidget(field);
    int ran = 0;
    auto* command = new QAction(QStringLiteral("Command"), form);
    command->setShortcut(key);
    command->setShortcutContext(Qt::WindowShortcut);
    connect(command, &QAction::triggered, this, [&ran] { ++ran; });
    form->addAction(command);
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    // Gives the field content first, so that select all, copy and undo each have something to work
    // on and the field has a reason to claim the key.
    QTest::keyClicks(field, "typed");
    QTest::keySequence(field, key);
    // Exactly one run is expected when the command wins: the key must neither be lost in the field
    // nor trigger the command twice.
    QCOMPARE(ran, commandRuns ? 1 : 0);
}

QTEST_MAIN(TestBaseDialog)
#include "tst_basedialog.moc"
