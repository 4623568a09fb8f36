/*
 * Holds the loaded driver's hours and false logs for the worksheet's pages and moves them to and
 * from the database through a HoursStore made for each operation. LoadDriver refills the models
 * and announces it by signal; SaveDriver writes them and commits; SaveAll first lets the pages
 * hand in their pending edits. FalseLoaded links loading, saving and counting: it tells whether
 * the false logs in memory were really read and may be used. Failures are caught here and shown
 * through Message.
 */
#include "worksheets/hours/HoursState.h"

#include <QApplication>

#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/io/ProgramClosing.h"
#include "platform/io/ProgramFolder.h"
#include "worksheets/hours/HoursRules.h"
#include "worksheets/hours/HoursStore.h"
#include "worksheets/hours/HoursWidgets.h"
#include "worksheets/hours/TDriverHours.h"
#include "worksheets/hours/TFalseHours.h"
#include "worksheets/hours/TfrmAdjPeriod.h"
#include "worksheets/hours/TfrmFalseDocDlg.h"

// Empty models exist from the start, so DriverLoaded and DriverKey can look into Hours before Open
// has run.
HoursState::HoursState(QWidget* window, Database& db)
    : QObject(window),
      Hours(std::make_unique<TDriverHours>()),
      FalseHours(std::make_unique<TFalseHours>()),
      m_window(window),
      m_db(db) {
    Message = [window](QMessageBox::Icon icon, const QString& text,
                       QMessageBox::StandardButtons buttons) {
        QMessageBox box(icon, window->windowTitle(), text, buttons, window);
        return QMessageBox::StandardButton(box.exec());
    };
    RunAdjPeriod = [](TfrmAdjPeriod& dlg) { return dlg.exec() == QDialog::Accepted; };
    RunFalseDocDlg = [](TfrmFalseDocDlg& dlg) { return dlg.exec() == QDialog::Accepted; };
}

// Defined here because the header only forward-declares the two models, and unique_ptr needs their
// full types to delete them.
HoursState::~HoursState() = default;

QMessageBox::StandardButton HoursState::ask(QMessageBox::Icon icon, const QString& text,
                                            QMessageBox::StandardButtons buttons) const {
    return Message(icon, text, buttons);
}

bool HoursState::DriverLoaded() const {
    return !Hours->DrKey.isEmpty();
}

QString HoursState::DriverKey() const {
    return Hours->DrKey;
}

QString HoursState::ReviewKey() const {
    return CurrentRevKey.isEmpty() ? RevKey : CurrentRevKey;
}

// Replaces both models, so references to the former Hours or FalseHours must not be kept across
// this call.
void HoursState::Open(const QString& revKey) {
    const QString folder = ProgramFolder::path();
    Hours = std::make_unique<TDriverHours>(folder, [this] { return Clock(); });
    FalseHours = std::make_unique<TFalseHours>(folder);
    RevKey = revKey;
    // Raised without any edit, so that leaving the start page for the first time announces
    // startApplied.
    StartChanged = true;
}

void HoursState::LoadDriver(const QString& drKey, const QString& name) {
    DriverName = name;
    // Stays false until the false logs have been read, so after a failure SaveDriver passes null
    // in their place instead of a model that doesn't hold the driver's logs.
    FalseLoaded = false;
    if (drKey.isEmpty()) {
        Hours->Clear();
        FalseHours->Clear();
    } else {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        HoursStore store(m_db);
        const HoursLoadResult result = store.LoadDriverHours(*Hours, RevKey, drKey, true);
        if (result == HoursLoadResult::Ok) {
            // The false logs are read apart from the hours: if they fail, the user is told and the
            // hours already loaded remain usable.
            try {
                store.LoadFalseHours(*FalseHours, RevKey, drKey);
                FalseLoaded = true;
            } catch (const std::exception&) {
                // Override cursors form a stack. The wait cursor is taken off for the message and
                // put back after it, so that the restore shared by all paths below still finds one
                // to remove.
                QApplication::restoreOverrideCursor();
                ask(QMessageBox::Critical,
                    hours::LoadErrorText(int(HoursLoadResult::FalseLogsFailed)), QMessageBox::Ok);
                QApplication::setOverrideCursor(Qt::WaitCursor);
            }
        }
        QApplication::restoreOverrideCursor();
        if (result != HoursLoadResult::Ok)
            ask(QMessageBox::Critical, hours::LoadErrorText(int(result)), QMessageBox::Ok);
    }
    StartChanged = true;
    // Emitted after success, failure and an empty key alike, since the models have changed in each
    // case and the pages must show them anew.
    emit driverLoaded();
}

bool HoursState::SaveDriver(bool closing) {
    // Input waits while the save runs: its progress window lets events through.
    hours::Busy busy(m_window);
    try {
        // Posts a driver row still in edit, so that it is part of the commit below.
        if (dmRavloFrm && dmRavloFrm->tblDrData->isActive())
            SafePost(*dmRavloFrm->tblDrData);
        HoursStore store(m_db);
        if (DriverLoaded())
            // As the worksheet closes, a quick save shows no progress window:
            // the window goes anyway, and building one cost more than the save.
            store.SaveDriverHours(*Hours, FalseLoaded ? FalseHours.get() : nullptr, true,
                                  closing ? HoursStore::ProgressAfterMs : 0);
        else if (FalseLoaded)
            store.SaveFalseHours(*FalseHours);
        // The commit comes last and inside the try, so a failing commit is reported and returns
        // false just like a failing save.
        m_db.commitRetaining();
    } catch (const std::exception& e) {
        ask(QMessageBox::Critical,
            QStringLiteral(
                "The driver's hours could not be saved; your changes are kept.\r\n\r\n%1")
                .arg(QString::fromUtf8(e.what())),
            QMessageBox::Ok);
        return false;
    }
    return true;
}

// Entries are called in the order added and are not removed here, so whatever a function captures
// must live as long as SaveAll can be called.
void HoursState::AddPendingEdits(std::function<bool()> store) {
    m_pendingEdits << std::move(store);
}

bool HoursState::SaveAll(bool closing) {
    // A value a page cannot take stops the save: what is saved and printed
    // would lack it.
    for (const auto& store : m_pendingEdits)
        if (!store())
            return false;
    return SaveDriver(closing);
}

bool HoursState::NumberCheckedWarning(bool reportWording) {
    // Once the program closes on a logout or shutdown signal nobody is there
    // to go back to the counts: the worksheet goes with what is stored.
    if (!DriverLoaded() || ProgramClosing())
        return true;
    int state = 0;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // False logs in memory are preferred because they may hold edits not yet saved; otherwise
        // the store does the recount from the database.
        if (FalseLoaded)
            Hours->RecountViolations(*FalseHours);
        else
            try {
                HoursStore(m_db).RecountViolations(*Hours);
            } catch (const std::exception&) {
                // The stored false logs cannot be read: count the days alone.
                Hours->RecountViolations(QList<FalseLogMark>());
            }
        // The state is worked out after the recount, as it depends on the fresh counts; 0 means
        // there is nothing to warn about.
        state = hours::NumberCheckedState(*Hours);
        // Restored before the question, so the user doesn't answer it under a wait cursor.
        QApplication::restoreOverrideCursor();
    }
    if (state == 0)
        return true;
    QString text = hours::NumberCheckedMessage(state, reportWording);
    if (!DriverName.isEmpty())
        text = QStringLiteral("Driver: %1").arg(DriverName) + QStringLiteral("\r\n\r\n") + text;
    // Yes: the user goes back to update the counts, so the caller stops.
    return ask(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes;
}
