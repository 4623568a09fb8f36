#pragma once

#include <QStringList>

// Splits an SQL script into statements at the terminator (separator, ";" by
// default, changed by "SET TERM x ;"), ignoring terminators inside quoted text
// and comments: a ";" inside a literal is data. Statements come back trimmed;
// empty and comment-only ones are dropped; SET TERM lines are consumed.
QStringList splitSqlScript(const QString& script, const QString& separator = QStringLiteral(";"));
