#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// The review's PDF files for upload and their PDFTRACKING rows.
namespace ReviewPdfFiles {

inline const QString kCombo = QStringLiteral("Combo");
inline const QString kInactive = QStringLiteral("InActive");

// "<key>_<seq3>.pdf", "<key>_combo_<seq3>.pdf", "<key>_<status>_<seq3>" (a
// suffix for SavePdfCopy).
QString InactivationFile(const QString& revKey, int sequence);
QString ComboBaseName(const QString& revKey, int sequence);
QString PartSuffix(const QString& statusField, int sequence);

// The sequence of the review's latest row of that report part; 0 when none.
int LatestSequence(const QString& revKey, const QString& reportPart);

// Records a file: a new row (UPLOADED "F") for a new sequence (the next one
// when another program recorded one under it meanwhile), or, for a
// reused one, its row's FILENAME, DATE_CREATED and REPORT_PART, with UPLOADED
// back to "F" (the rewritten file was not sent). Left for the caller to
// commit (see WriteWithRow).
void Record(const QString& revKey, int sequence, const QString& fileName, const QString& reportPart,
            bool reuse, const QDateTime& now);

// Writes the review's PDF files at targets (write(), through the write
// path) and their PDFTRACKING row (record()) as one step: each file standing
// at a target waits aside until the row is committed (StepJournal), so that
// a stop at any instant leaves the files and the row as they were or all
// done. When write() returns false or anything throws, the files are as they
// were and no row is kept; false then (what throws passes on).
bool WriteWithRow(const QString& step, const QStringList& targets,
                  const std::function<bool()>& write, const std::function<void()>& record);

// Writes the combined PDF folder/baseName.pdf from the files in order: a
// single file is copied, two or more merged. The previous combined file is
// replaced only once the new one is whole and on disk. Returns an empty text,
// or what went wrong (naming the file and the reason); with no files nothing
// is written.
QString WriteCombined(const QStringList& files, const QString& folder, const QString& baseName);

}  // namespace ReviewPdfFiles
