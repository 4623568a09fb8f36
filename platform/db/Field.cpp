/*
 * Converts values between what callers hand in and the single form a column type stores, and reads
 * them back as text, numbers, dates or booleans. A write runs through converted() and then to the
 * dataset's storeFieldValue(); a read starts at value(), which picks this field's slot out of the
 * row the dataset has active. Field holds no row data of its own, so what a read gives depends on
 * the dataset's current row and editing state. Conversions that fail end in invalid(), which
 * throws an error naming the field.
 */
#include "platform/db/Field.h"

#include <QLocale>
#include <cmath>
#include <limits>

#include "platform/db/Dataset.h"
#include "platform/db/DateText.h"
#include "platform/db/Decimal.h"

namespace {

// Bool is not counted as a number, so callers that accept a boolean as 0 or 1 test for it
// themselves. Decimal is no built-in Qt type and is recognised in the default branch.
bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return isDecimal(v);
    }
}

bool isText(const QVariant& v) {
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray ||
           v.typeId() == QMetaType::QChar;
}

// Numbers typed by users: the program's own notation first, then the user's locale.
bool parseDouble(const QString& text, double* out) {
    bool ok = false;
    *out = text.toDouble(&ok);
    // Under a locale with a decimal comma, "1,5" fails the first reading and becomes 1.5 here. The
    // order matters: "1.234" stays 1.234 even where the locale groups thousands with a point.
    if (!ok)
        *out = QLocale().toDouble(text, &ok);
    // Qt reads "inf" and "nan" as valid numbers; the finite test refuses them. The caller may use
    // the output only when this returns true.
    return ok && std::isfinite(*out);
}

// A number as a 64-bit integer. Integers are taken exactly, never through a
// double (which holds only 53 bits); a double or decimal is rounded half away
// from zero and taken when the result fits.
bool toInt64(const QVariant& v, qlonglong* out) {
    switch (v.typeId()) {
        // Each of these types fits in 64 signed bits, so no range test is needed.
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UInt:
        case QMetaType::UShort:
            *out = v.toLongLong();
            return true;
        case QMetaType::ULong:
        case QMetaType::ULongLong: {
            const qulonglong u = v.toULongLong();
            // Without this test 9223372036854775808 would turn negative in the cast.
            if (u > qulonglong(std::numeric_limits<qlonglong>::max()))
                return false;
            *out = qlonglong(u);
            return true;
        }
        case QMetaType::Double:
        case QMetaType::Float: {
            // Rounding comes before the range test, so the number tested is the number cast. The
            // upper bound is strict because 2^63 is one more than the largest qlonglong, while
            // -2^63 is the smallest and is taken.
            const double r = std::round(v.toDouble());
            // -2^63 and 2^63 are exact doubles; NaN fails both tests.
            if (!(r >= -0x1p63 && r < 0x1p63))
                return false;
            *out = qlonglong(r);
            return true;
        }
        default:
            break;
    }
    if (isDecimal(v)) {
        // The limits lie half a unit outside the integer range because the value is rounded
        // afterwards: 9223372036854775807.4 rounds down to the maximum and passes, while a
        // fraction of .5 would round past it and is refused.
        static const Decimal below = *Decimal::parse(u"-9223372036854775808.5");
        static const Decimal above = *Decimal::parse(u"9223372036854775807.5");
        const Decimal d = v.value<Decimal>();
        if (!(below < d && d < above))
            return false;
        *out = d.toLongLong();
        return true;
    }
    return false;
}

QString describe(const QVariant& v) {
    return v.toString();
}

}  // namespace

// The slot stays -1 until the dataset assigns one. Until then value() yields an invalid variant,
// because QList::value returns a default for a position outside the list.
Field::Field(Dataset* dataset, const QString& name, ColumnType type, int size)
    : m_dataset(dataset), m_name(name), m_type(type), m_size(size) {}

int Field::displayWidth() const {
    // A width of zero or less means none was set, and one is derived from the type: a text field
    // of size 40 gets 40, one without a size gets 20.
    if (m_displayWidth > 0)
        return m_displayWidth;
    switch (m_type) {
        case ColumnType::Text:
            return m_size > 0 ? m_size : 20;
        case ColumnType::Integer:
            return 10;
        case ColumnType::BigInt:
            return 15;
        case ColumnType::Float:
            return 10;
        case ColumnType::DateTime:
            return 18;
        case ColumnType::Date:
            return 10;
        case ColumnType::Time:
            return 10;
        case ColumnType::Boolean:
            return 5;
        default:
            return 10;
    }
}

// Without an active row the result is an invalid variant, which isNull() reports as null, so the
// readers below need no separate test for a missing row.
QVariant Field::value() const {
    const QVariantList* v = m_dataset->activeValues();
    return v ? v->value(m_slot) : QVariant();
}

bool Field::isNull() const {
    return value().isNull();
}

QVariant Field::oldValue() const {
    // The saved row counts only during editing and while m_peek is off; otherwise the old value is
    // the current one.
    if (m_dataset->isEditing() && !m_dataset->m_peek)
        return m_dataset->m_old.value(m_slot);
    return value();
}

// Conversion comes first, so a value that does not fit throws before the dataset is asked to store
// anything.
void Field::setValue(const QVariant& value) {
    m_dataset->storeFieldValue(this, converted(value));
}

// Does not return, which lets the cases of converted() end with a call to it. The placeholders are
// filled in one arg() call, so a "%2" inside the value is shown as it is and not replaced.
void Field::invalid(const QVariant& value, const char* what) const {
    throw RavloError(QStringLiteral("'%1' is not a valid %2 value for field '%3'.")
                         .arg(describe(value), QLatin1String(what), m_name));
}

// Works in stages: null, plain text for a text field, blank text for other types, then the rules
// of each type. The result has the column's own type, except that Float may keep a Decimal and
// Unknown passes the value through.
QVariant Field::converted(const QVariant& value) const {
    if (value.isNull() || !value.isValid())
        return {};
    // Text for a text field is taken as it is (the common case of copies).
    if ((m_type == ColumnType::Text || m_type == ColumnType::Memo) &&
        value.typeId() == QMetaType::QString)
        return value;
    // The trimmed copy serves parsing only. Text and blob fields store from the original value and
    // so keep leading and trailing spaces.
    const bool text = isText(value);
    const QString s = text ? value.toString().trimmed() : QString();
    // An empty text clears any field that is not text itself.
    if (text && s.isEmpty() && m_type != ColumnType::Text && m_type != ColumnType::Memo &&
        m_type != ColumnType::Blob)
        return {};
    switch (m_type) {
        case ColumnType::Text:
        case ColumnType::Memo:
            // Dates, byte arrays and booleans are tested before the general conversion below,
            // because Qt would convert them too, but to its own forms, such as "true" instead of
            // "True".
            if (value.typeId() == QMetaType::QDateTime)
                return formatDateText(value.toDateTime());
            if (value.typeId() == QMetaType::QDate)
                return formatDateText(QDateTime(value.toDate(), QTime(0, 0)));
            if (value.typeId() == QMetaType::QByteArray)
                return QString::fromUtf8(value.toByteArray());
            if (value.typeId() == QMetaType::Bool)
                return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
            if (value.canConvert<QString>())
                return value.toString();
            // The call throws, so control does not run on into the integer case.
            invalid(value, "text");
        case ColumnType::Integer:
        case ColumnType::BigInt: {
            qlonglong n = 0;
            if (value.typeId() == QMetaType::Bool) {
                n = value.toBool() ? 1 : 0;
            } else if (isNumber(value)) {
                // Fractions are rounded, so the number 12.5 is stored as 13; 1e19 is out of range
                // and refused.
                if (!toInt64(value, &n))
                    invalid(value, "integer");
            } else if (text) {
                bool ok = false;
                // Text must be a whole number in full: "12" is taken, "12.5" is refused although
                // the number 12.5 would be rounded.
                n = s.toLongLong(&ok);
                if (!ok)
                    invalid(value, "integer");
            } else {
                invalid(value, "integer");
            }
            if (m_type == ColumnType::Integer) {
                // Tested before the narrowing cast: 3000000000 is fine for a BigInt field but
                // refused for an Integer one.
                if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                    invalid(value, "integer");
                return int(n);
            }
            return n;
        }
        case ColumnType::Float: {
            // An exact decimal stays exact; the database converts its digits.
            if (isDecimal(value))
                return value;
            if (isNumber(value))
                return value.toDouble();
            double d = 0;
            if (text && parseDouble(s, &d))
                return d;
            invalid(value, "floating point");
        }
        case ColumnType::DateTime:
        case ColumnType::Date: {
            // Starts out invalid and stays so for a value of any other type, so the one validity
            // test below refuses those as well as unreadable text.
            QDateTime dt;
            if (value.typeId() == QMetaType::QDateTime)
                dt = value.toDateTime();
            else if (value.typeId() == QMetaType::QDate)
                dt = wallClockDateTime(value.toDate(), QTime(0, 0));
            else if (text)
                dt = parseDateText(s);
            if (!dt.isValid())
                invalid(value, "date and time");
            // The time of day is dropped: 14:30 on a day is stored as that day alone.
            if (m_type == ColumnType::Date)
                return dt.date();
            return dt;
        }
        case ColumnType::Time: {
            // Text is tried with seconds first and then without, so "7:05" becomes 07:05:00. A
            // date with a time gives its time part.
            QTime t;
            if (value.typeId() == QMetaType::QTime)
                t = value.toTime();
            else if (value.typeId() == QMetaType::QDateTime)
                t = value.toDateTime().time();
            else if (text)
                t = QTime::fromString(s, QStringLiteral("H:mm:ss")).isValid()
                        ? QTime::fromString(s, QStringLiteral("H:mm:ss"))
                        : QTime::fromString(s, QStringLiteral("H:mm"));
            if (!t.isValid())
                invalid(value, "time");
            return t;
        }
        case ColumnType::Boolean: {
            if (value.typeId() == QMetaType::Bool)
                return value.toBool();
            // Any number other than zero is true, 0.5 included.
            if (isNumber(value))
                return value.toDouble() != 0;
            // A value that is neither text nor number has left s empty; it matches neither list
            // and is refused. Blank text was already turned into null above.
            const QString u = s.toUpper();
            if (u == "T" || u == "TRUE" || u == "Y" || u == "YES" || u == "1")
                return true;
            if (u == "F" || u == "FALSE" || u == "N" || u == "NO" || u == "0")
                return false;
            invalid(value, "boolean");
        }
        // Blank text is kept as bytes here, since the clearing rule above leaves out blob fields.
        case ColumnType::Blob:
            if (value.typeId() == QMetaType::QByteArray)
                return value;
            if (value.typeId() == QMetaType::QString)
                return value.toString().toUtf8();
            invalid(value, "binary");
        case ColumnType::Unknown:
            return value;
    }
    return value;
}

// Goes by the type the variant holds and not by the field's type, so a Decimal in a Float field
// takes the default branch and keeps its own text form.
QString Field::toText(const QVariant& v) const {
    if (v.isNull())
        return {};
    switch (v.typeId()) {
        case QMetaType::QDateTime:
            return formatDateText(v.toDateTime());
        case QMetaType::QDate:
            return formatDateText(QDateTime(v.toDate(), QTime(0, 0)));
        case QMetaType::QTime:
            return v.toTime().toString(QStringLiteral("hh:mm:ss"));
        case QMetaType::Double:
            // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 shows as 0.3 and
            // not as 0.30000000000000004.
            return QString::number(v.toDouble(), 'g', 15);
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::QByteArray:
            return QString::fromLatin1(v.toByteArray());
        default:
            return v.toString();
    }
}

QString Field::asString() const {
    return toText(value());
}

// Null and blank text both read as 0; a caller that must tell them from a stored zero asks
// isNull() first. Other text must be a whole number or the call throws.
qlonglong Field::asLargeInt() const {
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (isNumber(v) || v.typeId() == QMetaType::Bool) {
        if (v.typeId() == QMetaType::Double)
            return qRound64(v.toDouble());
        return v.toLongLong();
    }
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return 0;
    bool ok = false;
    const qlonglong n = s.toLongLong(&ok);
    if (!ok)
        invalid(v, "integer");
    return n;
}

int Field::asInteger() const {
    const qlonglong n = asLargeInt();
    // The value is read in 64 bits first, so one too large for an int raises an error instead of
    // being cut off.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        invalid(value(), "integer");
    return int(n);
}

double Field::asFloat() const {
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (isNumber(v) || v.typeId() == QMetaType::Bool)
        return v.toDouble();
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return 0;
    double d = 0;
    // Uses the same parser as converted(), so text in the user's locale is accepted here too.
    if (!parseDouble(s, &d))
        invalid(v, "floating point");
    return d;
}

// Null and blank text give an invalid date-time, which the caller has to test for; unreadable text
// throws. A plain date is given at midnight.
QDateTime Field::asDateTime() const {
    const QVariant v = value();
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return {};
    const QDateTime dt = parseDateText(s);
    if (!dt.isValid())
        invalid(v, "date and time");
    return dt;
}

bool Field::asBoolean() const {
    const QVariant v = value();
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isNumber(v))
        return v.toDouble() != 0;
    const QString u = v.toString().trimmed().toUpper();
    // Any other word reads as false, whereas converted() refuses words outside its two lists.
    return u == "T" || u == "TRUE" || u == "Y" || u == "YES" || u == "1";
}

QString Field::text() const {
    // The hook replaces asString() altogether. It should read the field through asString() or
    // value(), because calling text() would enter the hook again.
    if (onGetText)
        return onGetText(*this);
    return asString();
}

void Field::setText(const QString& text) {
    // With a hook set nothing is stored here: the hook must call setValue() itself, and calling
    // setText() from it would recurse.
    if (onSetText)
        onSetText(*this, text);
    else
        setValue(text);
}
