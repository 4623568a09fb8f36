#pragma once

#include <functional>

#include "app/forms/TbaseRavloDialog.h"

class QTabWidget;
class RecordNote;

// The shipment and claim dialogs: an "Information" page and a "Notes" page
// with the record's note (SOURCE noteSource, SOURCE2 the record's keyField).
class TdlgHHGRecord : public TbaseRavloDialog {
    Q_OBJECT
public:
    TdlgHHGRecord(QWidget* owner, const QString& noteSource, const QString& keyField);

    QTabWidget* pgcRecord;
    QWidget* tsInformation;
    QWidget* tsNotes;
    RecordNote* Note = nullptr;
    // An information box with OK (tests replace it).
    std::function<void(const QString&)> Inform;

    // Refuses with the message and focuses the control; false.
    bool Refuse(const QString& message, QWidget* focus);

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void notesEntered();
    QString m_noteSource;
    QString m_keyField;
};
