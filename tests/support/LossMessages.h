#pragma once

#include <QString>
#include <QStringList>

// The program's words for a lost database connection, and the texts of the
// boxes a step showed that say it.
namespace LossMessages {

inline const QString kLost = QStringLiteral("The connection to the database was lost");

inline QStringList of(const QStringList& texts) {
    QStringList out;
    for (const QString& t : texts)
        if (t.startsWith(kLost))
            out << t;
    return out;
}

}  // namespace LossMessages
