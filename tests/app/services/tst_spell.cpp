/*
 * Checks spelling correction from the bottom up: cutting text into words, judging a word and
 * suggesting others, walking a text's misspellings in a session, and running the dialog over a
 * live widget. The table-driven tests share one speller, made once at the start. The test of added
 * words and those of the service build their own objects, so what they change or lack does not
 * reach the shared one.
 */
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "Gallery.h"

#include "app/services/TSpellCheckServices.h"
#include "app/services/TdlgSpellCheck.h"
#include "platform/io/ProgramFolder.h"
#include "platform/services/Hunspeller.h"
#include "platform/services/SpellSession.h"

class TestSpell : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void words_data();
    void words();
    void suggestions_data();
    void suggestions();
    void session_data();
    void session();
    void addedWordIsKept();
    void dialogCorrectsRichTextInPlace();
    void missingDictionaryLeavesServiceHarmless();

private:
    // Declared before the speller, so it is destroyed after it: the folder outlives what was made
    // while it was the program folder.
    QTemporaryDir m_dir;
    std::unique_ptr<Hunspeller> m_speller;
};

void TestSpell::initTestCase() {
    QVERIFY(m_dir.isValid());
    // Set before the speller is made, so that a path it takes from the program folder lies in the
    // temporary one.
    ProgramFolder::setPath(m_dir.path());
    m_speller = std::make_unique<Hunspeller>();
}

void TestSpell::words_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("plain") << "The carrier's drivers" << QStringList{"The", "carrier's", "drivers"};
    // A run without letters gives no word: neither 395.8 nor 12/02/2004 is listed, while "3rd" in
    // the next row stays whole.
    QTest::newRow("numbers left out") << "Part 395.8 on 12/02/2004" << QStringList{"Part", "on"};
    QTest::newRow("mixed digits kept") << "3rd audit" << QStringList{"3rd", "audit"};
    QTest::newRow("hyphen inside") << "well-known -dash" << QStringList{"well-known", "dash"};
    QTest::newRow("accents") << "Müller café" << QStringList{"Müller", "café"};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestSpell::words() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QStringList got;
    for (const Hunspeller::Word& w : Hunspeller::words(text)) {
        // The offsets must count in the text as given. In "well-known -dash" the second word
        // starts at 12 with length 4, past the hyphen that is dropped.
        QCOMPARE(text.mid(w.start, w.length), w.text);
        got << w.text;
    }
    QCOMPARE(got, expected);
}

void TestSpell::suggestions_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("correct");
    QTest::addColumn<QString>("suggested");
    QTest::newRow("correct") << "vehicle" << true << "";
    QTest::newRow("typo") << "vehicel" << false << "vehicle";
    QTest::newRow("transposed") << "recieve" << false << "receive";
    QTest::newRow("curly apostrophe") << "carrier\u2019s" << true << "";
}

void TestSpell::suggestions() {
    QFETCH(QString, word);
    QFETCH(bool, correct);
    QFETCH(QString, suggested);
    QCOMPARE(m_speller->isCorrect(word), correct);
    // Only a misspelt row reads the third column. The expected word may stand anywhere in the
    // list.
    if (!correct)
        QVERIFY2(m_speller->suggestions(word).contains(suggested),
                 qPrintable(m_speller->suggestions(word).join(", ")));
}

// Answers: i ignore, I ignore all, r:x replace, R:x replace all.
void TestSpell::session_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("stops");
    QTest::newRow("replace once") << "teh driver and teh log" << QStringList{"r:the", "i"}
                                  << "the driver and teh log" << QStringList{"teh", "teh"};
    QTest::newRow("replace all stops once") << "teh driver and teh log" << QStringList{"R:the"}
                                            << "the driver and the log" << QStringList{"teh"};
    // One "I" covers both "zzqx", so the second answer already meets "vehicel".
    QTest::newRow("ignore all") << "zzqx a zzqx b vehicel" << QStringList{"I", "r:vehicle"}
                                << "zzqx a zzqx b vehicle" << QStringList{"zzqx", "vehicel"};
    // "recieve" (7 characters) becomes "receive it" (10), so the second word moves from 8 to 11.
    // The session has to go on behind the replacement with the shifted position.
    QTest::newRow("longer replacement moves on")
        << "recieve recieve" << QStringList{"r:receive it", "r:receive"} << "receive it receive"
        << QStringList{"recieve", "recieve"};
    QTest::newRow("nothing misspelt")
        << "All good here." << QStringList{} << "All good here." << QStringList{};
}

void TestSpell::session() {
    QFETCH(QString, text);
    QFETCH(QStringList, answers);
    QFETCH(QString, expected);
    QFETCH(QStringList, stops);
    SpellSession s(*m_speller, text);
    QString mirror = text;  // what a widget that applies each change would hold
    // Each change is applied as it is reported, so start must count in the text with the earlier
    // changes made. A stale position would leave the mirror different from the session's own text.
    s.onReplace = [&](int start, int length, const QString& with) {
        mirror.replace(start, length, with);
    };
    QStringList seen;
    for (const QString& a : answers) {
        QVERIFY(s.next());
        seen << s.current().text;
        if (a == "i")
            s.ignore();
        else if (a == "I")
            s.ignoreAll();
        else if (a.startsWith("r:"))
            s.replace(a.mid(2));
        else if (a.startsWith("R:"))
            s.replaceAll(a.mid(2));
    }
    // The answers must use up every stop: a misspelling left over fails here.
    QVERIFY(!s.next());
    QCOMPARE(seen, stops);
    QCOMPARE(s.text(), expected);
    QCOMPARE(mirror, expected);
}

void TestSpell::addedWordIsKept() {
    const QString personal = m_dir.filePath("UserWords.dic");
    {
        // This speller is gone before the next one is made, so the word can reach that one only
        // through the file.
        Hunspeller sp;
        sp.setPersonalFile(personal);
        SpellSession s(sp, "The Ravloish report");
        QVERIFY(s.next());
        QCOMPARE(s.current().text, QString("Ravloish"));
        s.add();
        QVERIFY(!s.next());
    }
    Hunspeller again;
    // Unknown until the personal file is set, which shows that the main dictionary does not hold
    // the word.
    QVERIFY(!again.isCorrect("Ravloish"));
    again.setPersonalFile(personal);
    QVERIFY(again.isCorrect("Ravloish"));
}

void TestSpell::dialogCorrectsRichTextInPlace() {
    TSpellCheckServices service;
    QVERIFY(service.isAvailable());
    service.SetShowCompletedDialog(false);
    QTextEdit edit;
    edit.setHtml("<p>The <b>vehicel</b> was <i>inspcted</i> today.</p>");
    bool grabbed = false;
    // CheckSpelling returns only when the dialog has ended, so the clicks are queued beforehand
    // and run inside the dialog's own event loop.
    QTimer::singleShot(0, this, [&] {
        TdlgSpellCheck* dlg = service.dialog();
        QVERIFY(dlg);
        QCOMPARE(dlg->lstSuggestions()->currentItem()->text(), QString("vehicle"));
        QCOMPARE(dlg->edtWord()->text(), QString("vehicle"));
        Gallery::check(dlg, "TdlgSpellCheck", QString());
        Gallery::checkChoices(dlg, "TdlgSpellCheck");
        grabbed = true;
        // The first click takes the suggestion already in the field; the dialog then stands at
        // "inspcted", whose correction is typed by hand.
        QTest::mouseClick(dlg->button("btnReplace"), Qt::LeftButton);
        dlg->edtWord()->setText("inspected");
        QTest::mouseClick(dlg->button("btnReplace"), Qt::LeftButton);
    });
    QCOMPARE(service.CheckSpelling(&edit), int(QDialog::Accepted));
    // A failed check inside the lambda leaves only the lambda, so the flag shows that it got past
    // its checks.
    QVERIFY(grabbed);
    QCOMPARE(edit.toPlainText(), QString("The vehicle was inspected today."));
    // The plain text would match even if the whole document had been set anew; only the markup
    // shows that the words were changed within their formatting.
    QVERIFY(edit.toHtml().contains("font-weight:700;\">vehicle</span>"));  // still bold
    QVERIFY(edit.toHtml().contains("font-style:italic;\">inspected</span>"));

    // A line edit, cancelled after the first change: that change stays.
    QLineEdit line("teh drivr");
    QTimer::singleShot(0, this, [&] {
        TdlgSpellCheck* dlg = service.dialog();
        QVERIFY(dlg);
        dlg->edtWord()->setText("the");
        QTest::mouseClick(dlg->button("btnReplace"), Qt::LeftButton);
        QTest::mouseClick(dlg->button("btnCancel"), Qt::LeftButton);
    });
    QCOMPARE(service.CheckSpelling(&line), int(QDialog::Rejected));
    QCOMPARE(line.text(), QString("the drivr"));
}

void TestSpell::missingDictionaryLeavesServiceHarmless() {
    TSpellCheckServices service(m_dir.filePath("no_such_dictionary"));
    QVERIFY(!service.isAvailable());
    QLineEdit line("teh");
    // Closes a message box if one is up, which would otherwise hold the call below; with none
    // there is nothing to do.
    QTimer::singleShot(0, this, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    // 0 is also the value of QDialog::Rejected, so the result alone does not tell a missing
    // dictionary from a cancelled dialog.
    QCOMPARE(service.CheckSpelling(&line), 0);
    QCOMPARE(line.text(), QString("teh"));
}

QTEST_MAIN(TestSpell)
#include "tst_spell.moc"
