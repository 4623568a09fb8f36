#pragma once

#include <QHash>
#include <QSet>
#include <functional>

#include "platform/services/Hunspeller.h"

// One pass of a spelling check over a text: finds each misspelt word in turn
// and applies the user's answer (ignore, ignore all, replace, replace all, add).
// Every change to the text is also reported through onReplace so that a
// widget can apply it in place and keep its formatting.
class SpellSession {
public:
    SpellSession(Hunspeller& speller, const QString& text);

    // Moves to the next misspelt word; false when there is none left. Words
    // met before under "replace all" are replaced here without stopping.
    bool next();
    bool atEnd() const { return m_current.start < 0; }
    const Hunspeller::Word& current() const { return m_current; }
    QStringList suggestions() const;

    void ignore();
    void ignoreAll();
    void replace(const QString& with);
    void replaceAll(const QString& with);
    // Adds the current word to the personal word list (throws RavloError when
    // the list cannot be written).
    void add();

    const QString& text() const { return m_text; }
    int changes() const { return m_changes; }

    std::function<void(int start, int length, const QString& replacement)> onReplace;

private:
    void apply(const Hunspeller::Word& w, const QString& with);

    Hunspeller& m_speller;
    QString m_text;
    int m_pos = 0;
    int m_changes = 0;
    Hunspeller::Word m_current{-1, 0, {}};
    QSet<QString> m_ignored;
    QHash<QString, QString> m_replaceAll;
};
