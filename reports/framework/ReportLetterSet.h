#pragma once

#include <QString>
#include <QtGlobal>

// A set of review type (or sub-type) letters in 32 bits: bit k stands for the
// character with code 64 + k, so "A" is bit 1 and "Z" bit 26. Characters
// outside codes 64 to 95 are never members. The empty set means "no test".
using TLetterSet = quint32;

// The set of the letters in text; blanks and characters that cannot be
// members are skipped ("A C G" and "ACG" give the same set).
TLetterSet LetterSet(const QString& letters);
// Whether the first character of letter is in the set.
bool InLetterSet(TLetterSet set, const QString& letter);
// The members in order ("ACG"), for messages and tests.
QString LetterSetText(TLetterSet set);
