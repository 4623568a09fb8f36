/*
 * Reads and writes the violation catalogues VIOLUS, VIOLST and VIOLCM and compares them with a
 * review's rows in VIOLDATA. The functions keep no state and do not commit, so the caller decides
 * when their changes become permanent. A violation has two keys here: VKEY may be that of the
 * federal equivalent, while VKEY2 is the key in its own catalogue, and which one a query uses
 * depends on the catalogue it asks.
 */
#include "review/partb/PartBStore.h"

#include <QDate>

#include "platform/db/Database.h"
#include "platform/io/RavloError.h"
#include "review/partb/PartBRules.h"

namespace partb {

namespace {
bool isTypedOrCustom(const QString& source) {
    return source == QLatin1String("XX") || source == QLatin1String("CM");
}
}  // namespace

void RefreshListTags(Database& db, const QString& revKey) {
    // The tags sit in the catalogues themselves and hold for one review at a time, so all are
    // cleared before this review's are set.
    db.execute(QStringLiteral("update VIOLUS set TAG = 'F'"));
    db.execute(QStringLiteral("update VIOLST set TAG = 'F'"));
    db.execute(QStringLiteral("update VIOLCM set TAG = 'F'"));
    const Params key{{QStringLiteral("K"), revKey}};
    db.execute(QStringLiteral("update VIOLUS set TAG = 'T' where VKEY in "
                              "(select VKEY from VIOLDATA where SOURCE = 'US' and REVKEY = :K)"),
               key);
    // State and custom rows are matched through VKEY2, because VKEY may hold the federal
    // equivalent's key and would then miss the catalogue row.
    db.execute(QStringLiteral("update VIOLST set TAG = 'T' where VKEY in "
                              "(select VKEY2 from VIOLDATA where SOURCE = 'ST' and REVKEY = :K)"),
               key);
    db.execute(QStringLiteral("update VIOLCM set TAG = 'T' where VKEY in "
                              "(select VKEY2 from VIOLDATA where SOURCE = 'CM' and REVKEY = :K)"),
               key);
}

QStringList GroupFilterTitles(Database& db) {
    return db.strings(QStringLiteral("select GROUPTITLE from VIOLATION_GROUPS "
                                     "where GROUPTITLE <> :ALL order by upper(GROUPTITLE)"),
                      {{QStringLiteral("ALL"), kAllViolations}});
}

QStringList GroupChoices(Database& db) {
    // The added first entry is the text that StoredGroup turns back into no group.
    QStringList out{QStringLiteral("No Group")};
    out += db.strings(QStringLiteral("select GROUPTITLE from VIOLATION_GROUPS "
                                     "where GROUPTITLE <> :ALL order by KEYGROUP"),
                      {{QStringLiteral("ALL"), kAllViolations}});
    return out;
}

QStringList ListStates(Database& db) {
    return db.strings(
        QStringLiteral("select distinct STATE from VIOLST where STATE <> 'ZZ' order by STATE"));
}

// An unknown key gives an empty text, the same as a violation without a code.
QString FederalCritical(Database& db, const QString& vkey) {
    return db
        .value(QStringLiteral("select CRITICAL from VIOLUS where VKEY = :K"),
               {{QStringLiteral("K"), vkey}})
        .toString();
}

int ViolationCount(Database& db, const QString& revKey, const QString& source,
                   const QString& vkey) {
    return db
        .value(QStringLiteral("select count(*) from VIOLDATA where SOURCE = :S and VKEY = :V "
                              "and REVKEY = :K"),
               {{QStringLiteral("S"), source},
                {QStringLiteral("V"), vkey},
                {QStringLiteral("K"), revKey}})
        .toInt();
}

bool CfrEquivalentTaken(Database& db, const QString& revKey, const QString& source,
                        const QString& vkey) {
    int count = ViolationCount(db, revKey, source, vkey);
    // "XX" and "CM" stand in for each other: if "XX" has no row with this key, "CM" is tried, and
    // the other way round. Other sources count by themselves.
    if (count == 0 && isTypedOrCustom(source))
        count = ViolationCount(
            db, revKey, source == QLatin1String("XX") ? QStringLiteral("CM") : QStringLiteral("XX"),
            vkey);
    return count > 0;
}

Conversion FindConversion(Database& db, const QString& fedState, const QString& vkey) {
    Conversion c;
    const Params key{{QStringLiteral("K"), vkey}};
    // A state violation looks up its federal equivalent by key. Any other looks for state rows
    // that name it as their equivalent; there can be several, and the sort makes the first one
    // predictable.
    const QList<QVariantList> rows =
        fedState == QLatin1String("S")
            ? db.rows(QStringLiteral("select VKEY, SECTION1, SECTION2 from VIOLUS where VKEY = :K"),
                      key)
            : db.rows(QStringLiteral("select VKEY, SECTION1, SECTION2 from VIOLST "
                                     "where FEDEQKEY = :K order by VKEY, STATE"),
                      key);
    if (rows.isEmpty())
        return c;
    c.found = true;
    // The result carries the opposite code, since a conversion leads to the other side.
    c.fedState = fedState == QLatin1String("S") ? QStringLiteral("F") : QStringLiteral("S");
    c.vkey = rows.first().value(0).toString();
    c.section1 = rows.first().value(1).toString();
    c.section2 = rows.first().value(2).toString();
    return c;
}

bool TwinExists(Database& db, const QString& revKey, const QString& fedState, const QString& vkey,
                const QString& source) {
    return db.exists(QStringLiteral("select 1 from VIOLDATA where REVKEY = :K and FEDSTATE = :F "
                                    "and VKEY = :V and SOURCE = :S"),
                     {{QStringLiteral("K"), revKey},
                      {QStringLiteral("F"), fedState},
                      {QStringLiteral("V"), vkey},
                      {QStringLiteral("S"), source}});
}

// Adds a violation to the custom catalogue or updates the row it has there. The row is found by
// VKEY2, or by VKEY when that is empty. A federal entry then takes VKEY as its key: with VKEY2
// "A1" and VKEY "B2", row A1 becomes B2. A state entry stays A1 and records B2 as its federal
// equivalent.
void SaveToCustomList(Database& db, const CustomEntry& e) {
    const QString key = e.vkey2.isEmpty() ? e.vkey : e.vkey2;
    if (key.isEmpty())
        throw RavloError(QStringLiteral("Could not create violation key"));
    const bool state = e.fedState != QLatin1String("F");
    const QString newKey = state ? key : e.vkey;
    const auto held = [&db](const QString& k) {
        return db.exists(QStringLiteral("select 1 from VIOLCM where VKEY = :K"),
                         {{QStringLiteral("K"), k}});
    };
    // Checked before any write: renaming onto a key that another row holds would merge two
    // entries.
    if (newKey != key && held(newKey))
        throw RavloError(QStringLiteral("Duplicate Primary Section Number"));
    db.inSavepoint(QStringLiteral("SAVE_CUSTOM"), [&] {
        // A new entry starts as a row with just its key, so that one update statement serves new
        // and existing rows.
        if (!held(key))
            db.execute(QStringLiteral("insert into VIOLCM (VKEY) values (:K)"),
                       {{QStringLiteral("K"), key}});
        Params p{{QStringLiteral("K"), key},
                 {QStringLiteral("NEWKEY"), newKey},
                 {QStringLiteral("DESCRIPTN"), e.description},
                 {QStringLiteral("SHORT"), e.shortText},
                 {QStringLiteral("TODAY"), QDateTime(QDate::currentDate(), QTime(0, 0))},
                 {QStringLiteral("FEDSTATE"), e.fedState},
                 {QStringLiteral("G1"), StoredGroup(e.group1)},
                 {QStringLiteral("G2"), StoredGroup(e.group2)}};
        const auto orNull = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
        // Empty texts are stored as null, so a missing group or section has one form in the table.
        p[QStringLiteral("G1")] = orNull(StoredGroup(e.group1));
        p[QStringLiteral("G2")] = orNull(StoredGroup(e.group2));
        QString sql = QStringLiteral(
            "update VIOLCM set DESCRIPTN = :DESCRIPTN, SHORTDSCPT = :SHORT, UPDATE_ = :TODAY, "
            "TAG = 'T', FEDSTATE = :FEDSTATE, GROUP1 = :G1, GROUP2 = :G2, VKEY = :NEWKEY, "
            "SECTION1 = :S1, SECTION2 = :S2");
        // Both branches have to bind S1 and S2, which the statement names in either case. The
        // equivalent columns are set for state entries alone.
        if (state) {
            sql += QStringLiteral(", FEDEQUIV = :FEDEQUIV, FEDEQKEY = :FEDEQKEY");
            p[QStringLiteral("S1")] = orNull(e.section1S);
            p[QStringLiteral("S2")] = orNull(e.section2S);
            p[QStringLiteral("FEDEQUIV")] = orNull(e.section1F);
            p[QStringLiteral("FEDEQKEY")] = orNull(e.vkey);
        } else {
            p[QStringLiteral("S1")] = orNull(e.section1F);
            p[QStringLiteral("S2")] = orNull(e.section2F);
        }
        // The row is still found by its old key, while NEWKEY in the same statement gives it the
        // new one.
        db.execute(sql + QStringLiteral(" where VKEY = :K"), p);
    });
}

}  // namespace partb
