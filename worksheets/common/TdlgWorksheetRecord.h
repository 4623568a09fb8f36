#pragma once

#include <functional>

#include "app/forms/TbaseRavloDialog.h"

class QTabWidget;
class RecordNote;

// A worksheet record dialog with an "Information" page and a "Notes" page
// with the record's note (SOURCE noteSource, SOURCE2 the record's keyField).
class TdlgWorksheetRecord : public TbaseRavloDialog {
    Q_OBJECT
public:
    TdlgWorksheetRecord(QWidget* owner, const QString& noteSource, const QString& keyField);

    // An information box with OK (tests replace it).
    std::function<void(const QString&)> Inform;

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;
    // Refuses with the message and focuses the control; false.
    bool Refuse(const QString& message, QWidget* focus);

    // The pages derived dialogs fill.
    QTabWidget* pgcRecord;
    QWidget* tsInformation;
    QWidget* tsNotes;

private:
    void notesEntered();
    RecordNote* Note = nullptr;
    QString m_noteSource;
    QString m_keyField;
};
