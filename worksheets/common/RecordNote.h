#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class Database;
class DataSource;
class Query;
class QWidget;
class TMainForm;

// The note of one worksheet record (NOTE row REVKEY, SOURCE, SOURCE2 = the
// record's key) shown in a notes editor embedded in a dialog page.
class RecordNote : public QObject {
    Q_OBJECT
public:
    RecordNote(Database& db, const QString& source, QObject* parent = nullptr);

    // Embeds the notes editor in page (once).
    void EmbedIn(QWidget* page);
    // Opens the record's note for editing, appending it when there is none.
    void Open(const QString& revKey, const QString& recordKey);
    // Posts a pending edit, commits retaining and closes the note.
    void Close();

    Query* qyNote;
    DataSource* dsNote;
    QPointer<TMainForm> frmNotes;

private:
    Database& m_db;
    QString m_source;
};
