#include "platform/db/Decimal.h"

#include <QVariant>
#include <limits>

namespace {

// Bounds the zeros an exponent can add to a number: at most 64.
constexpr int kMaxExponent = 64;

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The integer and fraction digits of a normalised text, without sign.
void split(const QString& text, QStringView* integer, QStringView* fraction) {
    // The results are views into text, which must outlive them.
    QStringView s(text);
    if (s.startsWith(u'-'))
        s = s.mid(1);
    const qsizetype point = s.indexOf(u'.');
    *integer = point < 0 ? s : s.left(point);
    *fraction = point < 0 ? QStringView() : s.mid(point + 1);
}

// Compares two unsigned values given as digits.
int compareMagnitude(const QString& a, const QString& b) {
    QStringView ai, af, bi, bf;
    split(a, &ai, &af);
    split(b, &bi, &bf);
    // Without leading zeros the longer integer part is the larger number; at equal length,
    // comparing the characters gives the numeric order.
    if (ai.size() != bi.size())
        return ai.size() < bi.size() ? -1 : 1;
    if (const int c = ai.compare(bi); c != 0)
        return c < 0 ? -1 : 1;
    // Missing fraction digits count as zeros, so 1.5 equals 1.50.
    const qsizetype n = std::max(af.size(), bf.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QChar x = i < af.size() ? af[i] : QChar(u'0');
        const QChar y = i < bf.size() ? bf[i] : QChar(u'0');
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

}  // namespace

void Decimal::registerType() {
    // The static's initialiser runs on the first call only, so the converters are registered once.
    static const bool once = [] {
        QMetaType::registerConverter<Decimal, double>(
            [](const Decimal& d) { return d.toDouble(); });
        QMetaType::registerConverter<Decimal, qlonglong>(
            [](const Decimal& d) { return d.toLongLong(); });
        QMetaType::registerConverter<Decimal, QString>([](const Decimal& d) { return d.text(); });
        return true;
    }();
    Q_UNUSED(once);
}

std::optional<Decimal> Decimal::parse(QStringView text) {
    registerType();
    QStringView s = text.trimmed();
    bool negative = false;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    QString digits;  // all digits, the point implied at `point`
    qsizetype point = -1;
    qsizetype i = 0;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (isDigit(c)) {
            digits += c;
        } else if (c == u'.' && point < 0) {
            point = digits.size();
        } else {
            break;
        }
    }
    // Rejects a lone sign or point, while ".5" and "5." pass because they have a digit.
    if (digits.isEmpty())
        return std::nullopt;
    if (point < 0)
        point = digits.size();
    if (i < s.size()) {
        if (s[i] != u'e' && s[i] != u'E')
            return std::nullopt;
        bool ok = false;
        const QStringView e = s.mid(i + 1);
        const int exponent = e.toInt(&ok);
        // toInt() skips leading blanks, so the space test is what turns down "1E 5".
        if (!ok || e.isEmpty() || e.front().isSpace() || exponent < -kMaxExponent ||
            exponent > kMaxExponent)
            return std::nullopt;
        // Only the point moves: "1.5E3" has digits 15 and point 1, which becomes 4, and two zeros
        // are appended to give 1500. For "1.5E-3" the point becomes -2, so two zeros go in front
        // and the result is 0.0015.
        point += exponent;
        if (point < 0) {
            digits.prepend(QString(-point, u'0'));
            point = 0;
        } else if (point > digits.size()) {
            digits.append(QString(point - digits.size(), u'0'));
        }
        // An exponent leaves no trailing zeros of its own making in the fraction.
        while (digits.size() > point && digits.endsWith(u'0')) digits.chop(1);
    }
    QStringView integer = QStringView(digits).left(point);
    while (integer.size() > 1 && integer.front() == u'0') integer = integer.mid(1);
    Decimal d;
    d.m_text.clear();
    // A minus before a zero stays in the text; isNegative() discounts it.
    if (negative)
        d.m_text += u'-';
    d.m_text += integer.isEmpty() ? QStringLiteral("0") : integer.toString();
    if (point < digits.size()) {
        d.m_text += u'.';
        d.m_text += QStringView(digits).mid(point);
    }
    return d;
}

double Decimal::toDouble() const {
    return m_text.toDouble();
}

qlonglong Decimal::toLongLong() const {
    QStringView integer, fraction;
    split(m_text, &integer, &fraction);
    bool ok = false;
    qlonglong n = integer.toLongLong(&ok);
    // The digits carry no sign here, so the magnitude of the lowest qlonglong fails to convert
    // too, and the clamp returns exactly that value.
    if (!ok)
        return isNegative() ? std::numeric_limits<qlonglong>::min()
                            : std::numeric_limits<qlonglong>::max();
    // The first fraction digit settles the rounding on the magnitude, before the sign: -2.5 goes
    // from 2 to 3 and returns -3. The limit test keeps the increment from overflowing.
    if (!fraction.isEmpty() && fraction.front() >= u'5' &&
        n < std::numeric_limits<qlonglong>::max())
        ++n;
    return isNegative() ? -n : n;
}

bool Decimal::isZero() const {
    for (QChar c : m_text)
        if (c >= u'1' && c <= u'9')
            return false;
    return true;
}

int Decimal::compare(const Decimal& a, const Decimal& b) {
    const bool an = a.isNegative();
    const bool bn = b.isNegative();
    // A zero with a minus counts as not negative, so -0 and 0 go on to the magnitudes and compare
    // equal.
    if (an != bn)
        return an ? -1 : 1;
    const int m = compareMagnitude(a.m_text, b.m_text);
    // Among negatives the larger magnitude is the smaller number: -2 against -1 gives 1, turned to
    // -1.
    return an ? -m : m;
}

bool isDecimal(const QVariant& v) {
    // Tests the stored type itself, so a double or a numeric string does not count.
    return v.metaType() == QMetaType::fromType<Decimal>();
}
