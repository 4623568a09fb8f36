/*
 * Classifies a user code by its first two letters alone.
 */
#include "app/rules/FederalUser.h"

bool IsFederalUser(const QString& userCode) {
    const QString code = userCode.toUpper();
    return code.startsWith(QLatin1String("US")) || code.startsWith(QLatin1String("DV"));
}
