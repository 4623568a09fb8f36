// Opening a review with its real part windows: it writes nothing, and it reads
// the review's own rows, not those of every review.
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include "Controls.h"
#include "ReviewSession.h"
#include "TestDb.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Database.h"
#include "platform/ui/TThemedButton.h"
#include "platform/ui/TThemedPanel.h"
#include "review/audit/AuditRegistration.h"
#include "review/ctfr/CtfrRegistration.h"
#include "review/parta/PartARegistration.h"
#include "review/partb/PartBRegistration.h"
#include "review/partc/PartCRegistration.h"
#include "review/rcmd/RcmdRegistration.h"
#include "review/window/TfrmMdiReview.h"

namespace {

// The review as opening must leave it, one line per row, sorted: every row of
// every other review table (FILELIST "Y" with a REVKEY), and of REVIEW the
// statuses and the stamps of the last change. Showing a part still fills the
// defaults of its empty REVIEW fields.
QStringList reviewRows(Database& db, const QString& key) {
    QStringList out;
    for (const QString& table : db.strings(QStringLiteral(
             "select trim(FILENAME) from FILELIST where BACKUP = 'Y' order by FILENAME"))) {
        if (!db.tableExists(table) || !db.columnExists(table, QStringLiteral("REVKEY")))
            continue;
        const bool review = table == u"REVIEW";
        const QString sql =
            review
                ? QStringLiteral(
                      "select S_COMPLETE, S_A, S_B, S_C, S_RCMD, S_CTFR, S_SCR, "
                      "S_EXPL, S_TOV, S_RECEIPT, DATE_TIME, TRANDATE from REVIEW "
                      "where REVKEY = :K")
                : QStringLiteral("select * from %1 where REVKEY = :K").arg(db.checkedTable(table));
        const QStringList columns =
            review
                ? QStringList{"S_COMPLETE", "S_A",    "S_B",   "S_C",       "S_RCMD",    "S_CTFR",
                              "S_SCR",      "S_EXPL", "S_TOV", "S_RECEIPT", "DATE_TIME", "TRANDATE"}
                : db.columnNames(table);
        for (const QVariantList& row : db.rows(sql, {{QStringLiteral("K"), key}})) {
            QStringList cells;
            for (int i = 0; i < row.size(); ++i)
                cells << columns.value(i) + u'=' +
                             (row[i].isNull() ? QStringLiteral("<null>") : row[i].toString());
            out << table + u'|' + cells.join(u'|');
        }
    }
    // The scratch marks of the audit opened last.
    for (const QVariantList& row :
         db.rows(QStringLiteral("select DOCKEY, MISSING from SADOCREF order by DOCKEY")))
        out << QStringLiteral("SADOCREF|DOCKEY=%1|MISSING=%2")
                   .arg(row.value(0).toString(), row.value(1).toString());
    out.sort();
    return out;
}

// The rows only one of the lists holds, each with the cells that differ from
// its partner (the row at the same place in the other list).
QString differences(const QStringList& before, const QStringList& after) {
    QStringList out;
    for (int i = 0; i < std::max(before.size(), after.size()); ++i) {
        const QStringList a = before.value(i).split(u'|'), b = after.value(i).split(u'|');
        QStringList cells;
        for (int c = 0; c < std::max(a.size(), b.size()); ++c)
            if (a.value(c) != b.value(c))
                cells << a.value(c) + QStringLiteral(" -> ") + b.value(c);
        if (!cells.isEmpty())
            out << a.value(0) + QStringLiteral(": ") + cells.join(QStringLiteral(", "));
    }
    return out.join(u'\n');
}

}  // namespace

class TestReviewOpen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void openingWritesNothing_data();
    void openingWritesNothing();
    void openingReadsOnlyTheReview();
    void captionFollowsThePartStatuses();

private:
    TfrmMdiReview* open(const QString& key);
    void walkTheTabs();
    void settle();
    std::unique_ptr<ReviewSession> m_s;
    QStringList m_messages;
};

void TestReviewOpen::initTestCase() {
    RegisterPartA();
    RegisterPartB();
    RegisterRecommendations();
    RegisterPartC();
    RegisterAuditParts();
    RegisterCtfr();
}

void TestReviewOpen::init() {
    m_messages.clear();
    TfrmMdiReview::MessageHook() = [this](QMessageBox::Icon, const QString& text) {
        m_messages << text;
    };
    m_s = std::make_unique<ReviewSession>();
}

void TestReviewOpen::cleanup() {
    if (frmMdiReview && !frmMdiReview->close())
        delete frmMdiReview;
    settle();
    CurrentRevKey.clear();
    TfrmMdiReview::MessageHook() = nullptr;
    m_s.reset();
}

void TestReviewOpen::settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

TfrmMdiReview* TestReviewOpen::open(const QString& key) {
    auto* w = new TfrmMdiReview(nullptr, true, true);
    w->OpenReview(key);
    settle();
    return frmMdiReview;
}

void TestReviewOpen::openingWritesNothing_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("openedBefore");
    // A printed compliance review (every status "P"), an audit, a review with
    // a CTFR part and an inactivation request. The audit makes the rows of its
    // questions on its first opening: it is measured on its second.
    QTest::newRow("printed compliance") << QStringLiteral("S44X63ZZ000AA") << false;
    QTest::newRow("audit") << QStringLiteral("S44X61ZZ000AA") << true;
    QTest::newRow("ctfr") << QStringLiteral("S44X64ZZ000AA") << false;
    QTest::newRow("inactivation") << QStringLiteral("S44X67ZZ000AA") << false;
}

void TestReviewOpen::openingWritesNothing() {
    QFETCH(QString, key);
    QFETCH(bool, openedBefore);
    Database& db = m_s->dm().dbRavloData();
    if (openedBefore) {
        QVERIFY(open(key));
        walkTheTabs();
        QVERIFY(frmMdiReview->close());
        settle();
    }
    // The review's Part A was shown before (its defaults of empty fields are
    // stored: showing fills them, and they count as edits), and an audit
    // with every document missing was opened last.
    db.execute(QStringLiteral(
                   "update REVIEW set PLACE = coalesce(PLACE, 'P'), CTOPER1 = coalesce(CTOPER1, "
                   "'F'), NOINSPECTION = coalesce(NOINSPECTION, '0'), NOACCIDENT = "
                   "coalesce(NOACCIDENT, '0'), ORG = coalesce(ORG, 'C') where REVKEY = :K"),
               {{QStringLiteral("K"), key}});
    if (!openedBefore)  // an audit sets the marks of its own documents
        db.execute(QStringLiteral("update SADOCREF set MISSING = 'T'"));
    db.commitRetaining();
    const QStringList before = reviewRows(db, key);
    QVERIFY(!before.isEmpty());
    QVERIFY(open(key));
    QStringList after = reviewRows(db, key);
    QVERIFY2(after == before, qPrintable(differences(before, after)));
    // Leaving a part checks it, and a check that fails sets the part's
    // status and the overall one to "I"; nothing else changes a status
    // without an edit: a printed part stays printed.
    walkTheTabs();
    QVERIFY(frmMdiReview->close());
    settle();
    const QRegularExpression checked(QStringLiteral("\\|(S_A|S_C|S_COMPLETE)=[^|]*"));
    QStringList statusesBefore = before.filter(QStringLiteral("REVIEW|"));
    QStringList statusesAfter = reviewRows(db, key).filter(QStringLiteral("REVIEW|"));
    statusesBefore.replaceInStrings(checked, QString());
    statusesAfter.replaceInStrings(checked, QString());
    QVERIFY2(statusesAfter == statusesBefore,
             qPrintable(differences(statusesBefore, statusesAfter)));
}

void TestReviewOpen::walkTheTabs() {
    NAMED(tabs, TThemedPanel, frmMdiReview, "tpTabs");
    for (int i = 0; i < tabs->buttonCount(); ++i) {
        tabs->getButton(i)->click();
        settle();
    }
    tabs->getButton(0)->click();
    settle();
}

void TestReviewOpen::openingReadsOnlyTheReview() {
    // Every review table holds rows of other reviews; the review window and
    // its first visits to Part B and back to Part A read none of them by a
    // walk through the table.
    Database& db = m_s->dm().dbRavloData();
    const QStringList tables = {"REVIEW", "PTACARGO", "PTAHM", "PTACLASS", "CTFR", "VIOLDATA"};
    QMap<QString, QPair<qint64, qint64>> before;
    for (const QString& t : tables) before[t] = rowReads(db, t);
    QVERIFY(open(QStringLiteral("S44X63ZZ000AA")));
    NAMED(tabs, TThemedPanel, frmMdiReview, "tpTabs");
    for (const char* caption : {"Part B", "Part A"})
        for (int i = 0; i < tabs->buttonCount(); ++i)
            if (tabs->getButton(i)->caption() == QLatin1String(caption)) {
                tabs->getButton(i)->click();
                settle();
            }
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'|')));
    for (const QString& t : tables) {
        const QPair<qint64, qint64> after = rowReads(db, t);
        QVERIFY2(after.first == before[t].first,
                 qPrintable(QStringLiteral("%1: %2 rows read by a walk through the table")
                                .arg(t)
                                .arg(after.first - before[t].first)));
    }
}

void TestReviewOpen::captionFollowsThePartStatuses() {
    // The fixture's printed review has never had its Part A shown: showing
    // fills the defaults of its empty fields, the program's own writes, not
    // edits: at the save that follows the opening its parts stay printed,
    // and the caption says so.
    const QString key = QStringLiteral("S44X63ZZ000AA");
    Database& db = m_s->dm().dbRavloData();
    const auto status = [&db, &key](const char* column) {
        return db
            .value(QStringLiteral("select %1 from REVIEW where REVKEY = :K")
                       .arg(QLatin1String(column)),
                   {{QStringLiteral("K"), key}})
            .toString();
    };
    QCOMPARE(status("S_COMPLETE"), QStringLiteral("P"));
    QVERIFY(open(key));
    QCOMPARE(status("S_A"), QStringLiteral("P"));
    QCOMPARE(status("S_B"), QStringLiteral("P"));
    NAMED(statusCaption, QLabel, frmMdiReview, "lblAuth");
    QCOMPARE(statusCaption->text(), QStringLiteral("Review Printed"));
}

QTEST_MAIN(TestReviewOpen)
#include "tst_reviewopen.moc"
