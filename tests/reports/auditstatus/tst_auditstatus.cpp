/*
 * Tests the audit status report at two levels: the functions that turn a Filter into a statement,
 * totals, captions and column positions, and the dialog whose controls make the same choices. The
 * first group runs ListQuery() against the session's database and compares the rows with totals
 * and entries worked out from those rows. The second group drives the real widgets, then checks
 * messages, saved settings and the text of the written PDF. All tests share one ReportSession,
 * whose message list is emptied before each of them, while the dialog tests build their own report
 * objects with make().
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "Controls.h"
#include "PdfText.h"
#include "ReportSession.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Query.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/report/Report.h"
#include "reports/auditstatus/AuditStatusRules.h"
#include "reports/auditstatus/TrptSaftyAuditStatus.h"
#include "reports/review/TrptReviewPart.h"

using namespace AuditStatus;

namespace {

// The six audits of the fixture, dated 1 to 6 September 2026.
const QDate kFirst(2026, 9, 1), kLast(2026, 9, 6);

// Bit 0 is the first entry of a category, bit 1 the second and bit 2 the third. So 0b101 gives
// {true, false, true}, which for Location means US and Canada without Mexico. Higher bits are
// ignored.
Choice choice(int bits) {
    return {bool(bits & 1), bool(bits & 2), bool(bits & 4)};
}

}  // namespace

class TestAuditStatus : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    // Qt Test calls the function with the _data suffix first and then runs its namesake once per
    // row, with init() before each run.
    void everyChoiceListsWhatItCounts_data();
    void everyChoiceListsWhatItCounts();
    void chosenAudits_data();
    void chosenAudits();
    void dateRangeIsBound();
    void emptyChoiceSelectsNothing();
    void totalText();
    void filterDescription_data();
    void filterDescription();
    void titleAndColumns_data();
    void titleAndColumns();

    void dialogDefaultsAndSettings();
    void emptyChoiceKeepsTheDialogOpen();
    void folderButton();
    void goldenText();

private:
    // Exists only between initTestCase() and cleanupTestCase(). db(), make() and init()
    // dereference it without a check.
    std::unique_ptr<ReportSession> m_s;

    Database& db() { return m_s->db(); }
    // The view's rows that a statement lists, by review key.
    QList<QVariantMap> listed(const AuditStatus::Statement& s) {
        Query q(db(), s.sql);
        // The values go in before open(), which runs the statement with them.
        for (auto it = s.params.begin(); it != s.params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        QList<QVariantMap> rows;
        // The rows are collected as maps because the query ends with this function. Maps are also
        // the form that CountAuditTotals() and EntryOf() take.
        for (q.first(); !q.eof(); q.next()) rows << ReviewParts::RowOf(q);
        return rows;
    }
    // Sorting makes comparisons independent of the order the statement returns, so expected lists
    // must be in ascending order too, digits before letters: 3U9ZZ000AA comes before 3UAZZ000AA.
    // Duplicates are kept, so an audit listed twice fails the comparison.
    static QStringList keys(const QList<QVariantMap>& rows) {
        QStringList k;
        for (const QVariantMap& r : rows) k << r.value("REVKEY").toString();
        k.sort();
        return k;
    }
    // Warnings go into the session's message list, where a test can compare them. The lambda reads
    // m_s when it is called, so the report has to be gone before the session is released. The
    // print time is a constant, so it does not depend on the clock.
    std::unique_ptr<TrptSaftyAuditStatus> make() {
        auto r = std::make_unique<TrptSaftyAuditStatus>();
        r->ShowWarning = [this](const QString& t) { m_s->messages << t; };
        r->SetPrintDateTime(QDateTime(QDate(2026, 12, 1), QTime(9, 30)));
        return r;
    }
};

void TestAuditStatus::initTestCase() {
    m_s = std::make_unique<ReportSession>();
}

void TestAuditStatus::cleanupTestCase() {
    m_s.reset();
}

void TestAuditStatus::init() {
    // emptyChoiceKeepsTheDialogOpen() compares the whole list, so a warning left by an earlier
    // test would fail it.
    m_s->messages.clear();
}

// --- Selection and totals --------------------------------------------------------------

void TestAuditStatus::everyChoiceListsWhatItCounts_data() {
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("bits");
    for (int c = 0; c < kCategories; ++c)
        for (int bits = 1; bits < 8; ++bits)
            QTest::addRow("%s %d", qPrintable(CategoryCaption(Category(c)).trimmed()), bits)
                << c << bits;
    // Choices in several categories at once.
    QTest::addRow("mixed") << -1 << 0;
}

void TestAuditStatus::everyChoiceListsWhatItCounts() {
    // Every listed audit counts once under each category in a checked entry,
    // and every audit of the view that counts under checked entries of all
    // categories is listed.
    QFETCH(int, category);
    QFETCH(int, bits);
    Filter f;
    // Category -1 marks the mixed row, whose bits are not used. Each other row changes one
    // category and leaves the rest as a default Filter has them.
    if (category >= 0) {
        f.checked[size_t(category)] = choice(bits);
    } else {
        // The first two entries of Type, the outer two of Location and the last two of Status.
        // Result keeps its default, and an audit has to match in every category to be listed.
        f.checked[Type] = choice(0b011);
        f.checked[Location] = choice(0b101);
        f.checked[Status] = choice(0b110);
    }
    const QList<QVariantMap> rows = listed(ListQuery(f));
    const Totals t = CountAuditTotals(rows, f);
    for (int c = 0; c < kCategories; ++c) {
        int sum = 0;
        for (int e = 0; e < 3; ++e) {
            // An unchecked entry holds -1 and not 0, which keeps "not selected" apart from
            // "selected, but none found". It is left out of the sum, which the marker would lower
            // by one.
            if (!f.checked[size_t(c)][size_t(e)]) {
                QCOMPARE(t[size_t(c)][size_t(e)], -1);
                continue;
            }
            sum += t[size_t(c)][size_t(e)];
        }
        // Each listed audit falls under one checked entry, so the counts add up to the number of
        // rows. Location with all three entries checked is exempt: it also admits audits that fit
        // none of its entries, and no count includes those.
        if (c != Location || f.checked[Location] != Choice{true, true, true})
            QCOMPARE(sum, int(rows.size()));
    }
    QStringList expected;
    // The default Filter lists the view without restriction, and the expected keys are then picked
    // here with EntryOf(). That checks the conditions in the SQL against a separate reading of the
    // same rows.
    for (const QVariantMap& r : listed(ListQuery(Filter{}))) {
        bool in = true;
        for (int c = 0; c < kCategories; ++c) {
            // EntryOf() is negative for a row that fits no entry, so the sign is tested before e
            // is used as an index. Such a row is expected only through the Location exception.
            const int e = EntryOf(Category(c), r);
            const bool allLocations =
                c == Location && f.checked[Location] == Choice{true, true, true};
            in = in && (allLocations || (e >= 0 && f.checked[size_t(c)][size_t(e)]));
        }
        if (in)
            expected << r.value("REVKEY").toString();
    }
    expected.sort();
    QCOMPARE(keys(rows), expected);
}

void TestAuditStatus::chosenAudits_data() {
    // Within the fixture's six audits.
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QStringList>("audits");
    QTest::newRow("only incomplete: no status code")
        << int(Status) << 0b001 << QStringList{"3U7ZZ000AA", "3UAZZ000AA"};
    // These are the four audits that the row above leaves out, so each of the six is either
    // incomplete or under one of the other two entries.
    QTest::newRow("completed and printed")
        << int(Status) << 0b110
        << QStringList{"3U5ZZ000AA", "3U6ZZ000AA", "3U8ZZ000AA", "3U9ZZ000AA"};
    QTest::newRow("only unscored: no result")
        << int(Result) << 0b100 << QStringList{"3U7ZZ000AA", "3UAZZ000AA"};
    QTest::newRow("pass") << int(Result) << 0b001 << QStringList{"3U5ZZ000AA", "3U8ZZ000AA"};
    QTest::newRow("US, no location code too")
        << int(Location) << 0b001 << QStringList{"3U5ZZ000AA", "3U6ZZ000AA", "3UAZZ000AA"};
    QTest::newRow("Mexico without Canada")
        << int(Location) << 0b010 << QStringList{"3U7ZZ000AA", "3U9ZZ000AA"};
    QTest::newRow("Canada alone") << int(Location) << 0b100 << QStringList{"3U8ZZ000AA"};
    // The union of the US row and the Canada row: checked entries of one category are
    // alternatives, so checking another one can only widen the list.
    QTest::newRow("US and Canada")
        << int(Location) << 0b101
        << QStringList{"3U5ZZ000AA", "3U6ZZ000AA", "3U8ZZ000AA", "3UAZZ000AA"};
    QTest::newRow("provisional") << int(Type) << 0b010 << QStringList{"3U6ZZ000AA", "3U9ZZ000AA"};
}

void TestAuditStatus::chosenAudits() {
    QFETCH(int, category);
    QFETCH(int, bits);
    QFETCH(QStringList, audits);
    Filter f;
    // The range keeps the result to the fixture's own dates, whatever else the view holds.
    f.useRange = true;
    f.from = kFirst;
    f.to = kLast;
    f.checked[size_t(category)] = choice(bits);
    QCOMPARE(keys(listed(ListQuery(f))), audits);
}

void TestAuditStatus::dateRangeIsBound() {
    Filter f;
    f.useRange = true;
    // 2 to 4 September, inclusive at both ends, which leaves out the audits of the 1st, 5th and
    // 6th.
    f.from = kFirst.addDays(1);
    f.to = kFirst.addDays(3);  // the whole last day
    const AuditStatus::Statement s = ListQuery(f);
    QVERIFY(!s.sql.contains("2026"));
    QCOMPARE(keys(listed(s)), (QStringList{"3U6ZZ000AA", "3U7ZZ000AA", "3U8ZZ000AA"}));
    // The text ends in two blanks, and they are part of the comparison.
    QCOMPARE(DateRangeText(f), QString("Audit Dates: 09/02/2026 - 09/04/2026  "));
    QCOMPARE(DateRangeText(Filter{}), QString());
    // Codes travel as parameters too.
    QVERIFY(!s.sql.contains("'P'"));
    QVERIFY(!s.sql.contains("'MX'"));
}

void TestAuditStatus::emptyChoiceSelectsNothing() {
    for (int c = 0; c < kCategories; ++c) {
        Filter f;
        f.checked[size_t(c)] = choice(0);
        // The result is the index of the category with nothing checked, or -1 when there is none.
        // The statement must list nothing as well, so a caller that does not ask first gets no
        // rows instead of all of them.
        QCOMPARE(EmptyCategory(f), c);
        QVERIFY(listed(ListQuery(f)).isEmpty());
    }
    QCOMPARE(EmptyCategory(Filter{}), -1);
    QCOMPARE(EmptyChoiceMessage(Status),
             QString("No audit can be listed: nothing is checked under \"Audit Status\"."));
}

void TestAuditStatus::totalText() {
    // The -1 that CountAuditTotals() leaves for an unchecked entry prints as two asterisks, while
    // a real zero prints as 0.
    QCOMPARE(TotalText(-1), QString("**"));
    QCOMPARE(TotalText(0), QString("0"));
    QCOMPARE(TotalText(12), QString("12"));
}

void TestAuditStatus::filterDescription_data() {
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QString>("text");
    // Three checked entries shorten to "All" and no entry gives "None". Otherwise the captions are
    // joined in entry order, so 0b101 for Result reads "Pass, Unscored".
    QTest::newRow("all") << int(Type) << 0b111 << "All";
    QTest::newRow("none") << int(Status) << 0b000 << "None";
    QTest::newRow("one") << int(Location) << 0b010 << "Mexico";
    QTest::newRow("two") << int(Result) << 0b101 << "Pass, Unscored";
    QTest::newRow("status names") << int(Status) << 0b011 << "Incomplete, Completed";
}

void TestAuditStatus::filterDescription() {
    QFETCH(int, category);
    QFETCH(int, bits);
    QFETCH(QString, text);
    QCOMPARE(FilterDescription(Category(category), choice(bits)), text);
}

void TestAuditStatus::titleAndColumns_data() {
    QTest::addColumn<int>("sort");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QList<int>>("order");
    // The sorted column moves to the front, and the others keep the relative order carrier, NVR #,
    // audit date, status. The rows below follow the same rule.
    QTest::newRow("NVR") << int(Sort::NvrNum) << "Safety Audit Status Report by NVR #"
                         << QList<int>{NvrNumColumn, CarrierColumn, AuditDateColumn, StatusColumn};
    QTest::newRow("carrier") << int(Sort::Carrier) << "Safety Audit Status Report by Carrier"
                             << QList<int>{CarrierColumn, NvrNumColumn, AuditDateColumn,
                                           StatusColumn};
    QTest::newRow("date") << int(Sort::AuditDate) << "Safety Audit Status Report by Audit Date"
                          << QList<int>{AuditDateColumn, CarrierColumn, NvrNumColumn, StatusColumn};
    QTest::newRow("status") << int(Sort::Status) << "Safety Audit Status Report by Status"
                            << QList<int>{StatusColumn, CarrierColumn, NvrNumColumn,
                                          AuditDateColumn};
}

void TestAuditStatus::titleAndColumns() {
    QFETCH(int, sort);
    QFETCH(QString, title);
    QFETCH(QList<int>, order);
    QCOMPARE(Title(Sort(sort)), title);
    QList<int> got;
    for (Column c : ColumnOrder(Sort(sort))) got << int(c);
    QCOMPARE(got, order);
    // The sorted column at 6, each next one 3 right of the one before.
    const std::array<double, 4> widths{10, 20, 30, 40};
    // Widths and lefts are indexed by column and not by place on the page, which is why the loop
    // walks through order. If the sorted column is 10 wide, the second one starts at 6 + 10 + 3 =
    // 19.
    const std::array<double, 4> lefts = ColumnLefts(Sort(sort), widths);
    double left = 6;
    for (int c : order) {
        QCOMPARE(lefts[size_t(c)], left);
        left += widths[size_t(c)] + 3;
    }
}

// --- The dialog -------------------------------------------------------------------------

void TestAuditStatus::dialogDefaultsAndSettings() {
    {
        auto r = make();
        NAMED(pages, QTabWidget, r.get(), "PageControl1");
        QCOMPARE(r->windowTitle(), QString("Safety Audit Status"));
        QCOMPARE(pages->tabText(1), QString("Filter Options"));
        QCOMPARE(pages->tabText(2), QString("Options"));
        NAMED(statuses, QListWidget, r.get(), "clbStatus");
        NAMED(from, QDateEdit, r.get(), "dpFrom");
        NAMED(to, QDateEdit, r.get(), "dpTo");
        NAMED(byReviewDate, QRadioButton, r.get(), "rbRevDate");
        NAMED(recent, QCheckBox, r.get(), "cbRecent");
        NAMED(range, QCheckBox, r.get(), "cbDateRange");
        // Unchecked before show(), so that the next check proves that show() restores it.
        statuses->item(0)->setCheckState(Qt::Unchecked);
        r->show();  // every entry checked again, the dates from today
        QCOMPARE(statuses->item(0)->checkState(), Qt::Checked);
        QCOMPARE(from->date(), QDate::currentDate().addDays(-30));
        QCOMPARE(to->date(), QDate::currentDate());
        QVERIFY(byReviewDate->isChecked());
        QVERIFY(recent->isChecked());
        QVERIFY(!range->isChecked());
        QVERIFY(!from->isEnabled());
        Controls::click(range);
        QVERIFY(range->isChecked());
        QVERIFY(from->isEnabled() && to->isEnabled());
        r->close();  // saves the settings
    }
    IniFile ini(ProgramFolder::file("Ravlo.ini"));
    // The default passed in is the opposite of the expected value, here and in the last check, so
    // a missing key fails the test instead of passing unnoticed.
    QCOMPARE(ini.readBool("Safety Audit Status", "UseRange", false), true);
    auto again = make();
    NAMED(range, QCheckBox, again.get(), "cbDateRange");
    again->Prepare(true);  // the saved choices, as the dialog opens
    QVERIFY(range->isChecked());
    again->show();
    // One click turns the box off only if show() kept the restored range choice, unlike the list
    // entries, which it checks again.
    Controls::click(range);
    QVERIFY(!range->isChecked());
    again->close();  // saves the settings
    // ini was built before this second save, so it has to be read again to see the new value.
    ini.reload();
    QCOMPARE(ini.readBool("Safety Audit Status", "UseRange", true), false);
}

void TestAuditStatus::emptyChoiceKeepsTheDialogOpen() {
    auto r = make();
    NAMED(ok, QPushButton, r.get(), "btnOk");
    NAMED(locations, QListWidget, r.get(), "clbLocation");
    r->show();
    // Done after show(), which would otherwise check the entries again.
    for (int e = 0; e < 3; ++e) locations->item(e)->setCheckState(Qt::Unchecked);
    Controls::click(ok);
    QVERIFY(r->isVisible());
    QCOMPARE(m_s->messages,
             QStringList{"No audit can be listed: nothing is checked under \"Audit Location\"."});
    // Run without the dialog, the same choice refuses as well.
    QVERIFY(!r->Execute(false, true));
    r->close();
}

void TestAuditStatus::folderButton() {
    auto r = make();
    NAMED(toFile, QRadioButton, r.get(), "rbFile");
    NAMED(fileName, QLineEdit, r.get(), "edFilename");
    NAMED(folder, QPushButton, r.get(), "btnSelectFolder");
    Controls::click(toFile);
    QString offered;
    // Stands in for the file chooser and records the name handed to it, which should be the text
    // now in the field.
    r->ChooseFileName = [&](const QString& current) {
        offered = current;
        return QString("/tmp/chosen.pdf");
    };
    Controls::typeInto(fileName, "old.pdf");
    QVERIFY(folder->isEnabled());
    Controls::click(folder);
    QCOMPARE(offered, QString("old.pdf"));
    QCOMPARE(fileName->text(), QString("/tmp/chosen.pdf"));
    // An empty name means that nothing was chosen, so the field has to keep its path and not be
    // cleared.
    r->ChooseFileName = [](const QString&) { return QString(); };  // cancelled
    Controls::click(folder);
    QCOMPARE(fileName->text(), QString("/tmp/chosen.pdf"));
}

void TestAuditStatus::goldenText() {
    QTemporaryDir dir;
    const QString file = dir.filePath("status.pdf");
    auto r = make();
    // The choices are made in the shown dialog (showing it checks every
    // entry again and sets the dates from today).
    NAMED(range, QCheckBox, r.get(), "cbDateRange");
    NAMED(from, QDateEdit, r.get(), "dpFrom");
    NAMED(to, QDateEdit, r.get(), "dpTo");
    NAMED(statuses, QListWidget, r.get(), "clbStatus");
    NAMED(byNvr, QRadioButton, r.get(), "rbNvrNum");
    const bool ran = ReportSession::runFromDialog(*r, [&](QWidget& dialog) {
        // A click toggles, so this turns the range on only from an unchecked box, which is how
        // dialogDefaultsAndSettings() leaves the saved setting.
        Controls::click(range);
        from->setDate(kFirst);
        to->setDate(kLast);
        statuses->item(2)->setCheckState(Qt::Unchecked);  // printed
        Controls::click(byNvr);
        ReportSession::toPdfFile(file)(dialog);
    });
    QVERIFY2(ran, qPrintable(m_s->messages.join("; ")));
    const QString text = PdfText::OfFile(file);
    if (const QString shots = qEnvironmentVariable("RAVLO_SHOTS"); !shots.isEmpty()) {
        // QFile::copy() does not overwrite, so a copy from an earlier run is removed first.
        QFile::remove(QDir(shots).filePath("TrptSaftyAuditStatus.pdf"));
        QFile::copy(file, QDir(shots).filePath("TrptSaftyAuditStatus.pdf"));
    }
    // With printed unchecked, four of the six audits remain, in NVR # order. Each category adds up
    // to 4: 1 + 1 + 2 for type and for result, 2 + 2 + 0 for location, 2 + 2 for status. Canada
    // shows 0 because it is checked but has no audit here, while Printed shows the mark of an
    // unchecked entry.
    const QString missing = PdfText::MissingInOrder(
        text, {"Safety Audit Status Report by NVR #", "Audit Dates: 09/01/2026 - 09/06/2026",
               "Category Filters Selected", "Audit Type: All Audit Location: All",
               "Audit Result: All Audit Status: Incomplete, Completed",
               "NVR # Carrier Audit Date Status Result Upload Date Audit Type Audit Location",
               "4900491 Aster Lane Trucking 09/01/2026 Complete Pass Pre-Authority US",
               "4900493 Transportes Colibrí SA 09/03/2026 Incomplete New Entrant MX",
               "4900495 Fletes del Norte 09/05/2026 Complete Fail Provisional MX",
               "4900496 Clover Valley Express 09/06/2026 Incomplete New Entrant US", "Totals",
               "Audit Type: Audit Result: Audit Location: Audit Status:",
               "Pre-Authority: 1 Pass: 1 US: 2 Incomplete: 2",
               "Provisional: 1 Fail: 1 Mexico: 2 Complete: 2",
               "New Entrant: 2 Unscored: 2 Canada: 0 Printed: **", "* *Category not selected",
               "Verified by Title Date"});
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    QVERIFY(!text.contains("Maple Crossing"));   // printed and uploaded
    QVERIFY(!text.contains("Bramble Freight"));  // printed
    QCOMPARE(r->AuditStatusTotals[Status][2], -1);
    // A PDF written without the dialog's run counts and describes its own choice.
    const QString direct = dir.filePath("direct.pdf");
    // The same report object is used again after the dialog's run, so the printed entry is still
    // unchecked.
    r->PrintToPdf(direct);
    const QString other = PdfText::Squeezed(PdfText::OfFile(direct));
    QVERIFY2(other.contains("Audit Status: Incomplete, Completed"), qPrintable(other));
    QVERIFY2(other.contains("Printed: **"), qPrintable(other));
}

QTEST_MAIN(TestAuditStatus)
#include "tst_auditstatus.moc"
