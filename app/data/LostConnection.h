#pragma once

#include <QString>
#include <QStringList>
#include <functional>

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
// window alone for a control without one), each once; withValues adds what
// was typed (<field> ("<value>")), for a record that outlives the program.
QStringList PendingEdits(Database& db, bool withValues = false);

// The posts a lost connection took along that could not go back into their
// windows' edits, named as PendingEdits names typing; work (what the database
// noted) when no dataset names any.
QStringList LostPosts(Database& db, const QStringList& work);

// What the user typed into control, as text (a tick box: "ticked" or "not
// ticked").
QString TypedText(const QWidget* control);

// Writes the typing still in the controls of db's datasets into their
// fields (each a pending edit then); a value a field refuses stays in its
// control.
void TakeTypingIntoFields(Database& db);

// Whether window holds typing of its own that is not written yet: an edit of
// one of its datasets, a field's typed value, or a value typed into a control
// it writes itself (KeepTyping). A window without any loses nothing when it
// closes over a lost connection.
bool HoldsTyping(const QWidget* window);

// A control whose value its window writes itself, not through a field link
// (a worksheet's "Number ... checked", a question panel's answer): named once
// the window has shown what is stored, with write, what writes it (and
// commits). A value typed there since is typing like any other: a window
// holding it stays open over a lost connection, the loss names it by window
// and label (caption, when given, instead of the label beside it), and write
// runs once the database answers again. Named again, the control takes what
// it holds now as stored; TypingWritten does so for every such control of a
// window that wrote them.
void KeepTyping(QWidget* control, std::function<void()> write, const QString& caption = {});
void TypingWritten(const QWidget* window);
// Runs the write of every control holding typing, once for the controls
// each write writes (those TypingWritten then names): a window writing all
// its controls once, each question panel of a window once. Throws what a
// write throws; the controls written before stay written.
void WriteKeptTyping();

// What happens to the pending edits.
enum class PendingFate {
    Kept,  // the windows keep them; they are written when the database answers
    Lost   // the program ends (or the work went with the lost transaction)
};

// The program's windows go as it ends (its main window closed): nothing may
// walk them any more, nor try to reach the database again. Set when the main
// window's close is accepted; a main window that starts clears it.
bool ProgramEnding();
void SetProgramEnding(bool ending);

// The message for a step that met the lost connection; pending names the
// edits (may be empty: then nothing is said about changes), serverText the
// engine's words. While the program closes (ProgramClosing()) nothing is kept
// for later: the typing is said to be what could not be written, and no next
// step is promised.
QString LostConnectionMessage(const QStringList& pending, const QString& serverText,
                              PendingFate fate = PendingFate::Kept);
// Asked when the user quits with typing the database has not taken (pending,
// named with its values): Yes quits and loses it, No stays until the database
// answers again.
QString QuitWithTypingQuestion(const QStringList& pending);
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
