#pragma once

#include <QString>
#include <QStringList>

class Database;

// The rules of the notes list that need no window.
namespace NotesStore {

// Tidies the notes of one review before they are listed: empty notes go,
// identical notes collapse into one (compared by their texts, memo included),
// a missing second source becomes "XX" (notes of one source that would then
// clash become one note holding their texts). All of it succeeds or nothing changes;
// the work is committed (retaining) and database errors reach the caller.
void CleanNotes(Database& db, const QString& revKey);

// Notes' texts one after the other in one note, a blank line between them;
// rich text when any of them is.
QString JoinedNoteTexts(const QStringList& texts);

// The fields a note's description is made from.
struct NoteItem {
    QString source;
    QString description2;  // of the SPELL_CHECK row of the source
    QString driverName;
    QString reportNumber;
    QString shippingPaperNumber;
    QString shipmentNumber;
    QString claimNumber;
};

// The note's description in the list: the source's description, " - " and
// the item the note belongs to (driver, accident, shipping paper, shipment,
// loss and damage claim); the description alone for other sources. At most
// 64 characters.
QString CombinedDescription(const NoteItem& item);

// The select text of the list's dataset (parameter REVKEY).
QString NotesSelectSql();

}  // namespace NotesStore
