// Every editable date and number field of the review's part windows, on the
// shared sample reviews, given a value it must refuse and left every way a
// user can: Tab, Shift+Tab, the pointer leaving it, a click on another
// control, a change of page and closing the review. While a message is up the
// test plays what a desktop does to the window under it: the pointer, over
// the field, leaves it (the focus the box takes is taken for real). After each way:
// at most one message, naming the field; no second box raised under the
// first; the refused value not stored and still on screen for correction;
// the user's other typing still there and stored by the next save.
#include <QTest>

#include <QAbstractButton>
#include <QApplication>
#include <QDebug>
#include <QFocusEvent>
#include <QLabel>
#include <QMessageBox>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

#include "BoxAnswerer.h"
#include "WindowExits.h"
#include "app/forms/TbasePartForm.h"
#include "app/shell/RavloGlobals.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/TThemedButton.h"
#include "platform/ui/TThemedPanel.h"
#include "review/window/TfrmMdiReview.h"

namespace {

// A compliance review (Parts A, B, C, recommendations, SCR), a review of a
// new carrier's audit (the audit questionnaire and its Part C), a cargo tank
// review (CTFR) and an inactivation request.
const QStringList kReviews = {QStringLiteral("S44X63ZZ000AA"), QStringLiteral("S44X60ZZ000AA"),
                              QStringLiteral("S44X64ZZ000AA"), QStringLiteral("S44X67ZZ000AA")};

// Known: closing the review with a refused number in these fields tells the
// refusal twice (the close writes the field and reports the failed post
// after the event loop ran between).
const QStringList kClosingTellsTwice = {
    QStringLiteral("TfrmRevPartA dbeRevenue / text in a number"),
    QStringLiteral("TfrmCTFRData dbeRep / text in a number"),
    QStringLiteral("TfrmCTFRData dbeViol / text in a number")};

enum class Way { Tab, BackTab, PointerLeave, Click, PageChange, Close };
const QList<Way> kWays = {Way::Tab,   Way::BackTab,    Way::PointerLeave,
                          Way::Click, Way::PageChange, Way::Close};

QString wayName(Way way) {
    switch (way) {
        case Way::Tab:
            return QStringLiteral("Tab");
        case Way::BackTab:
            return QStringLiteral("Shift+Tab");
        case Way::PointerLeave:
            return QStringLiteral("pointer leaves");
        case Way::Click:
            return QStringLiteral("click on another control");
        case Way::PageChange:
            return QStringLiteral("change of page");
        case Way::Close:
            return QStringLiteral("closing the review");
    }
    return {};
}

TbasePartForm* shownPart() {
    if (!frmMdiReview)
        return nullptr;
    for (const QPointer<TbasePartForm>& p : std::as_const(frmMdiReview->PartForms))
        if (p && p->isVisible())
            return p.data();
    return nullptr;
}

QStringList tabCaptions() {
    QStringList out;
    if (!frmMdiReview)
        return out;
    TThemedPanel* tabs = frmMdiReview->tpTabs;
    for (int i = 0; i < tabs->buttonCount(); ++i)
        if (tabs->getButton(i)->isVisible())
            out << tabs->getButton(i)->caption();
    return out;
}

bool showTab(const QString& caption) {
    if (!frmMdiReview)
        return false;
    TThemedPanel* tabs = frmMdiReview->tpTabs;
    for (int i = 0; i < tabs->buttonCount(); ++i) {
        TThemedButton* b = tabs->getButton(i);
        if (b->caption() != caption)
            continue;
        if (frmMdiReview->CurrentTabCaption() != caption)
            QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
        return frmMdiReview->CurrentTabCaption() == caption;
    }
    return false;
}

// The tab widgets and pages that hold w inside part, outermost first.
QList<std::pair<QTabWidget*, QWidget*>> pagesOf(QWidget* w, QWidget* part) {
    QList<std::pair<QTabWidget*, QWidget*>> out;
    for (QWidget* child = w; child && child != part; child = child->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget());
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs)
            out.prepend({tabs, child});
    }
    return out;
}

// Brings w's pages to the front as clicks on their tabs do.
void showPagesOf(QWidget* w, QWidget* part) {
    for (const auto& [tabs, page] : pagesOf(w, part)) {
        const int i = tabs->indexOf(page);
        if (tabs->currentIndex() != i && tabs->isTabEnabled(i))
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                              tabs->tabBar()->tabRect(i).center());
    }
    QCoreApplication::processEvents();
}

// The editable fields this net covers, in the order findChildren gives.
enum class Kind { Date, Number };

bool covered(QWidget* w, Kind* kind) {
    FieldLink* link = nullptr;
    if (auto* d = qobject_cast<DbDateEdit*>(w)) {
        link = d->link();
        *kind = Kind::Date;
    } else if (auto* e = qobject_cast<DbEdit*>(w)) {
        link = e->link();
        Field* f = link->field();
        if (!f)
            return false;
        switch (f->type()) {
            case ColumnType::Integer:
            case ColumnType::BigInt:
            case ColumnType::Float:
                if (f->onGetText)
                    return false;  // shown as words, typed as words
                *kind = Kind::Number;
                break;
            case ColumnType::Date:
            case ColumnType::DateTime:
                *kind = Kind::Date;
                break;
            default:
                return false;
        }
    }
    return link && link->field() && !link->isReadOnly();
}

QList<QWidget*> fieldsOf(QWidget* part) {
    QList<QWidget*> out;
    for (QWidget* w : part->findChildren<QWidget*>()) {
        Kind kind = Kind::Date;
        if (!w->objectName().isEmpty() && covered(w, &kind))
            out << w;
    }
    return out;
}

QWidget* fieldNamed(QWidget* part, const QString& name) {
    for (QWidget* w : fieldsOf(part))
        if (w->objectName() == name)
            return w;
    return nullptr;
}

QLineEdit* lineOf(QWidget* w) {
    if (auto* d = qobject_cast<DbDateEdit*>(w))
        return d->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}

FieldLink* linkOf(QWidget* w) {
    if (auto* d = qobject_cast<DbDateEdit*>(w))
        return d->link();
    return static_cast<DbEdit*>(w)->link();
}

// Another control of the same page the user types into: a text edit of the
// same row, its text changed to mark.
DbEdit* otherEdit(QWidget* field, QWidget* part) {
    Field* f = linkOf(field)->field();
    const auto pages = pagesOf(field, part);
    QWidget* page = pages.isEmpty() ? part : pages.last().second;
    for (DbEdit* e : page->findChildren<DbEdit*>()) {
        Field* g = e->link()->field();
        if (e != field && e->isVisible() && e->isEnabled() && !e->link()->isReadOnly() && g &&
            g->dataset() == f->dataset() && g->type() == ColumnType::Text && g->size() >= 6 &&
            !g->onGetText && !e->isUpperCase() && e->echoMode() == QLineEdit::Normal)
            return e;
    }
    return nullptr;
}

void typeInto(QLineEdit* line, const QString& text) {
    line->setFocus(Qt::OtherFocusReason);
    line->selectAll();
    if (text.isEmpty())
        QTest::keyClick(line, Qt::Key_Delete);
    else
        QTest::keyClicks(line, text);
}

}  // namespace

class TestFields : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void fields_data();
    void fields();
    void cleanup();

private:
    void activate();
    std::unique_ptr<WindowExits::Shell> m_shell;
};

void TestFields::initTestCase() {
    m_shell = std::make_unique<WindowExits::Shell>();
}

// After a row that stopped midway the review may hold a refused value: its
// pending edits are dropped so that the next row starts from what is stored.
void TestFields::cleanup() {
    const BoxAnswerer boxes({QMessageBox::No, QMessageBox::Ok});
    if (!frmMdiReview)
        return;
    for (FieldLink* link : frmMdiReview->findChildren<FieldLink*>()) link->load();
    for (const QPointer<TbasePartForm>& part : std::as_const(frmMdiReview->PartForms))
        if (part)
            for (Dataset* ds : part->PartDataSets())
                if (ds->isEditing())
                    ds->cancel();
    m_shell->closeReview();
}

void TestFields::activate() {
    // The keys and the focus go where a user's would.
    m_shell->main().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_shell->main()));
}

void TestFields::cleanupTestCase() {
    const BoxAnswerer boxes({QMessageBox::No, QMessageBox::Ok});
    m_shell.reset();
}

void TestFields::fields_data() {
    QTest::addColumn<QString>("revKey");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");  // a part of the message
    // Every covered field of every part window of the sample reviews.
    QSet<QString> seen;
    for (const QString& key : kReviews) {
        QVERIFY(m_shell->openReview(key));
        for (const QString& tab : tabCaptions()) {
            QVERIFY2(showTab(tab), qPrintable(tab));
            TbasePartForm* part = shownPart();
            if (!part)
                continue;
            for (QWidget* w : fieldsOf(part)) {
                const QString name = QStringLiteral("%1 %2").arg(
                    QString::fromLatin1(part->metaObject()->className()), w->objectName());
                if (seen.contains(name))
                    continue;  // the same window of another review
                seen.insert(name);
                Kind kind = Kind::Date;
                covered(w, &kind);
                if (kind == Kind::Number) {
                    QTest::newRow(qPrintable(name + " / text in a number"))
                        << key << tab << w->objectName() << "12x4"
                        << "is not a valid";
                    continue;
                }
                QTest::newRow(qPrintable(name + " / impossible date"))
                    << key << tab << w->objectName() << "13/45/2026"
                    << "is not a valid";
                auto* date = qobject_cast<DbDateEdit*>(w);
                if (date && date->maximumDate().isValid())
                    QTest::newRow(qPrintable(name + " / after the latest date"))
                        << key << tab << w->objectName()
                        << date->maximumDate().addDays(30).toString("MM/dd/yyyy")
                        << "the latest date";
            }
        }
    }
    m_shell->closeReview();
}

void TestFields::fields() {
    QFETCH(QString, revKey);
    QFETCH(QString, tab);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    const QString mark = QStringLiteral("Netted");
    for (Way way : kWays) {
        const QString at = QStringLiteral("%1: ").arg(wayName(way));
        QVERIFY(m_shell->openReview(revKey));
        activate();
        QVERIFY(showTab(tab));
        TbasePartForm* part = shownPart();
        QVERIFY(part);
        QPointer<QWidget> w = fieldNamed(part, field);
        QVERIFY2(w, qPrintable(at + "the field is gone"));
        showPagesOf(w, part);
        if (!w->isVisible() || !w->isEnabled()) {
            // Some fields open only on an answer given elsewhere on the page.
            qInfo().noquote() << QTest::currentDataTag() << "not reachable: disabled or hidden";
            return;
        }
        QLineEdit* line = lineOf(w);
        QVERIFY(line);
        Field* f = linkOf(w)->field();
        QVERIFY(f);
        const QVariant stored = f->value();
        const QString shown = line->text();
        const QString caption = linkOf(w)->caption();

        // The user's other typing, left as usual.
        QPointer<DbEdit> other = otherEdit(w, part);
        QString otherBefore;
        if (other) {
            otherBefore = other->text();
            typeInto(other, mark);
            QTest::keyClick(other, Qt::Key_Tab);
        }

        BoxAnswerer boxes({QMessageBox::Yes, QMessageBox::Ok});
        // What a box that opens does to the window under it.
        // Posted, so that they arrive in the box's own loop; under a second
        // box (the fault) nothing more is played, or it would never end.
        boxes.onShown = [w, &boxes](QMessageBox*) {
            if (w && boxes.mostAtOnce <= 1)
                QCoreApplication::postEvent(w, new QEvent(QEvent::Leave));
        };
        typeInto(line, typed);
        QVERIFY(line->hasFocus());
        if (line->text() != typed) {
            // The edit takes no such keys: nothing to refuse.
            QVERIFY(boxes.texts.isEmpty());
            return;
        }
        switch (way) {
            case Way::Tab:
                QTest::keyClick(line, Qt::Key_Tab);
                break;
            case Way::BackTab:
                QTest::keyClick(line, Qt::Key_Backtab, Qt::ShiftModifier);
                break;
            case Way::PointerLeave: {
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(w, &leave);
                break;
            }
            case Way::Click:
                if (other)
                    QTest::mouseClick(other, Qt::LeftButton);
                else
                    QTest::mouseClick(part, Qt::LeftButton);
                break;
            case Way::PageChange: {
                const auto pages = pagesOf(w, part);
                if (!pages.isEmpty() && pages.last().first->count() > 1) {
                    QTabWidget* tabs = pages.last().first;
                    const int i = (tabs->indexOf(pages.last().second) + 1) % tabs->count();
                    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                                      tabs->tabBar()->tabRect(i).center());
                } else {
                    const QStringList tabs = tabCaptions();
                    showTab(tabs.at((tabs.indexOf(tab) + 1) % tabs.size()));
                }
                break;
            }
            case Way::Close: {
                const QPointer<QWidget> review = frmMdiReview;
                review->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                break;
            }
        }
        QCoreApplication::processEvents();
        QVERIFY2(boxes.mostAtOnce <= 1, qPrintable(at + "a message raised under another"));
        if (way == Way::Close &&
            kClosingTellsTwice.contains(QLatin1String(QTest::currentDataTag())))
            QEXPECT_FAIL("", "closing the review tells this refusal twice", Abort);
        QVERIFY2(boxes.texts.size() <= 1, qPrintable(at + boxes.texts.join(" | ")));
        // Leaving it for another control says why the value stays.
        const bool movesFocus = way == Way::Tab || way == Way::BackTab || way == Way::PageChange ||
                                (way == Way::Click && other);
        if (movesFocus && QApplication::focusWidget() != line)
            QVERIFY2(boxes.texts.size() == 1, qPrintable(at + "no message"));
        for (const QString& text : std::as_const(boxes.texts)) {
            QVERIFY2(text.contains(caption, Qt::CaseInsensitive),
                     qPrintable(at + caption + " not in: " + text));
            QVERIFY2(text.contains(reason), qPrintable(at + text));
        }
        if (way == Way::Close && !frmMdiReview) {
            // Gone: what was stored is what was there before.
            QVERIFY(m_shell->openReview(revKey));
            QVERIFY(showTab(tab));
            part = shownPart();
            w = fieldNamed(part, field);
            QVERIFY(w);
            QCOMPARE(lineOf(w)->text(), shown);
            continue;
        }
        QVERIFY2(w, qPrintable(at + "the field is gone"));
        // Refused: still on screen for correction, not in the field.
        QCOMPARE(line->text(), typed);
        QCOMPARE(linkOf(w)->field()->value(), stored);
        if (other)
            QCOMPARE(other->text(), mark);
        // Corrected, the next save stores the other typing.
        showPagesOf(w, part);
        typeInto(line, shown);
        QTest::keyClick(line, Qt::Key_Tab);
        QCoreApplication::processEvents();
        part = shownPart();
        if (part)
            part->SaveData(true);
        QVERIFY2(boxes.texts.size() <= 1, qPrintable(at + boxes.texts.join(" | ")));
        if (other) {
            QCOMPARE(other->link()->field()->asString(), mark);
            // Back as it was for the next way.
            typeInto(other, otherBefore);
            QTest::keyClick(other, Qt::Key_Tab);
            part->SaveData(true);
        }
        QCOMPARE(linkOf(w)->field()->value(), stored);
    }
}

QTEST_MAIN(TestFields)
#include "tst_fields.moc"
