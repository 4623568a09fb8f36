#pragma once

#include <QHash>
#include <QString>

// The map from help context numbers to topic files ("HelpIds.dat": one line
// per context, the number in decimal, "=", the topic's file name). Lines that
// do not fit are ignored. A topic must be a plain file name inside the help
// folder, optionally followed by "#" and a section of it; one that points
// elsewhere is treated as absent.
class HelpIndex {
public:
    static QString contentsTopic() { return QStringLiteral("Contents.htm"); }

    // Reads the file; false when it cannot be read.
    bool load(const QString& fileName);
    void parse(const QString& text);

    bool isEmpty() const { return m_topics.isEmpty(); }
    // The topic of a context, or "Contents.htm" when the number is not listed.
    QString topicForContext(int context) const;
    bool contains(int context) const;

private:
    QHash<int, QString> m_topics;
};
