/*
 * Decides which recommendation rows a list shows and which key a new row gets, from the passed
 * values alone.
 */
#include "review/rcmd/RcmdRules.h"

namespace rcmd {

const QString kCrOnlyGroup = QStringLiteral("Applies only to CR");

bool RowVisible(const ListFilter& f, const QString& group1, const QString& group2,
                const QString& language) {
    // A row belongs to two groups at most, and a match on either is enough.
    if (!f.group.isEmpty() && group1 != f.group && group2 != f.group)
        return false;
    if (f.audit && group1 == kCrOnlyGroup)
        return false;
    if (f.hasLanguage) {
        const bool spanish = language == QLatin1String("S");
        const bool english = language.isEmpty() || language == QLatin1String("E");
        // A language other than "S", "E" or empty is hidden under both settings.
        if (f.spanish ? !spanish : !english)
            return false;
    }
    return true;
}

QString NextKey(const QStringList& customKeys, const QStringList& reviewKeys) {
    qint64 largest = 0;
    for (const QStringList* keys : {&customKeys, &reviewKeys})
        for (const QString& k : *keys) {
            bool ok = false;
            // Spaces are trimmed first: "7" and " 12 " give 13.
            const qint64 n = k.trimmed().toLongLong(&ok);
            if (ok && n > largest)
                largest = n;
        }
    return QString::number(largest + 1);
}

}  // namespace rcmd
