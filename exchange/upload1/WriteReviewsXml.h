#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class Dataset;
class Field;

// The review document of the first upload service ("SAReview.xml"): CR LF
// line ends, Windows-1252 bytes under an "iso-8859-1" declaration (a
// character without a Windows-1252 byte becomes "?"), one element per column
// named after it in lower case with "-" for "_", and per review the rows of
// the thirteen child datasets (in the order of ReviewChildGroups) whose
// REVKEY is the review's key.

// The opening tag names of the child groups, in document order.
const QStringList& ReviewChildGroups();

// A column's value as the document writes it: text, memo and integers as they
// are; dates "mmddyyyy"; floating point in the general format with up to 15
// significant digits and a "." whatever the locale; every other kind (scaled
// decimals, binary) empty. "&", "<", ">" are escaped.
QString ReviewXmlValue(const Field& field);

// The document's bytes. BrimId receives the first review's BRIM_ID value.
// Control characters other than TAB, LF and CR are written as "?"; replaced,
// when given, receives "review KEY, GROUP field NAME" for each such value.
QByteArray ReviewsXmlBytes(Dataset& reviews, const QList<Dataset*>& children, QString* brimId,
                           QStringList* replaced = nullptr);

// Writes the document to fileName. The result text is "File Created." when a
// review was written, "Error creating the XML file." when writing failed and
// empty when there was no review (nothing is written then). written, when
// given, receives the document's bytes.
QString WriteReviewsXml(Dataset& reviews, const QList<Dataset*>& children, const QString& fileName,
                        QString* brimId, QByteArray* written = nullptr,
                        QStringList* replaced = nullptr);
