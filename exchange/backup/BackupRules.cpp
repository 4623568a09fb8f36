/*
 * Functions on plain values that describe an archive, put its packets in order and rewrite values
 * of older releases; a database is reached only through the lookups a caller passes in.
 * ArchiveVersion gives the number that PacketTableWriter compares with the version thresholds,
 * OrderByManifest sorts the rows before it matches files, and ConvertCountry tries the renamed
 * codes before it looks at the state. ConvertCountry and FoldReviewActions change a row's values
 * in place and return whether they did.
 */
#include "exchange/backup/BackupRules.h"

#include <QRegularExpression>
#include <algorithm>

namespace backup {

QString ComponentsText(quint8 components) {
    static const struct {
        quint8 bit;
        const char* word;
    } kWords[] = {{bcComplete, "Complete, "},
                  {bcUserData, "User Data, "},
                  {bcUserRefData, "User custom Ref. Data, "},
                  {bcSystemRefData, "System Ref. Data, "},
                  {bcSelectedTables, "Select tables,"}};
    QString text;
    for (const auto& w : kWords)
        if (components & w.bit)
            text += QLatin1String(w.word);
    // Only one character goes: 2 + 16 gives "User Data, Select tables", while 2 alone keeps its
    // comma. With no bit set the text is empty and stays so.
    text.chop(1);
    return text;
}

QString OtherUsersRefusal(const QString& work, int others) {
    const QString who = others == 1 ? QStringLiteral("1 other user is")
                                    : QStringLiteral("%1 other users are").arg(others);
    // The two-argument arg() fills both places in one pass, so a "%2" inside work would stay as it
    // is.
    return QStringLiteral(
               "%1 cannot start: %2 connected to the database. Nothing was changed; "
               "try again when the others have closed the program.")
        .arg(work, who);
}

double ArchiveVersion(const QString& ravloVersion) {
    // "6.4.12" is read as "6.4", the same double as kAccidentRateVersion, so a "<" test does not
    // count it as older.
    QString head = ravloVersion.trimmed().left(3);
    if (head.compare(QLatin1String("ver"), Qt::CaseInsensitive) == 0)
        head = QStringLiteral("6.2");
    bool ok = false;
    // QString::toDouble reads with "." in every locale.
    const double v = head.toDouble(&ok);
    return ok ? v : 0.0;
}

QList<ManifestEntry> SortedByImportOrder(QList<ManifestEntry> manifest) {
    std::stable_sort(manifest.begin(), manifest.end(),
                     [](const ManifestEntry& a, const ManifestEntry& b) {
                         // Two rows without an order compare as equal both ways, which the sort
                         // requires, and so keep their manifest order.
                         const bool an = a.importOrder.isNull(), bn = b.importOrder.isNull();
                         if (an || bn)
                             return an && !bn;
                         return a.importOrder.toLongLong() < b.importOrder.toLongLong();
                     });
    return manifest;
}

QStringList OrderByManifest(const QList<ManifestEntry>& manifest, const QStringList& files,
                            QStringList* missing) {
    QStringList ordered;
    for (const ManifestEntry& e : SortedByImportOrder(manifest)) {
        const QString wanted = e.tableName.trimmed() + QStringLiteral(".xml");
        // Only the part after the last "/" is compared, so "work/Review.xml" matches the row
        // REVIEW. The search starts over for each row: a table named twice gives its file twice.
        const auto it = std::find_if(files.begin(), files.end(), [&](const QString& f) {
            return f.section('/', -1).compare(wanted, Qt::CaseInsensitive) == 0;
        });
        if (it != files.end())
            ordered.append(*it);
        else if (missing)
            missing->append(e.tableName.trimmed());
    }
    return ordered;
}

QString RenamedCountryCode(const QString& country) {
    static const QList<std::pair<QString, QString>> kRenamed = {
        {QStringLiteral("CD"), QStringLiteral("CA")},
        {QStringLiteral("ES"), QStringLiteral("SV")},
        {QStringLiteral("HO"), QStringLiteral("HN")},
        {QStringLiteral("PN"), QStringLiteral("PA")},
        {QStringLiteral("FG"), QStringLiteral("DE")}};
    for (const auto& [from, to] : kRenamed)
        if (country == from)
            return to;
    return {};
}

bool ConvertCountry(bool addresses, QVariant& country, QVariant& state,
                    const CountryLookups& lookups) {
    const QString code = country.toString();
    const QString renamed = RenamedCountryCode(code);
    // A renamed code returns at once: "CD" becomes "CA" without the province check below, and the
    // state stays.
    if (!renamed.isEmpty()) {
        country = renamed;
        return true;
    }
    if (!addresses)
        return false;
    const QString st = state.toString();
    const QString canada = QStringLiteral("CA");
    if (code == QLatin1String("CW") || (code == canada && lookups.countryOfState(st) != canada)) {
        country = lookups.isoCodeOfZoltaValue(st);
        state = QString();
        return true;
    }
    if (code == QLatin1String("CN") && lookups.countryOfState(st) == canada) {
        country = canada;
        return true;
    }
    return false;
}

bool FoldReviewActions(ReviewActions& a) {
    static const QString kDigits = QStringLiteral("123456789");
    const QString first = a.action1.toString();
    // The size test is needed because contains() is also true for empty text and for a run such as
    // "12".
    if (first.size() == 1 && kDigits.contains(first))
        return false;
    const auto isX = [](const QVariant& v) { return v.toString() == QLatin1String("X"); };
    // The first "X" in this order wins and the others are lost: ACTION2 and ACTION5 both "X" give
    // ACTION1 "2".
    QString folded;
    if (isX(a.action1))
        folded = QStringLiteral("1");
    else if (isX(a.action2))
        folded = QStringLiteral("2");
    else if (isX(a.action3))
        folded = QStringLiteral("3");
    else if (isX(a.action5))
        folded = QStringLiteral("6");
    if (folded.isEmpty())
        return false;
    a.action1 = folded;
    a.action2 = a.action3 = a.action5 = QString();
    return true;
}

bool IsPlainIdentifier(const QString& name) {
    // Unlike "$", "\z" does not let a trailing line break through. One letter and up to 30 more
    // characters allow 31 in all.
    static const QRegularExpression re(QStringLiteral("\\A[A-Z][A-Z0-9_$]{0,30}\\z"));
    return re.match(name).hasMatch();
}

}  // namespace backup
