/*
 * Tests single values against fixed patterns, mostly character by character, and keeps nothing
 * between calls. Where a rule needs outside data, one overload holds the rule and takes the
 * settings file or a lookup function; the other supplies Ravlo.ini or a query and calls it. Both
 * thus give the same verdict and message for the same data. Two functions at the end size a zip
 * edit instead of judging its text.
 */
#include "app/rules/FieldChecks.h"

#include <QLineEdit>

#include "app/data/RavloHelpers.h"
#include "platform/db/Database.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"

// Looked-up texts are bound as long VARCHARs: a value longer than its column
// is then simply not found instead of being refused by the engine.

namespace {

// Compared by range because QChar::isDigit also accepts the decimal digits of other scripts.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
bool isUpper(QChar c) {
    return c >= u'A' && c <= u'Z';
}
bool isLower(QChar c) {
    return c >= u'a' && c <= u'z';
}

// Upper case of a-z only, whatever the locale.
QString asciiUpper(QString s) {
    for (QChar& c : s)
        if (isLower(c))
            c = QChar(c.unicode() - 'a' + 'A');
    return s;
}

// The field named by an allowed-characters key ("CHR_ADDR" -> "Address").
QString allowedCharsLabel(const QString& iniKey) {
    // Skips the four characters of "CHR_". A key other than the three below shows its own
    // remainder, so "CHR_ZIP" reads "ZIP".
    const QString label = asciiUpper(iniKey.mid(4, 10));
    if (label == u"NAME")
        return QStringLiteral("Name");
    if (label == u"ADDR")
        return QStringLiteral("Address");
    if (label == u"CITY")
        return QStringLiteral("City");
    return label;
}

// Parts whose sections may contain "-": the hazardous-materials parts.
bool allowsHyphen(const QString& part) {
    // Part 139 is the one exception among the parts beginning with 1: "172" and "397" pass, "139"
    // and "391" do not.
    return (part.startsWith(u'1') && part != u"139") || part == u"397" || part == u"511";
}

}  // namespace

bool CheckDigitsOnly(const QString& text, QString& message) {
    message.clear();
    for (QChar c : text)
        if (!isDigit(c)) {
            message = QStringLiteral("%1 not allowed.").arg(c);
            return false;
        }
    return true;
}

bool IsDigitsMinLength(int minLength, const QString& text) {
    // An empty text reaches the second test only when minLength is 0 or less, and then passes.
    return text.size() >= minLength && (text.isEmpty() || IsAllDigits(text));
}

bool IsValidPhoneNumber(const QString& phone, const QString& country, bool& isEmpty) {
    if (country == u"US") {
        int digits = 0;
        for (QChar c : phone)
            if (isDigit(c))
                ++digits;
        // An empty US number returns false with isEmpty set, while an empty text elsewhere returns
        // true, so a caller that allows blanks must look at isEmpty first.
        isEmpty = digits == 0;
        return digits >= 10;
    }
    isEmpty = phone.isEmpty();
    for (QChar c : phone)
        if (!isDigit(c) && c != u' ' && c != u'(' && c != u')' && c != u'-')
            return false;
    return true;
}

bool IsValidSiCode(Database& db, const QString& code) {
    const QString prefix = code.left(2);
    if (prefix != u"US" && prefix != u"XX" &&
        !db.exists(
            QStringLiteral("select 1 from STATES where STATE = cast(:STATE as varchar(255))"),
            {{QStringLiteral("STATE"), prefix}}))
        return false;
    // "US0999" leaves "999" here. A code of three characters or fewer leaves nothing and passes on
    // its prefix alone.
    const QString rest = code.mid(3);
    return rest.isEmpty() || IsAllDigits(rest);
}

bool IsStateOfCountry(Database& db, const QString& state, const QString& country) {
    return db.exists(QStringLiteral("select 1 from STATES where STATE = cast(:STATE as "
                                    "varchar(255)) and COUNTRY = cast(:COUNTRY as varchar(255))"),
                     {{QStringLiteral("STATE"), state}, {QStringLiteral("COUNTRY"), country}});
}

bool CheckAllowedChars(const QString& text, const QString& iniKey, QString& message,
                       const IniFile& ini) {
    message.clear();
    if (text.isEmpty())
        return true;
    const QString extra =
        iniKey.isEmpty() ? QString() : ini.readString(QStringLiteral("General"), iniKey);
    bool ok = true;
    // The loop runs on after a failure, so a later offender replaces the message: "A#B!" names "!"
    // if neither is listed.
    for (QChar c : text) {
        if (c == u' ' || isDigit(c) || isUpper(c) || isLower(c) || extra.contains(c))
            continue;
        ok = false;
        message = QStringLiteral("The character '%1' is not allowed in %2.")
                      .arg(c)
                      .arg(allowedCharsLabel(iniKey));
    }
    return ok;
}

bool CheckAllowedChars(const QString& text, const QString& iniKey, QString& message) {
    const IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    return CheckAllowedChars(text, iniKey, message, ini);
}

bool CheckSectionNumber(const QString& section, QString& message, const SectionPartLookup& lookup) {
    message.clear();
    // Guarantees that left(3) below yields a full part.
    if (section.size() < 3) {
        message = QStringLiteral("Section # is incomplete.");
        return false;
    }
    const qsizetype period = section.indexOf(u'.') + 1;  // 1-based, 0 for none
    // A period in third place gets past this test: "39.11" goes to the lookup as part "39.".
    if (period == 1 || period == 2) {
        message = QStringLiteral("First part of Section # must have at least 2 digits.");
        return false;
    }
    const QString part = section.left(3);
    // An empty lookup function counts as knowing no part, so the section is refused.
    const std::optional<bool> noPeriod = lookup ? lookup(part) : std::nullopt;
    if (!noPeriod) {
        message = QStringLiteral("Section # cannot start with %1").arg(part);
        return false;
    }
    if (!*noPeriod && period != 4) {
        message = QStringLiteral("Section # must contain a period in the fourth position");
        return false;
    }

    int depth = 0;
    // Starts behind the fourth character. The first bad character ends the loop, so its message is
    // the one kept. In "391.11(b)(2)" depth goes 1, 0, 1, 0; a second period or a capital letter
    // is refused.
    for (qsizetype i = 4; i < section.size() && message.isEmpty(); ++i) {
        const QChar c = section.at(i);
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            if (depth == 0) {
                // A plain count would let "391.11)(" cancel out to 0; -1 ends the scan and is
                // reported below.
                depth = -1;
                break;
            }
            --depth;
        } else if (isDigit(c) || isLower(c)) {
            // part of the number
        } else if (c == u'-') {
            if (!allowsHyphen(part))
                message = QStringLiteral("\"-\" allowed only in HM section numbers");
        } else {
            message = QStringLiteral("\"%1\" not allowed in section number").arg(c);
        }
    }
    if (message.isEmpty() && depth != 0)
        message = QStringLiteral("Unmatching parentheses");
    return message.isEmpty();
}

bool CheckSectionNumber(Database& db, const QString& section, QString& message) {
    return CheckSectionNumber(section, message, [&db](const QString& part) -> std::optional<bool> {
        const auto found = db.rows(
            QStringLiteral("select NODEC from SECTCHK where PART = cast(:PART as varchar(255))"),
            {{QStringLiteral("PART"), part}});
        if (found.isEmpty())
            return std::nullopt;
        // Only "1" frees the part from the period; a null NODEC reads as an empty text and
        // requires it.
        return found.first().value(0).toString() == u"1";
    });
}

bool IsValidZipCode(const QString& zip, const QString& country) {
    if (zip.isEmpty())
        return true;
    // Without a country no format can be chosen. This also keeps an empty text out of the contains
    // tests below, which it would match.
    if (country.isEmpty())
        return false;
    const QString z = asciiUpper(RemoveChar(zip, u' '));
    const QString c = asciiUpper(country);
    if (c == u"CA") {
        if (z.size() != 6)
            return false;
        // Checks letter and digit in pairs: "K1A0B1" is K1, A0, B1.
        for (int i = 0; i < 6; i += 2)
            if (!isUpper(z.at(i)) || !isDigit(z.at(i + 1)))
                return false;
        return true;
    }
    if (QStringLiteral("US MX AS GU MP PR VI").contains(c)) {
        // Fewer than five digits can get past this test, but then fail both length tests below.
        if (!IsAllDigits(z.left(5)))
            return false;
        if (z.size() == 5)
            return true;
        // Mexico is absent from this second list, so it takes five digits only.
        return z.size() == 10 && QStringLiteral("US AS GU MP PR VI").contains(c) &&
               z.at(5) == u'-' && IsAllDigits(z.mid(6, 4));
    }
    return true;
}

bool IsValidTimeText(const QString& text) {
    // Padding gives at least five characters, so at(0) to at(4) exist: "8:05" becomes "08:05", and
    // an empty text becomes "00000", which fails at the colon.
    const QString t = PadLeft(text, u'0', 5);
    if (t.size() > 5 || !isDigit(t.at(0)) || !isDigit(t.at(1)) || t.at(2) != u':' ||
        !isDigit(t.at(3)) || !isDigit(t.at(4)))
        return false;
    const int hours = t.left(2).toInt();
    const int minutes = t.mid(3, 2).toInt();
    return hours <= 23 && minutes <= 59;
}

// Only the first letter is looked at. Seven characters hold a Canadian code with its blank, "K1A
// 0B1", and ten hold "12345-6789".
ZipEditSize ZipEditSizeFor(const QString& country) {
    const QChar first = country.isEmpty() ? QChar() : country.at(0);
    if (first == u'C')
        return {7, 65};
    if (first == u'M')
        return {5, 55};
    return {10, 100};
}

void SetZipEditLength(QLineEdit* edit, const QString& country) {
    if (!edit)
        return;
    const ZipEditSize size = ZipEditSizeFor(country);
    // QLineEdit cuts text that is already longer: going from US to MX turns "12345-6789" into
    // "12345".
    edit->setMaxLength(size.maxLength);
    edit->setFixedWidth(size.width);
}
