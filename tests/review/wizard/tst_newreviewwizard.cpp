#include <QTest>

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
    explicit FakeImport(QWidget* owner) : m_widget(new QWidget(owner)) {
        m_widget->setObjectName("FakeImportDialog");
        auto* ok = new QPushButton("OK", m_widget);
        ok->setObjectName("btnOk");
    }
    QWidget* widget() override { return m_widget; }
    void executeEmbedded() override { executed = true; }
    void ok() override {
        ++oks;
        if (!refusal.isEmpty())
            throw RavloError(refusal);
        if (!selects)
            return;  // as "Nothing Selected"
        m_key = "1P9ZZ000AA";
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
    static inline bool executed = false;
    static inline bool closed = false;
    static inline int oks = 0;
    static inline QString refusal;  // the import's error, when set
    static inline bool selects = true;

private:
    QWidget* m_widget;
    QString m_key;
};

}  // namespace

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
    TwizStartNewReview* wizard(const QString& userCode = "ZZ0000") {
        auto* w = new TwizStartNewReview(nullptr);
        w->UserCode = userCode;
        return w;
    }
    QString reviewText(const QString& column, const QString& key) {
        return m_s->dm()
            .dbRavloData()
            .value(QStringLiteral("select %1 from REVIEW where REVKEY = :K").arg(column),
                   {{"K", key}})
            .toString()
            .trimmed();
    }
    std::unique_ptr<ReviewSession> m_s;
    QStringList m_messages;
    QStringList m_opened;
};

void TestNewReviewWizard::initTestCase() {
    TwizStartNewReview::MessageHook() = [this](QMessageBox::Icon, const QString& text) {
        m_messages << text;
        return true;
    };
    shellHooks().openReview = [this](const QString& key) { m_opened << key; };
    shellHooks().reviewWindowOpen = [] { return false; };
}

void TestNewReviewWizard::init() {
    if (qstrcmp(QTest::currentTestFunction(), "finishChecks") != 0)
        m_s = std::make_unique<ReviewSession>();
    m_messages.clear();
    m_opened.clear();
    ReviewHooks::clear();
}

void TestNewReviewWizard::cleanup() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_s.reset();
}

void TestNewReviewWizard::finishChecks_data() {
    QTest::addColumn<QString>("subType");
    QTest::addColumn<QDate>("entryDate");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("type2");
    QTest::addColumn<QString>("type3");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QString>("focus");  // empty: passes
    const QDate none;
    QTest::newRow("entry date 2009-02-16 passes") << "New Entrant" << QDate(2009, 2, 16) << "ACME"
                                                  << "A"
                                                  << "N"
                                                  << "" << true << "";
    QTest::newRow("entry date 2009-02-17 refused") << "New Entrant" << QDate(2009, 2, 17) << "ACME"
                                                   << "A"
                                                   << "N"
                                                   << "" << true << "dpNewEntryDateCheck";
    QTest::newRow("late date refused under another sub-type")
        << "Pre-Authority" << QDate(2010, 1, 1) << "ACME"
        << "A"
        << "P"
        << "" << true << "dpNewEntryDateCheck";
    QTest::newRow("new entrant needs a date") << "New Entrant" << none << "ACME"
                                              << "A"
                                              << "N"
                                              << "" << true << "dpNewEntryDateCheck";
    QTest::newRow("date before the name") << "" << QDate(2010, 1, 1) << ""
                                          << ""
                                          << ""
                                          << "" << false << "dpNewEntryDateCheck";
    QTest::newRow("name") << "" << none << ""
                          << "C"
                          << ""
                          << "" << false << "edName";
    QTest::newRow("type Z") << "" << none << "ACME"
                            << "Z"
                            << ""
                            << "" << false << "cbTypes";
    QTest::newRow("sub-type") << "" << none << "ACME"
                              << "N"
                              << ""
                              << "" << true << "cbSubTypes";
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
    QCOMPARE(refusal ? refusal->focus : QString(), focus);
    if (focus == u"dpNewEntryDateCheck" && entryDate.isValid())
        QVERIFY(refusal->message.startsWith(
            "New Entrant Entry Date is greater than 2/16/09 - Audit must be completed using the "));
}

void TestNewReviewWizard::fromScratchOpensTheNewReview() {
    QPointer<TwizStartNewReview> w = wizard();
    w->PrepareNewReview();
    QCOMPARE(w->pcWizard->currentWidget(), w->tabSelectType);
    QVERIFY(w->rbCompanyProfile->isChecked());
    QVERIFY(!w->acBack->isEnabled());
    w->rbFromScratch->setChecked(true);
    w->acNextExecute();
    QCOMPARE(w->pcWizard->currentWidget(), w->tabFinish);
    QCOMPARE(w->acNext->text(), QString("Finish"));
    const QString key = w->qyReview->value("REVKEY").toString();
    QVERIFY(key.contains("ZZ000"));
    // Back drops the typed row; a later From Scratch makes a new key.
    w->acBackExecute();
    QCOMPARE(w->pcWizard->currentWidget(), w->tabSelectType);
    QCOMPARE(w->acNext->text(), QString("&Next >"));
    w->acNextExecute();
    const QString key2 = w->qyReview->value("REVKEY").toString();
    QVERIFY(key2 != key);

    w->acNextExecute();  // nothing filled in
    QCOMPARE(m_messages, QStringList{"Company's Legal Name is required."});
    w->qyReview->setValue("NAME_", "NEW ROADS LLC");
    w->qyReview->setValue("REVTYPE", "C");
    w->cbTypesChange();
    QVERIFY(!w->cbSubTypes->isEnabled());
    w->acNextExecute();
    QCOMPARE(m_opened, QStringList{key2});
    QCOMPARE(reviewText("NAME_", key2), QString("NEW ROADS LLC"));
    QCOMPARE(reviewText("REVTYPE", key2), QString("C"));
    QCOMPARE(reviewText("INCLUDE_SCR", key2), QString());  // not decided: the type decides
    QCOMPARE(reviewText("REVKEY", key), QString());        // the dropped row was never stored
    QVERIFY(!w || !w->isVisible());
    delete w.data();
}

// Another installation with the same investigator code finished its wizard in
// the same second: this one stores its review under the next key.
void TestNewReviewWizard::keyTakenMeanwhileTakesTheNext_data() {
    QTest::addColumn<bool>("committed");
    QTest::newRow("the other review is stored") << true;
    QTest::newRow("the other review is being stored") << false;
}

void TestNewReviewWizard::keyTakenMeanwhileTakesTheNext() {
    QFETCH(bool, committed);
    QPointer<TwizStartNewReview> w = wizard();
    w->PrepareNewReview();
    w->rbFromScratch->setChecked(true);
    w->acNextExecute();
    const QString key = w->qyReview->value("REVKEY").toString();
    auto other = m_s->attachAgain();
    other->execute("insert into REVIEW (REVKEY, NAME_, REVTYPE) values (:K, 'OTHER CARRIER', 'C')",
                   {{"K", key}});
    if (committed)
        other->commitRetaining();
    w->qyReview->setValue("NAME_", "NEW ROADS LLC");
    w->qyReview->setValue("REVTYPE", "C");
    w->cbTypesChange();
    w->acNextExecute();
    QCOMPARE(m_messages, QStringList());
    QCOMPARE(m_opened.size(), 1);
    const QString stored = m_opened.first();
    QVERIFY(stored != key);
    QCOMPARE(stored.mid(6), key.mid(6));  // the same investigator, a later second
    QCOMPARE(reviewText("NAME_", stored), QString("NEW ROADS LLC"));
    other->commitRetaining();
    QCOMPARE(reviewText("NAME_", key), QString("OTHER CARRIER"));
    QVERIFY(!w || !w->isVisible());
    delete w.data();
}

void TestNewReviewWizard::codeWithoutNumberIsRefused() {
    QPointer<TwizStartNewReview> w = wizard("ZZ0A12");
    w->PrepareNewReview();
    w->rbFromScratch->setChecked(true);
    w->acNextExecute();
    QCOMPARE(w->pcWizard->currentWidget(), w->tabSelectType);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.first().startsWith("The investigator code \"ZZ0A12\" needs digits"));
    QVERIFY(!w->qyReview->isActive());
    delete w.data();
}

void TestNewReviewWizard::federalAuditorsGetSafetyAudits() {
    QPointer<TwizStartNewReview> w = wizard("XX1234");
    w->PrepareNewReview();
    w->rbFromScratch->setChecked(true);
    w->acNextExecute();
    QCOMPARE(w->qyReview->value("REVTYPE").toString(), QString("A"));
    QVERIFY(!w->cbTypes->isEnabled());
    QVERIFY(w->cbSubTypes->isEnabled());
    QCOMPARE(w->qySubTypes->recordCount(), 3);
    delete w.data();

    // The change mode too.
    TRevTypeChangeInfo info = ReadTypeChangeInfo(m_s->dm().dbRavloData(), "S44X63ZZ000AA");
    w = wizard("XX1234");
    w->PrepareChangeReviewType(info);
    QCOMPARE(w->qyReview->value("REVTYPE").toString(), QString("A"));
    QVERIFY(!w->cbTypes->isEnabled());
    delete w.data();
}

void TestNewReviewWizard::securityContactForcesScr() {
    QPointer<TwizStartNewReview> w = wizard();
    w->PrepareNewReview();
    w->rbFromScratch->setChecked(true);
    w->acNextExecute();
    w->qyReview->setValue("REVTYPE", "N");
    w->cbTypesChange();
    QVERIFY(w->cbSubTypes->isEnabled());
    w->qyReview->setValue("REVTYPE2", "S");
    w->cbSubTypesCloseUp();
    QCOMPARE(w->qyReview->value("INCLUDE_SCR").toString(), QString("1"));
    QVERIFY(w->cbIncludeSCR->isChecked());
    QVERIFY(!w->cbIncludeSCR->isEnabled());
    // Another sub-type enables the box again without unchecking it.
    w->qyReview->setValue("REVTYPE2", "3");
    w->cbSubTypesCloseUp();
    QVERIFY(w->cbIncludeSCR->isEnabled());
    QVERIFY(w->cbIncludeSCR->isChecked());
    QVERIFY(!w->edSpecStud->isHidden());
    QVERIFY(w->dpNewEntryDateCheck->isHidden());
    w->qyReview->setValue("REVTYPE2", "N");
    w->cbSubTypesCloseUp();
    QVERIFY(!w->dpNewEntryDateCheck->isHidden());
    QVERIFY(w->edSpecStud->isHidden());
    delete w.data();
}

void TestNewReviewWizard::importPagesWithoutImport() {
    QPointer<TwizStartNewReview> w = wizard();
    w->PrepareNewReview();
    QVERIFY(!w->ProfileImport());
    w->acNextExecute();  // Company Profile
    QCOMPARE(w->pcWizard->currentWidget(), w->tabProfiles);
    QVERIFY(!w->lblProfileUnavailable->isHidden());
    w->acNextExecute();
    QCOMPARE(w->pcWizard->currentWidget(), w->tabProfiles);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.first().contains("Company Profile import is not available"));
    w->acBackExecute();
    w->rbBrimholt->setChecked(true);
    w->acNextExecute();
    QCOMPARE(w->pcWizard->currentWidget(), w->tabBrimholt);
    w->acNextExecute();
    QVERIFY(m_messages.last().contains("BRIMHOLT import is not available"));
    delete w.data();
}

void TestNewReviewWizard::importedReviewReachesFinishPage() {
    ReviewHooks::registerImportDialog("TdlgXmlProfileImport",
                                      [](QWidget* owner) { return new FakeImport(owner); });
    FakeImport::executed = FakeImport::closed = false;
    QPointer<TwizStartNewReview> w = wizard();
    w->PrepareNewReview();
    QVERIFY(FakeImport::executed);
    QVERIFY(w->ProfileImport());
    QVERIFY(w->lblProfileUnavailable->isHidden());
    QVERIFY(w->ProfileImport()->widget()->findChild<QWidget*>("btnOk")->isHidden());
    // The import fills the page below its title: no empty room under the list.
    w->rbCompanyProfile->setChecked(true);
    w->show();
    w->acNextExecute();
    QCOMPARE(w->pcWizard->currentWidget(), w->tabProfiles);
    QWidget* embedded = w->ProfileImport()->widget();
    QTRY_VERIFY(embedded->height() > 0);
    QVERIFY2(w->tabProfiles->height() - embedded->geometry().bottom() <= 24,
             qPrintable(QString("%1 below %2")
                            .arg(w->tabProfiles->height())
                            .arg(embedded->geometry().bottom())));
    w->acBackExecute();
    w->hide();
    // From Scratch, Back, then the profile: the finish page shows the import.
    w->rbFromScratch->setChecked(true);
    w->acNextExecute();
    w->acBackExecute();
    w->rbCompanyProfile->setChecked(true);
    w->acNextExecute();
    w->acNextExecute();
    QCOMPARE(w->pcWizard->currentWidget(), w->tabFinish);
    QCOMPARE(w->qyReview->value("NAME_").toString(), QString("IMPORTED HAULING CO"));
    w->qyReview->edit();
    w->qyReview->setValue("REVTYPE", "C");
    w->acNextExecute();
    QCOMPARE(m_opened, QStringList{"1P9ZZ000AA"});
    QCOMPARE(reviewText("REVTYPE", "1P9ZZ000AA"), QString("C"));
    QVERIFY(FakeImport::closed);
    delete w.data();
}

// Whatever an import page refuses is told in words that name what to change,
// never as a program error, and the page stays usable: Back leads away.
void TestNewReviewWizard::importPageRefusalsKeepTheWizardUsable_data() {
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
    QTest::newRow("brimholt: cargo code too long") << "TdlgImportBrimholt"
                                                   << "ZZ0000" << tooLong << true << tooLong << 1;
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
    ReviewHooks::registerImportDialog(page, [](QWidget* owner) { return new FakeImport(owner); });
    FakeImport::oks = 0;
    FakeImport::refusal = refusal;
    FakeImport::selects = selects;
    QPointer<TwizStartNewReview> w = wizard(userCode);
    w->PrepareNewReview();
    const bool profile = page == QLatin1String("TdlgXmlProfileImport");
    (profile ? w->rbCompanyProfile : w->rbBrimholt)->setChecked(true);
    w->acNextExecute();
    QWidget* const importPage = profile ? w->tabProfiles : w->tabBrimholt;
    QCOMPARE(w->pcWizard->currentWidget(), importPage);
    w->acNextExecute();
    FakeImport::refusal.clear();
    FakeImport::selects = true;
    QCOMPARE(FakeImport::oks, oks);
    QCOMPARE(m_messages.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QVERIFY2(m_messages.first().startsWith(message), qPrintable(m_messages.first()));
    if (userCode.isEmpty())
        QVERIFY2(m_messages.first().contains("Set UserCode in the [General] section"),
                 qPrintable(m_messages.first()));
    QCOMPARE(w->pcWizard->currentWidget(), importPage);
    QVERIFY(w->acBack->isEnabled());
    QVERIFY(w->acNext->isEnabled());
    w->acBackExecute();
    QCOMPARE(w->pcWizard->currentWidget(), w->tabSelectType);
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
    QCOMPARE(w->windowTitle(), QString("Change Review Type"));
    QCOMPARE(w->pcWizard->currentWidget(), w->tabFinish);
    QVERIFY(w->edName->isHidden());
    QVERIFY(!w->cbIncludeSCR->isChecked());
    QVERIFY(
        w->lblFinishTitle->text().contains("Current review type: Safety Audit - Pre-Authority."));
    w->qyReview->setValue("REVTYPE", "J");
    w->cbTypesChange();
    w->acNextExecute();
    // A to J asks first (answered Yes here).
    QCOMPARE(m_messages, QStringList{QString::fromLatin1(kDataMayBeErased)});
    QCOMPARE(reviewText("REVTYPE", key), QString("J"));
    QCOMPARE(reviewText("REVTYPE2", key), QString());
    QCOMPARE(reviewText("INCLUDE_SCR", key), QString("0"));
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
    w->acNextExecute();
    QCOMPARE(m_messages, QStringList{"Review type must be assigned."});
    QCOMPARE(info.RevType, QString("Z"));
    w->qyReview->setValue("REVTYPE", "N");
    w->cbTypesChange();
    w->acNextExecute();
    QCOMPARE(m_messages.last(), QString("Review sub-type must be assigned."));
    QVERIFY(w->isModalRunning() || w);
    QCOMPARE(reviewText("REVTYPE", key), QString("C"));
    delete w.data();
}

namespace {

// Runs work on the wizard once its modal run has started.
void onWizard(std::function<void(TwizStartNewReview*)> work) {
    QTimer::singleShot(0, [work] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* wizard = qobject_cast<TwizStartNewReview*>(w);
                wizard && wizard->isVisible()) {
                work(wizard);
                return;
            }
        QFAIL("no wizard came up");
    });
}

}  // namespace

void TestNewReviewWizard::reviewWindowChangesType() {
    RegisterNewReviewWizard();
    QVERIFY(CommandRegistry::hasCommand("acNew"));
    TfrmMdiReview::MessageHook() = [this](QMessageBox::Icon, const QString& t) { m_messages << t; };
    const QString key = "S44X63ZZ000AA";  // C
    QPointer<TfrmMdiReview> window = new TfrmMdiReview(nullptr, true, true);
    window->OpenReview(key);
    QVERIFY(window->action("acChangeReviewType")->isEnabled());
    onWizard([](TwizStartNewReview* wizard) {
        QCOMPARE(wizard->windowTitle(), QString("Change Review Type"));
        wizard->qyReview->setValue("REVTYPE", "J");
        wizard->cbTypesChange();
        wizard->acNextExecute();
    });
    window->action("acChangeReviewType")->trigger();
    QCOMPARE(reviewText("REVTYPE", key), QString("J"));
    QVERIFY(window);
    QCOMPARE(window->RevKey, key);
    NAMED(tabBar, TThemedPanel, window, "tpTabs");
    QVERIFY(tabBar->buttonCount() > 0);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TfrmMdiReview::MessageHook() = nullptr;
}

void TestNewReviewWizard::cancelledTypelessReviewCloses() {
    RegisterNewReviewWizard();
    TfrmMdiReview::MessageHook() = [this](QMessageBox::Icon, const QString& t) { m_messages << t; };
    const QString key = "1P4ZZ000AA";  // no type: the window asks for one at once
    onWizard([](TwizStartNewReview* wizard) { wizard->acCancelExecute(); });
    QPointer<TfrmMdiReview> window = new TfrmMdiReview(nullptr, true, true);
    window->OpenReview(key);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmMdiReview);
    QCOMPARE(reviewText("REVTYPE", key), QString("Z"));
    TfrmMdiReview::MessageHook() = nullptr;
}

// Alt+N and Alt+B each do their one thing: the commands carry the keys, and
// the underlined letters of their buttons claim them no second time.
void TestNewReviewWizard::keysMoveThroughThePages() {
    QPointer<TwizStartNewReview> w = wizard();
    w->PrepareNewReview();
    QStringList pages;
    onWizard([&pages](TwizStartNewReview* wizard) {
        QApplication::setActiveWindow(wizard);
        const auto key = [wizard, &pages](Qt::Key k, Qt::KeyboardModifiers mods) {
            QTest::keyClick(wizard->focusWidget() ? wizard->focusWidget() : wizard, k, mods);
            pages << wizard->pcWizard->currentWidget()->objectName();
        };
        wizard->rbFromScratch->setChecked(true);
        key(Qt::Key_N, Qt::AltModifier);
        key(Qt::Key_B, Qt::AltModifier);
        key(Qt::Key_N, Qt::AltModifier);
        key(Qt::Key_Escape, Qt::NoModifier);
    });
    QCOMPARE(w->ShowModal(), int(mrCancel));
    QCOMPARE(pages, (QStringList{"tabFinish", "tabSelectType", "tabFinish", "tabFinish"}));
    delete w.data();
}

QTEST_MAIN(TestNewReviewWizard)
#include "tst_newreviewwizard.moc"
