#pragma once

#include <QString>
#include <QStringList>

#include "platform/io/RavloError.h"

class Database;

// What the user is told when the program closes after its database
// connection was lost: the changes that could not be written and why.

// The datasets of db holding an edit that was never posted, by table name (or
// the dataset's name when it is not a table), each once.
QStringList PendingEditNames(Database& db);

// The message for a close whose save failed because the connection is gone;
// pending names the unsaved edits (may be empty), serverText the engine's words.
QString LostConnectionMessage(const QStringList& pending, const QString& serverText);

// A save that found the connection lost and could not write everything: its
// message (LostConnectionMessage) already names what was not written.
class LostConnectionError : public RavloError {
public:
    using RavloError::RavloError;
};
