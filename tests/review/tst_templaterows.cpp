#include <QMdiArea>
#include <QPointer>
#include <QTest>

#include "ReviewSession.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/TbaseMdiChildForm.h"
#include "app/notes/TMainForm.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/io/RavloError.h"
#include "platform/ui/FieldLink.h"
#include "review/ctfr/TfrmCTFRData.h"
#include "review/validation/TdmValidateReviews.h"
#include "worksheets/drug/TdlgDrugWorksheet.h"

// The rows a window adds on its own when it shows (the cargo tank facility
// part's rows, the drug worksheet's data row and note, a note window's row),
// with two investigators on one
// database: the program's data module and a second attachment in the same
// process, as another copy of the program on the same server would be. The
// rows are committed at once, so the other user finds them; when the other
// user holds the key already, showing the window raises nothing and the
// window closes.
class TestTemplateRows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rows_data();
    void rows();

private:
    // Shows the window on its review; what it raises is recorded.
    void show(const QString& window);
    void closeWindow();
    int theirCount(const QString& sql, const QString& revKey);

    std::unique_ptr<ReviewSession> m_s;
    std::unique_ptr<Database> m_other;
    QPointer<QWidget> m_w;
    QMdiArea* m_area = nullptr;
    QStringList m_errors;
};

namespace {
// The CTFR row only; its row is taken away so that the part adds it.
const QString kTemplateCtfr = QStringLiteral("S44X65ZZ000AA");
// A drug review without the worksheet's data row.
const QString kDrug = QStringLiteral("ZZ0000-04701");

struct Window {
    const char* name;
    QString revKey;
    // The rows the window adds, as the other user counts them.
    const char* count;
    int rows;
    // What the other user adds first (not committed).
    QStringList theirs;
};

const QList<Window>& windows() {
    static const QList<Window> all = {
        {"CTFR",
         kTemplateCtfr,
         "select (select count(*) from CTFR where REVKEY = :K) + (select count(*) from "
         "CTFRDTL where REVKEY = :K) + (select count(*) from TANKREF) - (select count(*) from "
         "CTFRACT where REVKEY = :K) from RDB$DATABASE",
         1 + 14,
         {QStringLiteral("insert into CTFR (REVKEY) values (:K)"),
          QStringLiteral("insert into CTFRACT (REVKEY, TANKTYPE) select :K, TANKTYPE from TANKREF"),
          QStringLiteral("insert into CTFRDTL (REVKEY, MODULE, TYPE_) values (:K, 'M', 'A')"),
          QStringLiteral("insert into CTFRDTL (REVKEY, MODULE, TYPE_) values (:K, 'I', 'R')")}},
        {"drug worksheet",
         kDrug,
         "select (select count(*) from DRUGWKS_DATA where REVKEY = :K) + (select count(*) from "
         "NOTE where REVKEY = :K and SOURCE = 'DR' and SOURCE2 = 'X') + (select count(*) from "
         "DRUGWKS_QUESTIONS) - (select count(*) from DRUGWKS_ANSWERS where REVKEY = :K) + "
         "(select sign(count(*)) from DRUGWKS_TESTING where REVKEY = :K) from RDB$DATABASE",
         3,
         {QStringLiteral("insert into DRUGWKS_DATA (REVKEY) values (:K)"),
          QStringLiteral("insert into DRUGWKS_ANSWERS (REVKEY, KEYQUESTION, ANSWER) select :K, "
                         "q.KEYQUESTION, 'F' from DRUGWKS_QUESTIONS q where not exists (select 1 "
                         "from DRUGWKS_ANSWERS a where a.REVKEY = :K and a.KEYQUESTION = "
                         "q.KEYQUESTION)"),
          QStringLiteral("insert into DRUGWKS_TESTING (REVKEY, TESTINGPERIOD) values (:K, "
                         "'Status')"),
          QStringLiteral("insert into NOTE (REVKEY, SOURCE, SOURCE2) values (:K, 'DR', 'X')")}},
        {"note",
         kDrug,
         "select count(*) from NOTE where REVKEY = :K and SOURCE = 'B' and SOURCE2 = 'X'",
         1,
         {QStringLiteral("insert into NOTE (REVKEY, SOURCE, SOURCE2) values (:K, 'B', 'X')")}},
    };
    return all;
}
}  // namespace

void TestTemplateRows::init() {
    m_s = std::make_unique<ReviewSession>();
    dmValidateReviews().ShowResults = false;
    m_s->db().execute("delete from CTFR where REVKEY = :K", {{"K", kTemplateCtfr}});
    m_s->db().commit();
    m_other = m_s->attachAgain();
    m_errors.clear();
    if (!m_area) {
        m_area = new QMdiArea;
        m_area->resize(1200, 800);
    }
    TbaseMdiChildForm::setMdiArea(m_area);
}

void TestTemplateRows::cleanup() {
    closeWindow();
    FieldLink::setErrorHandler({});
    if (m_other && m_other->isOpen())
        m_other->rollback();
    m_other.reset();
    CurrentRevKey.clear();
    TbaseMdiChildForm::setMdiArea(nullptr);
    m_s.reset();
}

int TestTemplateRows::theirCount(const QString& sql, const QString& revKey) {
    Transaction tr(*m_other);
    const int n = m_other->value(sql, {{"K", revKey}}, &tr).toInt();
    tr.commit();
    return n;
}

void TestTemplateRows::show(const QString& window) {
    try {
        if (window == "CTFR") {
            CurrentRevKey = kTemplateCtfr;
            auto* w = new TfrmCTFRData(nullptr);
            m_w = w;
            FieldLink::setErrorHandler(
                [this](QWidget*, const RavloError& e) { m_errors << e.message(); });
            w->resize(1000, 700);
            w->show();
            w->OpenCTFR(kTemplateCtfr);
        } else if (window == "note") {
            CurrentRevKey = kDrug;
            auto* w = new TMainForm(nullptr, true, true);
            m_w = w;
            w->OpenNote(kDrug, QStringLiteral("B"), QString());
        } else {
            CurrentRevKey = kDrug;
            auto* w = new TdlgDrugWorksheet(nullptr, true);
            m_w = w;
            w->Warn = [this](const QString& t) { m_errors << t; };
            w->ShowError = [this](const QString& t) { m_errors << t; };
            w->ConfirmSync = false;
            w->SyncEnabled = false;
            w->OpenWorksheet(kDrug);
        }
    } catch (const std::exception& e) {
        const auto* re = dynamic_cast<const RavloError*>(&e);
        m_errors << (re ? re->message() : QString::fromUtf8(e.what()));
    }
}

void TestTemplateRows::closeWindow() {
    if (!m_w)
        return;
    try {
        if (auto* ctfr = qobject_cast<TfrmCTFRData*>(m_w.data())) {
            ctfr->SaveData(false);
            delete ctfr;
        } else {
            m_w->close();
        }
    } catch (const std::exception& e) {
        const auto* re = dynamic_cast<const RavloError*>(&e);
        m_errors << (re ? re->message() : QString::fromUtf8(e.what()));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(!m_w || !m_w->isVisible(), "the window stayed open");
    delete m_w.data();
}

void TestTemplateRows::rows_data() {
    QTest::addColumn<int>("window");
    QTest::addColumn<bool>("theirsFirst");
    for (int i = 0; i < windows().size(); ++i)
        for (const bool theirsFirst : {false, true})
            QTest::addRow(
                "%s, %s", windows().at(i).name,
                theirsFirst ? "the other user's rows first, not committed" : "committed at once")
                << i << theirsFirst;
}

void TestTemplateRows::rows() {
    QFETCH(int, window);
    QFETCH(bool, theirsFirst);
    const Window& w = windows().at(window);
    const QString name = QString::fromLatin1(w.name);
    if (theirsFirst)
        for (const QString& sql : w.theirs) m_other->execute(sql, {{"K", w.revKey}});
    show(name);
    QCOMPARE(m_errors, QStringList());
    if (!theirsFirst) {
        // The other user finds the rows while the window is still open.
        QCOMPARE(theirCount(QString::fromLatin1(w.count), w.revKey), w.rows);
        closeWindow();
        QCOMPARE(m_errors, QStringList());
        return;
    }
    // Showing the window held nothing up: it closes, and once the other
    // user's rows are committed, showing it again reads theirs.
    closeWindow();
    QCOMPARE(m_errors, QStringList());
    m_other->commit();
    show(name);
    QCOMPARE(m_errors, QStringList());
    closeWindow();
    QCOMPARE(m_errors, QStringList());
    QCOMPARE(theirCount(QString::fromLatin1(w.count), w.revKey), w.rows);
}

QTEST_MAIN(TestTemplateRows)
#include "tst_templaterows.moc"
