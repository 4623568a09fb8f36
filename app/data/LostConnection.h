#pragma once

#include <QString>
#include <QStringList>

#include "platform/io/RavloError.h"

class Database;
class QWidget;

// What the user is told when the database connection was lost: the typing
// that could not be written yet, and what becomes of it.

// The datasets of db holding an edit that was never posted, by table name (or
// the dataset's name when it is not a table), each once.
QStringList PendingEditNames(Database& db);

// The same edits as the user knows them, with the typing still in its
// control: "<part or window>: <field>" for every changed field, by the review
// part's tab caption or the window's own title (an MDI window's, never the
// main window's) and the label beside the control it was typed into (the
// window alone for a control without one), each once.
QStringList PendingEdits(Database& db);

// The posts a lost connection took along that could not go back into their
// windows' edits, named as PendingEdits names typing; work (what the database
// noted) when no dataset names any.
QStringList LostPosts(Database& db, const QStringList& work);

// Writes the typing still in the controls of db's datasets into their
// fields (each a pending edit then); a value a field refuses stays in its
// control.
void TakeTypingIntoFields(Database& db);

// Whether window holds typing of its own that is not written yet: an edit of
// one of its datasets, or a field's typed value. A window without any loses
// nothing when it closes over a lost connection.
bool HoldsTyping(const QWidget* window);

// What happens to the pending edits.
enum class PendingFate {
    Kept,  // the windows keep them; they are written when the database answers
    Lost   // the program ends (or the work went with the lost transaction)
};

// The message for a step that met the lost connection; pending names the
// edits (may be empty: then nothing is said about changes), serverText the
// engine's words.
QString LostConnectionMessage(const QStringList& pending, const QString& serverText,
                              PendingFate fate = PendingFate::Kept);
// The same with both: kept (written when the database answers) and lost.
QString LostConnectionMessage(const QStringList& kept, const QStringList& lost,
                              const QString& serverText);

// A save that found the connection lost and could not write everything: its
// message (LostConnectionMessage) already names what was not written.
class LostConnectionError : public RavloError {
public:
    explicit LostConnectionError(const QString& message, const QString& serverText = {})
        : RavloError(message), m_serverText(serverText) {}
    // The engine's words for the failure.
    const QString& serverText() const noexcept { return m_serverText; }

private:
    QString m_serverText;
};
