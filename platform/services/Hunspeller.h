#pragma once

#include <QString>
#include <QStringList>

struct Hunhandle;

// A hunspell dictionary plus a personal word list. Words added are accepted at
// once and, when a personal file is set, kept in it (one word a line).
class Hunspeller {
public:
    // Opens "<base>.aff" and "<base>.dic"; throws RavloError when either is
    // missing or cannot be loaded.
    explicit Hunspeller(
        const QString& dictionaryBase = QStringLiteral("/usr/share/hunspell/en_US"));
    ~Hunspeller();
    Hunspeller(const Hunspeller&) = delete;
    Hunspeller& operator=(const Hunspeller&) = delete;

    bool isCorrect(const QString& word) const;
    QStringList suggestions(const QString& word) const;

    // Loads the personal words of this file (a missing file is an empty list)
    // and appends later additions to it.
    void setPersonalFile(const QString& path);
    // Accepts the word from now on; throws RavloError when the personal file
    // cannot be written.
    void addWord(const QString& word);

    // A word of a text: its position, length and text.
    struct Word {
        int start;
        int length;
        QString text;
    };
    // The words of a text: runs of letters, with apostrophes and hyphens
    // inside them, and digits only when mixed with letters ("3rd"). Runs made
    // only of digits are not words.
    static QList<Word> words(const QString& text);

private:
    QByteArray encode(const QString& word) const;
    QString decode(const char* text) const;

    Hunhandle* m_handle = nullptr;
    bool m_utf8 = true;
    QString m_personalFile;
};
