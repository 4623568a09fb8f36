#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

// The settings file ("Ravlo.ini"). Sections and keys are matched without
// regard to case, the file's order is kept (some sections are read in file
// order), "General" is an ordinary section, and every write goes to disk at
// once (or, inside writeTogether, once for all its writes). Malformed lines
// are skipped, never fatal.
//
// The file is edited, never rewritten: comments, blank lines, unknown lines,
// line ends and the file's encoding (UTF-8 when the bytes are valid UTF-8,
// otherwise Windows-1252, as older installs and hand edits wrote it) survive
// byte for byte. A write changes only the line of its key (or adds one), and
// writing the value a key already has leaves the file untouched.
class IniFile {
public:
    explicit IniFile(const QString& fileName);

    const QString& fileName() const { return m_fileName; }
    // Reads the file again (another writer may have changed it).
    void reload();

    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    int readInteger(const QString& section, const QString& key, int def = 0) const;
    // "1"/"0"; any other integer text counts as true when non-zero; other text gives def.
    bool readBool(const QString& section, const QString& key, bool def = false) const;
    // Dates are kept as "MM/dd/yyyy".
    QDate readDate(const QString& section, const QString& key, const QDate& def = {}) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    void writeDate(const QString& section, const QString& key, const QDate& value);

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList sections() const;                                         // file order
    QStringList keys(const QString& section) const;                       // file order
    QList<QPair<QString, QString>> values(const QString& section) const;  // file order
    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& key);

    // Runs writes (any of the writes above) as one change of the file: it is
    // read once before them and written to disk once after them, and not at
    // all when the file would hold the same bytes. A call inside writes joins
    // the outer one. When writes throws, nothing of it is kept.
    void writeTogether(const std::function<void()>& writes);

    // How many times this process wrote a settings file to disk (tests
    // compare two readings).
    static int savesSoFar();

private:
    // One line of the file as it was read: its bytes without the line end,
    // and the line end itself ("\r\n", "\n", "\r" or none on the last line).
    struct Line {
        QByteArray text;
        QByteArray end;
    };
    struct Entry {
        QString key;
        QString value;
        int line;  // index in m_lines
    };
    struct Section {
        QString name;
        QList<Entry> entries;
        QList<int> headers;  // lines of its "[name]" headers
    };
    const Section* find(const QString& section) const;
    Section* find(const QString& section);
    void parse();
    QByteArray encode(const QString& text) const;
    QByteArray lineEnd() const;
    void save();
    // Before a change: the file as it is now, unless writeTogether read it.
    void readForChange();
    // After a change: to disk now, or at the end of writeTogether.
    void changed();
    // A non-empty value under a key naming a password (Password, SmtpPassword).
    bool holdsPassword() const;
    // What each file held when it was last read, by name, parsed: the
    // windows of the program each read the settings file as they open, and
    // it seldom changes in between. takeKept: the lines and sections of the
    // last read of the file, when it held the same bytes; false otherwise.
    struct Kept;
    static QHash<QString, Kept>& keptFiles();
    bool takeKept(const QByteArray& bytes);
    void keep(const QByteArray& bytes) const;

    QString m_fileName;
    QList<Line> m_lines;
    bool m_utf8 = true;
    QList<Section> m_sections;
    int m_together = 0;      // depth of writeTogether calls
    bool m_changed = false;  // a write inside writeTogether changed a line
};
