#include "platform/services/Hunspeller.h"

#include <hunspell/hunspell.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include "platform/io/RavloError.h"
#include "platform/io/SafeFile.h"

Hunspeller::Hunspeller(const QString& dictionaryBase) {
    const QString aff = dictionaryBase + QStringLiteral(".aff");
    const QString dic = dictionaryBase + QStringLiteral(".dic");
    if (!QFileInfo(aff).isFile() || !QFileInfo(dic).isFile())
        throw RavloError(QStringLiteral("The spelling dictionary %1 was not found.").arg(dic));
    m_handle =
        Hunspell_create(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
    if (!m_handle)
        throw RavloError(
            QStringLiteral("The spelling dictionary %1 could not be loaded.").arg(dic));
    const QByteArray enc = QByteArray(Hunspell_get_dic_encoding(m_handle)).toUpper();
    m_utf8 = enc.isEmpty() || enc == "UTF-8" || enc == "UTF8";
}

Hunspeller::~Hunspeller() {
    if (m_handle)
        Hunspell_destroy(m_handle);
}

QByteArray Hunspeller::encode(const QString& word) const {
    if (m_utf8)
        return word.toUtf8();
    QStringEncoder enc(Hunspell_get_dic_encoding(m_handle));
    return enc.isValid() ? QByteArray(enc(word)) : word.toLatin1();
}

QString Hunspeller::decode(const char* text) const {
    if (m_utf8)
        return QString::fromUtf8(text);
    QStringDecoder dec(Hunspell_get_dic_encoding(m_handle));
    return dec.isValid() ? QString(dec(QByteArray(text))) : QString::fromLatin1(text);
}

bool Hunspeller::isCorrect(const QString& word) const {
    if (word.isEmpty())
        return true;
    // Typographic apostrophes are spelt like plain ones.
    QString w = word;
    w.replace(QChar(0x2019), QLatin1Char('\''));
    return Hunspell_spell(m_handle, encode(w).constData()) != 0;
}

QStringList Hunspeller::suggestions(const QString& word) const {
    char** list = nullptr;
    const int n = Hunspell_suggest(m_handle, &list, encode(word).constData());
    QStringList out;
    for (int i = 0; i < n; ++i) out << decode(list[i]);
    if (list)
        Hunspell_free_list(m_handle, &list, n);
    return out;
}

void Hunspeller::setPersonalFile(const QString& path) {
    m_personalFile = path;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QString w = QString::fromUtf8(line).trimmed();
        if (!w.isEmpty())
            Hunspell_add(m_handle, encode(w).constData());
    }
}

void Hunspeller::addWord(const QString& word) {
    const QString w = word.trimmed();
    if (w.isEmpty())
        return;
    Hunspell_add(m_handle, encode(w).constData());
    if (m_personalFile.isEmpty())
        return;
    // Whole or not at all: a cut word would run into the next one.
    if (const QString failure = AppendWholeEntry(m_personalFile, w.toUtf8() + '\n');
        !failure.isEmpty())
        throw RavloError(QStringLiteral("The word could not be saved. %1").arg(failure));
}

QList<Hunspeller::Word> Hunspeller::words(const QString& text) {
    QList<Word> out;
    const int n = text.size();
    int i = 0;
    auto joiner = [](QChar c) {
        return c == QLatin1Char('\'') || c == QChar(0x2019) || c == QLatin1Char('-');
    };
    while (i < n) {
        if (!text[i].isLetterOrNumber()) {
            ++i;
            continue;
        }
        const int start = i;
        bool letters = false;
        while (i < n) {
            const QChar c = text[i];
            if (c.isLetterOrNumber() || c.isMark()) {
                letters = letters || c.isLetter();
                ++i;
            } else if (joiner(c) && i + 1 < n && text[i + 1].isLetter() && i > start) {
                ++i;
            } else {
                break;
            }
        }
        if (letters)
            out.append({start, i - start, text.mid(start, i - start)});
    }
    return out;
}
