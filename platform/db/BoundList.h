#pragma once

#include <QString>
#include <QStringList>

#include "platform/db/DbTypes.h"

// The values of an "in (...)" list as bound parameters: returns
// "(:<prefix>0, :<prefix>1, ...)" and binds each value in params under its
// name. An empty list gives "(:<prefix>0)" bound to null, which matches no row.
QString BoundInList(const QStringList& values, Params& params,
                    const QString& prefix = QStringLiteral("K"));
