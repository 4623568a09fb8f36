#pragma once

#include <QTest>

#include <QAbstractButton>
#include <QComboBox>
#include <QMdiArea>
#include <QTableView>

#include "Controls.h"
#include "ReviewFixture.h"
#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/io/ProgramFolder.h"
#include "review/ReviewHooks.h"
#include "worksheets/hours/HoursState.h"
#include "worksheets/hours/TDriverHours.h"
#include "worksheets/hours/TFalseHours.h"
#include "worksheets/hours/TdlgHoursWorksheet2004.h"

// The hours worksheet on a copy of the shared review fixture: message boxes
// are recorded and answered from a queue (OK, else No, when it is empty).
class HoursWorksheetFixture {
public:
    static inline const QString kRev = QStringLiteral("S44Z68ZZ000AA");  // the hours review
    static inline const QDate kToday{2026, 11, 30};

    void setUp() {
        m_fx = std::make_unique<ReviewFixture>();
        ProgramFolder::setPath(m_fx->folder());
        m_dm = std::make_unique<TdmRavloFrm>();
        m_dm->ShowScriptUi = false;
        m_dm->OpenDatabase(m_fx->folder());
        dmRavloFrm = m_dm.get();
        AppDatabase = &m_dm->dbRavloData();
        CurrentRevKey = kRev;
        messages.clear();
        answers.clear();
    }

    void tearDown() {
        if (ws) {
            ws->SyncEnabled = false;
            answers = {QMessageBox::No, QMessageBox::No};
            ws->close();
            delete ws;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ReviewHooks::clear();
        dmRavloFrm = nullptr;
        AppDatabase = nullptr;
        m_dm.reset();
        m_fx.reset();
        CurrentRevKey.clear();
    }

    TdlgHoursWorksheet2004* open() {
        if (!m_area) {
            m_area = new QMdiArea;
            m_area->resize(1300, 900);
            TbaseMdiChildForm::setMdiArea(m_area);
            m_area->show();
        }
        ws = new TdlgHoursWorksheet2004(nullptr, true);
        // Today is pinned so that the fixture's March days stay in the last twelve months.
        ws->state().Clock = [] { return kToday; };
        ws->state().Message = [this](QMessageBox::Icon, const QString& text,
                                     QMessageBox::StandardButtons buttons) {
            messages << text;
            if (!answers.isEmpty())
                return answers.takeFirst();
            return buttons & QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::No;
        };
        ws->ConfirmSync = false;
        ws->OpenWorksheet(kRev);
        return ws;
    }

    // Chooses a driver in the start page's list as a user does.
    bool chooseDriver(const QString& text) {
        auto* drivers =
            Controls::find<QComboBox>(ws, QStringLiteral("cbDrivers"), __FILE__, __LINE__);
        const int i = drivers ? drivers->findText(text) : -1;
        if (i < 0)
            return false;
        drivers->setCurrentIndex(i);
        return true;
    }

    // Types into a field and finishes with Return, as a user leaves it.
    static void enter(QWidget* field, const QString& text) {
        Controls::typeInto(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // The index of the checked button of a group of buttons named
    // "<group>_<index>", or -1.
    static int checkedOf(const QObject* window, const QString& group) {
        for (int i = 0;; ++i) {
            auto* b = window->findChild<QAbstractButton*>(group + QStringLiteral("_%1").arg(i));
            if (!b)
                return -1;
            if (b->isChecked())
                return i;
        }
    }

    // Clicks a cell of a grid, brought into view first.
    static void clickCell(QTableView* grid, int row, int column) {
        const QModelIndex cell = grid->model()->index(row, column);
        grid->scrollTo(cell);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    }

    // The loaded driver's data, which the assertions read.
    TDriverHours& hours() { return *ws->state().Hours; }
    TFalseHours& falseHours() { return *ws->state().FalseHours; }
    float roundStep() { return ws->state().RoundStep; }

    Database& db() { return m_dm->dbRavloData(); }
    QVariant stored(const QString& sql) { return db().value(sql, {{"R", kRev}}); }

    QPointer<TdlgHoursWorksheet2004> ws;
    QStringList messages;
    QList<QMessageBox::StandardButton> answers;

private:
    std::unique_ptr<ReviewFixture> m_fx;
    std::unique_ptr<TdmRavloFrm> m_dm;
    QMdiArea* m_area = nullptr;
};
