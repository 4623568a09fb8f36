#pragma once

#include <QString>

// The language a safety audit report was last printed in, kept per review and
// report title in PDFINFO so that later PDF copies come out the same.
namespace AuditLanguage {

// The registered titles the language is kept under.
inline constexpr int kQuestionsSequence = 31;  // "Part B - Questions & Answers"
inline constexpr int kResultSequence = 40;     // "Part B - Proposed Result"
// The title of the registration with that sequence (the registry's, or the
// registration table's when the class is not bound).
QString RegisteredTitle(int sequence);

// The language box text stored for the review and title; null when none is.
QString Stored(const QString& revKey, const QString& title);
// Stores the text, replacing an earlier one; commits keeping the transaction.
void Store(const QString& revKey, const QString& title, const QString& languageText);

}  // namespace AuditLanguage
