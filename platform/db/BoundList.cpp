/*
 * Turns values into numbered placeholders and their bindings.
 */
#include "platform/db/BoundList.h"

QString BoundInList(const QStringList& values, Params& params, const QString& prefix) {
    QStringList names;
    for (qsizetype i = 0; i < std::max<qsizetype>(values.size(), 1); ++i) {
        // Two lists sharing one params need different prefixes, or names such as K0 collide.
        const QString name = prefix + QString::number(i);
        params.insert(name, i < values.size() ? QVariant(values[i]) : QVariant());
        names << QLatin1Char(':') + name;
    }
    return QLatin1Char('(') + names.join(QStringLiteral(", ")) + QLatin1Char(')');
}
