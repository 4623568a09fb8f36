#include "platform/services/HelpIndex.h"

#include <QFile>

namespace {

// A topic is a file name of the help folder, optionally followed by "#" and
// the name of a section inside it.
bool isPlainTopic(const QString& topic) {
    const QString name = topic.section(QLatin1Char('#'), 0, 0);
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1Char(':')) || name.startsWith(QLatin1Char('.')))
        return false;
    for (QChar c : name)
        if (c.unicode() < 32)
            return false;
    return true;
}

}  // namespace

bool HelpIndex::load(const QString& fileName) {
    m_topics.clear();
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    parse(QString::fromUtf8(f.readAll()));
    return true;
}

void HelpIndex::parse(const QString& text) {
    m_topics.clear();
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        bool ok = false;
        const int context = line.left(eq).trimmed().toInt(&ok);
        const QString topic = line.mid(eq + 1).trimmed();
        if (ok && isPlainTopic(topic) && !m_topics.contains(context))
            m_topics.insert(context, topic);
    }
}

QString HelpIndex::topicForContext(int context) const {
    return m_topics.value(context, contentsTopic());
}

bool HelpIndex::contains(int context) const {
    return m_topics.contains(context);
}
