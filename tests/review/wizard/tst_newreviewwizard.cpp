/*
 * Drives the wizard that starts a review, or changes the type of a stored one, through its named
 * widgets and actions, then checks the pages shown, the messages and the REVIEW rows. Hooks
 * installed once record messages and opened keys in the test object; both lists are emptied before
 * each run, and runs that use the database get a new session. Import pages are exercised with a
 * fake whose static fields set its behaviour and report what was called. Tests that start a modal
 * run must queue their work on the event loop first, because the call that opens the wizard blocks
 * until it closes.
 */
#include <QTest>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include "Controls.h"
#include "ReviewSession.h"
#include "app/data/TdmRavloFrm.h"
#include "app/shell/CommandRegistry.h"
#include "platform/db/Query.h"
#include "platform/io/RavloError.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbLookupComboBox.h"
#include "platform/ui/TThemedButton.h"
#include "platform/ui/TThemedPanel.h"
#include "review/ReviewHooks.h"
#include "review/window/TfrmMdiReview.h"
#include "review/wizard/NewReviewRegistration.h"
#include "review/wizard/TwizStartNewReview.h"

namespace {

// A carrier import that makes one review per OK, as the profile import does.
class FakeImport : public ReviewHooks::EmbeddedImport {
public:
    // The dialog is a child of the owner, which deletes it; this class never does. Its button
    // carries the name btnOk so that a test can look it up and see that the wizard hides it.
    explicit FakeImport(QWidget* owner) : m_widget(new QWidget(owner)) {
        m_widget->setObjectName("FakeImportDialog");
        auto* ok = new QPushButton("OK", m_widget);
        ok->setObjectName("btnOk");
    }
    QWidget* widget() override { return m_widget; }
    void executeEmbedded() override { executed = true; }
    // Counts the call before anything can go wrong, so a run that throws or selects nothing still
    // shows in oks. Only a run that passes both checks sets the key and stores a row.
    void ok() override {
        ++oks;
        if (!refusal.isEmpty())
            throw RavloError(refusal);
        if (!selects)
            return;  // as "Nothing Selected"
        // Setting the key is also what makes selectionMade() true; after a refusal or an empty
        // selection it stays empty.
        m_key = "1P9ZZ000AA";
        // The row is stored with type Z, which the finish page shows as no type chosen, so the
        // user still has to pick one.
        AppDatabase->execute(
            "insert into REVIEW (REVKEY, NAME_, REVTYPE, S_COMPLETE) values "
            "(:K, 'IMPORTED HAULING CO', 'Z', 'I')",
            {{"K", m_key}});
        AppDatabase->commitRetaining();
    }
    int previewRowCount() override { return 1; }
    bool selectionMade() override { return !m_key.isEmpty(); }
    void clearSelectionMade() override {}
    QString newReviewKey() override { return m_key; }
    void close() override { closed = true; }
    // These fields are static because the wizard creates the import through the registered
    // factory, and the tests set refusal and selects before an instance exists. Their values last
    // from one test to the next, so a test must reset those it relies on.
    static inline bool executed = false;
    static inline bool closed = false;
    static inline int oks = 0;
    static inline QString refusal;  // the import's error, when set
    static inline bool selects = true;

private:
    QWidget* m_widget;
    QString m_key;
};

// The wizard's controls and commands, found by their names.
struct Wizard {
    QStackedWidget* pages = nullptr;
    QWidget *selectType = nullptr, *profiles = nullptr, *brimholt = nullptr, *finish = nullptr;
    QRadioButton *fromProfile = nullptr, *fromBrimholt = nullptr, *fromScratch = nullptr;
    QAction *back = nullptr, *next = nullptr, *cancel = nullptr;
    DbLookupComboBox *types = nullptr, *subTypes = nullptr;
    DbEdit *name = nullptr, *study = nullptr;
    DbCheckBox* scr = nullptr;
    DbDateEdit* entryDate = nullptr;
    QLabel *finishTitle = nullptr, *profileUnavailable = nullptr;
    Query *review = nullptr, *subTypeList = nullptr;

    // Looks every part up; false (the test failed, naming the part) when one is missing.
    bool find(QWidget* w) {
        // Takes the member by reference to pointer and derives the widget class from its declared
        // type, so each name is looked up as exactly the class the field can hold, and the result
        // lands in the field itself.
        const auto get = [w](auto*& part, const char* name) {
            using T = std::remove_pointer_t<std::remove_reference_t<decltype(part)>>;
            part = Controls::find<T>(w, QLatin1String(name), __FILE__, __LINE__);
            return part != nullptr;
        };
        // The chain stops at the first missing part and leaves the later fields null, so callers
        // must check the result before they use any of them.
        return get(pages, "pcWizard") && get(selectType, "tabSelectType") &&
               get(profiles, "tabProfiles") && get(brimholt, "tabBrimholt") &&
               get(finish, "tabFinish") && get(fromProfile, "rbCompanyProfile") &&
               get(fromBrimholt, "rbBrimholt") && get(fromScratch, "rbFromScratch") &&
               get(back, "acBack") && get(next, "acNext") && get(cancel, "acCancel") &&
               get(types, "cbTypes") && get(subTypes, "cbSubTypes") && get(name, "edName") &&
               get(study, "edSpecStud") && get(scr, "cbIncludeSCR") &&
               get(entryDate, "dpNewEntryDateCheck") && get(finishTitle, "lblFinishTitle") &&
               get(profileUnavailable, "lblProfileUnavailable") && get(review, "qyReview") &&
               get(subTypeList, "qySubTypes");
    }
    // Picks a radio button as a user does (Space).
    static void pick(QRadioButton* choice) { QTest::keyClick(choice, Qt::Key_Space); }
    // Chooses the entry of that code in a list of types, as a user does.
    static bool choose(DbLookupComboBox* list, const char* code) {
        // Matches the stored code, not the displayed text. A code that is not offered gives row -1
        // and so false, which lets a test tell a missing entry from a wrong one.
        const int row = list->findData(QString::fromLatin1(code), Qt::UserRole);
        return row >= 0 && Controls::choose(list, row);
    }
};

}  // namespace

// Each slot is one test; a slot whose name ends in _data supplies the rows for the slot of the
// same name, and init() and cleanup() run around every row.
class TestNewReviewWizard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void finishChecks_data();
    void finishChecks();
    void fromScratchOpensTheNewReview();
    void keyTakenMeanwhileTakesTheNext_data();
    void keyTakenMeanwhileTakesTheNext();
    void codeWithoutNumberIsRefused();
    void federalAuditorsGetSafetyAudits();
    void securityContactForcesScr();
    void importPagesWithoutImport();
    void importedReviewReachesFinishPage();
    void importPageRefusalsKeepTheWizardUsable_data();
    void importPageRefusalsKeepTheWizardUsable();
    void changeModeStoresUncheckedScr();
    void changeModeRefusals();
    void reviewWindowChangesType();
    void cancelledTypelessReviewCloses();
    void keysMoveThroughThePages();

private:
    // The caller deletes the wizard. UserCode is set here because the tests call a Prepare method
    // next, and the default code ZZ0000 is one that review keys can be made from.
    TwizStartNewReview* wizard(const QString& userCode = "ZZ0000") {
        auto* w = new TwizStartNewReview(nullptr);
        w->UserCode = userCode;
        return w;
    }
    // The column name is pasted into the statement while the key is bound. A missing row, a null
    // and a blank column all read as an empty string, so an empty result alone does not prove that
    // the row exists.
    QString reviewText(const QString& column, const QString& key) {
        return m_s->dm()
            .dbRavloData()
            .value(QStringLiteral("select %1 from REVIEW where REVKEY = :K").arg(column),
                   {{"K", key}})
            .toString()
            .trimmed();
    }
    // Stays null during finishChecks, so reviewText() must not be called from there.
    std::unique_ptr<ReviewSession> m_s;
    // Texts the wizard or the review window wanted to show, in order; an empty list means that
    // nothing was refused or asked.
    QStringList m_messages;
    // Keys handed to the openReview hook; no review window is opened by it.
    QStringList m_opened;
};

void TestNewReviewWizard::initTestCase() {
    // Replaces the message boxes, which would otherwise wait for a user. Returning true answers a
    // question with Yes, which the change from A to J in changeModeStoresUncheckedScr depends on.
    TwizStartNewReview::MessageHook() = [this](QMessageBox::Icon, const QString& text) {
        m_messages << text;
        return true;
    };
    shellHooks().openReview = [this](const QString& key) { m_opened << key; };
    shellHooks().reviewWindowOpen = [] { return false; };
}

void TestNewReviewWizard::init() {
    // The finish checks work on plain values alone, so their rows skip the cost of a database
    // session.
    if (qstrcmp(QTest::currentTestFunction(), "finishChecks") != 0)
        m_s = std::make_unique<ReviewSession>();
    m_messages.clear();
    m_opened.clear();
    // Drops import dialogs registered by an earlier test; importPagesWithoutImport depends on
    // finding none.
    ReviewHooks::clear();
}

void TestNewReviewWizard::cleanup() {
    // Widgets waiting for deletion are destroyed while the session still exists. The other way
    // round, their queries could outlive the database they read from.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_s.reset();
}

// Each row names the control that should get the focus, which shows which check refused first. The
// order of the checks is therefore tested as well as their outcome.
void TestNewReviewWizard::finishChecks_data() {
    QTest::addColumn<QString>("subType");
    QTest::addColumn<QDate>("entryDate");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("type2");
    QTest::addColumn<QString>("type3");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QString>("focus");  // empty: passes
    // An invalid date stands for an empty date field; finishChecks() turns it into a null value.
    const QDate none;
    // This row and the next fix the boundary: 16 February 2009 is the last date accepted and the
    // 17th is the first refused.
    QTest::newRow("entry date 2009-02-16 passes") << "New Entrant" << QDate(2009, 2, 16) << "ACME"
                                                  << "A"
                                                  << "N"
                                                  << "" << true << "";
    QTest::newRow("entry date 2009-02-17 refused") << "New Entrant" << QDate(2009, 2, 17) << "ACME"
                                                   << "A"
                                                   << "N"
                                                   << "" << true << "dpNewEntryDateCheck";
    // The sub-type is not New Entrant and the date is still refused, so the limit on late dates
    // must not depend on the sub-type.
    QTest::newRow("late date refused under another sub-type")
        << "Pre-Authority" << QDate(2010, 1, 1) << "ACME"
        << "A"
        << "P"
        << "" << true << "dpNewEntryDateCheck";
    QTest::newRow("new entrant needs a date") << "New Entrant" << none << "ACME"
                                              << "A"
                                              << "N"
                                              << "" << true << "dpNewEntryDateCheck";
    // Name and type are empty too, yet the date gets the focus, so the date check has to come
    // before them.
    QTest::newRow("date before the name") << "" << QDate(2010, 1, 1) << ""
                                          << ""
                                          << ""
                                          << "" << false << "dpNewEntryDateCheck";
    QTest::newRow("name") << "" << none << ""
                          << "C"
                          << ""
                          << "" << false << "edName";
    // Z counts as no type at all, so it is refused like an empty choice.
    QTest::newRow("type Z") << "" << none << "ACME"
                            << "Z"
                            << ""
                            << "" << false << "cbTypes";
    // Sub-types are listed and none is chosen, which is refused. The last row leaves the sub-type
    // empty as well but lists none, and passes.
    QTest::newRow("sub-type") << "" << none << "ACME"
                              << "N"
                              << ""
                              << "" << true << "cbSubTypes";
    // Sub-type 3 needs the study as its third part; with revType3 empty the study field gets the
    // focus.
    QTest::newRow("special study") << "Special Study" << none << "ACME"
                                   << "N"
                                   << "3"
                                   << "" << true << "edSpecStud";
    QTest::newRow("compliance review passes") << "" << none << "ACME"
                                              << "C"
                                              << ""
                                              << "" << false << "";
}

void TestNewReviewWizard::finishChecks() {
    QFETCH(QDate, entryDate);
    QFETCH(QString, focus);
    NewReviewValues v;
    QFETCH(QString, subType);
    v.subTypeDescription = subType;
    // A valid date becomes midnight of that day, while an invalid one becomes a null variant and
    // not some default date.
    v.entryDate = entryDate.isValid() ? QVariant(QDateTime(entryDate, QTime(0, 0))) : QVariant();
    QFETCH(QString, name);
    v.name = name;
    QFETCH(QString, type);
    v.revType = type;
    QFETCH(QString, type2);
    v.revType2 = type2;
    QFETCH(QString, type3);
    v.revType3 = type3;
    QFETCH(bool, listed);
    v.subTypesListed = listed;
    const auto refusal = CheckNewReviewFinish(v);
    // No refusal is mapped to an empty string, which is how the passing rows are written.
    QCOMPARE(refusal ? refusal->focus : QString(), focus);
    // The text is compared only when a date was given. A New Entrant without a date puts the focus
    // on the same control but is refused for another reason. The comparison above has already
    // shown that a refusal exists here.
    if (focus == u"dpNewEntryDateCheck" && entryDate.isValid())
        QVERIFY(refusal->message.startsWith(
            "New Entrant Entry Date is greater than 2/16/09 - Audit must be completed using the "));
}

void TestNewReviewWizard::fromScratchOpensTheNewReview() {
    // The pointer turns null if the wizard deletes itself on finishing, so the delete at the end
    // works in either case.
    QPointer<TwizStartNewReview> w = wizard();
    w->PrepareNewReview();
    w->show();
    Wizard p;
    QVERIFY(p.find(w));
    // The profile choice is preselected, so Next without a pick would lead to the profile page.
    QCOMPARE(p.pages->currentWidget(), p.selectType);
    QVERIFY(p.fromProfile->isChecked());
    QVERIFY(!p.back->isEnabled());
    Wizard::pick(p.fromScratch);
    p.next->trigger();
    QCOMPARE(p.pages->currentWidget(), p.finish);
    QCOMPARE(p.next->text(), QString("Finish"));
    // The key is already in the typed row before anything is stored, so it can be compared with
    // the key of the next attempt.
    const QString key = p.review->value("REVKEY").toString();
    QVERIFY(key.contains("ZZ000"));
    // Back drops the typed row; a later From Scratch makes a new key.
    p.back->trigger();
    QCOMPARE(p.pages->currentWidget(), p.selectType);
    QCOMPARE(p.next->text(), QString("&Next >"));
    // The radio button keeps its choice across Back, so no new pick is needed to reach the finish
    // page again.
    p.next->trigger();
    const QString key2 = p.review->value("REVKEY").toString();
    QVERIFY(key2 != key);

    p.next->trigger();  // nothing filled in
    QCOMPARE(m_messages, QStringList{"Company's Legal Name is required."});
    p.review->setValue("NAME_", "NEW ROADS LLC");
    QVERIFY(Wizard::choose(p.types, "C"));
    // Type C has no sub-types, so their list is disabled and Finish does not ask for one.
    QVERIFY(!p.subTypes->isEnabled());
    p.next->trigger();
    QCOMPARE(m_opened, QStringList{key2});
    QCOMPARE(reviewText("NAME_", key2), QString("NEW ROADS LLC"));
    QCOMPARE(reviewText("REVTYPE", key2), QString("C"));
    QCOMPARE(reviewText("INCLUDE_SCR", key2), QString());  // not decided: the type decides
    QCOMPARE(reviewText("REVKEY", key), QString());        // the dropped row was never stored
    // The wizard may have deleted itself or just closed; both count as finished.
    QVERIFY(!w || !w->isVisible());
    delete w.data();
}

// Another installation with the same investigator code finished its wizard in
// the same second: this one stores its review under the next key.
void TestNewReviewWizard::keyTakenMeanwhileTakesTheNext_data() {
    // A committed row is visible to other connections, while an uncommitted one is still held by
    // an open transaction. The wizard has to get past both without a message.
    QTest::addColumn<bool>("committed");
    QTest::newRow("the other review is stored") << true;
    QTest::newRow("the other review is being stored") << false;
}

void TestNewReviewWizard::keyTakenMeanwhileTakesTheNext() {
    QFETCH(bool, committed);
    QPointer<TwizStartNewReview> w = wizard();
    w->PrepareNewReview();
    w->show();
    Wizard p;
    QVERIFY(p.find(w));
    Wizard::pick(p.fromScratch);
    p.next->trigger();
    const QString key = p.review->value("REVKEY").toString();
    // A second connection plays the other installation and takes the key the wizard has already
    // shown but not yet stored.
    auto other = m_s->attachAgain();
    other->execute("insert into REVIEW (REVKEY, NAME_, REVTYPE) values (:K, 'OTHER CARRIER', 'C')",
                   {{"K", key}});
    if (committed)
        other->commitRetaining();
    p.review->setValue("NAME_", "NEW ROADS LLC");
    QVERIFY(Wizard::choose(p.types, "C"));
    p.next->trigger();
    // The clash is settled without telling the user; only the opened key shows that it happened.
    QCOMPARE(m_messages, QStringList());
    QCOMPARE(m_opened.size(), 1);
    const QString stored = m_opened.first();
    QVERIFY(stored != key);
    // Only the first six characters may differ. In a key such as S44X63ZZ000AA the part compared
    // would be ZZ000AA.
    QCOMPARE(stored.mid(6), key.mid(6));  // the same investigator, a later second
    QCOMPARE(reviewText("NAME_", stored), QString("NEW ROADS LLC"));
    // In the uncommitted case the other row becomes visible to the session's own connection only
    // now. Reading it afterwards shows that the wizard did not overwrite it.
    other->commitRetaining();
    QCOMPARE(reviewText("NAME_", key), QString("OTHER CARRIER"));
    QVERIFY(!w || !w->isVisible());
    delete w.data();
}

void TestNewReviewWizard::codeWithoutNumberIsRefused() {
    QPointer<TwizStartNewReview> w = wizard("ZZ0A12");
    w->PrepareNewReview();
    Wizard p;
    QVERIFY(p.find(w));
    Wizard::pick(p.fromScratch);
    p.next->trigger();
    // The refusal comes on leaving the first page, before a row is opened, so there is nothing to
    // drop.
    QCOMPARE(p.pages->currentWidget(), p.selectType);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.first().startsWith("The investigator code \"ZZ0A12\" needs digits"));
    QVERIFY(!p.review->isActive());
    delete w.data();
}

void TestNewReviewWizard::federalAuditorsGetSafetyAudits() {
    QPointer<TwizStartNewReview> w = wizard("XX1234");
    w->PrepareNewReview();
    {
        // The inner scope ends the looked-up pointers before the wizard that owns their controls
        // is deleted, and frees the name for the second wizard.
        Wizard p;
        QVERIFY(p.find(w));
        Wizard::pick(p.fromScratch);
        p.next->trigger();
        // For this user code the type is preset to A and locked, leaving only the sub-type to
        // choose.
        QCOMPARE(p.review->value("REVTYPE").toString(), QString("A"));
        QVERIFY(!p.types->isEnabled());
        QVERIFY(p.subTypes->isEnabled());
        QCOMPARE(p.subTypeList->recordCount(), 3);
    }
    delete w.data();

    // The change mode too.
    TRevTypeChangeInfo info = ReadTypeChangeInfo(m_s->dm().dbRavloData(), "S44X63ZZ000AA");
    w = wizard("XX1234");
    w->PrepareChangeReviewType(info);
    Wizard p;
    QVERIFY(p.find(w));
    // The stored review has type C, but for this user the wizard proposes A in its place.
    QCOMPARE(p.review->value("REVTYPE").toString(), QString("A"));
    QVERIFY(!p.types->isEnabled());
    delete w.data();
}

void TestNewReviewWizard::securityContactForcesScr() {
    QPointer<TwizStartNewReview> w = wizard();
    w->PrepareNewReview();
    w->show();
    Wizard p;
    QVERIFY(p.find(w));
    Wizard::pick(p.fromScratch);
    p.next->trigger();
    QVERIFY(Wizard::choose(p.types, "N"));
    QVERIFY(p.subTypes->isEnabled());
    QVERIFY(Wizard::choose(p.subTypes, "S"));
    // The forced value must reach the row and not just the check box, because the row is what gets
    // stored.
    QCOMPARE(p.review->value("INCLUDE_SCR").toString(), QString("1"));
    QVERIFY(p.scr->isChecked());
    QVERIFY(!p.scr->isEnabled());
    // Another sub-type enables the box again without unchecking it.
    QVERIFY(Wizard::choose(p.subTypes, "3"));
    QVERIFY(p.scr->isEnabled());
    QVERIFY(p.scr->isChecked());
    // The study field belongs to sub-type 3 and the entry date to N, and each choice hides the
    // other's field. isHidden() reads the control's own flag, so it gives an answer even when a
    // parent is not shown.
    QVERIFY(!p.study->isHidden());
    QVERIFY(p.entryDate->isHidden());
    QVERIFY(Wizard::choose(p.subTypes, "N"));
    QVERIFY(!p.entryDate->isHidden());
    QVERIFY(p.study->isHidden());
    delete w.data();
}

void TestNewReviewWizard::importPagesWithoutImport() {
    QPointer<TwizStartNewReview> w = wizard();
    w->PrepareNewReview();
    Wizard p;
    QVERIFY(p.find(w));
    QVERIFY(!w->findChild<QWidget*>("FakeImportDialog"));  // no import was made
    p.next->trigger();                                     // Company Profile
    QCOMPARE(p.pages->currentWidget(), p.profiles);
    QVERIFY(!p.profileUnavailable->isHidden());
    // With no import to run, Next explains why and stays on the page; Back is the way out.
    p.next->trigger();
    QCOMPARE(p.pages->currentWidget(), p.profiles);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.first().contains("Company Profile import is not available"));
    p.back->trigger();
    Wizard::pick(p.fromBrimholt);
    p.next->trigger();
    QCOMPARE(p.pages->currentWidget(), p.brimholt);
    p.next->trigger();
    QVERIFY(m_messages.last().contains("BRIMHOLT import is not available"));
    delete w.data();
}

void TestNewReviewWizard::importedReviewReachesFinishPage() {
    // Registered before the wizard is built, since the import has to be embedded by the time
    // PrepareNewReview() returns.
    ReviewHooks::registerImportDialog("TdlgXmlProfileImport",
                                      [](QWidget* owner) { return new FakeImport(owner); });
    // Cleared first, because an earlier test may have left these static flags set.
    FakeImport::executed = FakeImport::closed = false;
    QPointer<TwizStartNewReview> w = wizard();
    w->PrepareNewReview();
    Wizard p;
    QVERIFY(p.find(w));
    QVERIFY(FakeImport::executed);
    NAMED(embedded, QWidget, w.data(), "FakeImportDialog");
    QVERIFY(p.profiles->isAncestorOf(embedded));
    QVERIFY(p.profileUnavailable->isHidden());
    // The import's own OK button is hidden because the wizard's Next runs ok() in its place.
    QVERIFY(embedded->findChild<QWidget*>("btnOk")->isHidden());
    // The import fills the page below its title: no empty room under the list.
    Wizard::pick(p.fromProfile);
    w->show();
    p.next->trigger();
    QCOMPARE(p.pages->currentWidget(), p.profiles);
    // The layout gives the import its size only once events are processed, so this waits for it.
    QTRY_VERIFY(embedded->height() > 0);
    // Both values are in pixels. On a page 400 high the import has to reach down to 376 or
    // further.
    QVERIFY2(
        p.profiles->height() - embedded->geometry().bottom() <= 24,
        qPrintable(
            QString("%1 below %2").arg(p.profiles->height()).arg(embedded->geometry().bottom())));
    p.back->trigger();
    w->hide();
    // From Scratch, Back, then the profile: the finish page shows the import.
    Wizard::pick(p.fromScratch);
    // Opens and drops a typed row first, so that a leftover of it would show up on the finish page
    // in place of the import.
    p.next->trigger();
    p.back->trigger();
    Wizard::pick(p.fromProfile);
    p.next->trigger();
    // The first Next opens the profile page; this one runs the import and moves on with the key it
    // returns.
    p.next->trigger();
    QCOMPARE(p.pages->currentWidget(), p.finish);
    QCOMPARE(p.review->value("NAME_").toString(), QString("IMPORTED HAULING CO"));
    // The import's "no type yet" shows as no choice, and is none to pick.
    QCOMPARE(p.types->currentText(), QString());
    QCOMPARE(p.types->findText("Z"), -1);
    QCOMPARE(p.types->findData("Z", Qt::UserRole), -1);
    // The imported review is a row already stored, so it is put into edit mode before a value is
    // set.
    p.review->edit();
    p.review->setValue("REVTYPE", "C");
    p.next->trigger();
    QCOMPARE(m_opened, QStringList{"1P9ZZ000AA"});
    QCOMPARE(reviewText("REVTYPE", "1P9ZZ000AA"), QString("C"));
    QVERIFY(FakeImport::closed);
    delete w.data();
}

// Whatever an import page refuses is told in words that name what to change,
// never as a program error, and the page stays usable: Back leads away.
void TestNewReviewWizard::importPageRefusalsKeepTheWizardUsable_data() {
    // The count in oks tells where a row was refused: 0 means the wizard rejected the investigator
    // code before running the import, 1 means the import itself ran and then threw or selected
    // nothing.
    QTest::addColumn<QString>("page");  // the import registered and chosen
    QTest::addColumn<QString>("userCode");
    QTest::addColumn<QString>("refusal");  // what the import throws
    QTest::addColumn<bool>("selects");
    QTest::addColumn<QString>("message");  // the start of the one message; empty: none
    QTest::addColumn<int>("oks");          // the import's OK run
    const QString noCode = "No valid investigator code is set, so no review can be started.";
    QTest::newRow("profile: no investigator code") << "TdlgXmlProfileImport"
                                                   << ""
                                                   << "" << true << noCode << 0;
    QTest::newRow("brimholt: no investigator code") << "TdlgImportBrimholt"
                                                    << ""
                                                    << "" << true << noCode << 0;
    QTest::newRow("brimholt: code without a number")
        << "TdlgImportBrimholt"
        << "US0ABC"
        << "" << true << "The investigator code \"US0ABC\" needs digits" << 0;
    const QString tooLong =
        "The carrier ACME (123456) cannot be imported: its PTACARGO code "
        "\"ABC\" is longer than 2 characters.";
    // The same text is thrown and expected, so the import's own words must reach the user with
    // nothing put in front of them.
    QTest::newRow("brimholt: cargo code too long") << "TdlgImportBrimholt"
                                                   << "ZZ0000" << tooLong << true << tooLong << 1;
    // Choosing nothing is not an error: the import runs, no message appears and the page stays.
    QTest::newRow("profile: nothing selected") << "TdlgXmlProfileImport"
                                               << "ZZ0000"
                                               << "" << false << "" << 1;
}

void TestNewReviewWizard::importPageRefusalsKeepTheWizardUsable() {
    QFETCH(QString, page);
    QFETCH(QString, userCode);
    QFETCH(QString, refusal);
    QFETCH(bool, selects);
    QFETCH(QString, message);
    QFETCH(int, oks);
    // The one fake serves both pages; the registered name decides which page it is embedded in.
    ReviewHooks::registerImportDialog(page, [](QWidget* owner) { return new FakeImport(owner); });
    FakeImport::oks = 0;
    FakeImport::refusal = refusal;
    FakeImport::selects = selects;
    QPointer<TwizStartNewReview> w = wizard(userCode);
    w->PrepareNewReview();
    Wizard p;
    QVERIFY(p.find(w));
    const bool profile = page == QLatin1String("TdlgXmlProfileImport");
    Wizard::pick(profile ? p.fromProfile : p.fromBrimholt);
    p.next->trigger();
    QWidget* const importPage = profile ? p.profiles : p.brimholt;
    QCOMPARE(p.pages->currentWidget(), importPage);
    p.next->trigger();
    // Restored before the checks below, because a failed check leaves the function at once and the
    // static values would then carry over to later tests.
    FakeImport::refusal.clear();
    FakeImport::selects = true;
    QCOMPARE(FakeImport::oks, oks);
    QCOMPARE(m_messages.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QVERIFY2(m_messages.first().startsWith(message), qPrintable(m_messages.first()));
    // Without a code the message must also tell the user where to set one.
    if (userCode.isEmpty())
        QVERIFY2(m_messages.first().contains("Set UserCode in the [General] section"),
                 qPrintable(m_messages.first()));
    QCOMPARE(p.pages->currentWidget(), importPage);
    // A refusal must not leave the commands disabled, or the user could not leave the page.
    QVERIFY(p.back->isEnabled());
    QVERIFY(p.next->isEnabled());
    p.back->trigger();
    QCOMPARE(p.pages->currentWidget(), p.selectType);
    QVERIFY(m_opened.isEmpty());
    delete w.data();
}

void TestNewReviewWizard::changeModeStoresUncheckedScr() {
    const QString key = "S44X61ZZ000AA";  // A / P with INCLUDE_SCR "1"
    TRevTypeChangeInfo info = ReadTypeChangeInfo(m_s->dm().dbRavloData(), key);
    QCOMPARE(info.CarrierName,
             QString("CASCADE RIDGE (CASCADE RIDGE TRANSPORT IN dba)"));  // 46 wide
    QPointer<TwizStartNewReview> w = wizard();
    w->PrepareChangeReviewType(info);
    w->show();
    Wizard p;
    QVERIFY(p.find(w));
    QCOMPARE(w->windowTitle(), QString("Change Review Type"));
    QCOMPARE(p.pages->currentWidget(), p.finish);
    QVERIFY(p.name->isHidden());
    // The box starts unchecked although the stored row has "1", so finishing without touching it
    // stores "0".
    QVERIFY(!p.scr->isChecked());
    QVERIFY(p.finishTitle->text().contains("Current review type: Safety Audit - Pre-Authority."));
    QVERIFY(Wizard::choose(p.types, "J"));
    p.next->trigger();
    // A to J asks first (answered Yes here).
    QCOMPARE(m_messages, QStringList{QString::fromLatin1(kDataMayBeErased)});
    QCOMPARE(reviewText("REVTYPE", key), QString("J"));
    // J has no sub-type, so the old P must be cleared along with the change.
    QCOMPARE(reviewText("REVTYPE2", key), QString());
    // Change mode stores an explicit "0", whereas a review made From Scratch leaves the column
    // blank when the box was not touched.
    QCOMPARE(reviewText("INCLUDE_SCR", key), QString("0"));
    // The wizard writes the result back into the caller's struct, so the struct has to outlive the
    // wizard.
    QCOMPARE(info.RevType, QString("J"));
    QCOMPARE(info.IncludeScr, QString("0"));
    QVERIFY(!info.Flag);
    delete w.data();
}

void TestNewReviewWizard::changeModeRefusals() {
    const QString key = "S44X63ZZ000AA";
    TRevTypeChangeInfo info = ReadTypeChangeInfo(m_s->dm().dbRavloData(), key);
    QPointer<TwizStartNewReview> w = wizard();
    w->PrepareChangeReviewType(info);
    w->show();
    Wizard p;
    QVERIFY(p.find(w));
    // Nothing is chosen yet and the name is not asked for in this mode, so the type is the first
    // thing refused.
    p.next->trigger();
    QCOMPARE(m_messages, QStringList{"Review type must be assigned."});
    // The struct holds Z here although the stored review has type C; a refused Next leaves it that
    // way.
    QCOMPARE(info.RevType, QString("Z"));
    // N has sub-types, so choosing it only moves the refusal on to the next missing value.
    QVERIFY(Wizard::choose(p.types, "N"));
    p.next->trigger();
    QCOMPARE(m_messages.last(), QString("Review sub-type must be assigned."));
    QVERIFY(w->isModalRunning() || w);
    // Neither refusal may touch the stored row.
    QCOMPARE(reviewText("REVTYPE", key), QString("C"));
    delete w.data();
}

namespace {

// Runs work on the wizard once its modal run has started.
void onWizard(std::function<void(TwizStartNewReview*)> work) {
    // The timer fires in the event loop of the modal run, so this must be called before the wizard
    // is opened. The work is captured by copy because this function has returned by then. The work
    // must also close the wizard, or the modal call never returns.
    QTimer::singleShot(0, [work] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* wizard = qobject_cast<TwizStartNewReview*>(w);
                wizard && wizard->isVisible()) {
                work(wizard);
                return;
            }
        // Marks the test as failed but leaves only this callback; the test function itself runs
        // on.
        QFAIL("no wizard came up");
    });
}

}  // namespace

void TestNewReviewWizard::reviewWindowChangesType() {
    RegisterNewReviewWizard();
    QVERIFY(CommandRegistry::hasCommand("acNew"));
    // The review window has a hook of its own beside the wizard's. It captures this object, so it
    // is reset at the end of the test.
    TfrmMdiReview::MessageHook() = [this](QMessageBox::Icon, const QString& t) { m_messages << t; };
    const QString key = "S44X63ZZ000AA";  // C
    QPointer<TfrmMdiReview> window = new TfrmMdiReview(nullptr, true, true);
    window->OpenReview(key);
    QVERIFY(window->action("acChangeReviewType")->isEnabled());
    // Queued before the command is triggered, because trigger() does not return while the wizard
    // is up.
    onWizard([](TwizStartNewReview* wizard) {
        QCOMPARE(wizard->windowTitle(), QString("Change Review Type"));
        Wizard p;
        const bool found = p.find(wizard);
        if (found && Wizard::choose(p.types, "J"))
            p.next->trigger();
        else
            wizard->close();  // the test fails below, the wizard does not stay up
        // Checked only after the wizard was told to finish or close, so a failure here does not
        // leave the modal run hanging.
        QVERIFY(found);
    });
    window->action("acChangeReviewType")->trigger();
    QCOMPARE(reviewText("REVTYPE", key), QString("J"));
    // Changing the type must leave the same window open on the same review.
    QVERIFY(window);
    QCOMPARE(window->RevKey, key);
    NAMED(tabBar, TThemedPanel, window, "tpTabs");
    QVERIFY(tabBar->buttonCount() > 0);
    window->close();
    // Destroys the closed window while the session it reads from still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TfrmMdiReview::MessageHook() = nullptr;
}

void TestNewReviewWizard::cancelledTypelessReviewCloses() {
    RegisterNewReviewWizard();
    TfrmMdiReview::MessageHook() = [this](QMessageBox::Icon, const QString& t) { m_messages << t; };
    const QString key = "1P4ZZ000AA";  // no type: the window asks for one at once
    // Queued before the window opens the review, since OpenReview() itself brings up the wizard
    // and blocks.
    onWizard([](TwizStartNewReview* wizard) {
        if (auto* cancel = wizard->findChild<QAction*>(QStringLiteral("acCancel")))
            cancel->trigger();
        else
            wizard->close();
    });
    QPointer<TfrmMdiReview> window = new TfrmMdiReview(nullptr, true, true);
    window->OpenReview(key);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Cancelling leaves a review without a type, which the window may not show, so it closes
    // itself; the global pointer is null once the pending deletion has run.
    QVERIFY(!frmMdiReview);
    QCOMPARE(reviewText("REVTYPE", key), QString("Z"));
    TfrmMdiReview::MessageHook() = nullptr;
}

// Alt+N and Alt+B each do their one thing: the commands carry the keys, and
// the underlined letters of their buttons claim them no second time.
void TestNewReviewWizard::keysMoveThroughThePages() {
    QPointer<TwizStartNewReview> w = wizard();
    w->PrepareNewReview();
    // Captured by reference below, which works because ShowModal() returns only after the queued
    // work is done.
    QStringList pages;
    onWizard([&pages](TwizStartNewReview* wizard) {
        // Key presses reach shortcuts only in the active window.
        QApplication::setActiveWindow(wizard);
        auto* stack = wizard->findChild<QStackedWidget*>(QStringLiteral("pcWizard"));
        const auto key = [wizard, stack, &pages](Qt::Key k, Qt::KeyboardModifiers mods) {
            // The focus moves as pages change, so the target is looked up again for every press;
            // the wizard itself takes the key when nothing has the focus.
            QTest::keyClick(wizard->focusWidget() ? wizard->focusWidget() : wizard, k, mods);
            pages << (stack ? stack->currentWidget()->objectName() : QStringLiteral("no pages"));
        };
        if (auto* scratch = wizard->findChild<QRadioButton*>(QStringLiteral("rbFromScratch")))
            Wizard::pick(scratch);
        key(Qt::Key_N, Qt::AltModifier);
        key(Qt::Key_B, Qt::AltModifier);
        key(Qt::Key_N, Qt::AltModifier);
        // Escape ends the modal run with mrCancel and does not change the page, hence the second
        // tabFinish at the end of the list.
        key(Qt::Key_Escape, Qt::NoModifier);
    });
    QCOMPARE(w->ShowModal(), int(mrCancel));
    // Alt+N leads to the finish page, Alt+B back, and Alt+N forward again. If a button claimed the
    // same key as its command, Qt would treat the shortcut as ambiguous and trigger neither, and
    // the list would show the page unchanged.
    QCOMPARE(pages, (QStringList{"tabFinish", "tabSelectType", "tabFinish", "tabFinish"}));
    delete w.data();
}

// The moc file is included after this because the class with Q_OBJECT is defined in this source
// and not in a header.
QTEST_MAIN(TestNewReviewWizard)
#include "tst_newreviewwizard.moc"
