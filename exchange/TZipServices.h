#pragma once

#include <QObject>
#include <QStringList>

namespace ZipArchive {
class DeflatedFiles;
}

// The program's one zip service: open an archive, add files by mask, extract
// entries by mask, ask for an entry, close. Archives are flat (no folders).
// Errors are collected as lines "Zip Error <code>: <text>", returned to the
// caller and, while ShowErrors is set, shown one message box each.
class TZipServices : public QObject {
    Q_OBJECT
public:
    enum TZipProvider { zpXceed = 0, zpAbrevia = 1 };

    explicit TZipServices(QObject* parent = nullptr);

    TZipProvider ZipProvider = zpXceed;
    bool ShowErrors = true;

    // False (with a message) when another archive is open.
    bool OpenArchive(const QString& zipFileName);
    void CloseArchive();
    bool isOpen() const { return m_open; }
    void SetUnzipFolder(const QString& folder);
    // fileSpec: a folder path with a file mask ("/x/Temp/*.xml").
    bool Zip(const QString& fileSpec);
    // Several specs in one writing of the archive, entries in their order;
    // files deflated ahead in deflated are copied as they stand.
    bool Zip(const QStringList& fileSpecs, ZipArchive::DeflatedFiles* deflated = nullptr);
    // entrySpec: an entry name or mask ("*.xml", "Manifest.xml"); working:
    // files only read again at once and then deleted, written unsynced.
    bool Unzip(const QString& entrySpec, bool working = false);
    // Reads the entry that Unzip(entrySpec) would extract into content
    // instead, for an entry that is only read once (the packets of a
    // restore). It changes nothing of the service, so it may run on another
    // thread while the archive stays open; nothing is shown or collected.
    // False with the error line in error; true with an empty content when
    // no entry matched.
    bool ReadEntry(const QString& entrySpec, QByteArray* content, QString* error) const;
    // For each spec, the size the archive states for the entry that
    // Unzip(spec) would take first; -1 when it holds none.
    QList<qint64> EntrySizes(const QStringList& entrySpecs);
    // Exact, case-sensitive comparison of whole entry names.
    bool ArchiveContains(const QString& fileName);

    const QStringList& Errors() const { return m_errors; }
    // The code of the last operation (ZipResult's; 13 when a file could not
    // be written, a fault of the disk or folder rather than of the archive).
    int LastCode() const { return m_lastCode; }

private:
    void begin();
    bool finish(int code, const QString& text);

    bool m_open = false;
    QString m_archive;
    QString m_unzipFolder;
    QStringList m_errors;
    int m_lastCode = 0;
};

// The global service, made on first use.
TZipServices* ZipServices();
