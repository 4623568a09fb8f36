/*
 * Checks the administration lists and their record dialogs by driving the real windows and then
 * reading the result back from the database. A test gets a fresh fixture database and data module,
 * opens a list or dialog on them, changes fields or selects rows, and triggers the window's own
 * actions. Hooks on the windows collect warnings and answer questions, so no test waits for a
 * person. What was saved is read with plain SQL and not from the window, so a change that never
 * left the dataset shows up as a failure.
 */
#include <QAction>
#include <QLineEdit>
#include <QTest>

#include "Controls.h"
#include "ReviewFixture.h"
#include "app/admin/AdminLists.h"
#include "app/admin/TbrwCountries.h"
#include "app/admin/TbrwUsers.h"
#include "app/admin/TdlgFieldAdministrator.h"
#include "app/admin/TdlgQordaLocation.h"
#include "app/admin/TdlgUsers.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/data/TdmRavloFrm.h"
#include "app/data/TdmRavloMain.h"
#include "app/shell/CommandRegistry.h"
#include "platform/db/Dataset.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/DbEdit.h"

// Qt Test calls the private slots by itself. A slot whose name ends in _data fills the table for
// the slot of the same name without the ending, which then runs once for a row of that table.
class TestAdminLists : public QObject {
    Q_OBJECT
private slots:
    // Runs before a test function, and again before each data row, so rows can't see one another's
    // saved users. cleanup runs after it just as often.
    void init();
    void cleanup();
    void userValidation_data();
    void userValidation();
    void newPasswordStoredAsHash();
    void builtInUserLocked();
    void deleteWithBuiltInUserRemovesNothing();
    void deleteOtherUsers();
    void officeNumber();
    void officeNumberFollowsStateInDialog();
    void countriesDoubleClickToggles();
    void recordDialogsShowLongValues_data();
    void recordDialogsShowLongValues();
    void listsSetUp();
    void commandsRegistered();

private:
    TdlgUsers* userDialog(int mode, const QString& code = {});
    QStringList codes();
    std::unique_ptr<ReviewFixture> m_db;
    // Built on the database in m_db, so it has to go before m_db does.
    std::unique_ptr<TdmRavloMain> m_module;
    // Windows a test opened, deleted in cleanup. A QPointer turns null when its window is deleted
    // earlier, and deleting null does nothing, so a dialog that disposes of itself is not deleted
    // twice.
    QList<QPointer<QWidget>> m_windows;
    // Texts caught by the ShowWarning and AskUser hooks, in the order they came.
    QStringList m_messages;
};

// The fixture comes first, since the program folder, the global AppDatabase and the module all
// take their value from it.
void TestAdminLists::init() {
    m_db = std::make_unique<ReviewFixture>();
    ProgramFolder::setPath(m_db->folder());
    AppDatabase = &m_db->db();
    m_module = std::make_unique<TdmRavloMain>(m_db->db());
    m_messages.clear();
}

// Takes things down in the reverse order of use: windows first, as they work on the module's
// datasets, then the module, then the database. AppDatabase is cleared before the fixture goes, so
// it never points to a destroyed database.
void TestAdminLists::cleanup() {
    for (const QPointer<QWidget>& w : std::as_const(m_windows)) delete w.data();
    m_windows.clear();
    m_module.reset();
    AppDatabase = nullptr;
    m_db.reset();
}

// Sorted by code, so the tests can compare with a fixed list whatever the order of insertion.
QStringList TestAdminLists::codes() {
    QStringList out;
    for (const QVariantList& r :
         m_db->db().rows(QStringLiteral("select SICODE from SILOG order by 1")))
        out << r.value(0).toString();
    return out;
}

// The dataset may still be open from an earlier call in the same test, in which case it is used as
// it stands. Close it first to have the rows read again.
TdlgUsers* TestAdminLists::userDialog(int mode, const QString& code) {
    Dataset* ds = m_module->qyUsers;
    if (!ds->isActive())
        ds->open();
    if (!code.isEmpty())
        ds->locate(QStringLiteral("SICODE"), code);
    auto* dlg = new TdlgUsers(nullptr);
    m_windows << dlg;
    // Set before the dialog is used, so a refused OK puts its text in m_messages, where the test
    // can compare it.
    dlg->ShowWarning = [this](const QString& text) { m_messages << text; };
    dlg->PrepareRecord(ds, mode, m_module.get());
    dlg->show();
    return dlg;
}

// An empty message means that OK must accept the input and save the user. The other rows give the
// exact warning expected.
void TestAdminLists::userValidation_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty code") << ""
                                << ""
                                << ""
                                << "SI Code required for each user.";
    QTest::newRow("unknown prefix") << "QQ0001"
                                    << ""
                                    << ""
                                    << "SI Code is invalid";
    QTest::newRow("quote is checked, not looked up") << "US0'1"
                                                     << ""
                                                     << ""
                                                     << "SI Code is invalid";
    // US0999 is already in the fixture, which makes it the duplicate here and the built-in user in
    // the later tests.
    QTest::newRow("duplicate") << "US0999"
                               << ""
                               << ""
                               << "SI Code US0999 already exists.";
    // The two entries differ only in the case of the last letter, so a comparison that ignores
    // case would fail this row.
    QTest::newRow("confirmation differs") << "US1234"
                                          << "secret"
                                          << "secreT"
                                          << "Password Confirmation does not match password";
    QTest::newRow("valid") << "MD0042"
                           << "secret"
                           << "secret"
                           << "";
}

void TestAdminLists::userValidation() {
    QFETCH(QString, code);
    QFETCH(QString, password);
    QFETCH(QString, confirm);
    QFETCH(QString, message);
    // Held by QPointer because the dialog may be gone once OK has accepted the input.
    QPointer<TdlgUsers> dlg = userDialog(TbaseRavloDialog::dmAdd);
    NAMED(siCode, QWidget, dlg.data(), "dbSICODE");
    NAMED(lastName, QWidget, dlg.data(), "dbLNAME");
    NAMED(passwordEdit, QLineEdit, dlg.data(), "edPassword");
    NAMED(confirmEdit, QLineEdit, dlg.data(), "edConfirm");
    QVERIFY(!confirmEdit->isEnabled());
    QTest::keyClicks(siCode, code);
    QTest::keyClicks(lastName, QStringLiteral("DOE"));
    QTest::keyClicks(passwordEdit, password);
    // The confirmation opens up only when a password has been typed. In the rows without a
    // password it stays disabled, and the empty confirm text sends it no keys.
    QCOMPARE(confirmEdit->isEnabled(), !password.isEmpty());
    QTest::keyClicks(confirmEdit, confirm);
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    QCOMPARE(m_messages.join(QChar('|')), message);
    // A refused code must not reach the table: US1234 with a differing confirmation gives false on
    // both sides. MD0042 has no message, so it must be there. US0999 is refused too, but was there
    // before, hence the exception.
    QCOMPARE(codes().contains(code), message.isEmpty() || code == QLatin1String("US0999"));
}

void TestAdminLists::newPasswordStoredAsHash() {
    QPointer<TdlgUsers> dlg = userDialog(TbaseRavloDialog::dmEdit, QStringLiteral("VA1234"));
    NAMED(passwordEdit, QLineEdit, dlg.data(), "edPassword");
    NAMED(confirmEdit, QLineEdit, dlg.data(), "edConfirm");
    QTest::keyClicks(passwordEdit, QStringLiteral("n3w pass"));
    QTest::keyClicks(confirmEdit, QStringLiteral("n3w pass"));
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    QVERIFY(m_messages.isEmpty());
    const QString stored =
        m_db->db()
            .value(QStringLiteral("select PASSWRD from SILOG where SICODE = 'VA1234'"))
            .toString();
    QVERIFY(stored.startsWith(QLatin1String("pbkdf2$")));
    // Only the prefix is compared as text. The rest is checked by verifying the password against
    // it, so the test doesn't depend on the exact hash.
    QVERIFY(VerifyPassword(QStringLiteral("n3w pass"), stored));

    // Opened again, no edit shows the stored hash or anything of it.
    m_module->qyUsers->close();
    // The dataset was closed just above, so userDialog opens it again and the dialog works from
    // freshly read rows.
    QPointer<TdlgUsers> again = userDialog(TbaseRavloDialog::dmEdit, QStringLiteral("VA1234"));
    for (QLineEdit* e : again->findChildren<QLineEdit*>()) {
        QVERIFY2(!e->text().contains(QLatin1String("pbkdf2")), qPrintable(e->objectName()));
        // Catches a part of the hash as well as the whole. Every string contains the empty one, so
        // empty edits have to be let through explicitly.
        QVERIFY2(!stored.contains(e->text()) || e->text().isEmpty(), qPrintable(e->objectName()));
    }
    NAMED(againPassword, QLineEdit, again.data(), "edPassword");
    QVERIFY(againPassword->text().isEmpty());
    // OK without a new password keeps the stored one.
    Controls::trigger(again, "acOk", __FILE__, __LINE__);
    QCOMPARE(m_db->db()
                 .value(QStringLiteral("select PASSWRD from SILOG where SICODE = 'VA1234'"))
                 .toString(),
             stored);
}

void TestAdminLists::builtInUserLocked() {
    QPointer<TdlgUsers> dlg = userDialog(TbaseRavloDialog::dmEdit, QStringLiteral("US0999"));
    for (const char* name : {"dbSICODE", "dbLNAME", "dbFNAME", "edPassword", "edConfirm"}) {
        NAMED(w, QWidget, dlg.data(), name);
        QVERIFY2(!w->isEnabled(), name);
    }
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    // OK on the locked record has to pass quietly: the disabled fields must not set off the checks
    // that userValidation expects for a new user.
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(codes(), QStringList({QStringLiteral("US0999"), QStringLiteral("VA1234")}));
}

void TestAdminLists::deleteWithBuiltInUserRemovesNothing() {
    auto* list = static_cast<TbrwUsers*>(OpenUsersList(nullptr, nullptr));
    m_windows << list;
    // Says yes to everything and keeps the texts. Both the question and the refusal arrive through
    // this hook.
    list->AskUser = [this](const QString& text, bool) {
        m_messages << text;
        return true;
    };
    // Selects US0999 and VA1234 together. VA1234 could be deleted alone, so its survival shows
    // that one locked user stops the whole deletion.
    list->BrowseGrid->selectAll();
    list->acDelete->trigger();
    QCOMPARE(m_messages, QStringList({QStringLiteral("Delete the selected records?"),
                                      QStringLiteral("User US0999 can not be deleted.")}));
    QCOMPARE(codes(), QStringList({QStringLiteral("US0999"), QStringLiteral("VA1234")}));
}

void TestAdminLists::deleteOtherUsers() {
    m_db->db().execute(QStringLiteral("insert into SILOG (SICODE) values ('MD0001')"));
    auto* list = static_cast<TbrwUsers*>(OpenUsersList(nullptr, nullptr));
    m_windows << list;
    list->AskUser = [](const QString&, bool) { return true; };
    Dataset* ds = list->BrowseDataset();
    // Selects all but the built-in user, here MD0001 and VA1234. The same zero-based row number
    // serves the dataset and the grid.
    for (int row = 0; row < ds->recordCount(); ++row)
        if (ds->valueAt(row, ds->fieldByName(QStringLiteral("SICODE"))).toString() !=
            QLatin1String("US0999"))
            list->BrowseGrid->selectRowNumber(row);
    list->acDelete->trigger();
    QCOMPARE(codes(), QStringList({QStringLiteral("US0999")}));
}

// The VA and MD numbers are expected again in officeNumberFollowsStateInDialog, so a change to
// them belongs in both tests.
void TestAdminLists::officeNumber() {
    QCOMPARE(NextOfficeNumber(m_db->db(), QStringLiteral("VA")), QStringLiteral("4"));
    QCOMPARE(NextOfficeNumber(m_db->db(), QStringLiteral("MD")), QStringLiteral("0"));
    QCOMPARE(NextOfficeNumber(m_db->db(), QStringLiteral("TX")), QStringLiteral("1"));
}

void TestAdminLists::officeNumberFollowsStateInDialog() {
    Dataset* ds = m_module->qyQordaLocations;
    ds->open();
    QVERIFY(ds->locate(QStringLiteral("CITY"), QStringLiteral("Norfolk")));
    auto* dlg = new TdlgQordaLocation(nullptr);
    m_windows << dlg;
    dlg->PrepareRecord(ds, TbaseRavloDialog::dmEdit, m_module.get());
    dlg->show();
    Field* state = ds->fieldByName(QStringLiteral("STATE"));
    // Going through MD first moves OFFICE to 0, so the 4 expected after VA has to come from the
    // change of state and can't be a value left in the record.
    state->setValue(QStringLiteral("MD"));
    QCOMPARE(ds->fieldByName(QStringLiteral("OFFICE"))->asString(), QStringLiteral("0"));
    state->setValue(QStringLiteral("VA"));
    QCOMPARE(ds->fieldByName(QStringLiteral("OFFICE"))->asString(), QStringLiteral("4"));
    Controls::trigger(dlg, "acOk", __FILE__, __LINE__);
    QCOMPARE(m_db->db()
                 .value(QStringLiteral("select OFFICE from QORDALOG where CITY = 'Norfolk'"))
                 .toInt(),
             4);
}

// A record dialog opens ready for typing in its first field, wide enough for
// its caption and for a name or address of 50 characters.
void TestAdminLists::recordDialogsShowLongValues_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("field");  // filled to its size
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("first");  // the control with the focus
    // The filled field and the focused one may differ: here LNAME takes the long text while
    // dbSICODE has the focus. In the Location row they are the same control.
    QTest::newRow("User") << "TdlgUsers"
                          << "LNAME" << 20 << "dbSICODE";
    QTest::newRow("Location") << "TdlgQordaLocation"
                              << "ADDRESS" << 50 << "dbADDRESS";
    QTest::newRow("Field Administrator") << "TdlgFieldAdministrator"
                                         << "SC_ADDRESS" << 50 << "dbFA_NAME";
}

void TestAdminLists::recordDialogsShowLongValues() {
    QFETCH(QString, dialog);
    QFETCH(QString, field);
    QFETCH(int, size);
    QFETCH(QString, first);
    TbaseRavloDialog* dlg = nullptr;
    Dataset* ds = nullptr;
    if (dialog == QLatin1String("TdlgUsers")) {
        dlg = new TdlgUsers(nullptr);
        ds = m_module->qyUsers;
    } else if (dialog == QLatin1String("TdlgQordaLocation")) {
        dlg = new TdlgQordaLocation(nullptr);
        ds = m_module->qyQordaLocations;
    } else {
        dlg = new TdlgFieldAdministrator(nullptr);
        ds = m_module->qyFieldAdministrators;
    }
    // Registered before the first check, because a failing QVERIFY returns at once and cleanup
    // must still find the dialog.
    m_windows << dlg;
    if (!ds->isActive())
        ds->open();
    QVERIFY(!ds->isEmpty());
    if (ds == m_module->qyUsers)  // not the built-in user, whose fields are locked
        QVERIFY(ds->locate(QStringLiteral("SICODE"), QStringLiteral("VA1234")));
    // Wide capitals, as names and addresses are typed.
    const QString text = QString("WAREHOUSE DISTRICT MAIN OFFICE BUILDING NUMBER 4400").left(size);
    // The sample has 51 characters, enough for the sizes 20 and 50. A larger size in the table
    // would get a text that is too short, and this check would stop it.
    QCOMPARE(text.size(), size);
    dlg->PrepareRecord(ds, TbaseRavloDialog::dmEdit, m_module.get());
    ds->fieldByName(field)->setValue(text);
    dlg->show();
    // The widths and the focus below are read only once the window is really on screen and laid
    // out.
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    auto* edit = dlg->findChild<QLineEdit*>("db" + field);
    QVERIFY(edit);
    QCOMPARE(edit->text(), text);
    // The whole text fits in the edit's text area, and the caption in the dialog.
    const int room = edit->width() - edit->textMargins().left() - edit->textMargins().right() - 8;
    // The room is the edit's width less its text margins and 8 more pixels, so an edit 300 wide
    // without margins has 292 for the text. A failure prints both widths.
    QVERIFY2(
        edit->fontMetrics().horizontalAdvance(text) <= room,
        qPrintable(QString("%1 > %2").arg(edit->fontMetrics().horizontalAdvance(text)).arg(room)));
    QVERIFY2(dlg->width() >= dlg->fontMetrics().horizontalAdvance(dlg->windowTitle()) + 80,
             qPrintable(QString::number(dlg->width())));
    // The upper limit keeps the width checks above from being met by a dialog that simply grows.
    QVERIFY(dlg->width() <= 1366);
    QVERIFY(dlg->focusWidget());
    // For a window, focusWidget gives the child that has or will get the focus on activation, so
    // the test needs no active window.
    QCOMPARE(dlg->focusWidget()->objectName(), first);
    Controls::trigger(dlg, "acCancel", __FILE__, __LINE__);
}

void TestAdminLists::countriesDoubleClickToggles() {
    // Starts from null, the case of a country never marked. The first double click must make it Y,
    // the second N.
    m_db->db().execute(
        QStringLiteral("update ISO_COUNTRIES set COMMONLY_USED = null where COUNTRY_ID = 2"));
    m_db->db().commitRetaining();
    auto* list = static_cast<TbrwCountries*>(OpenCountriesList(nullptr, nullptr));
    m_windows << list;
    auto used = [this] {
        return m_db->db().value(
            QStringLiteral("select COMMONLY_USED from ISO_COUNTRIES where COUNTRY_ID = 2"));
    };
    for (const char* expected : {"Y", "N"}) {
        QVERIFY(list->BrowseDataset()->locate(QStringLiteral("COUNTRY_ID"), 2));
        // recNo counts from 1 and the grid row from 0, so the first record, recNo 1, is row 0.
        QVERIFY(Controls::doubleClickRow(list->BrowseGrid, list->BrowseDataset()->recNo() - 1));
        QCOMPARE(used().toString(), QLatin1String(expected));
    }
    // The double click must change the value in place and not open a record dialog under the list.
    QVERIFY(!list->findChild<TbaseRavloDialog*>());
}

void TestAdminLists::listsSetUp() {
    struct Expected {
        TbaseRavloBrowse* list;
        const char* name;
        bool add, del;
    };
    const Expected all[] = {
        {OpenUsersList(nullptr, nullptr), "brwUsers", true, true},
        {OpenLocationsList(nullptr, nullptr), "brwLocations", true, false},
        {OpenFieldAdministratorsList(nullptr, nullptr), "brwAdministrators", false, false},
        // The rating letters are edited, never added (the dialog has no name).
        {OpenDocumentsList(nullptr, nullptr), "brwDocuments", false, true},
        {OpenCountriesList(nullptr, nullptr), "brwCountries", false, false}};
    for (const Expected& e : all) {
        m_windows << e.list;
        QCOMPARE(e.list->objectName(), QLatin1String(e.name));
        // Visibility here is the action's own property, so it can be read although the list is
        // never shown.
        QCOMPARE(e.list->acAdd->isVisible(), e.add);
        QCOMPARE(e.list->acDelete->isVisible(), e.del);
        // A list that allows deleting still has the action disabled while it has no rows.
        QCOMPARE(e.list->acDelete->isEnabled(),
                 e.del && e.list->BrowseDataset()->recordCount() > 0);
    }
    // The password column is never shown.
    QVERIFY(!all[0].list->BrowseGrid->gridColumns().isEmpty());
    // Entry 0 is the users list. The check above rules out a grid without columns, with which this
    // loop would pass having looked at nothing.
    for (const DbGridColumn& c : all[0].list->BrowseGrid->gridColumns())
        QVERIFY(c.fieldName.compare(QLatin1String("PASSWRD"), Qt::CaseInsensitive) != 0);
}

void TestAdminLists::commandsRegistered() {
    // The registry is shared by the whole process, so it is emptied first: a command found below
    // can only come from RegisterAdminCommands.
    CommandRegistry::clear();
    RegisterAdminCommands();
    for (const char* name : {"acUsers", "acLocations", "acFieldAdministrators", "acDocuments",
                             "acCountries", "acPreferences"})
        QVERIFY2(CommandRegistry::hasCommand(QLatin1String(name)), name);
    CommandRegistry::clear();
}

// Supplies main and the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestAdminLists)
#include "tst_adminlists.moc"
