#pragma once

#include <QList>
#include <QString>

#include "platform/ui/DatasetModel.h"

class Dataset;

// Writes the rows of a list as an HTML page: the title as heading, one table
// with the columns' titles and every row's cell texts (escaped). Throws
// RavloError naming the file when it cannot be written.
void WriteBrowseHtml(const QString& fileName, const QString& title, Dataset& ds,
                     const QList<DbGridColumn>& columns);
