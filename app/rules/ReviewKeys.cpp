/*
 * Builds keys from fixed pieces and steps past those already taken. A review key starts from the
 * clock: MakeTimeKey turns the local time into base-36 digits, and s_lastSeconds, kept for the
 * whole run, moves it on when a second repeats. A check against REVIEW can miss a row that another
 * installation is just storing, so PostWithFreeReviewKey tries again at the moment of posting. A
 * violation key starts from the padded section number and takes the lowest free sequence number
 * instead.
 */
#include "app/rules/ReviewKeys.h"

#include <QSet>
#include <QTimeZone>

#include "app/data/RavloHelpers.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/io/RavloError.h"

// Looked-up texts are bound as long VARCHARs: a value longer than its column
// is then simply not found instead of being refused by the engine.

namespace {

constexpr qint64 kTimeKeyLimit = 2176782336LL;  // 36^6: the first count of seven digits
constexpr int kStemWidth = 24;
constexpr int kLastSequence = 99;

// The second of the last time key made in this run; -1 before the first.
qint64 s_lastSeconds = -1;

// Seconds from 1970-01-01 00:00 to the local wall-clock time of now, rounded
// to the nearest second with halves to even.
qint64 localSecondsSince1970(const QDateTime& now) {
    const QDateTime local = now.toLocalTime();
    // Labels the wall-clock reading as UTC without converting it, so the count follows the local
    // clock. When daylight saving ends an hour repeats, and MakeTimeKey counts on from its last
    // second.
    const qint64 ms = QDateTime(local.date(), local.time(), QTimeZone::utc()).toMSecsSinceEpoch();
    qint64 s = ms / 1000;
    qint64 rem = ms % 1000;
    // Before 1970 the remainder is negative; this brings it into 0 to 999: -1500 ms becomes -2 s
    // and 500 ms.
    if (rem < 0) {
        rem += 1000;
        --s;
    }
    // A half goes to the even second: 10.5 s stays 10, 11.5 s becomes 12.
    if (rem > 500 || (rem == 500 && (s & 1)))
        ++s;
    return s;
}

// A key in capitals: only a-z change case, whatever the locale.
QString keyUpper(QString s) {
    for (QChar& c : s)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return s;
}

// 0-9 only, as a section number writes its digits.
bool isSectionDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

}  // namespace

QString IntToBase36(qint64 n) {
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString out;
    // 999 gives 27 and 27, so "rr". Zero gives no digit at all, which MakeReviewKey pads to "00".
    while (n > 0) {
        out.prepend(QLatin1Char(digits[n % 36]));
        n /= 36;
    }
    return out;
}

bool IntToLetters(qint64 n, int width, QString& text) {
    if (n < 0)
        return false;
    QString out;
    // Runs at least once so that 0 yields "A". With width 2, 27 gives "BB" and 675 "ZZ"; 676 gives
    // "BAA", which is still written to text although the result is false.
    do {
        out.prepend(QChar(u'A' + int(n % 26)));
        n /= 26;
    } while (n > 0);
    text = PadLeft(out, u'A', width);
    return text.size() <= width;
}

QString MakeTimeKey(const QDateTime& now) {
    qint64 seconds = localSecondsSince1970(now);
    // With the last key at 1000, a clock reading 1000 or 990 gives 1001.
    if (s_lastSeconds >= 0 && seconds <= s_lastSeconds)
        seconds = s_lastSeconds + 1;
    if (seconds >= kTimeKeyLimit)
        throw RavloError(
            QStringLiteral(
                "The date %1 lies beyond the range of review keys.  Please check the system clock.")
                .arg(now.toLocalTime().toString(QStringLiteral("MM/dd/yyyy"))));
    // Stored only after the range check, so a refused time leaves the counter as it was.
    s_lastSeconds = seconds;
    return IntToBase36(seconds);
}

QString MakeTimeKey() {
    return MakeTimeKey(QDateTime::currentDateTime());
}

void ResetTimeKey() {
    // A key made after this can equal one made earlier in the same second.
    s_lastSeconds = -1;
}

QString MakeReviewKey(const QString& siPrefix, qint64 siNumber, qint64 sequence,
                      const QDateTime& now, const KeyInUse& inUse) {
    // Two base-36 digits hold 0 to 1295 and two letters 0 to 675. The result of IntToLetters is
    // not looked at, so callers must stay within these ranges.
    const QString number = PadLeft(IntToBase36(siNumber), u'0', 2);
    QString letters;
    IntToLetters(sequence, 2, letters);
    for (;;) {
        // The unchanged now still gives a new key on each pass, because MakeTimeKey moves one
        // second past its last.
        const QString key = keyUpper(MakeTimeKey(now) + siPrefix + number + letters);
        if (!inUse || !inUse(key))
            return key;
    }
}

QString MakeReviewKey(Database& db, const QString& siPrefix, qint64 siNumber, qint64 sequence) {
    return MakeReviewKey(
        siPrefix, siNumber, sequence, QDateTime::currentDateTime(), [&db](const QString& key) {
            return db.exists(
                QStringLiteral("select 1 from REVIEW where REVKEY = cast(:KEY as varchar(255))"),
                {{QStringLiteral("KEY"), key}});
        });
}

QString MakeReviewKeyForUser(Database& db, const QString& userCode) {
    bool ok = false;
    // Takes at most three digits, so 999 is the highest number and fits two base-36 digits:
    // "US0999" puts "US0", "RR" and "AA" after the time.
    const qint64 number = userCode.mid(3, 3).toLongLong(&ok);
    if (!ok || number < 0)
        throw RavloError(
            QStringLiteral(
                "The investigator code \"%1\" needs digits from its fourth character on.")
                .arg(userCode));
    return MakeReviewKey(db, userCode.left(3), number, 0);
}

QString PostWithFreeReviewKey(Dataset& row, const std::function<QString()>& nextKey) {
    const QString keyField = QStringLiteral("REVKEY");
    // Each new key is a later second than the one refused; a few rounds
    // cover installations racing each other.
    for (int attempt = 1;; ++attempt) {
        try {
            row.post();
            return row.value(keyField).toString().trimmed();
        } catch (const DbError& e) {
            // Tries again only for a taken or locked key, and only while the row is still being
            // edited, since its key is replaced in place. The twentieth refusal goes to the
            // caller.
            if (!(e.isDuplicateKey() || e.isLockConflict()) || attempt >= 20 || !row.isEditing())
                throw;
        }
        row.setValue(keyField, nextKey());
    }
}

QString ViolationKeyStem(const QString& section) {
    const QString s = PadRight(section, u' ', kStemWidth);
    // 1-based like the positions of a section number; past the end reads as a blank
    auto at = [&s](int i) { return i >= 1 && i <= s.size() ? s.at(i - 1) : QChar(u' '); };

    QString prefix = s.left(4);
    // The blanks make keys sort by number: "391.5" becomes "391.  5" and "391.11" becomes "391.
    // 11", which puts 5 before 11.
    if (at(4) == u'.') {
        if (!isSectionDigit(at(6)))
            prefix += u' ';
        if (!isSectionDigit(at(7)))
            prefix += u' ';
    }

    int insertAt = 0;
    QString fill;
    for (int p = 5; p <= kStemWidth; ++p) {
        // Looks for the first "(" followed by 1 to 9, passing over letters such as "(b)". In
        // "391.11(b)(2)" that is position 10, and two blanks go in behind it.
        if (at(p) != u'(' || !(at(p + 1) >= u'1' && at(p + 1) <= u'9'))
            continue;
        if (!isSectionDigit(at(p + 2)))
            fill += u' ';
        if (!isSectionDigit(at(p + 3)))
            fill += u' ';
        if (!fill.isEmpty())
            insertAt = p;
        // Later numbers keep their width. A three-digit number needs no fill, so insertAt stays 0.
        break;
    }

    QString key = insertAt ? prefix + s.mid(4, insertAt - 4) + fill + s.mid(insertAt, kStemWidth)
                           : prefix + s.mid(4, 19);
    // The fixed width puts the sequence number in places 25 and 26.
    return key.size() > kStemWidth ? key.left(kStemWidth) : PadRight(key, u' ', kStemWidth);
}

QString MakeViolationKey(const QString& section, const KeyInUse& inUse) {
    const QString stem = ViolationKeyStem(section);
    // Starts from 1 on each call, so the lowest gap is filled first.
    for (int n = 1; n <= kLastSequence; ++n) {
        const QString candidate = stem + PadLeft(QString::number(n), u' ', 2);
        if (!inUse || !inUse(candidate))
            return candidate;
    }
    throw RavloError(QStringLiteral("No violation key is left for section %1: the numbers 1 to %2 "
                                    "are all in use.")
                         .arg(section.trimmed())
                         .arg(kLastSequence));
}

QString MakeViolationKey(Database& db, const QString& section) {
    const QString stem = ViolationKeyStem(section);
    QSet<QString> taken;
    // Reads the keys of this stem once per table instead of querying for each candidate. The stem
    // is escaped because "%" or "_" in a section would match other stems.
    for (const char* table : {"VIOLUS", "VIOLST", "VIOLCM", "VIOLDATA"}) {
        const auto found = db.rows(
            QStringLiteral(
                "select VKEY from %1 where VKEY like cast(:PREFIX as varchar(255)) escape '\\'")
                .arg(QLatin1String(table)),
            {{QStringLiteral("PREFIX"), EscapeLike(stem) + u'%'}});
        for (const QVariantList& row : found) taken.insert(row.value(0).toString());
    }
    return MakeViolationKey(section, [&taken](const QString& key) { return taken.contains(key); });
}

QString EscapeLike(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // The backslash needs escaping too, or one in the text would act on the character after
        // it.
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}
