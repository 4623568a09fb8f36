#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class Database;
class MemTable;
class StepJournal;

// What an import did.
struct ReviewImportResult {
    bool imported = false;  // the archive's rows of the chosen reviews are in
    QStringList tables;     // tables whose rows of the chosen reviews were replaced
    QStringList dropped;    // "TABLE, review KEY, field NAME": stored empty
    QStringList ignored;    // packets named after no review table of this database
    QStringList skipped;    // entries left in the archive (unsafe names, stray PDFs)
};

// Review transfer archives: a flat zip of "Manifest.xml" (the chosen reviews),
// "Transfer.info" ([Transfer] DateTime, SI, RavloVersion), one XML data packet
// per review table of FILELIST (BACKUP "Y") holding the chosen reviews' rows,
// and the reviews' files of the "PDF" folder. Another installation imports
// them review by review.
//
//   dmReviewTransfers()->ExportReviews({"S44X60ZZ000AA"}, "/x/a.zip");
//   ReviewImportResult r = dmReviewTransfers()->ImportReviews({"S44X60ZZ000AA"}, "/x/a.zip");
//
// Review keys are checked (IsValidReviewKey) and bound; table names come from
// FILELIST and the database's metadata, never from the archive. An import is
// all or nothing: its writes share one savepoint of the default transaction
// and are committed only when every table went in.
class TdmReviewTransfers : public QObject {
    Q_OBJECT
public:
    using MessageEvent = std::function<void(const QString& text)>;

    explicit TdmReviewTransfers(QObject* parent = nullptr);

    // The connection to work on; the program's (AppDatabase) until set.
    void SetDatabase(Database& db);
    Database& database() const;

    // Writes the archive and marks the reviews exported, as one step: the
    // archive takes its name with the marks (StepJournal), so that a stop
    // at any instant leaves both as they were or both done. False, with a
    // message, when the archive could not be written; nothing is marked then.
    bool ExportReviews(const QStringList& keys, const QString& archive);
    // The two steps of ExportReviews, each on its own (the e-mail export
    // marks only once the mail is sent).
    bool WriteArchive(const QStringList& keys, const QString& archive);
    void MarkExported(const QStringList& keys);

    // Replaces the chosen reviews' rows with the archive's and puts their
    // PDF files into the "PDF" folder. Refusals and what was not imported
    // are told through OnMessage.
    ReviewImportResult ImportReviews(const QStringList& keys, const QString& archive);

    // Fills table (fields SELECTED, REVKEY, NAME_) with the archive's
    // manifest, every review ticked. Raises RavloError naming the archive
    // when it holds no sound manifest; table is then empty.
    void LoadManifest(MemTable& table, const QString& archive);
    // True when the archive holds an entry named exactly "Transfer.info".
    bool HasTransferInfo(const QString& archive);
    // Whether the extracted Transfer.info at infoPath names 6.1 or later; a
    // missing file fails.
    bool IsCurrentTransferVersion(const QString& infoPath);
    // Packet paths in load order (FILELIST's IMPORTORDER, then the rest in
    // reverse).
    QStringList OrderByImportOrder(const QStringList& files);

    // The working folder, "Backup/Temp/" of the program folder; set whenever
    // it is prepared.
    QString TempFolder;
    // The investigator code written into Transfer.info.
    QString UserCode;
    // Show the progress window (only where there is a window system).
    bool ShowProgress = true;
    // Where messages go; a message box (or standard error) when empty.
    MessageEvent OnMessage;

private:
    // WriteArchive; with a journal the finished archive waits beside its
    // target, handed to the journal.
    bool writeArchive(const QStringList& keys, const QString& archive, StepJournal* journal);
    // The marks of MarkExported, left to the caller to commit.
    void markExported(const QStringList& keys);
    void prepareTempFolder();
    void message(const QString& text, bool warning = false) const;
    QStringList reviewTables();

    Database* m_db = nullptr;
};

// The program's one review transfer module, made on first use.
TdmReviewTransfers* dmReviewTransfers();
