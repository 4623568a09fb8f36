#pragma once

#include <QString>
#include <QStringList>

// Writes the pages of the PDF files `inputs`, in order, into one new PDF file
// `output` through SafeFile: the file is whole or `output` stays as it was.
// Throws RavloError naming the file that could not be read or written.
void MergePdfDocuments(const QStringList& inputs, const QString& output);
