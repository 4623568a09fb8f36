#include <QPointer>
#include <QTest>

#include "ReviewFixture.h"
#include "WindowExits.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Database.h"
#include "platform/io/RavloError.h"
#include "platform/ui/FieldLink.h"
#include "review/window/TfrmMdiReview.h"

// Part C with two investigators on one database: the program and a second
// attachment in the same process, as another copy of the program on the
// same server would be.
class TestPartCTwoUsers : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void templateRowIsCommittedAtOnce();
    void rowAddedByTheOtherUserIsNoError();
    void reopeningReadsTheOtherUsersRemarks();

private:
    void showTab(const QString& caption);
    QVariant theirs(const QString& sql, const Params& params = {});

    std::unique_ptr<WindowExits::Shell> m_shell;
    std::unique_ptr<Database> m_other;
    QStringList m_errors;
};

namespace {
// A review with Part C and no MEMO row yet.
const QString kWithoutMemo = QStringLiteral("S44X66ZZ000AA");
// A review with remarks.
const QString kWithMemo = QStringLiteral("S44X63ZZ000AA");
}  // namespace

void TestPartCTwoUsers::init() {
    m_shell = std::make_unique<WindowExits::Shell>();
    m_other = m_shell->fixture().attachAgain();
    m_errors.clear();
    FieldLink::setErrorHandler([this](QWidget*, const RavloError& e) { m_errors << e.message(); });
}

void TestPartCTwoUsers::cleanup() {
    FieldLink::setErrorHandler({});
    if (m_other && m_other->isOpen())
        m_other->rollback();
    m_shell->closeReview();
    m_other.reset();
    m_shell.reset();
}

void TestPartCTwoUsers::showTab(const QString& caption) {
    WindowExits::showReviewTab(caption);
}

// What the other user's program reads, in a transaction of its own.
QVariant TestPartCTwoUsers::theirs(const QString& sql, const Params& params) {
    Transaction tr(*m_other);
    const QVariant v = m_other->value(sql, params, &tr);
    tr.commit();
    return v;
}

// The row Part C adds for its remarks is there for the other user at once,
// not held by an insert nobody committed.
void TestPartCTwoUsers::templateRowIsCommittedAtOnce() {
    QVERIFY(m_shell->openReview(kWithoutMemo));
    showTab(QStringLiteral("Part C"));
    QCOMPARE(m_errors, QStringList());
    QCOMPARE(theirs("select count(*) from MEMO where REVKEY = :K", {{"K", kWithoutMemo}}).toInt(),
             1);
}

// The other user showed Part C first and their row is not committed yet:
// showing Part C here raises no error, and the review closes.
void TestPartCTwoUsers::rowAddedByTheOtherUserIsNoError() {
    m_other->execute("insert into MEMO (REVKEY, MEMO) values (:K, 'their remarks')",
                     {{"K", kWithoutMemo}});
    QVERIFY(m_shell->openReview(kWithoutMemo));
    showTab(QStringLiteral("Part C"));
    QCOMPARE(m_errors, QStringList());
    QPointer<TfrmMdiReview> review = frmMdiReview;
    review->close();
    QTRY_VERIFY(!review || !review->isVisible());
    QCOMPARE(m_errors, QStringList());
    // Once theirs is committed, opening the review again shows it.
    m_other->commitRetaining();
    QVERIFY(m_shell->openReview(kWithoutMemo));
    showTab(QStringLiteral("Part C"));
    QCOMPARE(m_errors, QStringList());
    QCOMPARE(m_shell->dm().tblMemo->value("MEMO").toString(), QString("their remarks"));
}

// The other user saved new remarks and a new DBA name while the review was
// closed here: opening it again shows theirs, in Part C and in the caption.
void TestPartCTwoUsers::reopeningReadsTheOtherUsersRemarks() {
    QVERIFY(m_shell->openReview(kWithMemo));
    showTab(QStringLiteral("Part C"));
    QVERIFY(!m_shell->dm().tblMemo->value("MEMO").toString().contains("new remarks"));
    m_shell->closeReview();
    m_other->execute("update MEMO set MEMO = 'new remarks' where REVKEY = :K", {{"K", kWithMemo}});
    m_other->execute("update REVIEW set NAME_DBA = 'NEW DBA NAME' where REVKEY = :K",
                     {{"K", kWithMemo}});
    m_other->commitRetaining();
    QVERIFY(m_shell->openReview(kWithMemo));
    showTab(QStringLiteral("Part C"));
    QCOMPARE(m_errors, QStringList());
    QCOMPARE(m_shell->dm().tblMemo->value("MEMO").toString(), QString("new remarks"));
    QVERIFY2(frmMdiReview->windowTitle().contains("NEW DBA NAME"),
             qPrintable(frmMdiReview->windowTitle()));
}

QTEST_MAIN(TestPartCTwoUsers)
#include "tst_partctwousers.moc"
