/*
 * Moves Part A data between the review's tables and the rules in parta, which know nothing of the
 * database. Snapshots gather the review columns, classifications, cargo and HM rows;
 * DetectChanges() has them compared and then writes the resulting statuses and notifies the rating
 * store. The save functions look up each code in its table, insert, update or delete as needed,
 * and commit once at the end. ApplyOperationUncheck() carries out a removal that was decided
 * beforehand. The item pickers build SQL from table and column names, which cannot be bound as
 * parameters, so those names are checked first.
 */
#include "review/parta/PartAStore.h"

#include "app/rules/ReviewRules.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/io/RavloError.h"
#include "review/RatingStore.h"

namespace PartAStore {

namespace {
Params keyOf(const QString& revKey) {
    return {{QStringLiteral("REVKEY"), revKey}};
}

QString textOf(const Dataset& review, const QString& column) {
    const Field* f = review.findField(column);
    return f ? f->asString() : QString();
}

// An empty number is the rating's 0.
QString ratingTextOf(const Dataset& review, const QString& column) {
    const Field* f = review.findField(column);
    if (!f)
        return {};
    const ColumnType t = f->type();
    // A null number edited to 0 reads "0" both times and is no rating change, whereas textOf()
    // gives "" and then "0" for the same edit. Null columns of other types stay empty.
    if (f->isNull() &&
        (t == ColumnType::Integer || t == ColumnType::BigInt || t == ColumnType::Float))
        return QStringLiteral("0");
    return f->asString();
}

RatingStore ratingStore(Database& db) {
    // The settings are loaded for each store made, so a change to them counts from the next call.
    return RatingStore(db, rating::RatingSettings::load(), {});
}
}  // namespace

QStringList ClassCodes(Database& db) {
    QStringList codes;
    for (const QVariantList& r : db.rows(QStringLiteral("select KEYCLASSTYPE from CLASS_TYPES")))
        codes << r.value(0).toString();
    return codes;
}

parta::Snapshot ColumnTexts(const Dataset& review) {
    // Fills the column texts alone and leaves classes, cargo and hm empty. It needs no database,
    // which lets it be taken just before and after a program write.
    parta::Snapshot s;
    for (const QString& c : parta::TrackedColumns()) s.tracked << textOf(review, c);
    for (const QString& c : parta::RatingInputColumns()) s.rating << ratingTextOf(review, c);
    return s;
}

parta::Snapshot TakeSnapshot(Database& db, const Dataset& review, const QString& revKey,
                             const QStringList& classCodes) {
    parta::Snapshot s = ColumnTexts(review);
    QSet<QString> classes, cargo;
    for (const QVariantList& r :
         db.rows(QStringLiteral("select CLASSCODE from PTACLASS where REVKEY = :REVKEY"),
                 keyOf(revKey)))
        classes << r.value(0).toString().trimmed().toUpper();
    // The list is positional: entry i stands for code i of classCodes, so two snapshots compare
    // properly only if both were taken with the same code list. Codes after the twelfth are left
    // out, and a shorter list gives fewer entries. Both sides are trimmed and upper-cased, so a
    // stored "a " matches "A".
    for (const QString& code : classCodes.mid(0, 12))
        s.classes << classes.contains(code.trimmed().toUpper());
    for (const QVariantList& r :
         db.rows(QStringLiteral("select CARGOCODE from PTACARGO where REVKEY = :REVKEY"),
                 keyOf(revKey)))
        cargo << r.value(0).toString();
    // Positional as well, in the order of CargoCodes(). Unlike the classifications, cargo codes
    // must match exactly, including case and blanks.
    for (const auto& c : parta::CargoCodes()) s.cargo << cargo.contains(c.first);
    for (const QVariantList& r :
         db.rows(QStringLiteral(
                     "select HMCODE, HMCARRSHIP, HMPACKAGE from PTAHM where REVKEY = :REVKEY"),
                 keyOf(revKey))) {
        // Going through a number makes "07" and "7" the same key, "7". Text that is not a number
        // becomes 0 and falls outside the range, so it is skipped.
        const int code = r.value(0).toString().toInt();
        if (code >= 1 && code <= 42)
            s.hm.insert(QString::number(code), {r.value(1).toString(), r.value(2).toString()});
    }
    return s;
}

parta::ChangeResult DetectChanges(Database& db, Dataset& review, const QString& revKey,
                                  const QStringList& classCodes, parta::Snapshot& stored) {
    // The snapshot is read before any status is written, so it shows the row as the user left it.
    // CompareSnapshots() also renews stored with it.
    const parta::Snapshot now = TakeSnapshot(db, review, revKey, classCodes);
    const parta::ChangeResult change = parta::CompareSnapshots(stored, now);
    QMap<QString, QString> statuses;
    for (const char* c : {"S_B", "S_C", "S_RCMD", "S_SCR"})
        statuses.insert(QLatin1String(c), textOf(review, QLatin1String(c)));
    const QMap<QString, QString> writes = parta::StatusWrites(change, statuses);
    // Without a status to write, the row is neither put into edit nor posted, and nothing is
    // committed here.
    if (!writes.isEmpty()) {
        if (!review.isEditing())
            review.edit();
        for (auto it = writes.cbegin(); it != writes.cend(); ++it)
            review.setValue(it.key(), it.value());
        review.post();
        db.commitRetaining();
    }
    if (change.rating) {
        // With no status written, the user's edit may still be pending. It is posted before the
        // rating store runs, and the refresh afterwards rereads the row in case the store altered
        // it.
        if (review.isEditing())
            review.post();
        ratingStore(db).MarkPartsChanged(revKey, QStringLiteral("A"));
        review.refresh();
    }
    return change;
}

QList<HmCategoryMarks> ReviewHmMarks(Database& db, const QString& revKey) {
    QList<HmCategoryMarks> rows;
    // The review key is tested in the join condition, not in a where clause, so a category without
    // a PTAHM row for this review is still listed, with no marks.
    for (const QVariantList& r :
         db.rows(QStringLiteral("select h.CODE, h.TEXT, p.HMCARRSHIP, p.HMPACKAGE from HMREF h "
                                "left join PTAHM p on p.HMCODE = h.CODE and p.REVKEY = :REVKEY "
                                "order by h.CODE_ORDER, h.CODE"),
                 keyOf(revKey)))
        rows << HmCategoryMarks{r.value(0).toString(), r.value(1).toString(),
                                parta::MarksOf(r.value(2).toString(), r.value(3).toString())};
    return rows;
}

QString CheckHmMarks(const QList<HmCategoryMarks>& rows) {
    // Stops at the first refused row and returns its message, or empty when all rows pass. It
    // touches no data, so it can run ahead of SaveHmMarks().
    for (const HmCategoryMarks& r : rows) {
        const QString e = parta::HmRowError(r.marks);
        if (!e.isEmpty())
            return e;
    }
    return {};
}

void SaveHmMarks(Database& db, const QString& revKey, const QList<HmCategoryMarks>& rows) {
    for (const HmCategoryMarks& r : rows) {
        if (r.code.isEmpty())
            continue;
        const QString carriage = parta::CarriageOf(r.marks);
        const QString packaging = parta::PackagingOf(r.marks);
        // One set of values serves all the statements below; the count and the delete name just
        // REVKEY and CODE.
        const Params p{{QStringLiteral("REVKEY"), revKey},
                       {QStringLiteral("CODE"), r.code},
                       {QStringLiteral("CS"), carriage},
                       {QStringLiteral("PK"), packaging}};
        const bool present =
            db.value(QStringLiteral(
                         "select count(*) from PTAHM where REVKEY = :REVKEY and HMCODE = :CODE"),
                     p)
                .toInt() > 0;
        // A held row goes when both texts are empty and is updated otherwise, even if one of them
        // is empty. A new row needs both: "C" without packaging adds nothing when the code is
        // absent, but overwrites the pair when it is present.
        if (present && carriage.isEmpty() && packaging.isEmpty())
            db.execute(
                QStringLiteral("delete from PTAHM where REVKEY = :REVKEY and HMCODE = :CODE"), p);
        else if (present)
            db.execute(
                QStringLiteral("update PTAHM set HMCARRSHIP = :CS, HMPACKAGE = :PK where REVKEY "
                               "= :REVKEY and HMCODE = :CODE"),
                p);
        else if (!carriage.isEmpty() && !packaging.isEmpty())
            db.execute(
                QStringLiteral("insert into PTAHM (REVKEY, HMCODE, HMCARRSHIP, HMPACKAGE) values "
                               "(:REVKEY, :CODE, :CS, :PK)"),
                p);
    }
    db.commitRetaining();
}

void SaveClassSelection(Database& db, const QString& revKey, const QStringList& allCodes,
                        const QSet<QString>& chosen) {
    // The loop runs over allCodes, so a chosen code missing from that list is ignored, and a
    // stored code missing from it is left alone.
    for (const QString& raw : allCodes) {
        const QString code = raw.trimmed();
        const Params p{{QStringLiteral("REVKEY"), revKey}, {QStringLiteral("CODE"), code}};
        const bool held =
            db.value(QStringLiteral("select count(*) from PTACLASS where REVKEY = :REVKEY "
                                    "and upper(CLASSCODE) = upper(:CODE)"),
                     p)
                .toInt() > 0;
        // The chosen set is matched in exact case against the trimmed code, while the table is
        // matched without regard to case. The set therefore has to hold the codes trimmed and
        // spelled as in allCodes. A blank code is never inserted.
        if (chosen.contains(code) && !held && !code.isEmpty())
            db.execute(
                QStringLiteral("insert into PTACLASS (REVKEY, CLASSCODE) values (:REVKEY, :CODE)"),
                p);
        else if (!chosen.contains(code) && held)
            db.execute(
                QStringLiteral("delete from PTACLASS where REVKEY = :REVKEY and upper(CLASSCODE) = "
                               "upper(:CODE)"),
                p);
    }
    db.commitRetaining();
}

void SaveCargoSelection(Database& db, const QString& revKey, const QSet<QString>& chosen) {
    // Only codes of the fixed list are looked at; a PTACARGO row with another code stays
    // untouched.
    for (const auto& c : parta::CargoCodes()) {
        const Params p{{QStringLiteral("REVKEY"), revKey}, {QStringLiteral("CODE"), c.first}};
        const bool held =
            db.value(
                  QStringLiteral(
                      "select count(*) from PTACARGO where REVKEY = :REVKEY and CARGOCODE = :CODE"),
                  p)
                .toInt() > 0;
        if (chosen.contains(c.first) && !held)
            db.execute(
                QStringLiteral("insert into PTACARGO (REVKEY, CARGOCODE) values (:REVKEY, :CODE)"),
                p);
        else if (!chosen.contains(c.first) && held)
            db.execute(
                QStringLiteral("delete from PTACARGO where REVKEY = :REVKEY and CARGOCODE = :CODE"),
                p);
    }
    db.commitRetaining();
}

void ClearAuditHmAnswers(Database& db, const QString& revKey, const QString& revType) {
    // Reviews of other types are left alone.
    if (revType != QLatin1String("A"))
        return;
    // SAKEY is compared as text, where a longer key such as "0521" also sorts between "052" and
    // "070"; the length test keeps it out. The update is not committed here:
    // ApplyOperationUncheck() commits it together with its own writes.
    db.execute(
        QStringLiteral("update SADATA set ANSWER = null, SA_COMMENT = null where REVKEY = :REVKEY "
                       "and SAKEY >= '052' and SAKEY <= '070' and char_length(SAKEY) = 3"),
        keyOf(revKey));
}

void ApplyOperationUncheck(Database& db, Dataset& review, Dataset& ptaHm, const QString& revKey,
                           const parta::HmRemoval& removal, const parta::AnswersToClear& answers,
                           const QString& senderColumn) {
    // The review row is changed and posted first, then the HM roles and audit answers, then the
    // rating. removal.cancelled is not read, and senderColumn is cleared in any case, so a
    // cancelled removal must be stopped by the caller.
    if (!review.isEditing())
        review.edit();
    const bool roleRemoved = removal.shipperRemoved || removal.carrierRemoved;
    // Losing either role sets these columns to "N", not to null, and takes S_C from "P" to "C";
    // other values of S_C stay.
    if (roleRemoved) {
        for (const char* c : {"CK397", "CK171", "CK172", "CK173", "CK177", "CK178", "CK180"})
            review.setValue(QLatin1String(c), QStringLiteral("N"));
        if (textOf(review, QStringLiteral("S_C")) == QLatin1String("P"))
            review.setValue(QStringLiteral("S_C"), QStringLiteral("C"));
        if (removal.carrierRemoved)
            for (const char* c : {"PLACARD", "PERMIT_REQUIRED", "UNFIT_PLAC"})
                review.setValue(QLatin1String(c), QVariant());
    }
    // This also covers a box unchecked without a role being removed. With answers.placard alone,
    // UNFIT_PLAC and the sender column are cleared while PLACARD and PERMIT_REQUIRED keep their
    // values.
    if (answers.placard || removal.carrierRemoved)
        review.setValue(QStringLiteral("UNFIT_PLAC"), QVariant());
    if (answers.passenger || removal.carrierRemoved)
        review.setValue(QStringLiteral("UNFIT_OVR15"), QVariant());
    review.setValue(senderColumn, QVariant());
    StampTranDate(&review);
    review.post();
    if (removal.shipperRemoved)
        RemoveHmRole(ptaHm, QStringLiteral("S"));
    if (removal.carrierRemoved)
        RemoveHmRole(ptaHm, QStringLiteral("C"));
    // The decision is already in the flag, so the fixed "A" serves to get past the type test in
    // ClearAuditHmAnswers().
    if (removal.auditAnswersRemoved)
        ClearAuditHmAnswers(db, revKey, QStringLiteral("A"));
    db.commitRetaining();
    // The rating is cleared just when a role went, and after the commit, so the rating store
    // starts from the stored changes. The refresh at the end rereads the row once the store has
    // finished.
    if (roleRemoved)
        ratingStore(db).ClearRating(revKey);
    ratingStore(db).MarkPartsChanged(revKey, QStringLiteral("PartA"));
    review.refresh();
}

const QList<SelectItemsSource>& SelectItemsSources() {
    // checkedSource() refuses whatever is not listed here, so a new picker needs its own entry.
    static const QList<SelectItemsSource> l = {
        {"VEHICLE_TYPES", "VEHICLE_DATA", "KEY_VEHICLE_TYPE", "KEY_VEHICLE_TYPE", "DESCRIPTION"}};
    return l;
}

namespace {
// The source with its names checked against the fixed list and the metadata.
SelectItemsSource checkedSource(Database& db, const SelectItemsSource& s) {
    // All five names have to match within one entry, ignoring case; a table from one entry with a
    // column from another would not pass.
    bool listed = false;
    for (const SelectItemsSource& k : SelectItemsSources())
        listed |= k.refTable.compare(s.refTable, Qt::CaseInsensitive) == 0 &&
                  k.dataTable.compare(s.dataTable, Qt::CaseInsensitive) == 0 &&
                  k.refKey.compare(s.refKey, Qt::CaseInsensitive) == 0 &&
                  k.dataKey.compare(s.dataKey, Qt::CaseInsensitive) == 0 &&
                  k.displayField.compare(s.displayField, Qt::CaseInsensitive) == 0;
    if (!listed)
        throw RavloError(QStringLiteral("The table %1 cannot be chosen from.").arg(s.refTable));
    SelectItemsSource c;
    // The tables come first because each column is checked against its already checked table. The
    // copy carries the names returned by the database layer, and the SQL is built from these, not
    // from the caller's.
    c.refTable = db.checkedTable(s.refTable.toUpper());
    c.dataTable = db.checkedTable(s.dataTable.toUpper());
    c.refKey = db.checkedColumn(c.refTable, s.refKey.toUpper());
    c.dataKey = db.checkedColumn(c.dataTable, s.dataKey.toUpper());
    c.displayField = db.checkedColumn(c.refTable, s.displayField.toUpper());
    return c;
}
}  // namespace

QList<QPair<QVariant, QString>> AvailableItems(Database& db, const SelectItemsSource& s,
                                               const QString& revKey) {
    const SelectItemsSource c = checkedSource(db, s);
    QList<QPair<QVariant, QString>> out;
    // Offers what the review does not hold yet: if it has key 3, every reference row but 3 is a
    // candidate. A review without data rows gets the whole reference table.
    const QString sql = QStringLiteral(
                            "select %1, %2 from %3 where not %1 in (select %4 from %5 where "
                            "REVKEY = :REVKEY) order by %1")
                            .arg(c.refKey, c.displayField, c.refTable, c.dataKey, c.dataTable);
    for (const QVariantList& r : db.rows(sql, keyOf(revKey)))
        out.append({r.value(0), r.value(1).toString()});
    return out;
}

void InsertItems(Database& db, const SelectItemsSource& s, const QString& revKey,
                 const QVariantList& keys) {
    const SelectItemsSource c = checkedSource(db, s);
    // The row is selected from the reference table, so a key that does not exist there inserts
    // nothing. Whether the review already holds the key is not tested; AvailableItems() leaves
    // such keys out of its list.
    const QString sql =
        QStringLiteral("insert into %1 (REVKEY, %2) select :REVKEY, %3 from %4 where %3 = :KEY")
            .arg(c.dataTable, c.dataKey, c.refKey, c.refTable);
    for (const QVariant& k : keys)
        db.execute(sql, {{QStringLiteral("REVKEY"), revKey}, {QStringLiteral("KEY"), k}});
}

}  // namespace PartAStore
