/*
 * Derives from a review's type, operation columns and key which parts it has, how it is captioned
 * and which rows its datasets show. The type rules and the operation tests work only on strings
 * passed in, while the lookups send a query through Database and fall back to a fixed result when
 * no row comes back. ReviewOperations is filled from a value map, a dataset or the REVIEW table,
 * and its three loaders give the tests the same five strings. The dataset helpers change the
 * datasets they are handed: RemoveHmRole posts its own edits, StampTranDate leaves the row in edit
 * state.
 */
#include "app/rules/ReviewRules.h"

#include <QDateTime>

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

// Looked-up texts are bound as long VARCHARs: a value longer than its column
// is then simply not found instead of being refused by the engine.

namespace {

// Tests for the presence of text, not for a particular letter: a null or missing column arrives
// here as an empty string and counts as not set.
bool isSet(const QString& column) {
    return !column.isEmpty();
}

// Types whose SCR part is always present, whatever the review row says.
bool scrAlwaysIncluded(const QString& revType, const QString& revType2) {
    return (revType == u"N" && revType2 == u"S") || revType.startsWith(u'J') ||
           revType.startsWith(u'K');
}

}  // namespace

// includeScr is settled before the type is looked at, so the caller gets "0" or "1" back even when
// revType is empty and the list is too. A value already filled in is never overwritten.
QStringList GetReviewParts(const QString& revType, const QString& revType2, QString& includeScr,
                           const QString& reviewIncludeScr) {
    if (includeScr.isEmpty())
        includeScr = scrAlwaysIncluded(revType, revType2) || reviewIncludeScr == u"1"
                         ? QStringLiteral("1")
                         : QStringLiteral("0");
    const bool scr = includeScr.startsWith(u'1');
    const QString partA = QStringLiteral("Part A"), partB = QStringLiteral("Part B"),
                  scrPart = QStringLiteral("SCR"), rcmd = QStringLiteral("RCMD"),
                  partC = QStringLiteral("Part C");

    QStringList parts;
    if (revType.isEmpty())
        return parts;
    // Only the first letter selects the layout. An inactivation returns early with at most two
    // parts and never has Part A, B or C.
    const QChar type = revType.at(0);
    if (type == u'I') {
        if (scr)
            parts << scrPart;
        parts << QStringLiteral("Inactivation Request");
        return parts;
    }
    parts << partA << partB;
    // The type rule is asked again because includeScr may have come in as "0". N with S and "0"
    // still gives Part A, Part B, SCR, RCMD, Part C, while includeScr itself stays "0".
    if (scr || scrAlwaysIncluded(revType, revType2))
        parts << scrPart;
    parts << rcmd << partC;
    if (type == u'F' || type == u'G')
        parts << QStringLiteral("CTFR");
    return parts;
}

// The left joins keep the review row when a description is missing. Joining text to a null gives
// null in SQL, so FullDesc is then empty and the type description alone is used. The fixed text is
// returned only when no review row is found; a review whose type has no match gives an empty
// string.
QString GetReviewTypeDescription(Database& db, const QString& revKey) {
    const auto found = db.rows(
        QStringLiteral(
            "select trim(t.TypeDescription) || ' - ' || trim(a.TypeDescription) as FullDesc, "
            "t.TypeDescription as PartDesc "
            "from Review R "
            "left join Review_Types T on r.RevType = t.KeyReviewType "
            "left join Audit_Types A on r.RevType = a.KeyReviewType "
            "and r.RevType2 = a.KeyAuditType "
            "where r.RevKey = cast(:REVKEY as varchar(255))"),
        {{QStringLiteral("REVKEY"), revKey}});
    if (found.isEmpty())
        return QStringLiteral("Review Type Not Set");
    const QString full = found.first().value(0).toString().trimmed();
    return full.isEmpty() ? found.first().value(1).toString().trimmed() : full;
}

QString FormatCarrierName(const QString& dbaName, const QString& legalName, int width) {
    if (dbaName.isEmpty())
        return legalName.left(qMax(0, width));
    // The brackets and "dba" take 7 characters, and a legal name is added only if at least 4
    // characters are left for it, hence 11. With width 55, a DBA name of 44 characters leaves 55 -
    // 7 - 44 = 4; one of 45 is shown alone. qMax matters because left() with a negative count
    // returns the whole string.
    if (dbaName.size() > width - 11)
        return dbaName.left(qMax(0, width));
    return dbaName + QStringLiteral(" (") + legalName.left(width - 7 - dbaName.size()) +
           QStringLiteral(" dba)");
}

QString GetReviewCaption(Database& db, const QString& revKey, const QString& nameDba,
                         const QString& name) {
    // The 55 limits the carrier name only; the type description comes on top of it.
    return GetReviewTypeDescription(db, revKey) + QStringLiteral(" - ") +
           FormatCarrierName(nameDba, name, 55);
}

ReviewOperations ReviewOperations::fromValues(const QVariantMap& row) {
    // A QVariantMap looks its keys up by exact case, so the map is walked and compared without
    // case. A column that is absent gives an empty string, which counts as not set.
    auto get = [&row](const char* column) {
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            if (it.key().compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
                return it.value().toString();
        return QString();
    };
    // The values are matched to the struct's fields by position, here and in the two other
    // loaders; reordering the fields means reordering all three lists.
    return {get("CAROPER1"), get("CAROPER2"), get("CAROPER4"), get("SHPOPER1"), get("SHPOPER2")};
}

ReviewOperations ReviewOperations::fromDataset(const Dataset& review) {
    auto get = [&review](const char* column) {
        const Field* f = review.findField(QLatin1String(column));
        return f ? f->value().toString() : QString();
    };
    return {get("CAROPER1"), get("CAROPER2"), get("CAROPER4"), get("SHPOPER1"), get("SHPOPER2")};
}

ReviewOperations ReviewOperations::load(Database& db, const QString& revKey) {
    const auto found =
        db.rows(QStringLiteral("select CAROPER1, CAROPER2, CAROPER4, SHPOPER1, "
                               "SHPOPER2 from REVIEW where REVKEY = cast(:REVKEY as varchar(255))"),
                {{QStringLiteral("REVKEY"), revKey}});
    // An unknown key gives five empty strings, for which every operation test answers false.
    if (found.isEmpty())
        return {};
    const QVariantList& r = found.first();
    return {r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
            r.value(3).toString(), r.value(4).toString()};
}

// CAROPER1 is left out on purpose of the rule: it is the one operation without hazardous
// materials. With only CAROPER2 set, this and IsHmCarrierReview are true while both interstate
// tests are false.
bool HasHmOperation(const ReviewOperations& o) {
    return isSet(o.carOper2) || isSet(o.carOper4) || isSet(o.shpOper1) || isSet(o.shpOper2);
}

bool IsHmCarrierReview(const ReviewOperations& o) {
    return isSet(o.carOper2) || isSet(o.carOper4);
}

bool IsHmShipperReview(const ReviewOperations& o) {
    return isSet(o.shpOper1) || isSet(o.shpOper2);
}

bool IsInterstateCarrierReview(const ReviewOperations& o) {
    return isSet(o.carOper1) || isSet(o.carOper4);
}

// Adds the interstate shipper to IsInterstateCarrierReview; the intrastate columns CAROPER2 and
// SHPOPER2 do not count.
bool HasInterstateOperation(const ReviewOperations& o) {
    return isSet(o.carOper1) || isSet(o.carOper4) || isSet(o.shpOper1);
}

// Walks all rows once. With role "C", rows C, B, S end as S, S: the first is deleted, the second
// is changed to S, the third is left alone. Any role other than "C" is treated as "S" when the
// remaining role is chosen.
void RemoveHmRole(Dataset& ptaHm, const QString& role) {
    const QString other = role == u"C" ? QStringLiteral("S") : QStringLiteral("C");
    const QString column = QStringLiteral("HMCARRSHIP");
    if (!ptaHm.isActive())
        ptaHm.open();
    ptaHm.first();
    while (!ptaHm.eof()) {
        const QString current = ptaHm.value(column).toString();
        if (current == role) {
            ptaHm.remove();  // the following row becomes current
            // Calling next() after a deletion would step over the row that has just moved up.
            continue;
        }
        if (current == u"B") {
            if (!ptaHm.isEditing())
                ptaHm.edit();
            ptaHm.setValue(column, other);
            ptaHm.post();
        }
        ptaHm.next();
    }
}

namespace {

// Whether a dataset has a RevKey column, known before its first opening for a
// table.
bool HasRevKey(Database& db, Dataset* ds, const QString& field) {
    // The answers are tried in order: a known field settles it, an open dataset without the field
    // has none, and only a closed table is looked up in the database by its name.
    if (ds->findField(field))
        return true;
    if (ds->isActive())
        return false;
    if (const auto* table = qobject_cast<const Table*>(ds))
        return !table->tableName().isEmpty() && db.columnExists(table->tableName(), field);
    return false;
}

}  // namespace

void SetReviewFilter(Database& db, const QString& revKey, const QList<Dataset*>& dataSets,
                     bool open) {
    const QString revKeyField = QStringLiteral("RevKey");
    for (Dataset* ds : dataSets) {
        if (!ds)
            continue;
        // Controls are disabled only if the caller has not done so already, so that
        // enableControls() below does not undo the caller's own disabling.
        const bool disable = open && !ds->controlsDisabled();
        if (disable)
            ds->disableControls();
        try {
            if (open) {
                // A pending edit is posted before the filter changes, while its row is still the
                // current one. If posting throws, the remaining steps for this dataset are skipped
                // and the loop goes on.
                if (ds->isEditing())
                    ds->post();
                // Filtered before it is read, a table fetches only the review's
                // rows; a query learns its fields when it opens.
                if (!ds->isActive() && !qobject_cast<const Table*>(ds))
                    ds->open();
                if (!revKey.isEmpty() && HasRevKey(db, ds, revKeyField)) {
                    ds->setFilterValues({{revKeyField, revKey}});
                    ds->setFiltered(true);
                } else {
                    ds->setFiltered(false);
                }
                if (!ds->isActive())
                    ds->open();
            } else {
                if (ds->isEditing())
                    ds->post();
                // The filter is cleared once the dataset is closed, so the next opening does not
                // start with the key of the previous review.
                ds->close();
                ds->clearFilter();
            }
        } catch (const std::exception&) {
            // One dataset that cannot be prepared must not keep the others
            // from their review.
        }
        if (disable)
            ds->enableControls();
    }
    db.commitRetaining();
}

// The row is not posted here; the caller has to do that. The date is stored with midnight as its
// time.
void StampTranDate(Dataset* table, const QDate& today) {
    if (!table)
        return;
    if (!table->isEditing())
        table->edit();
    table->setValue(QStringLiteral("TRANDATE"), QDateTime(today, QTime(0, 0)));
}

void StampTranDate(Dataset* table) {
    StampTranDate(table, QDate::currentDate());
}

// The single blank is returned only when no row matches; a matching row with a null REVIEWPART
// gives an empty string.
QString GetSpellCheckPart(Database& db, const QString& filterValue) {
    const auto found = db.rows(
        QStringLiteral(
            "select REVIEWPART from SPELL_CHECK where FILTERVALUE = cast(:VALUE as varchar(255))"),
        {{QStringLiteral("VALUE"), filterValue}});
    return found.isEmpty() ? QStringLiteral(" ") : found.first().value(0).toString();
}

QString GetSpellCheckFilter(Database& db, const QString& reviewPart) {
    const auto found = db.rows(
        QStringLiteral(
            "select FILTERVALUE from SPELL_CHECK where REVIEWPART = cast(:PART as varchar(255))"),
        {{QStringLiteral("PART"), reviewPart}});
    return found.isEmpty() ? QString() : found.first().value(0).toString();
}
