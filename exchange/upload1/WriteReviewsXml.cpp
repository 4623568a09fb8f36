/*
 * Builds the review document as bytes and writes it to a file. WriteReviewsXml checks that there
 * is a review, takes the bytes from ReviewsXmlBytes and turns the outcome into a result text.
 * ReviewsXmlBytes walks the reviews and, inside each, the child datasets, while writeRow turns a
 * row into elements through ReviewXmlValue. The datasets are read by moving their cursors, which
 * are not put back, and the children must come in the order of ReviewChildGroups, since tag and
 * dataset are paired by index.
 */
#include "exchange/upload1/WriteReviewsXml.h"

#include <QFile>

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/io/RtfCodePage.h"
#include "platform/io/SafeFile.h"

namespace {

// XML 1.0 takes no control character but TAB, LF and CR: the others are
// written as "?", as characters without a Windows-1252 byte are.
bool replaceControlCharacters(QString& text) {
    bool any = false;
    // Replaces in place, one character for one, so the length stays the same; 0xFFFE and 0xFFFF
    // are included because XML 1.0 excludes them as well.
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF) {
            c = u'?';
            any = true;
        }
    }
    return any;
}

QString escaped(QString text) {
    replaceControlCharacters(text);
    // The ampersand goes first: done after "<", it would turn the fresh "&lt;" into "&amp;lt;".
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return text;
}

QString elementName(const QString& column) {
    return column.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
}

// Up to 15 significant digits; exponent form ("1E-5", "1E20") below 0.00001
// and from 1E15, as the format has always written it.
QString generalFloat(double v) {
    QString s = QString::number(v, 'g', 15);
    // Without an "e" Qt chose plain notation and the text is ready. Otherwise "1e-05" is split
    // into "1" and "-05", loses the leading zero and comes back as "1E-5"; "1e+20" becomes "1E20".
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    if (e < 0)
        return s;
    QString mantissa = s.left(e);
    QString exponent = s.mid(e + 1);
    const bool negative = exponent.startsWith(QLatin1Char('-'));
    exponent.remove(
        0, exponent.startsWith(QLatin1Char('-')) || exponent.startsWith(QLatin1Char('+')) ? 1 : 0);
    while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0'))) exponent.remove(0, 1);
    return mantissa + QLatin1Char('E') + (negative ? QStringLiteral("-") : QString()) + exponent;
}

// replaced, when given, receives "review KEY, TABLE field NAME" for each value
// in which a control character became "?".
void writeRow(QString& out, Dataset& ds, const QString& indent, const QString& key,
              const QString& group, QStringList* replaced) {
    for (const Field* f : ds.fields()) {
        const QString name = elementName(f->name());
        // ReviewXmlValue makes its own replacement when it writes the value, so this pass works on
        // a copy and only finds out whether the field has to be reported.
        if (replaced && (f->type() == ColumnType::Text || f->type() == ColumnType::Memo) &&
            !f->isNull()) {
            QString text = f->asString();
            if (replaceControlCharacters(text))
                replaced->append(
                    QStringLiteral("review %1, %2 field %3").arg(key, group, f->name()));
        }
        out += indent + QLatin1Char('<') + name + QLatin1Char('>') + ReviewXmlValue(*f) +
               QLatin1String("</") + name + QLatin1String(">\r\n");
    }
}

}  // namespace

const QStringList& ReviewChildGroups() {
    static const QStringList groups{
        QStringLiteral("cargo"),      QStringLiteral("hm"),       QStringLiteral("class"),
        QStringLiteral("sadata"),     QStringLiteral("memodata"), QStringLiteral("rcmd"),
        QStringLiteral("viol"),       QStringLiteral("ctfr"),     QStringLiteral("ctfract"),
        QStringLiteral("addresses"),  QStringLiteral("local"),    QStringLiteral("vehicle"),
        QStringLiteral("SCR_ANSWERS")};
    return groups;
}

QString ReviewXmlValue(const Field& field) {
    if (field.isNull())
        return {};
    switch (field.type()) {
        case ColumnType::Text:
        case ColumnType::Memo:
            return escaped(field.asString());
        case ColumnType::Integer:
        case ColumnType::BigInt:
            return QString::number(field.value().toLongLong());
        case ColumnType::DateTime:
            // The time of day is dropped: 5 March 2024 14:30 goes out as "03052024".
            return field.asDateTime().toString(QStringLiteral("MMddyyyy"));
        // A scale of -2 sends 12.5 as "12.50"; a scale of 0 goes on to generalFloat, which gives
        // "12.5".
        case ColumnType::Float:
            // Scaled integers are the database's fixed-point decimals: the
            // value goes out with the column's own number of decimals.
            if (field.column().scale < 0)
                return QString::number(field.asFloat(), 'f', -field.column().scale);
            return generalFloat(field.asFloat());
        default:
            return {};
    }
}

QByteArray ReviewsXmlBytes(Dataset& reviews, const QList<Dataset*>& children, QString* brimId,
                           QStringList* replaced) {
    QString out =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<sa-reviews>\r\n");
    const QStringList& groups = ReviewChildGroups();
    bool first = true;
    for (reviews.first(); !reviews.eof(); reviews.next()) {
        // The id is taken from the first review alone; the caller's value stays when there is no
        // review or no BRIM_ID column.
        if (first && brimId && reviews.findField(QStringLiteral("BRIM_ID")))
            *brimId = reviews.value(QStringLiteral("BRIM_ID")).toString();
        first = false;
        const QString key = reviews.value(QStringLiteral("REVKEY")).toString();
        out += QLatin1String(" <review>\r\n");
        writeRow(out, reviews, QStringLiteral("  "), key, QStringLiteral("review"), replaced);
        // The shorter of the two lists ends the loop, so fewer datasets than groups leave the last
        // groups out.
        for (int g = 0; g < children.size() && g < groups.size(); ++g) {
            Dataset& child = *children[g];
            for (child.first(); !child.eof(); child.next()) {
                // Each child dataset is read from its start for every review, so its rows need no
                // sorting by key, at the cost of reviews times child rows.
                if (child.value(QStringLiteral("REVKEY")).toString() != key)
                    continue;
                out += QLatin1String("  <") + groups[g] + QLatin1String(">\r\n");
                writeRow(out, child, QStringLiteral("  "), key, groups[g], replaced);
                out += QLatin1String("  </") + groups[g] + QLatin1String(">\r\n");
            }
        }
        out += QLatin1String(" </review>\r\n");
    }
    out += QLatin1String("</sa-reviews>\r\n\r\n");
    return RtfCodePage::toWindows1252(out, '?');
}

QString WriteReviewsXml(Dataset& reviews, const QList<Dataset*>& children, const QString& fileName,
                        QString* brimId, QByteArray* written, QStringList* replaced) {
    if (!reviews.isActive() || reviews.isEmpty())
        return {};
    const QByteArray bytes = ReviewsXmlBytes(reviews, children, brimId, replaced);
    // Handed over before the file is written, so the caller has the bytes even when the result is
    // the error text.
    if (written)
        *written = bytes;
    try {
        WriteWholeFile(fileName, bytes);
    } catch (const RavloError&) {
        return QStringLiteral("Error creating the XML file.");
    }
    return QStringLiteral("File Created.");
}
