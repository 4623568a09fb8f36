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

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFocusEvent>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "BoxAnswerer.h"
#include "Controls.h"
#include "FieldsNet.h"
#include "WindowExits.h"
#include "app/data/RavloGlobals.h"
#include "app/forms/TbasePartForm.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbMemo.h"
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

// Bound controls a message may name by their column, each with why: none.
// A control without a label of its own gets its label as buddy or an
// accessible name.
const QMap<QString, QString> kColumnCaptions = {};

using FieldsNet::kWays;
using FieldsNet::lineOf;
using FieldsNet::linkOf;
using FieldsNet::typeInto;
using FieldsNet::Way;
using FieldsNet::wayName;

TbasePartForm* shownPart() {
    if (!frmMdiReview)
        return nullptr;
    for (TbasePartForm* p : frmMdiReview->findChildren<TbasePartForm*>())
        if (p && p->isVisible())
            return p;
    return nullptr;
}

QStringList tabCaptions() {
    QStringList out;
    auto* tabs = frmMdiReview
                     ? Controls::find<TThemedPanel>(frmMdiReview, "tpTabs", __FILE__, __LINE__)
                     : nullptr;
    if (!tabs)
        return out;
    for (int i = 0; i < tabs->buttonCount(); ++i)
        if (tabs->getButton(i)->isVisible())
            out << tabs->getButton(i)->caption();
    return out;
}

bool showTab(const QString& caption) {
    auto* tabs = frmMdiReview
                     ? Controls::find<TThemedPanel>(frmMdiReview, "tpTabs", __FILE__, __LINE__)
                     : nullptr;
    if (!tabs)
        return false;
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

// Hidden in part other than by being on a page not in front: a question
// the review does not ask, say.
bool hiddenIn(QWidget* w, QWidget* part) {
    for (QWidget* x = w; x && x != part; x = x->parentWidget())
        if (x->isHidden() && !qobject_cast<QStackedWidget*>(x->parentWidget()))
            return true;
    return false;
}

}  // namespace

class TestFields : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void fields_data();
    void fields();
    void gridCells_data();
    void gridCells();
    void gridCellKeptOnEnter();
    void memoTooLong_data();
    void memoTooLong();
    void typedTooLong_data();
    void typedTooLong();
    void captions_data();
    void captions();
    void refusedByItsCheck_data();
    void refusedByItsCheck();
    void commandsPastARefusedDate_data();
    void commandsPastARefusedDate();
    void cleanup();

private:
    void activate();
    // Runs visit on every part window of every sample review (each review
    // opened in turn, each tab shown), then closes the review.
    void forEachPart(const std::function<void(const QString& key, const QString& tab,
                                              TbasePartForm* part)>& visit);
    // Opens revKey and shows its part window of class cls; null when none.
    TbasePartForm* showPart(const QString& revKey, const QString& cls);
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
    for (TbasePartForm* part : frmMdiReview->findChildren<TbasePartForm*>())
        if (part)
            for (Dataset* ds : part->PartDataSets())
                if (ds->isEditing())
                    ds->cancel();
    m_shell->closeReview();
}

void TestFields::forEachPart(
    const std::function<void(const QString& key, const QString& tab, TbasePartForm* part)>& visit) {
    for (const QString& key : kReviews) {
        QVERIFY(m_shell->openReview(key));
        for (const QString& tab : tabCaptions()) {
            QVERIFY2(showTab(tab), qPrintable(tab));
            if (TbasePartForm* part = shownPart())
                visit(key, tab, part);
        }
    }
    m_shell->closeReview();
}

TbasePartForm* TestFields::showPart(const QString& revKey, const QString& cls) {
    if (!m_shell->openReview(revKey))
        return nullptr;
    activate();
    for (const QString& tab : tabCaptions()) {
        if (!showTab(tab))
            return nullptr;
        TbasePartForm* part = shownPart();
        if (part && QLatin1String(part->metaObject()->className()) == cls)
            return part;
    }
    return nullptr;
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
    forEachPart([&](const QString& key, const QString& tab, TbasePartForm* part) {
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
                    << date->maximumDate().addDays(30).toString("MM/dd/yyyy") << "the latest date";
        }
    });
}

void TestFields::fields() {
    QFETCH(QString, revKey);
    QFETCH(QString, tab);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    const QString mark = QStringLiteral("Netted");
    for (Way way : kWays) {
        const QString at = QStringLiteral("%1: ").arg(wayName(way, QStringLiteral("review")));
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
        FieldsNet::pointerLeavesUnderBox(boxes, w);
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
        const QString fault = FieldsNet::messageFault(boxes, caption, reason);
        QVERIFY2(fault.isEmpty(), qPrintable(at + fault));
        // Leaving it for another control says why the value stays.
        const bool movesFocus = way == Way::Tab || way == Way::BackTab || way == Way::PageChange ||
                                (way == Way::Click && other);
        if (movesFocus && QApplication::focusWidget() != line)
            QVERIFY2(boxes.texts.size() == 1, qPrintable(at + "no message"));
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

// Every editable cell of every grid of the part windows that posts into its
// row (the first row of the sample review), given a value its field must
// refuse, left by Tab, Enter, a click on another cell and closing the review:
// at most one message (one when the cell was left), naming the column by its
// title and the reason; the refused value not stored.
enum class CellWay { Tab, Enter, Click, Close };

void TestFields::gridCells_data() {
    QTest::addColumn<QString>("revKey");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");
    QSet<QString> seen;
    forEachPart([&](const QString& key, const QString& tab, TbasePartForm* part) {
        for (DbGrid* g : part->findChildren<DbGrid*>()) {
            const QString name = QStringLiteral("%1 %2").arg(
                QString::fromLatin1(part->metaObject()->className()), g->objectName());
            DatasetModel* m = g->datasetModel();
            Dataset* ds = m->dataset();
            if (g->objectName().isEmpty() || seen.contains(name) || !ds || !ds->isActive() ||
                g->isReadOnly())
                continue;  // a list to read
            seen.insert(name);
            if (m->rowCount() == 0) {
                QTest::newRow(qPrintable(name + " / no row"))
                    << key << tab << g->objectName() << -1 << QString() << QString();
                continue;
            }
            for (int c = 0; c < m->columnCount(); ++c) {
                Field* f = m->fieldAt(c);
                if (!f || m->columns().at(c).checkBox ||
                    !(m->flags(m->index(0, c)) & Qt::ItemIsEditable))
                    continue;
                const QString at = QStringLiteral("%1 / %2").arg(
                    name, m->headerData(c, Qt::Horizontal).toString());
                switch (f->type()) {
                    case ColumnType::Integer:
                    case ColumnType::BigInt:
                    case ColumnType::Float:
                        if (!f->onSetText)
                            QTest::newRow(qPrintable(at + " / text in a number"))
                                << key << tab << g->objectName() << c << "12x4"
                                << "is not a valid";
                        break;
                    case ColumnType::Date:
                    case ColumnType::DateTime:
                        if (!f->onSetText)
                            QTest::newRow(qPrintable(at + " / impossible date"))
                                << key << tab << g->objectName() << c << "13/45/2026"
                                << "is not a valid";
                        break;
                    case ColumnType::Text:
                        if (f->size() > 0 && !f->onSetText)
                            QTest::newRow(qPrintable(at + " / too long"))
                                << key << tab << g->objectName() << c
                                << QString(f->size() + 3, QLatin1Char('W')) << "too long";
                        break;
                    default:
                        break;
                }
            }
        }
    });
}

void TestFields::gridCells() {
    QFETCH(QString, revKey);
    QFETCH(QString, tab);
    QFETCH(QString, grid);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    if (column < 0) {
        qInfo().noquote() << QTest::currentDataTag()
                          << "not reachable: the sample review has no row in it";
        return;
    }
    for (CellWay way : {CellWay::Tab, CellWay::Enter, CellWay::Click, CellWay::Close}) {
        const QString at = QStringLiteral("way %1: ").arg(int(way));
        QVERIFY(m_shell->openReview(revKey));
        activate();
        QVERIFY(showTab(tab));
        TbasePartForm* part = shownPart();
        QVERIFY(part);
        QPointer<DbGrid> g = part->findChild<DbGrid*>(grid);
        QVERIFY(g);
        showPagesOf(g, part);
        if (!g->isVisible() || !g->isEnabled()) {
            qInfo().noquote() << QTest::currentDataTag() << "not reachable: disabled or hidden";
            return;
        }
        DatasetModel* m = g->datasetModel();
        const QModelIndex cell = m->index(0, column);
        const QString title = m->headerData(column, Qt::Horizontal).toString();
        const QString shown = m->data(cell).toString();
        g->setFocus(Qt::OtherFocusReason);
        g->setCurrentIndex(cell);
        BoxAnswerer boxes({QMessageBox::Yes, QMessageBox::Ok});
        QPointer<QLineEdit> editor = FieldsNet::typeIntoCell(g, cell, typed, boxes);
        if (!editor)
            return;
        switch (way) {
            case CellWay::Tab:
                QTest::keyClick(editor, Qt::Key_Tab);
                break;
            case CellWay::Enter:
                QTest::keyClick(editor, Qt::Key_Return);
                break;
            case CellWay::Click: {
                const QModelIndex next =
                    m->index(m->rowCount() > 1 ? 1 : 0, column > 0 ? 0 : m->columnCount() - 1);
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(next).center());
                break;
            }
            case CellWay::Close: {
                frmMdiReview->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                break;
            }
        }
        // The editor commits from the event loop, and a refused cell is
        // told once the editor is done: a few passes of it.
        for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
        const QString fault = FieldsNet::messageFault(boxes, title, reason);
        QVERIFY2(fault.isEmpty(), qPrintable(at + fault));
        if (way != CellWay::Close)
            QVERIFY2(boxes.texts.size() == 1, qPrintable(at + "no message"));
        if (way == CellWay::Close && !frmMdiReview) {
            QVERIFY(m_shell->openReview(revKey));
            QVERIFY(showTab(tab));
            part = shownPart();
            g = part->findChild<DbGrid*>(grid);
            QVERIFY(g);
            QCOMPARE(g->datasetModel()->data(g->datasetModel()->index(0, column)).toString(),
                     shown);
            continue;
        }
        QVERIFY2(g, qPrintable(at + "the grid is gone"));
        QCOMPARE(m->data(m->index(0, column)).toString(), shown);
        cleanup();
    }
}

// The recommendations chosen for the review: Enter in the order cell saves
// the row and shows the list in its new order, with the order just typed.
void TestFields::gridCellKeptOnEnter() {
    TbasePartForm* part = showPart(kReviews.at(0), QStringLiteral("TfrmRcmd"));
    QVERIFY(part);
    auto* g = part->findChild<DbGrid*>(QStringLiteral("dbgSelRcmd"));
    QVERIFY(g);
    showPagesOf(g, part);
    DatasetModel* m = g->datasetModel();
    QVERIFY2(m->rowCount() > 0, "no recommendation chosen in the sample review");
    const QString text = m->data(m->index(0, 1)).toString();
    g->setFocus(Qt::OtherFocusReason);
    g->setCurrentIndex(m->index(0, 0));
    g->edit(m->index(0, 0));
    QCoreApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    const BoxAnswerer boxes({QMessageBox::Ok});
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("77"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(boxes.texts, QStringList());
    int row = -1;
    for (int r = 0; r < m->rowCount() && row < 0; ++r)
        if (m->data(m->index(r, 1)).toString() == text)
            row = r;
    QVERIFY(row >= 0);
    QCOMPARE(m->data(m->index(row, 0)).toString(), QStringLiteral("77"));
}

// Every memo of the part windows over a text field of a fixed size, given
// more than the field takes and left: one message naming it and the reason,
// the text still on screen, nothing stored.
void TestFields::memoTooLong_data() {
    QTest::addColumn<QString>("revKey");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("memo");
    QSet<QString> seen;
    forEachPart([&](const QString& key, const QString& tab, TbasePartForm* part) {
        for (DbMemo* m : part->findChildren<DbMemo*>()) {
            Field* f = m->link()->field();
            const QString tag = QStringLiteral("%1 %2").arg(
                QString::fromLatin1(part->metaObject()->className()), m->objectName());
            if (!f || m->link()->isReadOnly() || f->type() != ColumnType::Text || f->size() <= 0 ||
                m->objectName().isEmpty() || seen.contains(tag))
                continue;  // a memo of any length
            seen.insert(tag);
            QTest::newRow(qPrintable(tag)) << key << tab << m->objectName();
        }
    });
}

void TestFields::memoTooLong() {
    QFETCH(QString, revKey);
    QFETCH(QString, tab);
    QFETCH(QString, memo);
    QVERIFY(m_shell->openReview(revKey));
    activate();
    QVERIFY(showTab(tab));
    TbasePartForm* part = shownPart();
    QVERIFY(part);
    auto* m = part->findChild<DbMemo*>(memo);
    QVERIFY(m);
    showPagesOf(m, part);
    if (!m->isVisible() || !m->isEnabled()) {
        qInfo().noquote() << QTest::currentDataTag() << "not reachable: disabled or hidden";
        return;
    }
    Field* f = m->link()->field();
    const QVariant stored = f->value();
    const QString typed(f->size() + 5, QLatin1Char('w'));
    BoxAnswerer boxes({QMessageBox::Ok});
    m->setFocus(Qt::OtherFocusReason);
    m->selectAll();
    m->insertPlainText(typed);
    QVERIFY(m->link()->isModified());
    // Left for another control of the window.
    QWidget* other = nullptr;
    for (QWidget* w : part->findChildren<QLineEdit*>())
        if (w->isVisible() && w->isEnabled() && !m->isAncestorOf(w))
            other = w;
    if (other)
        QTest::mouseClick(other, Qt::LeftButton);
    else
        part->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.first().contains(m->link()->caption()) &&
                 boxes.texts.first().contains(QStringLiteral("too long")),
             qPrintable(boxes.texts.first()));
    QCOMPARE(m->value(), typed);
    QCOMPARE(f->value(), stored);
}

// Typed entries that are no bound edit and write a text field themselves
// (the Part C people: a name typed or chosen): far more than the column
// holds, typed and left, then saved: no message, the text cut to what the
// column takes, as a bound edit does.
void TestFields::typedTooLong_data() {
    QTest::addColumn<QString>("revKey");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("control");
    QSet<QString> seen;
    forEachPart([&](const QString& key, const QString& tab, TbasePartForm* part) {
        for (const char* name : {"cbPerson", "cbCorpContact"}) {
            const QString tag = QStringLiteral("%1 %2").arg(
                QString::fromLatin1(part->metaObject()->className()), QLatin1String(name));
            if (!seen.contains(tag) && part->findChild<QComboBox*>(QLatin1String(name)))
                QTest::newRow(qPrintable(tag)) << key << tab << name;
            seen.insert(tag);
        }
    });
}

void TestFields::typedTooLong() {
    QFETCH(QString, revKey);
    QFETCH(QString, tab);
    QFETCH(QString, control);
    QVERIFY(m_shell->openReview(revKey));
    activate();
    QVERIFY(showTab(tab));
    TbasePartForm* part = shownPart();
    QVERIFY(part);
    auto* box = part->findChild<QComboBox*>(control);
    QVERIFY(box && box->lineEdit());
    showPagesOf(box, part);
    QVERIFY2(box->isVisible() && box->isEnabled(), "cannot be reached");
    BoxAnswerer boxes({QMessageBox::Ok});
    const QString typed(300, QLatin1Char('W'));
    typeInto(box->lineEdit(), typed);
    QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    part->SaveData(true);
    QCoreApplication::processEvents();
    QCOMPARE(boxes.texts, QStringList());
    const QString kept = box->currentText();
    QVERIFY2(!kept.isEmpty() && typed.startsWith(kept) && kept.size() < typed.size(),
             qPrintable(kept));
}

// Every window of the sample reviews: a bound control the user can change is
// named in messages as the user sees it, never by its column.
void TestFields::captions_data() {
    QTest::addColumn<QString>("revKey");
    QTest::addColumn<QString>("tab");
    QSet<QString> seen;
    forEachPart([&](const QString& key, const QString& tab, TbasePartForm* part) {
        const QString name = QString::fromLatin1(part->metaObject()->className());
        if (seen.contains(name))
            return;  // the same window of another review
        seen.insert(name);
        QTest::newRow(qPrintable(name)) << key << tab;
    });
}

void TestFields::captions() {
    QFETCH(QString, revKey);
    QFETCH(QString, tab);
    QVERIFY(m_shell->openReview(revKey));
    QVERIFY(showTab(tab));
    TbasePartForm* part = shownPart();
    QVERIFY(part);
    const QString cls = QString::fromLatin1(part->metaObject()->className());
    QStringList columns;
    int seen = 0;
    for (FieldLink* link : part->findChildren<FieldLink*>()) {
        auto* w = qobject_cast<QWidget*>(link->parent());
        Field* f = link->field();
        if (!w || !f || link->isReadOnly() || qobject_cast<QLabel*>(w) || hiddenIn(w, part))
            continue;  // shown only, or not on the window in this review
        ++seen;
        const QString caption = FieldLink::captionOf(w, f);
        const QString tag = QStringLiteral("%1 %2").arg(cls, w->objectName());
        if (caption.isEmpty() && !kColumnCaptions.contains(tag))
            columns << QStringLiteral("%1 (%2)").arg(w->objectName(), f->name());
    }
    if (seen == 0)
        qInfo().noquote() << cls << "has no bound control the user changes (lists only)";
    QVERIFY2(columns.isEmpty(), qPrintable("named by their column: " + columns.join(", ")));
}

// A value the field refuses where the window's own handler writes it (its
// leave handler, a click that runs the window's follow-up): one message
// naming the field, nothing thrown out of the event handler, the value not
// stored and still on screen. The refusal is the field's own check, which
// these controls never meet with the values they hold.
void TestFields::refusedByItsCheck_data() {
    QTest::addColumn<QString>("revKey");
    QTest::addColumn<QString>("partClass");
    QTest::addColumn<QString>("control");
    const QString compliance = kReviews.at(0);
    const QString cargoTank = kReviews.at(2);
    for (const char* name : {"dbeName", "dbeDBAName", "dbeVAD", "dbeStNum"})
        QTest::newRow(qPrintable(QStringLiteral("TfrmRevPartA %1 typed, Tab").arg(name)))
            << compliance << "TfrmRevPartA" << name;
    for (const char* name : {"dbcbEngAnal", "dbcbEngVer", "rgType1"})
        QTest::newRow(qPrintable(QStringLiteral("TfrmCTFRData %1 clicked").arg(name)))
            << cargoTank << "TfrmCTFRData" << name;
}

void TestFields::refusedByItsCheck() {
    QFETCH(QString, revKey);
    QFETCH(QString, partClass);
    QFETCH(QString, control);
    TbasePartForm* part = showPart(revKey, partClass);
    QVERIFY2(part, qPrintable(partClass + " not shown"));
    auto* w = part->findChild<QWidget*>(control);
    QVERIFY2(w, qPrintable(control + " not found"));
    FieldLink* link = w->findChild<FieldLink*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(link && link->field());
    showPagesOf(w, part);
    QVERIFY2(w->isVisible() && w->isEnabled(), qPrintable(control + " cannot be reached"));
    const QVariant stored = link->field()->value();
    link->setValueCheck([](const QVariant&) {
        return QStringLiteral("The test refuses this value for field '%1'.");
    });
    BoxAnswerer boxes({QMessageBox::Ok});
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        typeInto(edit, QStringLiteral("REFUSED"));
        QTest::keyClick(edit, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(edit->text(), QStringLiteral("REFUSED"));
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    } else {
        QAbstractButton* choice = nullptr;
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (!b->isChecked() && b->isVisible())
                choice = b;
        QVERIFY(choice);
        QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(4, choice->height() / 2));
    }
    QCoreApplication::processEvents();
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.first().contains(link->caption()) && link->caption() != link->fieldName(),
             qPrintable(boxes.texts.first()));
    QCOMPARE(link->field()->value(), stored);
    link->setValueCheck(nullptr);
}

// A Date Report Signed later than a week ahead, refused, and then a command
// chosen from the menus with the mouse, with the focus still in the date or
// after it was left: a command that saves nothing of the review runs, and
// opening a menu is no leaving of the date (no message); one that saves the
// review stops and says why once. Every message of the refusal has the one
// title and icon of a refused value, the date stays on screen for
// correction and is not stored.
void TestFields::commandsPastARefusedDate_data() {
    QTest::addColumn<bool>("leftFirst");   // the date left by Tab before the command
    QTest::addColumn<QString>("menu");     // of the main window's menu bar
    QTest::addColumn<QString>("command");  // an action of that menu
    QTest::addColumn<bool>("byKey");       // chosen by its key instead
    QTest::addColumn<QString>("opens");    // the class of the window it opens; empty: it saves
    QTest::newRow("Manage Reviews/Audits, typing in the date")
        << false << "miFile"
        << "acManageReviewsAudits" << false << "TbrwManageSubjects";
    QTest::newRow("Manage Reviews/Audits, the date left")
        << true << "miFile"
        << "acManageReviewsAudits" << false << "TbrwManageSubjects";
    QTest::newRow("About, typing in the date") << false << "miHelp"
                                               << "acHelpAbout" << false << "TfrmAbout";
    QTest::newRow("Close Review/Audit, typing in the date")
        << false << "Review1"
        << "acCloseReview" << false << QString();
    QTest::newRow("Close Review/Audit by its key, the date left")
        << true << "Review1"
        << "acCloseReview" << true << QString();
}

void TestFields::commandsPastARefusedDate() {
    QFETCH(bool, leftFirst);
    QFETCH(QString, menu);
    QFETCH(QString, command);
    QFETCH(bool, byKey);
    QFETCH(QString, opens);
    TbasePartForm* part = showPart(kReviews.at(0), QStringLiteral("TfrmRevPartA"));
    QVERIFY(part);
    QPointer<DbDateEdit> date = part->findChild<DbDateEdit*>(QStringLiteral("dpRevDate"));
    QVERIFY(date);
    showPagesOf(date, part);
    const QVariant stored = date->link()->field()->value();
    const QString typed = date->maximumDate().addDays(30).toString(QStringLiteral("MM/dd/yyyy"));
    const bool listBefore = !opens.isEmpty() && WindowExits::find(qPrintable(opens));
    QMenuBar* bar = m_shell->main().menuBar();
    QMenu* m = nullptr;
    for (QAction* a : bar->actions())
        if (a->menu() && a->menu()->objectName() == menu)
            m = a->menu();
    QVERIFY2(m, qPrintable(menu));
    QAction* item = nullptr;
    for (QAction* a : m->actions())
        if (a->objectName() == command)
            item = a;
    QVERIFY2(item, qPrintable(command));

    BoxAnswerer boxes({QMessageBox::Ok});
    typeInto(date->lineEdit(), typed);
    if (leftFirst) {
        QTest::keyClick(date->lineEdit(), Qt::Key_Tab);
        QCOMPARE(boxes.texts.size(), 1);
        activate();  // the main window active again once the box is gone
    }
    const auto before = boxes.texts.size();
    QTest::qWait(20);  // the user reads the message before going on
    // The windows the command opens, closed again as soon as they show.
    QStringList opened;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&opened, &opens] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && !opens.isEmpty() && modal->inherits(qPrintable(opens))) {
            opened << QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        }
    });
    closer.start();
    if (byKey) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus && part->isAncestorOf(focus),
                 qPrintable(QStringLiteral("the focus is not in the part: %1 %2")
                                .arg(focus ? focus->objectName() : QString("none"),
                                     focus ? focus->metaObject()->className() : "")));
        QTest::keySequence(focus, item->shortcut());
    } else {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(m->menuAction()).center());
        if (QTest::qWaitFor([m] { return m->isVisible(); }, 500))
            QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(item).center());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(50);
    closer.stop();

    const QStringList said = boxes.texts.mid(before);
    if (!opens.isEmpty()) {
        QVERIFY2(said.isEmpty(), qPrintable(said.join(" | ")));
        if (opens == QLatin1String("TfrmAbout")) {
            QCOMPARE(opened, QStringList{opens});
        } else {
            QWidget* list = WindowExits::find(qPrintable(opens));
            QVERIFY2(list && !listBefore, "the list did not open");
            list->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    } else {
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(QStringLiteral("Date Report Signed")),
                 qPrintable(said.first()));
        QVERIFY2(frmMdiReview, "the review closed past the refusal");
    }
    // One title and icon, wherever the refusal is met.
    for (qsizetype i = 0; i < boxes.texts.size(); ++i) {
        QCOMPARE(boxes.titles.at(i), QApplication::applicationName());
        QCOMPARE(boxes.icons.at(i), QMessageBox::Warning);
    }
    QVERIFY(date);
    QCOMPARE(date->lineEdit()->text(), typed);
    QCOMPARE(date->link()->field()->value(), stored);
}

QTEST_MAIN(TestFields)
#include "tst_fields.moc"
