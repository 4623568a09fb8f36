#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <optional>

// An exact decimal number kept as its digits: "-12345678901234.5678". Fixed-point
// values of data packets travel in it, so that no digit is lost between reading
// and writing a packet or storing the value in a column (the database converts
// the text itself). In a QVariant it converts to double, qlonglong (rounded) and
// QString, and compares by value with another Decimal.
class Decimal {
public:
    Decimal() : m_text(QStringLiteral("0")) {}

    // Plain decimal notation with an optional sign and an optional exponent
    // ("1.5E3" becomes "1500"); surrounding blanks are ignored. Nothing for
    // anything else.
    static std::optional<Decimal> parse(QStringView text);

    // Sign, integer digits without leading zeros, and the fraction digits as given.
    const QString& text() const { return m_text; }
    double toDouble() const;
    qlonglong toLongLong() const;  // rounded half away from zero; clamped
    bool isZero() const;
    bool isNegative() const { return m_text.startsWith(u'-') && !isZero(); }

    friend bool operator==(const Decimal& a, const Decimal& b) { return compare(a, b) == 0; }
    friend bool operator!=(const Decimal& a, const Decimal& b) { return compare(a, b) != 0; }
    friend bool operator<(const Decimal& a, const Decimal& b) { return compare(a, b) < 0; }

    // Makes the QVariant conversions known; runs once, also from parse().
    static void registerType();

private:
    static int compare(const Decimal& a, const Decimal& b);
    QString m_text;
};

Q_DECLARE_METATYPE(Decimal)

// True when v holds a Decimal.
bool isDecimal(const QVariant& v);
