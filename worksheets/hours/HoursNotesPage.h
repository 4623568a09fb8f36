#pragma once

#include "worksheets/hours/HoursPage.h"

class DataSource;
class Query;
class TMainForm;

// "Worksheet Notes": the review's hours note (NOTE rows of source "HR") in
// the notes editor. The note is written on every close.
class HoursNotesPage : public HoursPage {
    Q_OBJECT
public:
    HoursNotesPage(HoursState& state, QWidget* parent = nullptr);

    // Opens the review's note and embeds the editor.
    void opened() override;
    // Chosen again while shown: the note is put into editing again.
    bool chosen() override;
    // The note is put into editing, added (and committed) when none.
    void shown() override;
    // Closes the note, a pending edit posted and committed.
    void closing() override;

private:
    Query* tbNotes;
    DataSource* dsNotes;
    TMainForm* NotesEditor = nullptr;
};
