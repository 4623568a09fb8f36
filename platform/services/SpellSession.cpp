#include "platform/services/SpellSession.h"

SpellSession::SpellSession(Hunspeller& speller, const QString& text)
    : m_speller(speller), m_text(text) {}

bool SpellSession::next() {
    m_current = {-1, 0, {}};
    for (;;) {
        bool replaced = false;
        for (const Hunspeller::Word& w : Hunspeller::words(m_text)) {
            if (w.start < m_pos)
                continue;
            if (m_ignored.contains(w.text) || m_speller.isCorrect(w.text))
                continue;
            const auto all = m_replaceAll.constFind(w.text);
            if (all != m_replaceAll.constEnd()) {
                apply(w, *all);
                replaced = true;  // the text moved: look again from the new position
                break;
            }
            m_current = w;
            return true;
        }
        if (!replaced)
            return false;
    }
}

QStringList SpellSession::suggestions() const {
    return atEnd() ? QStringList() : m_speller.suggestions(m_current.text);
}

void SpellSession::ignore() {
    if (!atEnd())
        m_pos = m_current.start + m_current.length;
}

void SpellSession::ignoreAll() {
    if (atEnd())
        return;
    m_ignored.insert(m_current.text);
    ignore();
}

void SpellSession::replace(const QString& with) {
    if (!atEnd())
        apply(m_current, with);
}

void SpellSession::replaceAll(const QString& with) {
    if (atEnd())
        return;
    m_replaceAll.insert(m_current.text, with);
    apply(m_current, with);
}

void SpellSession::add() {
    if (atEnd())
        return;
    m_speller.addWord(m_current.text);
    ignore();
}

void SpellSession::apply(const Hunspeller::Word& w, const QString& with) {
    m_text.replace(w.start, w.length, with);
    m_pos = w.start + with.size();
    ++m_changes;
    if (onReplace)
        onReplace(w.start, w.length, with);
}
