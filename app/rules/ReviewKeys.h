#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

class Database;
class Dataset;

// The two generated keys of the system: the review key REVKEY, made when a
// review is created, and the violation key VKEY of a typed-in or custom
// violation.

// Tells whether a candidate key is already held somewhere.
using KeyInUse = std::function<bool(const QString& key)>;

// Lower-case base-36 digits of n, most significant first; empty for n <= 0.
QString IntToBase36(qint64 n);

// Base-26 letters of n ("A" = 0) left-padded with "A" to width. Returns
// whether the letters fit in width; for a negative n, text is left untouched
// and the result is false.
bool IntToLetters(qint64 n, int width, QString& text);

// The base-36 count of seconds from 1 January 1970 00:00 to the local date
// and time of now. Strictly increasing within one run: a second already used
// (the same second again, or a clock set back) gives the second after the last
// key instead, so two keys never repeat and nothing waits for the clock.
// Throws RavloError when the time no longer fits the six characters of a key.
QString MakeTimeKey(const QDateTime& now);
QString MakeTimeKey();
// Forgets the last time key (the start of a run).
void ResetTimeKey();

// A new review key: time key + siPrefix + siNumber in two base-36 digits +
// sequence in two letters, upper-cased. A key that inUse reports (a review
// made before the clock was set back) is skipped for the next second.
QString MakeReviewKey(const QString& siPrefix, qint64 siNumber, qint64 sequence,
                      const QDateTime& now, const KeyInUse& inUse);
// The same at the current time, skipping keys that REVIEW holds.
QString MakeReviewKey(Database& db, const QString& siPrefix, qint64 siNumber, qint64 sequence);
// The key for the investigator code userCode ("US0999": prefix "US0", number
// 999) with sequence 0, as every review creator makes it.
QString MakeReviewKeyForUser(Database& db, const QString& userCode);

// Posts row, a new REVIEW row holding a key that nextKey made. When the engine
// refuses the key as taken (another installation made the same key in the
// same second, or is storing it now), the row takes the next key from nextKey
// and is posted again. Returns the key stored; other refusals pass through.
QString PostWithFreeReviewKey(Dataset& row, const std::function<QString()>& nextKey);

// The first 24 characters of a violation key: the regulation section with the
// number after the part's period and the first parenthesised number
// right-aligned in three places ("391.11(b)(2)" -> "391. 11(b)(  2)" + blanks).
QString ViolationKeyStem(const QString& section);

// A violation key for section: its stem followed by the first sequence number
// " 1" to "99" that inUse does not report. Throws RavloError when all 99 are
// taken, since a longer key would not fit the 26-character column.
QString MakeViolationKey(const QString& section, const KeyInUse& inUse);
// The same, looking the key up in VIOLUS, VIOLST, VIOLCM and VIOLDATA.
QString MakeViolationKey(Database& db, const QString& section);

// Escapes "\", "%" and "_" so that text matches itself in a LIKE pattern
// with ESCAPE '\'.
QString EscapeLike(const QString& text);
