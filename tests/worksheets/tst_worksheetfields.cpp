// Every editable field and grid cell of the worksheet windows (drug and
// alcohol, driver qualification, household goods, accident, hazardous
// materials), on their sample reviews, given a value it must refuse and left
// every way a user can: Tab, Shift+Tab, the pointer leaving it, a click on
// another control, a change of page and closing the worksheet (a grid cell:
// Tab, Enter, a click on another cell, a change of page, closing). After
// each way: at most one message, naming the field (a cell: its column's
// title) and the reason; no box raised under another; the refused value not
// stored. A field or grid the net cannot reach says why in its row.
#include <QAbstractItemView>
#include <QTest>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QStackedWidget>

#include "BoxAnswerer.h"
#include "Controls.h"
#include "FieldsNet.h"
#include "ReviewSession.h"
#include "SampleWorksheets.h"
#include "app/data/RavloGlobals.h"
#include "app/forms/TbaseMdiChildForm.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/TExplorerGroup.h"
#include "platform/ui/TExplorerGroupLabel.h"
#include "worksheets/accident/TfrmAccidentWorksheet.h"
#include "worksheets/dq/TfrmDQWorksheet.h"
#include "worksheets/drug/TdlgDrugWorksheet.h"
#include "worksheets/hhg/TfrmHHGWorksheet.h"
#include "worksheets/hm/TfrmHMWorksheet.h"
#include "worksheets/hours/TdlgHoursWorksheet2004.h"
#include "worksheets/questions/TAnswerListQuestion.h"
#include "worksheets/questions/TDBQuestion.h"

namespace {

template <class W>
TSyncForm* openSheet(const QString& rev) {
    auto* w = new W(nullptr, true);
    w->ConfirmSync = false;
    w->OpenWorksheet(rev);
    return w;
}

// Each worksheet window on the sample review that fills it.
struct FieldSheet {
    const SampleWorksheets::Sheet& sample;
    TSyncForm* (*open)(const QString&);
};
const FieldSheet kSheets[] = {
    {SampleWorksheets::kDrug, &openSheet<TdlgDrugWorksheet>},
    {SampleWorksheets::kDQ, &openSheet<TfrmDQWorksheet>},
    {SampleWorksheets::kHHG, &openSheet<TfrmHHGWorksheet>},
    {SampleWorksheets::kAccident, &openSheet<TfrmAccidentWorksheet>},
    {SampleWorksheets::kHM, &openSheet<TfrmHMWorksheet>},
    {SampleWorksheets::kHours, &openSheet<TdlgHoursWorksheet2004>},
};

// Limits of a field that another field of the page sets: typed there
// first, then a value beyond it in the field.
struct Limit {
    const char* sheet;
    QStringList fields;
    const char* setBy;
    const char* setTo;
    const char* typed;
    const char* what;
    const char* reason;
};
const Limit kLimits[] = {
    {"TdlgDrugWorksheet",
     {"edMarijuana", "edCocaine", "edOpiates", "edPhencyclidine", "edAmphetamines"},
     "edTotalPositive",
     "2",
     "5",
     "more than the total positive",
     "The allowed range is 0 to 2."},
};

// What the user types elsewhere before leaving a refused value.
const QString kMark = QStringLiteral("Netted");

// Controls the net cannot give a refused value, each with why.
const QMap<QString, QString> kUnreachable = {
    {"edNumAccidentsChecked", "digits only: a refused value cannot be typed"},
    {"edNumShipmentsChecked", "digits only: a refused value cannot be typed"},
    {"edNumLossDmgChecked", "digits only: a refused value cannot be typed"},
    {"edNumShippingPapersChecked", "digits only: a refused value cannot be typed"},
    {"edNumTrainingRecordsChecked", "digits only: a refused value cannot be typed"},
};

using FieldsNet::kWays;
using FieldsNet::lineOf;
using FieldsNet::linkOf;
using FieldsNet::typeInto;
using FieldWay = FieldsNet::Way;
using FieldsNet::wayName;
const QList<FieldWay> kCellWays = {FieldWay::Tab, FieldWay::Click, FieldWay::PageChange,
                                   FieldWay::Close};

// The links of the worksheet's "Sections" group: each shows a page.
QList<TExplorerGroupLabel*> sectionLinks(QWidget* sheet) {
    auto* group = sheet->findChild<TExplorerGroup*>(QStringLiteral("grpSections"));
    return group ? group->findChildren<TExplorerGroupLabel*>() : QList<TExplorerGroupLabel*>();
}

// Clicks the section link named link, as a user does; false when it is gone.
bool showSection(QWidget* sheet, const QString& link) {
    auto* l = sheet->findChild<TExplorerGroupLabel*>(link);
    if (!l || !l->isVisible() || !l->isEnabled())
        return false;
    const BoxAnswerer boxes({QMessageBox::Ok});
    QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(8, l->height() / 2));
    QCoreApplication::processEvents();
    return true;
}

QWidget* currentPage(QWidget* sheet) {
    auto* stack = sheet->findChild<QStackedWidget*>(QStringLiteral("pcWorksheet"));
    if (!stack)  // the hours worksheet's pages
        stack = sheet->findChild<QStackedWidget*>(QStringLiteral("PageControl1"));
    return stack ? stack->currentWidget() : nullptr;
}

// The refused values of a bound field: (typed, part of the message).
QList<std::pair<QString, QString>> refusedFor(QWidget* w) {
    QList<std::pair<QString, QString>> out;
    if (auto* t = qobject_cast<TDateField*>(w)) {
        Q_UNUSED(t);
        out.append({QStringLiteral("13/45/2026"), QStringLiteral("is not a valid date")});
        return out;
    }
    FieldLink* link = linkOf(w);
    Field* f = link ? link->field() : nullptr;
    if (!f || link->isReadOnly() || f->onGetText || f->onSetText)
        return out;
    switch (f->type()) {
        case ColumnType::Integer:
        case ColumnType::BigInt:
        case ColumnType::Float:
            out.append({QStringLiteral("12x4"), QStringLiteral("is not a valid")});
            break;
        case ColumnType::Date:
        case ColumnType::DateTime: {
            out.append({QStringLiteral("13/45/2026"), QStringLiteral("is not a valid")});
            if (auto* d = qobject_cast<DbDateEdit*>(w)) {
                if (d->maximumDate().isValid())
                    out.append({d->maximumDate().addDays(30).toString(QStringLiteral("MM/dd/yyyy")),
                                QStringLiteral("the latest date")});
                if (d->minimumDate().isValid())
                    out.append(
                        {d->minimumDate().addDays(-30).toString(QStringLiteral("MM/dd/yyyy")),
                         QStringLiteral("the earliest date")});
            }
            break;
        }
        default:
            break;
    }
    return out;
}

// The caption a message names a field by.
QString captionOf(QWidget* w) {
    if (FieldLink* link = linkOf(w))
        return link->caption();
    return FieldLink::captionOf(w, nullptr);
}

// Another control of the page to click: a button or a box the user can
// press without changing anything, else the page itself.
QWidget* elsewhere(QWidget* page, QWidget* field) {
    for (QLineEdit* e : page->findChildren<QLineEdit*>())
        if (e != field && e->isVisible() && e->isEnabled() && !field->isAncestorOf(e) &&
            !e->isReadOnly())
            return e;
    return page;
}

// What is wrong with the messages a leaving brought: more than one, one
// raised under another, or one that does not name the control by caption
// and say the reason; empty when nothing is.
// The comments of the field's question panel, the user's other typing
// there; null when the field is on no question panel.
QPlainTextEdit* questionMemo(QWidget* field, QWidget* page) {
    for (QWidget* p = field->parentWidget(); p && p != page; p = p->parentWidget())
        if (qobject_cast<TDBQuestion*>(p))
            for (QPlainTextEdit* memo : p->findChildren<QPlainTextEdit*>())
                if (memo->isVisible() && memo->isEnabled() && !memo->isReadOnly())
                    return memo;
    return nullptr;
}

}  // namespace

class TestWorksheetFields : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void fields_data();
    void fields();
    void gridCells_data();
    void gridCells();

private:
    // Opens the worksheet of kSheets[sheet] shown in the MDI area, active.
    TSyncForm* open(int sheet);
    void closeSheet();
    // Leaves the worksheet's section link for another section, or closes
    // the worksheet, as way says.
    void leaveSheet(FieldWay way, const QString& link);
    // Finds the rows of both tables on each page of every worksheet (each
    // section link clicked in turn).
    void findRows();
    void fieldRowsOf(int sheet, const QString& link, QWidget* page);
    void cellRowsOf(int sheet, const QString& link, QWidget* page);

    // A row of a table: the control on the section's page (a grid's column,
    // -1 for a field), what is typed and a part of the message.
    struct Row {
        QString tag;
        int sheet;
        QString link;
        QString control;
        int column;
        QString typed;
        QString reason;
        // The user's other typing before, which must be stored: a control
        // of the page and its text.
        QString before = {};
        QString beforeText = {};
    };
    QList<Row> m_fieldRows, m_cellRows;
    QSet<QString> m_seen;
    // One copy of the sample reviews for every row: a refused value is
    // stored nowhere, and each row closes what it opened.
    std::unique_ptr<ReviewSession> m_session;
    QPointer<TSyncForm> m_ws;
    QMdiArea* m_area = nullptr;
};

void TestWorksheetFields::initTestCase() {
    m_area = new QMdiArea;
    m_area->resize(1200, 800);
    TbaseMdiChildForm::setMdiArea(m_area);
    m_area->show();
    m_area->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_area));
    m_session = std::make_unique<ReviewSession>();
    findRows();
}

void TestWorksheetFields::cleanupTestCase() {
    closeSheet();
    m_session.reset();
    delete m_area;
}

void TestWorksheetFields::closeSheet() {
    const BoxAnswerer boxes({QMessageBox::No, QMessageBox::Ok});
    if (m_ws) {
        for (FieldLink* link : m_ws->findChildren<FieldLink*>()) link->load();
        m_ws->SyncEnabled = false;
        m_ws->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestWorksheetFields::leaveSheet(FieldWay way, const QString& link) {
    if (way == FieldWay::Close) {
        m_ws->SyncEnabled = false;
        m_ws->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return;
    }
    for (TExplorerGroupLabel* l : sectionLinks(m_ws))
        if (l->objectName() != link && l->isVisible() && l->isEnabled()) {
            QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(8, l->height() / 2));
            return;
        }
}

void TestWorksheetFields::cleanup() {
    closeSheet();
}

TSyncForm* TestWorksheetFields::open(int sheet) {
    const FieldSheet& s = kSheets[sheet];
    CurrentRevKey = s.sample.revKey;
    const BoxAnswerer boxes({QMessageBox::Ok});
    m_ws = s.open(s.sample.revKey);
    if (m_ws->subWindow())
        m_ws->subWindow()->resize(1150, 720);
    m_area->activateWindow();
    if (!QTest::qWaitForWindowActive(m_area))
        qWarning("the worksheet area is not active");
    QCoreApplication::processEvents();
    return m_ws;
}

void TestWorksheetFields::findRows() {
    const BoxAnswerer boxes({QMessageBox::Ok});
    for (int s = 0; s < int(std::size(kSheets)); ++s) {
        QWidget* ws = open(s);
        QVERIFY(ws);
        QSet<QWidget*> visited;
        for (TExplorerGroupLabel* l : sectionLinks(ws)) {
            const QString link = l->objectName();
            if (!showSection(ws, link))
                continue;
            // A section that does not open (nothing to show yet) leaves the page.
            QWidget* page = currentPage(ws);
            if (page && !visited.contains(page)) {
                fieldRowsOf(s, link, page);
                cellRowsOf(s, link, page);
            }
            visited.insert(page);
        }
        closeSheet();
    }
}

// --- Fields ------------------------------------------------------------------------------------

void TestWorksheetFields::fieldRowsOf(int sheet, const QString& link, QWidget* page) {
    for (QLineEdit* line : page->findChildren<QLineEdit*>()) {
        // A date edit's line is reached through its date edit.
        QWidget* w = line;
        if (auto* d = qobject_cast<DbDateEdit*>(line->parentWidget()))
            w = d;
        else if (line->objectName().startsWith(QLatin1String("qt_")) && line->parentWidget())
            w = line->parentWidget();  // a spin or date box's own line
        const QString name =
            QStringLiteral("%1 %2").arg(QLatin1String(kSheets[sheet].sample.cls), w->objectName());
        if (w->objectName().isEmpty() || !w->isVisible() || m_seen.contains(name))
            continue;
        if (kUnreachable.contains(w->objectName())) {
            qInfo().noquote() << name << "not reached:" << kUnreachable.value(w->objectName());
            continue;
        }
        const auto refused = refusedFor(w);
        if (refused.isEmpty()) {
            // An unbound box with a validator checks its own typing.
            if (!linkOf(w) && line->validator() && !line->isReadOnly()) {
                m_seen.insert(name);
                qInfo().noquote() << name
                                  << "not reached: not a bound field; its validator takes no "
                                     "refused value, its limits are in its worksheet's own tests";
            }
            continue;  // text, or shown as words: nothing to refuse here
        }
        m_seen.insert(name);
        for (const auto& [typed, reason] : refused)
            m_fieldRows.append({QStringLiteral("%1 / %2").arg(name, typed), sheet, link,
                                w->objectName(), -1, typed, reason});
        // A limit that another field sets, typed there first.
        for (const Limit& l : kLimits)
            if (l.sheet == kSheets[sheet].sample.cls && l.fields.contains(w->objectName()))
                m_fieldRows.append({QStringLiteral("%1 / %2").arg(name, QLatin1String(l.what)),
                                    sheet, link, w->objectName(), -1, QLatin1String(l.typed),
                                    QLatin1String(l.reason), QLatin1String(l.setBy),
                                    QLatin1String(l.setTo)});
    }
}

void TestWorksheetFields::fields_data() {
    QTest::addColumn<int>("sheet");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");  // a part of the message
    QTest::addColumn<QString>("before");  // the other typing first: a control
    QTest::addColumn<QString>("beforeText");
    for (const Row& r : std::as_const(m_fieldRows))
        QTest::newRow(qPrintable(r.tag))
            << r.sheet << r.link << r.control << r.typed << r.reason << r.before << r.beforeText;
}

void TestWorksheetFields::fields() {
    QFETCH(int, sheet);
    QFETCH(QString, link);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    QFETCH(QString, before);
    QFETCH(QString, beforeText);
    QWidget* ws = open(sheet);
    QVERIFY(ws);
    QString shown;
    for (FieldWay way : kWays) {
        const QString at = QStringLiteral("%1: ").arg(wayName(way, QStringLiteral("worksheet")));
        // A closed message box leaves no window active.
        m_area->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_area));
        QVERIFY2(showSection(ws, link), qPrintable(at + link));
        QWidget* page = currentPage(ws);
        QVERIFY(page);
        auto* w = Controls::find<QWidget>(page, field, __FILE__, __LINE__);
        if (!w)
            return;
        QPointer<QLineEdit> line = lineOf(w);
        QVERIFY(line);
        if (!w->isVisible() || !w->isEnabled()) {
            qInfo().noquote() << QTest::currentDataTag() << "not reachable: disabled or hidden";
            return;
        }
        auto* dateField = qobject_cast<TDateField*>(w);
        Field* f = linkOf(w) ? linkOf(w)->field() : nullptr;
        const QVariant stored = f ? f->value() : QVariant();
        if (way == kWays.first())
            shown = line->text();
        const QString caption = captionOf(w);
        QVERIFY2(!caption.isEmpty(), "the field has no caption to be named by");
        QPointer<QWidget> other = elsewhere(page, w);
        // Before closing, the user's other typing on the same question,
        // which the close must store.
        QString memoName;
        if (QPlainTextEdit* memo = way == FieldWay::Close ? questionMemo(w, page) : nullptr) {
            memoName = memo->objectName();
            memo->setFocus(Qt::OtherFocusReason);
            memo->selectAll();
            QTest::keyClicks(memo, kMark);
        }
        // The other typing the row asks for, left as usual.
        if (!before.isEmpty()) {
            auto* b = Controls::find<QLineEdit>(page, before, __FILE__, __LINE__);
            if (!b)
                return;
            typeInto(b, beforeText);
            QTest::keyClick(b, Qt::Key_Tab);
            QCoreApplication::processEvents();
        }

        BoxAnswerer boxes({QMessageBox::Yes, QMessageBox::Ok});
        FieldsNet::pointerLeavesUnderBox(boxes, w);
        typeInto(line, typed);
        if (line->text() != typed && line->displayText() != typed) {
            QVERIFY(boxes.texts.isEmpty());  // takes no such keys: nothing to refuse
            return;
        }
        switch (way) {
            case FieldWay::Tab:
                QTest::keyClick(line, Qt::Key_Tab);
                break;
            case FieldWay::BackTab:
                QTest::keyClick(line, Qt::Key_Backtab, Qt::ShiftModifier);
                break;
            case FieldWay::PointerLeave: {
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(w, &leave);
                break;
            }
            case FieldWay::Click:
                QTest::mouseClick(other, Qt::LeftButton);
                break;
            case FieldWay::PageChange:
            case FieldWay::Close:
                leaveSheet(way, link);
                break;
        }
        for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
        const QString fault = FieldsNet::messageFault(boxes, caption, reason);
        QVERIFY2(fault.isEmpty(), qPrintable(at + fault));
        const bool movesFocus = way == FieldWay::Tab || way == FieldWay::BackTab ||
                                way == FieldWay::PageChange ||
                                (way == FieldWay::Click && other != page);
        if (movesFocus && QApplication::focusWidget() != line)
            QVERIFY2(
                boxes.texts.size() == 1,
                qPrintable(at + "no message; focus on " +
                           (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                        : QStringLiteral("nothing")) +
                           ", text " + (line ? line->text() : QString())));
        if (way == FieldWay::Close && !m_ws) {
            // Gone: what was stored is what was there before.
            ws = open(sheet);
            QVERIFY(showSection(ws, link));
            auto* again = Controls::find<QWidget>(currentPage(ws), field, __FILE__, __LINE__);
            if (!again)
                return;
            QCOMPARE(lineOf(again)->text(), shown);
            if (!memoName.isEmpty()) {
                auto* memo =
                    Controls::find<QPlainTextEdit>(currentPage(ws), memoName, __FILE__, __LINE__);
                if (!memo)
                    return;
                QCOMPARE(memo->toPlainText(), kMark);
            }
            if (!before.isEmpty()) {
                auto* b = Controls::find<QLineEdit>(currentPage(ws), before, __FILE__, __LINE__);
                if (!b)
                    return;
                QCOMPARE(b->text(), beforeText);
            }
            continue;
        }
        QVERIFY2(line, qPrintable(at + "the field is gone"));
        if (dateField) {
            // A question's date, once refused, shows again the date it
            // held (the answer is stored when the worksheet saves); until
            // then the text waits for correction.
            QCOMPARE(line->text(), boxes.texts.isEmpty() ? typed : shown);
            dateField->setDate(QDate::fromString(shown, QStringLiteral("MM/dd/yyyy")));
        } else {
            // Refused: still on screen for correction, not in the field.
            QCOMPARE(line->text(), typed);
            QCOMPARE(f->value(), stored);
            linkOf(w)->load();
        }
        QCoreApplication::processEvents();
    }
}

// --- Grid cells --------------------------------------------------------------------------------

void TestWorksheetFields::cellRowsOf(int sheet, const QString& link, QWidget* page) {
    // Grids over a model of their own (the hours worksheet's hours and false
    // dates) refuse in their own words; their rows are in that worksheet's tests.
    for (QAbstractItemView* v : page->findChildren<QAbstractItemView*>()) {
        const QString name =
            QStringLiteral("%1 %2").arg(QLatin1String(kSheets[sheet].sample.cls), v->objectName());
        if (qobject_cast<DbGrid*>(v) || v->objectName().isEmpty() || !v->isVisible() ||
            v->editTriggers() == QAbstractItemView::NoEditTriggers || m_seen.contains(name))
            continue;
        m_seen.insert(name);
        qInfo().noquote() << name
                          << "not reached: a list or grid over a model of its own, left by its "
                             "worksheet's own tests";
    }
    for (DbGrid* g : page->findChildren<DbGrid*>()) {
        const QString name =
            QStringLiteral("%1 %2").arg(QLatin1String(kSheets[sheet].sample.cls), g->objectName());
        if (g->objectName().isEmpty() || !g->isVisible() || m_seen.contains(name))
            continue;
        m_seen.insert(name);
        DatasetModel* m = g->datasetModel();
        Dataset* ds = m ? m->dataset() : nullptr;
        if (!ds || !ds->isActive() || g->isReadOnly()) {
            qInfo().noquote() << name << "not reached: a list to read";
            continue;
        }
        if (m->rowCount() == 0) {
            qInfo().noquote() << name << "not reached: the sample review has no row in it";
            continue;
        }
        for (int c = 0; c < m->columnCount(); ++c) {
            Field* f = m->fieldAt(c);
            if (!f || m->columns().at(c).checkBox ||
                !(m->flags(m->index(0, c)) & Qt::ItemIsEditable))
                continue;
            const QString at =
                QStringLiteral("%1 / %2").arg(name, m->headerData(c, Qt::Horizontal).toString());
            switch (f->type()) {
                case ColumnType::Integer:
                case ColumnType::BigInt:
                case ColumnType::Float:
                    if (!f->onSetText)
                        m_cellRows.append({at + " / text in a number", sheet, link, g->objectName(),
                                           c, "12x4", "is not a valid"});
                    break;
                case ColumnType::Date:
                case ColumnType::DateTime:
                    if (!f->onSetText)
                        m_cellRows.append({at + " / impossible date", sheet, link, g->objectName(),
                                           c, "13/45/2026", "is not a valid"});
                    break;
                case ColumnType::Text:
                    if (f->size() > 0 && !f->onSetText)
                        m_cellRows.append({at + " / too long", sheet, link, g->objectName(), c,
                                           QString(f->size() + 3, QLatin1Char('W')), "too long"});
                    break;
                default:
                    break;
            }
        }
    }
}

void TestWorksheetFields::gridCells_data() {
    QTest::addColumn<int>("sheet");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");
    for (const Row& r : std::as_const(m_cellRows))
        QTest::newRow(qPrintable(r.tag))
            << r.sheet << r.link << r.control << r.column << r.typed << r.reason;
}

void TestWorksheetFields::gridCells() {
    QFETCH(int, sheet);
    QFETCH(QString, link);
    QFETCH(QString, grid);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    QWidget* ws = open(sheet);
    QVERIFY(ws);
    QString shown;
    for (FieldWay way : kCellWays) {
        const QString at = QStringLiteral("%1: ").arg(wayName(way, QStringLiteral("worksheet")));
        // A closed message box leaves no window active.
        m_area->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_area));
        QVERIFY2(showSection(ws, link), qPrintable(at + link));
        auto* g = Controls::find<DbGrid>(currentPage(ws), grid, __FILE__, __LINE__);
        if (!g)
            return;
        DatasetModel* m = g->datasetModel();
        const QString title = m->headerData(column, Qt::Horizontal).toString();
        g->setFocus(Qt::OtherFocusReason);
        // Coming to a cell may work the grid's rows over (the testing
        // calculator recalculates): what is shown is read after.
        g->setCurrentIndex(m->index(0, column));
        QCoreApplication::processEvents();
        const QModelIndex cell = m->index(0, column);
        if (way == kCellWays.first())
            shown = m->data(cell).toString();
        BoxAnswerer boxes({QMessageBox::Yes, QMessageBox::Ok});
        QPointer<QLineEdit> editor = FieldsNet::typeIntoCell(g, cell, typed, boxes);
        if (!editor)
            return;
        switch (way) {
            case FieldWay::Tab:
                QTest::keyClick(editor, Qt::Key_Tab);
                break;
            case FieldWay::Click: {
                const QModelIndex next = m->index(m->rowCount() > 1 ? 1 : 0, column);
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(next).center());
                break;
            }
            case FieldWay::PageChange:
            case FieldWay::Close:
                leaveSheet(way, link);
                break;
            default:
                break;
        }
        // The editor commits from the event loop, and a refused cell is told
        // once the editor is done: a few passes of it.
        for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
        const QString fault = FieldsNet::messageFault(boxes, title, reason);
        QVERIFY2(fault.isEmpty(), qPrintable(at + fault));
        if (way != FieldWay::Close)
            QVERIFY2(boxes.texts.size() == 1, qPrintable(at + "no message"));
        if (way == FieldWay::Close && !m_ws) {
            ws = open(sheet);
            QVERIFY(showSection(ws, link));
            auto* again = Controls::find<DbGrid>(currentPage(ws), grid, __FILE__, __LINE__);
            if (!again)
                return;
            QCOMPARE(
                again->datasetModel()->data(again->datasetModel()->index(0, column)).toString(),
                shown);
            continue;
        }
        QVERIFY2(g, qPrintable(at + "the grid is gone"));
        QCOMPARE(m->data(m->index(0, column)).toString(), shown);
    }
}

QTEST_MAIN(TestWorksheetFields)
#include "tst_worksheetfields.moc"
