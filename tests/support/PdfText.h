#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "ReportOverlap.h"
#include "platform/io/ProgramFolder.h"
#include "platform/report/Report.h"
#include "reports/framework/TbaseReport.h"

// Report PDFs as text, for golden-text checks of the reports.
namespace PdfText {

// pdftotext -layout of a file, in compatibility form (ligatures split); empty
// when the tool fails.
inline QString OfFile(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// The report's PDF copy for the key as text; with RAVLO_SHOTS set the PDF is
// also kept there as <name>.pdf. Empty when no copy was written. The running
// test fails when texts of the printed pages overlap.
inline QString OfReport(TbaseReport& r, const QString& key, const QString& name) {
    QString suffix = QStringLiteral("probe");
    if (!r.SavePdfCopy(key, suffix))
        return {};
    ReportOverlap::Check(r.Layout().document(), name);
    const QString file = ProgramFolder::file(QStringLiteral("PDF")) + QLatin1Char('/') + suffix;
    if (const QString shots = qEnvironmentVariable("RAVLO_SHOTS"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        QFile::remove(QDir(shots).filePath(name + QStringLiteral(".pdf")));
        QFile::copy(file, QDir(shots).filePath(name + QStringLiteral(".pdf")));
    }
    return OfFile(file);
}

// Every line of text with its blanks squeezed.
inline QString Squeezed(const QString& text) {
    QStringList lines;
    for (const QString& l : text.split(QLatin1Char('\n'))) lines << l.simplified();
    return lines.join(QLatin1Char('\n'));
}

// Empty when the lines stand in text in this order (blanks squeezed);
// otherwise which line is missing.
inline QString MissingInOrder(const QString& text, const QStringList& lines) {
    const QString all = Squeezed(text);
    qsizetype at = 0;
    for (const QString& line : lines) {
        const qsizetype found = all.indexOf(line, at);
        if (found < 0)
            return QStringLiteral("\"%1\" missing after position %2 in:\n%3")
                .arg(line)
                .arg(at)
                .arg(all);
        at = found + line.size();
    }
    return {};
}

// Empty when text is not empty, holds lines in this order and none of
// absent; otherwise what is wrong (with why, when the text is empty).
inline QString Problem(const QString& text, const QStringList& lines, const QStringList& absent,
                       const QStringList& whyEmpty = {}) {
    if (text.isEmpty())
        return QStringLiteral("no text: ") + whyEmpty.join(QStringLiteral("; "));
    if (const QString missing = MissingInOrder(text, lines); !missing.isEmpty())
        return missing;
    const QString all = Squeezed(text);
    for (const QString& a : absent)
        if (all.contains(a))
            return a + QStringLiteral(" in:\n") + all;
    return {};
}

}  // namespace PdfText
