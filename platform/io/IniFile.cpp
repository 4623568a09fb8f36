#include "platform/io/IniFile.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QStringDecoder>

#include "platform/io/RavloError.h"
#include "platform/io/RtfCodePage.h"
#include "platform/io/SafeFile.h"
#include "platform/io/StepJournal.h"

namespace {
int g_saves = 0;
}

IniFile::IniFile(const QString& fileName) : m_fileName(fileName) {
    reload();
}

int IniFile::savesSoFar() {
    return g_saves;
}

void IniFile::readForChange() {
    if (m_together == 0)
        reload();
}

void IniFile::changed() {
    if (m_together > 0)
        m_changed = true;
    else
        save();
}

void IniFile::writeTogether(const std::function<void()>& writes) {
    if (m_together > 0) {
        writes();
        return;
    }
    reload();
    QByteArray before;
    for (const Line& l : std::as_const(m_lines)) before += l.text + l.end;
    m_together = 1;
    m_changed = false;
    try {
        writes();
    } catch (...) {
        m_together = 0;
        reload();
        throw;
    }
    m_together = 0;
    if (!m_changed)
        return;
    QByteArray after;
    for (const Line& l : std::as_const(m_lines)) after += l.text + l.end;
    if (after != before)
        save();
}

namespace {

QMutex& keptLock() {
    static QMutex m;
    return m;
}

}  // namespace

struct IniFile::Kept {
    QByteArray bytes;
    QList<Line> lines;
    bool utf8 = true;
    QList<Section> sections;
};

void IniFile::reload() {
    m_lines.clear();
    m_sections.clear();
    m_utf8 = true;
    QFile f(m_fileName);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    if (takeKept(bytes))
        return;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(utf8(bytes));
    m_utf8 = !utf8.hasError();
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype i = start;
        while (i < bytes.size() && bytes[i] != '\n' && bytes[i] != '\r') ++i;
        Line line{bytes.mid(start, i - start), {}};
        if (i < bytes.size()) {
            const qsizetype endLen =
                bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
            line.end = bytes.mid(i, endLen);
            i += endLen;
        }
        m_lines.append(line);
        start = i;
    }
    parse();
    // A password left readable by others (a copied or hand-made file) is
    // shut away as soon as it is read, not first at the next write. A file
    // of another owner stays as it is: only its owner may change it.
    if (holdsPassword()) {
        constexpr QFileDevice::Permissions kOthers =
            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        const QFileDevice::Permissions now = f.permissions();
        if (now & kOthers)
            f.setPermissions(now & ~kOthers);
        // Read whole again next time, so that such a file is looked at again.
        return;
    }
    keep(bytes);
}

// One list for the process, never destroyed: a settings file may be read
// while static objects go away at exit.
QHash<QString, IniFile::Kept>& IniFile::keptFiles() {
    static auto* files = new QHash<QString, Kept>;
    return *files;
}

bool IniFile::takeKept(const QByteArray& bytes) {
    const QMutexLocker lock(&keptLock());
    const auto it = keptFiles().constFind(m_fileName);
    if (it == keptFiles().cend() || it->bytes != bytes)
        return false;
    m_lines = it->lines;
    m_utf8 = it->utf8;
    m_sections = it->sections;
    return true;
}

void IniFile::keep(const QByteArray& bytes) const {
    const QMutexLocker lock(&keptLock());
    keptFiles().insert(m_fileName, {bytes, m_lines, m_utf8, m_sections});
}

void IniFile::parse() {
    m_sections.clear();
    RtfCodePage codePage;
    Section* current = nullptr;
    for (int n = 0; n < m_lines.size(); ++n) {
        const QByteArray& raw = m_lines[n].text;
        QString line =
            m_utf8 ? QString::fromUtf8(raw) : codePage.decode(raw, RtfCodePage::Windows1252);
        if (n == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);  // a byte-order mark is no part of the first line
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
                m_sections.append({name, {}, {}});
                current = &m_sections.last();
            }
            current->headers.append(n);
            continue;
        }
        const int eq = line.indexOf('=');
        if (eq <= 0 || !current)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        bool replaced = false;
        for (auto& e : current->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
                // The last of two equal keys wins, and is the one written.
                e.value = value;
                e.line = n;
                replaced = true;
                break;
            }
        if (!replaced)
            current->entries.append({key, value, n});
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

QByteArray IniFile::encode(const QString& text) const {
    if (m_utf8)
        return text.toUtf8();
    // writeString turned the file into UTF-8 before a character without a
    // byte could get here.
    return RtfCodePage::toWindows1252(text, '?');
}

QByteArray IniFile::lineEnd() const {
    // New lines take the line end the file uses most.
    int crlf = 0, lf = 0, cr = 0;
    for (const Line& l : m_lines) {
        if (l.end == "\r\n")
            ++crlf;
        else if (l.end == "\n")
            ++lf;
        else if (l.end == "\r")
            ++cr;
    }
    if (crlf > lf && crlf > cr)
        return "\r\n";
    if (cr > lf)
        return "\r";
    return "\n";
}

void IniFile::save() {
    QByteArray out;
    for (const Line& l : std::as_const(m_lines)) out += l.text + l.end;
    // Written whole through the checked write path, so a full disk never
    // leaves a cut settings file in place of the old one. A file that holds a
    // password is readable by its owner only from the moment it is written.
    constexpr QFileDevice::Permissions kOwnerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    WriteWholeFile(m_fileName, out, SafeFile::Sync::Durable,
                   holdsPassword() ? kOwnerOnly : QFileDevice::Permissions());
    ++g_saves;
    CrashPoint(QStringLiteral("settings.saved"));
}

bool IniFile::holdsPassword() const {
    for (const Section& s : m_sections)
        for (const Entry& e : s.entries)
            if (e.key.endsWith(QStringLiteral("password"), Qt::CaseInsensitive) &&
                !e.value.isEmpty())
                return true;
    return false;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    if (const Section* s = find(section))
        for (const auto& e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return e.value;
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
    const QDate d =
        QDate::fromString(readString(section, key).trimmed(), QStringLiteral("MM/dd/yyyy"));
    return d.isValid() ? d : def;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    // The change goes into the file as it is now: what other writers stored
    // since this object read it stays.
    readForChange();
    if (!m_utf8) {
        // A value that Windows-1252 cannot hold turns the file into UTF-8 so
        // that nothing is lost; every other line keeps its text.
        bool fits = true;
        for (const QChar c : section + key + value)
            fits = fits && RtfCodePage::windows1252Byte(c) >= 0;
        if (!fits) {
            RtfCodePage codePage;
            for (Line& l : m_lines)
                l.text = codePage.decode(l.text, RtfCodePage::Windows1252).toUtf8();
            m_utf8 = true;
        }
    }
    Section* s = find(section);
    if (s) {
        for (auto& e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
                if (e.value == value)
                    return;
                // The key as written, its blanks and the "=" stay; the value
                // after them is replaced.
                QByteArray& text = m_lines[e.line].text;
                const qsizetype eq = text.indexOf('=');
                qsizetype keep = eq + 1;
                while (keep < text.size() && (text[keep] == ' ' || text[keep] == '\t')) ++keep;
                text = text.left(keep) + encode(value);
                e.value = value;
                changed();
                return;
            }
        // A new key goes after the section's last key (or its header), before
        // the blank lines that part it from the next section.
        int after = s->headers.last();
        for (const Entry& e : s->entries) after = std::max(after, e.line);
        if (m_lines[after].end.isEmpty())
            m_lines[after].end = lineEnd();
        m_lines.insert(after + 1, Line{encode(key) + '=' + encode(value), lineEnd()});
    } else {
        const QByteArray end = lineEnd();
        if (!m_lines.isEmpty() && m_lines.last().end.isEmpty())
            m_lines.last().end = end;
        m_lines.append(Line{'[' + encode(section) + ']', end});
        m_lines.append(Line{encode(key) + '=' + encode(value), end});
    }
    parse();
    changed();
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
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

QStringList IniFile::sections() const {
    QStringList out;
    for (const auto& s : m_sections) out.append(s.name);
    return out;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList out;
    if (const Section* s = find(section))
        for (const auto& e : s->entries) out.append(e.key);
    return out;
}

QList<QPair<QString, QString>> IniFile::values(const QString& section) const {
    QList<QPair<QString, QString>> out;
    if (const Section* s = find(section))
        for (const auto& e : s->entries) out.append({e.key, e.value});
    return out;
}

void IniFile::eraseSection(const QString& section) {
    readForChange();
    const Section* s = find(section);
    if (!s)
        return;
    // Every header of the section and the lines up to the next header go.
    QList<bool> drop(m_lines.size(), false);
    for (int header : s->headers) {
        drop[header] = true;
        for (int n = header + 1; n < m_lines.size(); ++n) {
            const QByteArray t = m_lines[n].text.trimmed();
            if (t.startsWith('['))
                break;
            drop[n] = true;
        }
    }
    QList<Line> kept;
    for (int n = 0; n < m_lines.size(); ++n)
        if (!drop[n])
            kept.append(m_lines[n]);
    m_lines = kept;
    parse();
    changed();
}

void IniFile::deleteKey(const QString& section, const QString& key) {
    readForChange();
    const Section* s = find(section);
    if (!s)
        return;
    for (const Entry& e : s->entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            m_lines.removeAt(e.line);
            parse();
            changed();
            return;
        }
}
