/*
 * Tests the window for a review's locally defined fields, from the two fixed-column definition
 * files to the rows in LOCALLY_DEFINED_DATA. The helpers pad texts to column widths, writeLines
 * puts them on disk, and TLocDefFile reads them: pages first, then the fields that refer to them.
 * The first tests check that parsing alone. validate and editorsAndSaving then open TfrmLocal on
 * such files, type into the editors it names edField plus the field number, and trigger acSave.
 * Both replace ShowError before opening, so that messages land in a list the test can compare.
 */
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "Controls.h"
#include "Gallery.h"
#include "ReviewSession.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/DbDateEdit.h"
#include "review/local/TLocDefFile.h"
#include "review/local/TfrmLocal.h"

namespace {

// Counted from 1, the number takes columns 1 to 4 and the title 5 to 24; two blanks follow, so
// text27 starts at column 27. The justified calls pad but do not cut: a title over 20 characters
// would push the last text to the right.
QString pageLine(const QString& number, const QString& title, const QString& text27 = {}) {
    return number.rightJustified(4) + title.leftJustified(20) + QStringLiteral("  ") +
           text27.leftJustified(15);
}

// The members are texts, so that a row can put "x1" or "top" where a number belongs. The tests
// fill them by position: a member added in the middle shifts the values in every initializer.
struct FieldSpec {
    QString number, label, type, length, min, max, required, page, top, left, width;
};

// Texts that fit give a line of 148 characters. The columns end at 6 for the number, 36 label, 86
// hint, 98 type, 102 length, 108 blanks, 118 minimum, 128 maximum, 129 required, 134 page, 139
// top, 144 left and 148 width. A text longer than its column moves everything behind it.
QString fieldLine(const FieldSpec& f) {
    return f.number.rightJustified(6) + f.label.leftJustified(30) +
           QStringLiteral("Hint of %1").arg(f.label).leftJustified(50) + f.type.leftJustified(12) +
           f.length.rightJustified(4) + QString(6, QLatin1Char(' ')) + f.min.leftJustified(10) +
           f.max.leftJustified(10) + f.required.leftJustified(1) + QLatin1Char(' ') +
           f.page.rightJustified(4) + f.top.rightJustified(5) + f.left.rightJustified(5) +
           f.width.rightJustified(4);
}

// No line end follows the last line, and an empty list gives a file of zero bytes. Truncating
// matters because data rows write the same names again.
void writeLines(const QString& path, const QStringList& lines) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lines.join(QLatin1Char('\n')).toUtf8());
}

// "number:title" of every page; "page/field" of every field.
QString describe(const TLocDefFile& defs) {
    QStringList out;
    for (const auto& p : defs.Pages()) {
        QStringList fields;
        for (const TLocDefField& f : p->Fields) fields << QString::number(f.FieldNumber);
        // The two-text form of arg fills %2 and %3 in one pass, so a percent sign in a title is
        // not taken for a placeholder. A page without fields ends in "[]".
        out << QStringLiteral("%1:%2[%3]").arg(p->PageNumber).arg(p->Title, fields.join(','));
    }
    return out.join(QLatin1Char(' '));
}

}  // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills a table, and
// its partner runs once for each row of it.
class TestLocalFields : public QObject {
    Q_OBJECT
private slots:
    void loadDefinitions_data();
    void loadDefinitions();
    void parseTexts();
    void integerMask_data();
    void integerMask();
    void validate_data();
    void validate();
    void editorsAndSaving();
    void gallery();

private:
    // Used by loadDefinitions, where each row writes over the files of the row before. The folder
    // is removed together with the test object.
    QTemporaryDir m_dir;
};

void TestLocalFields::loadDefinitions_data() {
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("bad");
    const FieldSpec a{"1", "A", "CHARACTER", "10", "", "", "0", "1", "10", "10", "100"};
    const FieldSpec b{"2", "B", "CHARACTER", "10", "", "", "0", "2", "10", "10", "100"};
    // The spec is taken by value, so a change made for one line leaves the original as it was for
    // the next.
    auto with = [](FieldSpec f, auto change) {
        change(f);
        return fieldLine(f);
    };
    // The third line repeats page 1 and is dropped: the title stays First, and field 1 still finds
    // its page.
    QTest::newRow("first definition of a page number wins")
        << QStringList{pageLine("1", "First"), pageLine("2", "Second"), pageLine("1", "Again")}
        << QStringList{fieldLine(a), fieldLine(b)} << "1:First[1] 2:Second[2]" << QStringList{};
    // The duplicate check reads a bad number as -1, the page keeps -2: two
    // such lines make two pages, a blank line one without a title.
    QTest::newRow("bad and blank page numbers still make pages")
        << QStringList{pageLine("1", "First"), pageLine("x", "Odd"), QString(),
                       pageLine("y", "Odder")}
        << QStringList{fieldLine(a)} << "1:First[1] -2:Odd[] -2:[] -2:Odder[]" << QStringList{};
    // Neither the unknown page 7 nor an unreadable page number makes a line a bad one, so the list
    // of bad lines stays empty.
    QTest::newRow("fields of unknown pages are skipped silently")
        << QStringList{pageLine("1", "First")}
        << QStringList{fieldLine(a), with(a, [](FieldSpec& f) { f.page = "7"; }),
                       with(a, [](FieldSpec& f) { f.page = "?"; })}
        << "1:First[1]" << QStringList{};
    QTest::newRow("unusable field lines are named")
        << QStringList{pageLine("1", "First")} << QStringList{with(a, [](FieldSpec& f) { f.width = "-20"; }),
                                                              fieldLine(a).left(120),
                                                              with(a, [](FieldSpec& f) { f.number = "x1"; }),
                                                              QString(),
                                                              with(a, [](FieldSpec& f) { f.top = "top"; }),
                                                              with(a, [](FieldSpec& f) { f.number = "3"; })}
        << "1:First[3]"
        << QStringList{"ClocFld.dat, line 1", "ClocFld.dat, line 2", "ClocFld.dat, line 3",
                       "ClocFld.dat, line 5"};
    QTest::newRow("an empty page file reads no fields")
        << QStringList{} << QStringList{fieldLine(a)} << "" << QStringList{};
}

void TestLocalFields::loadDefinitions() {
    QFETCH(QStringList, pages);
    QFETCH(QStringList, fields);
    QFETCH(QString, expected);
    QFETCH(QStringList, bad);
    // Names are matched without regard to case.
    writeLines(m_dir.filePath("CLOCFLDP.DAT"), pages);
    writeLines(m_dir.filePath("ClocFld.dat"), fields);
    QVERIFY(TLocDefFile::FilesExist(m_dir.path()));
    TLocDefFile defs;
    const bool added =
        defs.LoadPages(TLocDefFile::FindFile(m_dir.path(), QStringLiteral("clocfldp.dat")));
    // LoadPages returns false for an empty file. The fields are then not read, and describe gives
    // an empty text.
    QCOMPARE(added, !pages.isEmpty());
    if (added)
        defs.LoadFields(TLocDefFile::FindFile(m_dir.path(), QStringLiteral("clocfld.dat")));
    QCOMPARE(describe(defs), expected);
    // The file was asked for as clocfld.dat, but the messages carry the spelling found on disk,
    // ClocFld.dat.
    QCOMPARE(defs.BadLines(), bad);

    // A page file that is missing is an error, unlike one that is empty.
    QVERIFY_THROWS_EXCEPTION(RavloError, defs.LoadPages(m_dir.filePath("missing.dat")));
}

void TestLocalFields::parseTexts() {
    // Blanks around the title are removed. The text from column 27 gets a blank after its tenth
    // character, so 13 letters become "ABCDEFGHIJ KLM"; SHORT has nothing to split and loses its
    // padding.
    const TLocDefPage p = TLocDefFile::ParsePage(pageLine("3", " Title ", "ABCDEFGHIJKLM"));
    QCOMPARE(p.PageNumber, 3);
    QCOMPARE(p.Title, QStringLiteral("Title"));
    QCOMPARE(p.Text27, QStringLiteral("ABCDEFGHIJ KLM"));
    QCOMPARE(TLocDefFile::ParsePage(pageLine("3", "T", "SHORT")).Text27, QStringLiteral("SHORT"));

    QString line =
        fieldLine({"42", "Weight", "Float field", "6", "5-", "-5", "1", "1", "7", "8", "90"});
    // The line is 148 characters long so far. 21 blanks bring it to 169, which puts ABC at column
    // 170, where Text170 begins.
    line += QString(21, QLatin1Char(' ')) + QStringLiteral("ABC");
    const TLocDefField f = TLocDefFile::ParseField(line);
    QCOMPARE(f.FieldNumber, 42);
    // The type word is found within a longer text and in any case of letters: "Float field" counts
    // as FLOAT.
    QCOMPARE(f.kind(), TLocDefField::Float);
    // The minus may stand behind the digits or before them; "5-" and "-5" both give -5.
    QCOMPARE(f.minimum(), std::optional<qint64>(-5));
    QCOMPARE(f.maximum(), std::optional<qint64>(-5));
    QVERIFY(f.isRequired());
    QCOMPARE(f.Text170, QStringLiteral("ABC "));  // the blank is appended to a short text
    // LeadingNumber takes the digits a text starts with and has no value for an empty text.
    // WholeNumber refuses "4.5" as a whole and answers -2, the same number that a page with an
    // unreadable number keeps.
    QCOMPARE(TLocDefFile::LeadingNumber("12abc"), std::optional<qint64>(12));
    QCOMPARE(TLocDefFile::LeadingNumber(""), std::nullopt);
    QCOMPARE(TLocDefFile::WholeNumber("4.5"), -2);
    // The first type named wins, in the order CHARACTER, DATE, FLOAT, ...
    TLocDefField t;
    // DATE wins although INTEGER stands first in the text.
    t.TypeText = "integer date";
    QCOMPARE(t.kind(), TLocDefField::Date);
    t.TypeText = "MEMO";
    QCOMPARE(t.kind(), TLocDefField::Unknown);
}

void TestLocalFields::integerMask_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("mask");
    // The first place is a # and each further one a 9, so length 4 gives "#999". Length 1, and the
    // -2 of an unreadable length, both leave the single #.
    QTest::newRow("4") << 4 << "#999;1; ";
    QTest::newRow("1") << 1 << "#;1; ";
    QTest::newRow("not a number") << -2 << "#;1; ";
}

void TestLocalFields::integerMask() {
    QFETCH(int, length);
    QFETCH(QString, mask);
    QCOMPARE(TLocDefFile::IntegerMask(length), mask);
}

void TestLocalFields::validate_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("max");
    QTest::addColumn<QString>("required");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // An empty message in the last column means that the value must be accepted.
    QTest::newRow("below minimum") << "FLOAT"
                                   << "10"
                                   << ""
                                   << "0"
                                   << "9.5"
                                   << "Value must be at least 10";
    QTest::newRow("above maximum") << "INTEGER"
                                   << ""
                                   << "12"
                                   << "0"
                                   << "13"
                                   << "Value must not be greater than 12";
    // 7 is below the minimum of 10 and above the maximum of 5, yet one message comes, not two.
    QTest::newRow("both fail: the maximum speaks") << "INTEGER"
                                                   << "10"
                                                   << "5"
                                                   << "0"
                                                   << "7"
                                                   << "Value must not be greater than 5";
    QTest::newRow("in range") << "FLOAT"
                              << "-5"
                              << "12"
                              << "0"
                              << "-4.5"
                              << "";
    // The text is converted only to compare it with a limit. "abc" fails here because a minimum is
    // set; the next row has no limits and accepts the same text.
    QTest::newRow("no number") << "FLOAT"
                               << "1"
                               << ""
                               << "0"
                               << "abc"
                               << "Error in conversion to numeric";
    QTest::newRow("no limits take any text") << "FLOAT"
                                             << ""
                                             << ""
                                             << "0"
                                             << "abc"
                                             << "";
    QTest::newRow("bad date") << "DATE"
                              << ""
                              << ""
                              << "0"
                              << "13/45/2020"
                              << "13/45/2020 is not a valid date";
    QTest::newRow("good date") << "DATE"
                               << ""
                               << ""
                               << "1"
                               << "02/29/2024"
                               << "";
    QTest::newRow("empty and required") << "CHARACTER"
                                        << ""
                                        << ""
                                        << "1"
                                        << ""
                                        << "Input required";
    // The minimum of 1 is not held against an empty value, so an optional field may stay blank.
    QTest::newRow("empty and optional") << "INTEGER"
                                        << "1"
                                        << ""
                                        << "0"
                                        << ""
                                        << "";
}

void TestLocalFields::validate() {
    QFETCH(QString, type);
    QFETCH(QString, min);
    QFETCH(QString, max);
    QFETCH(QString, required);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QTemporaryDir dir;
    writeLines(dir.filePath("clocfldp.dat"), {pageLine("1", "One"), pageLine("2", "Two")});
    // The checked field is number 9 on page 2, behind an unrestricted field on page 1. A refusal
    // therefore has to turn the page to show it.
    writeLines(dir.filePath("clocfld.dat"),
               {fieldLine({"1", "Other", "CHARACTER", "5", "", "", "0", "1", "10", "10", "50"}),
                fieldLine({"9", "Checked", type, "6", min, max, required, "2", "10", "10", "90"})});
    // QPointer becomes null if the window is destroyed on its own, and the delete at the end then
    // does nothing.
    QPointer<TfrmLocal> w = new TfrmLocal(nullptr, true, false);
    QStringList shown;
    w->ShowError = [&shown](const QString& m) { shown << m; };
    w->OpenLocalFields(QString(), dir.path());
    NAMED(pages, QTabWidget, w, "pcLocalPages");
    NAMED(checked, QWidget, w, "edField9");
    NAMED(save, QAction, w, "acSave");
    QCOMPARE(pages->count(), 2);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The value is typed on its page; Save & Close is pressed on the first.
    Controls::showPage(pages, pages->widget(1));
    Controls::typeInto(checked, text);
    Controls::showPage(pages, pages->widget(0));
    QCOMPARE(pages->currentIndex(), 0);
    save->trigger();
    // A value taken lets the window save and close; a refusal keeps it open.
    QCOMPARE(!w->isVisible(), message.isEmpty());
    // Joining with a bar would reveal a second message: a refusal speaks exactly once, and an
    // accepted value not at all.
    QCOMPARE(shown.join('|'), message);
    // A refusal shows the field's page.
    QCOMPARE(pages->currentIndex(), message.isEmpty() ? 0 : 1);
    delete w.data();
}

void TestLocalFields::editorsAndSaving() {
    ReviewSession s;
    const QString folder = ProgramFolder::path();
    // QFile::copy does not overwrite, so these checks also require a program folder that does not
    // yet hold the two files.
    for (const char* name : {"clocfldp.dat", "clocfld.dat"})
        QVERIFY(QFile::copy(testDataPath(QStringLiteral("localfields/") + QLatin1String(name)),
                            folder + QLatin1Char('/') + QLatin1String(name)));
    const QString key = QStringLiteral("S44X63ZZ000AA");
    CurrentRevKey = key;
    // Both values go into the same text column: the state of a check box as "1", and the text of a
    // line edit as it is.
    for (const auto& [field, value] : {std::pair{5, "1"}, std::pair{1, "District 9"}})
        s.db().execute(
            "insert into LOCALLY_DEFINED_DATA (REVKEY, FIELDNUM, STATEDATA) values "
            "(:K, :F, :V)",
            {{"K", key}, {"F", field}, {"V", QString::fromUtf8(value)}});
    // Committed before the window opens, so that the rows are visible to any transaction it reads
    // with.
    s.db().commit();

    auto* w = new TfrmLocal(nullptr, true, false);
    QStringList shown;
    w->ShowError = [&shown](const QString& m) { shown << m; };
    w->OpenLocalFields(key, folder);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    NAMED(pages, QTabWidget, w, "pcLocalPages");
    NAMED(save, QAction, w, "acSave");
    QCOMPARE(pages->tabText(0), QStringLiteral("District Data"));
    QCOMPARE(pages->count(), 2);
    // findChild returns null when the name exists on a widget of another class. The check below
    // thus proves the kind of editor chosen for each field as well as its presence.
    auto* district = w->findChild<QLineEdit*>("edField1");
    auto* team = w->findChild<QLineEdit*>("edField2");
    auto* hours = w->findChild<QLineEdit*>("edField3");
    auto* followUp = w->findChild<DbDateEdit*>("edField4");
    auto* cooperated = w->findChild<QCheckBox*>("edField5");
    auto* station = w->findChild<QLineEdit*>("edField11");
    QVERIFY(district && team && hours && followUp && cooperated && station);
    QVERIFY(!w->findChild<QWidget*>("edField21"));  // its page does not exist
    QCOMPARE(district->text(), QStringLiteral("District 9"));
    QVERIFY(cooperated->isChecked());
    // This is the mask that IntegerMask gives for length 3.
    QCOMPARE(team->property("EditMask").toString(), QStringLiteral("#99;1; "));
    QCOMPARE(district->maxLength(), 20);
    // QRect::right() is the last pixel inside the label, hence the 1; the 5 is the gap. A label at
    // x 10 with width 40 has its right at 49, which puts the editor at 55.
    QCOMPARE(team->x(), w->findChild<QWidget*>("lblField2")->geometry().right() + 1 + 5);

    Controls::typeInto(team, QStringLiteral("7"));
    QCOMPARE(TfrmLocal::ControlValue(team), QStringLiteral("7"));
    Controls::typeInto(hours, QStringLiteral("12.5"));
    Controls::check(cooperated, false);
    QVERIFY(!cooperated->isChecked());
    // Typed without leading zeros or century; it must be stored as 03/04/2026.
    Controls::typeInto(followUp, QStringLiteral("3/4/26"));
    // The required station on page 2 is empty: the save stops there, and
    // what stands before it is stored.
    save->trigger();
    QVERIFY(w->isVisible());
    QCOMPARE(shown, QStringList{"Input required"});
    QCOMPARE(pages->currentIndex(), 1);
    // Returns the stored text of one field under this key. The variant keeps null apart from an
    // empty text, and the checks below depend on that difference.
    auto stored = [&](int field) {
        s.db().commit();  // a fresh look at what the program committed
        return s.db().value(
            "select STATEDATA from LOCALLY_DEFINED_DATA where REVKEY = :K and "
            "FIELDNUM = :F",
            {{"K", key}, {"F", field}});
    };
    QCOMPARE(stored(2).toString(), QStringLiteral("7"));
    QCOMPARE(stored(4).toString(), QStringLiteral("03/04/2026"));
    QCOMPARE(stored(5).toString(), QStringLiteral("0"));
    // Null shows that the refused save wrote no value for the station.
    QVERIFY(stored(11).isNull());

    Controls::typeInto(station, QStringLiteral("North gate"));
    Controls::showPage(pages, pages->widget(0));
    Controls::typeInto(followUp, QString());
    QTest::keyClick(followUp->lineEdit(), Qt::Key_Delete);
    // The editor must really be blank before the save; otherwise the old date would be stored
    // again and the check on field 4 would fail.
    QCOMPARE(followUp->lineEdit()->text(), QString());
    save->trigger();
    // Lets the event loop run after the window's save. From here on the test reads the database
    // and no longer touches the window or its editors.
    QTest::qWait(1);
    QCOMPARE(stored(11).toString(), QStringLiteral("North gate"));
    QCOMPARE(stored(4).toString(), QString());  // an empty date stores nothing
    // The first save stored a date here, so the second had to replace it with an empty text.
    // toString() alone could not tell that from null.
    QVERIFY(!stored(4).isNull());
    s.db().commit();
    // Two saves ran over fields that partly had rows already. The total of seven shows that a save
    // replaces a field's row instead of adding another.
    QCOMPARE(s.db()
                 .value("select count(*) from LOCALLY_DEFINED_DATA where REVKEY = :K", {{"K", key}})
                 .toInt(),
             7);
    // The key outlives this function, so it is emptied for whatever runs next in the same process.
    CurrentRevKey.clear();
}

void TestLocalFields::gallery() {
    ReviewSession s;
    const QString folder = ProgramFolder::path();
    for (const char* name : {"clocfldp.dat", "clocfld.dat"})
        QVERIFY(QFile::copy(testDataPath(QStringLiteral("localfields/") + QLatin1String(name)),
                            folder + QLatin1Char('/') + QLatin1String(name)));
    Gallery::row("TfrmLocal", "Locally Defined Fields", [&folder]() -> QWidget* {
        auto* w = new TfrmLocal(nullptr, true, false);
        w->OpenLocalFields(QStringLiteral("S44X63ZZ000AA"), folder);
        // Resized after the fields are built, so that this is the last size set before the window
        // is handed over.
        w->resize(640, 320);
        return w;
    });
}

// The class with Q_OBJECT is declared in a .cpp, so the moc output has to be included behind it.
QTEST_MAIN(TestLocalFields)
#include "tst_localfields.moc"
