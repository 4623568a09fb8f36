#pragma once

#include <QTest>

#include <QComboBox>
#include <QMdiArea>

#include "ReviewFixture.h"
#include "app/data/TdmRavloFrm.h"
#include "app/shell/RavloGlobals.h"
#include "platform/io/ProgramFolder.h"
#include "review/ReviewHooks.h"
#include "worksheets/hours/TDriverHours.h"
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
        ws->Clock = [] { return kToday; };
        ws->Message = [this](QMessageBox::Icon, const QString& text,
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

    bool chooseDriver(const QString& text) {
        const int i = ws->cbDrivers->findText(text);
        if (i < 0)
            return false;
        ws->cbDrivers->setCurrentIndex(i);
        return true;
    }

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
