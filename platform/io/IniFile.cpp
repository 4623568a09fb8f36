#include "platform/io/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include "platform/io/RavloError.h"

IniFile::IniFile(const QString& fileName) : m_fileName(fileName) {
    reload();
}

void IniFile::reload() {
    m_sections.clear();
    QFile f(m_fileName);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QString text = QString::fromUtf8(f.readAll());
    Section* current = nullptr;
    for (QString line : text.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            const int end = line.indexOf(']');
            if (end < 0) {
                current = nullptr;  // a broken header: its lines belong nowhere
                continue;
            }
            const QString name = line.mid(1, end - 1).trimmed();
            current = find(name);
            if (!current) {
                m_sections.append({name, {}});
                current = &m_sections.last();
            }
            continue;
        }
        const int eq = line.indexOf('=');
        if (eq <= 0 || !current)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        bool replaced = false;
        for (auto& e : current->entries)
            if (e.first.compare(key, Qt::CaseInsensitive) == 0) {
                e.second = value;
                replaced = true;
                break;
            }
        if (!replaced)
            current->entries.append({key, value});
    }
}

const IniFile::Section* IniFile::find(const QString& section) const {
    for (const auto& s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

IniFile::Section* IniFile::find(const QString& section) {
    for (auto& s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

void IniFile::save() const {
    QString out;
    for (const auto& s : m_sections) {
        out += '[' + s.name + "]\n";
        for (const auto& e : s.entries)
            out += e.first + '=' + e.second + '\n';
        out += '\n';
    }
    // Written whole through a temporary file, so a failed write never leaves
    // half a settings file behind.
    QSaveFile f(m_fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text) || f.write(out.toUtf8()) < 0 || !f.commit())
        throw RavloError(QStringLiteral("Cannot write the settings file \"%1\".").arg(m_fileName));
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    if (const Section* s = find(section))
        for (const auto& e : s->entries)
            if (e.first.compare(key, Qt::CaseInsensitive) == 0)
                return e.second;
    return def;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const {
    bool ok = false;
    const int v = readString(section, key).trimmed().toInt(&ok);
    return ok ? v : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const {
    bool ok = false;
    const int v = readString(section, key).trimmed().toInt(&ok);
    return ok ? v != 0 : def;
}

QDate IniFile::readDate(const QString& section, const QString& key, const QDate& def) const {
    const QDate d = QDate::fromString(readString(section, key).trimmed(), QStringLiteral("MM/dd/yyyy"));
    return d.isValid() ? d : def;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    Section* s = find(section);
    if (!s) {
        m_sections.append({section, {}});
        s = &m_sections.last();
    }
    bool replaced = false;
    for (auto& e : s->entries)
        if (e.first.compare(key, Qt::CaseInsensitive) == 0) {
            e.second = value;
            replaced = true;
            break;
        }
    if (!replaced)
        s->entries.append({key, value});
    save();
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeDate(const QString& section, const QString& key, const QDate& value) {
    writeString(section, key, value.toString(QStringLiteral("MM/dd/yyyy")));
}

bool IniFile::sectionExists(const QString& section) const {
    return find(section) != nullptr;
}

bool IniFile::valueExists(const QString& section, const QString& key) const {
    if (const Section* s = find(section))
        for (const auto& e : s->entries)
            if (e.first.compare(key, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

QStringList IniFile::sections() const {
    QStringList out;
    for (const auto& s : m_sections)
        out.append(s.name);
    return out;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList out;
    if (const Section* s = find(section))
        for (const auto& e : s->entries)
            out.append(e.first);
    return out;
}

QList<QPair<QString, QString>> IniFile::values(const QString& section) const {
    const Section* s = find(section);
    return s ? s->entries : QList<QPair<QString, QString>>{};
}

void IniFile::eraseSection(const QString& section) {
    for (int i = 0; i < m_sections.size(); ++i)
        if (m_sections[i].name.compare(section, Qt::CaseInsensitive) == 0) {
            m_sections.removeAt(i);
            save();
            return;
        }
}

void IniFile::deleteKey(const QString& section, const QString& key) {
    if (Section* s = find(section))
        for (int i = 0; i < s->entries.size(); ++i)
            if (s->entries[i].first.compare(key, Qt::CaseInsensitive) == 0) {
                s->entries.removeAt(i);
                save();
                return;
            }
}
