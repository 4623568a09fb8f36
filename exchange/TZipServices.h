#pragma once

#include <QObject>
#include <QStringList>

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
    // entrySpec: an entry name or mask ("*.xml", "Manifest.xml"); working:
    // files only read again at once and then deleted, written unsynced.
    bool Unzip(const QString& entrySpec, bool working = false);
    // Each spec as Unzip(spec, working) would, several at once (each entry
    // is inflated on its own). For each spec whether it went well, and in
    // errors its error line (empty when it went well); the lines are also
    // collected (and shown) in the order of the specs.
    QList<bool> UnzipEach(const QStringList& entrySpecs, bool working = false,
                          QStringList* errors = nullptr);
    // Exact, case-sensitive comparison of whole entry names.
    bool ArchiveContains(const QString& fileName);

    const QStringList& Errors() const { return m_errors; }

private:
    void begin();
    bool finish(int code, const QString& text);

    bool m_open = false;
    QString m_archive;
    QString m_unzipFolder;
    QStringList m_errors;
};

// The global service, made on first use.
TZipServices* ZipServices();
