/*
 * Turns two fixed-column text files into pages that own their fields. LoadPages has to run before
 * LoadFields, because a field line is kept only when its page number is already known. Both read
 * the lines whole, cut them by column and convert numbers with a marker value for text that is no
 * number; the loaders then use that marker to decide what to skip. Lookups by page or field number
 * run over the same page list.
 */
#include "review/local/TLocDefFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include "platform/io/FileNames.h"
#include "platform/io/RavloError.h"

namespace {

// The kept 15-character texts carry a blank after their 10th character.
QString blankAfterTenth(const QString& text) {
    // "ABCDEFGHIJKLMNO" becomes "ABCDEFGHIJ KLMNO".
    return text.left(10) + QLatin1Char(' ') + text.mid(10);
}

}  // namespace

TLocDefField::Kind TLocDefField::kind() const {
    // The type name may stand anywhere in the text and in any case, so "Character" and "CHARACTER"
    // give the same kind. Text holding none of the names is Unknown.
    const QString t = TypeText.toUpper();
    static const std::pair<const char*, Kind> kinds[] = {{"CHARACTER", Character},
                                                         {"DATE", Date},
                                                         {"FLOAT", Float},
                                                         {"INTEGER", Integer},
                                                         {"LOGICAL", Logical}};
    for (const auto& [name, k] : kinds)
        if (t.contains(QLatin1String(name)))
            return k;
    return Unknown;
}

std::optional<qint64> TLocDefField::minimum() const {
    return TLocDefFile::LeadingNumber(MinText);
}

std::optional<qint64> TLocDefField::maximum() const {
    return TLocDefFile::LeadingNumber(MaxText);
}

QString TLocDefFile::Column(const QString& line, int from, int width) {
    // Columns count from 1 but mid() from 0: column 5 with width 20 takes the characters at index
    // 4 to 23. A line that ends earlier gives a shorter or empty text, not an error.
    return line.mid(from - 1, width).trimmed();
}

int TLocDefFile::WholeNumber(const QString& text, int otherwise) {
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch())
        return otherwise;
    // The pattern lets through digits of any length, so toInt can still overflow: "99999999999"
    // gives otherwise, just as "12a" or an empty text does.
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? n : otherwise;
}

std::optional<qint64> TLocDefFile::LeadingNumber(const QString& text) {
    const QString t = text.trimmed();
    int i = 0;
    // A sign written in front ("-5") is the same minus as one behind ("5-").
    while (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+'))) ++i;
    int end = i;
    while (end < t.size() && t.at(end).isDigit()) ++end;
    if (end == i)
        return std::nullopt;
    // Eighteen digits always fit into a qint64, so the cut rules out an overflow. "12.75" gives
    // 12, and "5-" gives -5 through the search for a minus sign below.
    const qint64 n = t.mid(i, end - i).left(18).toLongLong();
    return t.contains(QLatin1Char('-')) ? -n : n;
}

TLocDefPage TLocDefFile::ParsePage(const QString& line) {
    TLocDefPage p;
    p.PageNumber = WholeNumber(Column(line, 1, 4));
    p.Title = Column(line, 5, 20);
    p.Text25 = Column(line, 25, 2);
    p.Text27 = Column(line, 27, 15);
    if (p.Text27.size() > 10)
        p.Text27 = blankAfterTenth(p.Text27);
    p.Text42 = Column(line, 42, 10);
    return p;
}

TLocDefField TLocDefFile::ParseField(const QString& line) {
    TLocDefField f;
    f.FieldNumber = WholeNumber(Column(line, 1, 6));
    f.Label = Column(line, 7, 30);
    f.Hint = Column(line, 37, 50);
    f.TypeText = Column(line, 87, 12);
    f.Length = WholeNumber(Column(line, 99, 4));
    f.Text103 = Column(line, 103, 6);
    f.MinText = Column(line, 109, 10);
    f.MaxText = Column(line, 119, 10);
    f.Required = WholeNumber(Column(line, 129, 1));
    f.Text130 = Column(line, 130, 1);
    f.PageNumber = WholeNumber(Column(line, 131, 4));
    f.Top = WholeNumber(Column(line, 135, 5));
    f.Left = WholeNumber(Column(line, 140, 5));
    f.Width = WholeNumber(Column(line, 145, 4));
    f.Text149 = Column(line, 149, 1);
    f.Text150 = Column(line, 150, 10);
    f.Text160 = Column(line, 160, 10);
    f.Text170 = Column(line, 170, 15);
    // Any text gets the blank here, so "ABC" becomes "ABC ", whereas Text27 gets it only when
    // longer than 10 characters.
    if (!f.Text170.isEmpty())
        f.Text170 = blankAfterTenth(f.Text170);
    f.Text185 = Column(line, 185, 10);
    return f;
}

QString TLocDefFile::IntegerMask(int length) {
    // Length 4 gives "#999;1; ". The "#" is there from the start, so a length of 1, 0 or the
    // marker -2 gives "#;1; ".
    QString mask = QStringLiteral("#");
    while (mask.size() < length) mask += QLatin1Char('9');
    return mask + QStringLiteral(";1; ");
}

QString TLocDefFile::FindFile(const QString& folder, const QString& name) {
    const QString found = FindFileAnyCase(folder, name);
    // The fallback path lets FilesExist simply answer false and lets ReadLines name the file it
    // could not open.
    return found.isEmpty() ? QDir(folder).filePath(name) : found;
}

bool TLocDefFile::FilesExist(const QString& folder) {
    return QFileInfo::exists(FindFile(folder, QStringLiteral("clocfldp.dat"))) &&
           QFileInfo::exists(FindFile(folder, QStringLiteral("clocfld.dat")));
}

QStringList TLocDefFile::ReadLines(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw RavloError(QStringLiteral("Cannot open file \"%1\". %2")
                             .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    QStringList lines;
    // readLine drops a carriage return together with the line feed, so line ends do not count
    // towards the length check in LoadFields.
    QTextStream in(&file);
    while (!in.atEnd()) lines << in.readLine();
    return lines;
}

TLocDefPage* TLocDefFile::FindPage(int pageNumber) const {
    for (const auto& p : m_pages)
        if (p->PageNumber == pageNumber)
            return p.get();
    return nullptr;
}

const TLocDefField* TLocDefFile::FindField(int fieldNumber, const TLocDefPage** page) const {
    const TLocDefField* found = nullptr;
    for (const auto& p : m_pages)
        for (const TLocDefField& f : p->Fields)
            if (f.FieldNumber == fieldNumber) {
                found = &f;
                if (page)
                    *page = p.get();
                // This leaves only the inner loop; later pages are still searched and may replace
                // both found and page.
                break;
            }
    return found;
}

bool TLocDefFile::LoadPages(const QString& fileName) {
    bool added = false;
    for (const QString& line : ReadLines(fileName)) {
        // A number that is no whole number finds no page, so the line still
        // makes one (numbered -2).
        if (FindPage(WholeNumber(Column(line, 1, 4), -1)))
            continue;
        // Pages are allocated one by one, so pointers from FindPage stay valid while the list
        // grows. Pointers from FindField lead into a page's Fields and do not survive another
        // field being added to that page.
        m_pages.push_back(std::make_unique<TLocDefPage>(ParsePage(line)));
        added = true;
    }
    return added;
}

bool TLocDefFile::LoadFields(const QString& fileName) {
    bool added = false;
    const QStringList lines = ReadLines(fileName);
    const QString shortName = QFileInfo(fileName).fileName();
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.trimmed().isEmpty())
            continue;
        TLocDefField f = ParseField(line);
        // The stored value's key and the control's place must be real numbers:
        // two fields numbered -2 would overwrite each other's values.
        if (line.size() < 148 || f.FieldNumber == -2 || f.Top == -2 || f.Left == -2 ||
            f.Width < 0) {
            // Blank lines are passed over but still counted, so the number matches the line in the
            // file.
            m_badLines << QStringLiteral("%1, line %2").arg(shortName).arg(i + 1);
            continue;
        }
        // The page number is read again with -1 as its marker. The -2 in f.PageNumber would match
        // a page whose own number could not be read.
        TLocDefPage* page = FindPage(WholeNumber(Column(line, 131, 4), -1));
        if (!page)
            continue;
        page->Fields.push_back(std::move(f));
        added = true;
    }
    return added;
}
