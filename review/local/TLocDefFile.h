#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// One field of the installation's own data: a line of the field file
// "clocfld.dat", fixed columns counted from 1, each value trimmed.
struct TLocDefField {
    enum Kind { Unknown, Character, Date, Float, Integer, Logical };

    int FieldNumber = -2;  // columns 1-6, the key of the stored value
    QString Label;         // 7-36
    QString Hint;          // 37-86
    QString TypeText;      // 87-98
    int Length = -2;       // 99-102
    QString Text103;       // 103-108, kept
    QString MinText;       // 109-118
    QString MaxText;       // 119-128
    int Required = -2;     // 129, 1 = a value is required
    QString Text130;       // 130, kept
    int PageNumber = -2;   // 131-134
    int Top = -2;          // 135-139
    int Left = -2;         // 140-144
    int Width = -2;        // 145-148
    QString Text149, Text150, Text160, Text170, Text185;  // kept

    Kind kind() const;
    bool isRequired() const { return Required == 1; }
    // The minimum and maximum: the leading digits, negative when the text
    // holds a minus sign anywhere; none when there are no digits.
    std::optional<qint64> minimum() const;
    std::optional<qint64> maximum() const;
};

// One page: a line of the page file "clocfldp.dat" and its fields in order.
struct TLocDefPage {
    int PageNumber = -2;  // columns 1-4
    QString Title;        // 5-24
    QString Text25;       // 25-26, kept
    QString Text27;       // 27-41, kept
    QString Text42;       // 42-51, kept
    std::vector<TLocDefField> Fields;
};

// The definitions of the locally defined fields. Lines that cannot define a
// usable field (too short to place it, a field number or a position that is no
// whole number, a negative width) are skipped and listed in BadLines; field
// lines of an unknown page are skipped silently.
class TLocDefFile {
public:
    // Reads the pages; the first definition of a page number wins. True when
    // a page was added. Throws RavloError naming the file when it cannot be read.
    bool LoadPages(const QString& fileName);
    // Reads the fields into their pages. True when a field was added.
    bool LoadFields(const QString& fileName);

    const std::vector<std::unique_ptr<TLocDefPage>>& Pages() const { return m_pages; }
    TLocDefPage* FindPage(int pageNumber) const;
    // The definition of a field number: the first match within a page, the
    // last page holding it counts. Null when none; page receives its page.
    const TLocDefField* FindField(int fieldNumber, const TLocDefPage** page = nullptr) const;
    // "clocfld.dat, line 3" for every skipped line.
    const QStringList& BadLines() const { return m_badLines; }

    // The parsing rules, for the readers and their tests.
    static QString Column(const QString& line, int from, int width);
    static int WholeNumber(const QString& text, int otherwise = -2);
    static std::optional<qint64> LeadingNumber(const QString& text);
    static TLocDefPage ParsePage(const QString& line);
    static TLocDefField ParseField(const QString& line);
    // The masked-entry mask of an INTEGER field: "#", "9" up to length
    // characters, then ";1; ".
    static QString IntegerMask(int length);
    // The file of that name in folder, its name matched without case; the
    // plain path when no file matches.
    static QString FindFile(const QString& folder, const QString& name);
    // Whether both definition files are in folder.
    static bool FilesExist(const QString& folder);

private:
    static QStringList ReadLines(const QString& fileName);
    std::vector<std::unique_ptr<TLocDefPage>> m_pages;
    QStringList m_badLines;
};
