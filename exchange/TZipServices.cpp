/*
 * Wraps the ZipArchive functions in a service that remembers one archive name between OpenArchive
 * and CloseArchive. Zip, Unzip, EntrySizes and ArchiveContains need that open state and run
 * between begin and finish, which keep the shared error list and last code. ReadEntry leaves both
 * alone and hands its error to the caller instead.
 */
#include "exchange/TZipServices.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include "platform/io/ProgramFolder.h"
#include "platform/io/ZipArchive.h"

namespace {

// A message box needs a QApplication; under a plain core application, or none, the text goes to
// the log as a warning.
void showError(const QString& text) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QMessageBox::critical(nullptr, QApplication::applicationName(), text);
    else
        qWarning("%s", qPrintable(text));
}

QString errorLine(int code, const QString& text) {
    return QStringLiteral("Zip Error %1: %2").arg(code).arg(text);
}

}  // namespace

TZipServices::TZipServices(QObject* parent) : QObject(parent) {}

// The application object existing at the first call becomes the parent and so deletes the service
// with itself.
TZipServices* ZipServices() {
    static TZipServices* service = new TZipServices(QCoreApplication::instance());
    return service;
}

bool TZipServices::OpenArchive(const QString& zipFileName) {
    if (m_open) {
        const QString text = QStringLiteral("Cannot open archive, another archive is still open. ");
        if (ShowErrors)
            showError(text);
        else
            m_errors.append(text);
        return false;
    }
    if (ZipProvider != zpXceed)
        return false;
    m_errors.clear();
    m_archive = ProgramFolder::translate(zipFileName);
    // Only the name is kept here; ZipArchive first gets it when an operation runs.
    m_open = true;
    return true;
}

// The error list and last code outlast the close, so a caller can still read them afterwards.
void TZipServices::CloseArchive() {
    m_archive.clear();
    m_open = false;
}

void TZipServices::SetUnzipFolder(const QString& folder) {
    m_unzipFolder = ProgramFolder::translate(folder);
}

// With ShowErrors off, lines gather over several operations until the next OpenArchive; with it
// on, each operation starts empty, so finish doesn't show old lines again.
void TZipServices::begin() {
    if (ShowErrors)
        m_errors.clear();
}

bool TZipServices::finish(int code, const QString& text) {
    // 526 (nothing to do) and 527 (files skipped) are not errors.
    const bool ok = ZipResult{code, text}.ok();
    // Stored on success too, so LastCode can be 526 after a call that returned true.
    m_lastCode = code;
    if (!ok)
        m_errors.append(errorLine(code, text));
    if (ShowErrors)
        for (const QString& line : m_errors) showError(line);
    return ok;
}

bool TZipServices::Zip(const QString& fileSpec) {
    return Zip(QStringList{fileSpec});
}

bool TZipServices::Zip(const QStringList& fileSpecs, ZipArchive::DeflatedFiles* deflated) {
    if (ZipProvider != zpXceed || !m_open)
        return false;
    begin();
    QList<ZipArchive::FileSpec> specs;
    for (const QString& fileSpec : fileSpecs) {
        const QFileInfo fi(ProgramFolder::translate(fileSpec));
        specs.append({fi.path(), fi.fileName()});
    }
    const ZipResult r = ZipArchive::add(m_archive, specs, nullptr, deflated);
    return finish(r.code, r.text);
}

bool TZipServices::Unzip(const QString& entrySpec, bool working) {
    if (ZipProvider != zpXceed || !m_open)
        return false;
    begin();
    const ZipResult r =
        ZipArchive::extract(m_archive, entrySpec, m_unzipFolder, nullptr,
                            working ? ZipArchive::Written::Working : ZipArchive::Written::Synced);
    return finish(r.code, r.text);
}

bool TZipServices::ReadEntry(const QString& entrySpec, QByteArray* content, QString* error) const {
    content->clear();
    // This refusal leaves error untouched; only a read that was tried sets it.
    if (ZipProvider != zpXceed || !m_open)
        return false;
    const ZipResult r = ZipArchive::read(m_archive, entrySpec, content);
    if (error)
        *error = r.ok() ? QString() : errorLine(r.code, r.text);
    return r.ok();
}

QList<qint64> TZipServices::EntrySizes(const QStringList& entrySpecs) {
    // Sizes keep the order of the specs, and a refused call returns -1 for each.
    QList<qint64> sizes(entrySpecs.size(), -1);
    if (ZipProvider != zpXceed || !m_open)
        return sizes;
    begin();
    const ZipResult r = ZipArchive::statedSizes(m_archive, entrySpecs, &sizes);
    finish(r.code, r.text);
    return sizes;
}

// False can also mean that the archive could not be listed; the error list then has a line for it.
bool TZipServices::ArchiveContains(const QString& fileName) {
    if (ZipProvider != zpXceed || !m_open)
        return false;
    begin();
    QStringList names;
    const ZipResult r = ZipArchive::list(m_archive, &names);
    if (!finish(r.code, r.text))
        return false;
    return names.contains(fileName, Qt::CaseSensitive);
}
