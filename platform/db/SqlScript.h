#pragma once

#include <QStringList>

// Splits an SQL script into statements at the terminator (";" unless changed
// by "SET TERM x ;"), ignoring terminators inside quoted text and comments.
// Statements come back trimmed; empty ones are dropped; SET TERM lines are
// consumed.
QStringList splitSqlScript(const QString& script);
