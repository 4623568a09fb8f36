#pragma once

#include <QString>
#include <QStringList>

// Writes the pages of the PDF files `inputs`, in order, into one new PDF file
// `output`. Throws RavloError naming the file that could not be read or written.
void MergePdfDocuments(const QStringList& inputs, const QString& output);
