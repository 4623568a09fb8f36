/*
 * Works directly on the ADDRESSES rows of a review: creates the ones its type requires, copies the
 * contents of one address to another, and tests or empties a single address. Each changing
 * function commits its own work, retaining the transaction, so a caller cannot take it back with a
 * later rollback. Database errors pass to the caller.
 */
#include "review/parta/AddressStore.h"

#include "app/data/SharedRows.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Database.h"

namespace AddressStore {

int AddRequiredAddresses(Database& db, const QString& revKey) {
    const Params key{{QStringLiteral("REVKEY"), revKey}};
    const QString revType =
        db.value(QStringLiteral("select REVTYPE from REVIEW where REVKEY = :REVKEY"), key)
            .toString();
    const QString revType2 =
        db.value(QStringLiteral("select REVTYPE2 from REVIEW where REVKEY = :REVKEY"), key)
            .toString();
    const auto required =
        db.rows(QStringLiteral(
                    "select KEY_ADDRESS_TYPE from REVIEW_TYPE_ADDRESSES where REVTYPE = :REVTYPE "
                    "order by KEY_ADDRESS_TYPE"),
                {{QStringLiteral("REVTYPE"), revType}});
    // With types 1, 3 and 5 required, type 1 present and a review of types "A" and "N", only type
    // 3 is inserted and the result is 1. A second run finds it and adds nothing.
    int added = 0;
    for (const QVariantList& row : required) {
        const int type = row.value(0).toInt();
        if (type == 5 && revType == QLatin1String("A") && revType2 == QLatin1String("N"))
            continue;
        // The count is taken anew for each required row, after earlier inserts, so a type listed
        // twice still gets one address.
        const bool has =
            db.value(QStringLiteral("select count(*) from ADDRESSES where REVKEY = :REVKEY and "
                                    "KEY_ADDRESS_TYPE = :T"),
                     {{QStringLiteral("REVKEY"), revKey}, {QStringLiteral("T"), type}})
                .toInt() > 0;
        if (has)
            continue;
        // The key is chosen by the first function, which is told the keys already taken, and used
        // by the second, which does the insert. Only key, type and review are set; the address
        // starts without contents.
        InsertWithNextKey(
            db, QStringLiteral("KEY_ADDRESS"),
            [&db](const QVariantList& taken) { return TdmRavloFrm::NextAddressKey(db, taken); },
            [&](const QVariant& key) {
                db.execute(
                    QStringLiteral("insert into ADDRESSES (KEY_ADDRESS, KEY_ADDRESS_TYPE, REVKEY) "
                                   "values (:K, :T, :REVKEY)"),
                    {{QStringLiteral("K"), key},
                     {QStringLiteral("T"), type},
                     {QStringLiteral("REVKEY"), revKey}});
            });
        ++added;
    }
    db.commitRetaining();
    return added;
}

void CopyAddress(Database& db, const QString& revKey, int copyKey, int curKey) {
    // The type is not in this list, so the target keeps its own. Names put into the statement come
    // only from here, while the values are bound as parameters.
    static const char* cols[] = {"STREET",   "CITY",    "STATE",       "COLONIA",
                                 "ZIP_CODE", "COUNTRY", "PHONE_MAIN",  "PHONE_TOLLFREE",
                                 "FAX",      "EMAIL",   "CONTACT_NAME"};
    QStringList sets;
    // Both %1 are replaced by the same column, giving "STREET = (select s.STREET ...)". If copyKey
    // is not an address of this review, each subselect yields null and the target's columns are
    // emptied.
    for (const char* c : cols)
        sets << QStringLiteral(
                    "%1 = (select s.%1 from ADDRESSES s where s.REVKEY = :REVKEY and "
                    "s.KEY_ADDRESS = :COPYKEY)")
                    .arg(QLatin1String(c));
    db.execute(QStringLiteral("update ADDRESSES set ") + sets.join(QStringLiteral(", ")) +
                   QStringLiteral(" where REVKEY = :REVKEY and KEY_ADDRESS = :CURKEY"),
               {{QStringLiteral("REVKEY"), revKey},
                {QStringLiteral("COPYKEY"), copyKey},
                {QStringLiteral("CURKEY"), curKey}});
    db.commitRetaining();
}

bool AddressHoldsData(Database& db, int keyAddress) {
    // COUNTRY is not asked for, so an address holding only a country counts as empty. An unknown
    // key gives an empty row and thus false; values made of blanks alone do not count either.
    const QVariantList row =
        db.rows(QStringLiteral("select STREET, CITY, STATE, COLONIA, ZIP_CODE, PHONE_MAIN, "
                               "PHONE_TOLLFREE, FAX, EMAIL, CONTACT_NAME from ADDRESSES where "
                               "KEY_ADDRESS = :K"),
                {{QStringLiteral("K"), keyAddress}})
            .value(0);
    for (const QVariant& v : row)
        if (!v.toString().trimmed().isEmpty())
            return true;
    return false;
}

void ResetAddress(Database& db, int keyAddress) {
    // Clears the same ten columns that AddressHoldsData looks at, so that function gives false
    // afterwards. Keep the two lists alike; COUNTRY, the type and the review stay.
    db.execute(
        QStringLiteral("update ADDRESSES set CITY = null, COLONIA = null, CONTACT_NAME = null, "
                       "EMAIL = null, FAX = null, PHONE_MAIN = null, PHONE_TOLLFREE = null, "
                       "STATE = null, STREET = null, ZIP_CODE = null where KEY_ADDRESS = :K"),
        {{QStringLiteral("K"), keyAddress}});
    db.commitRetaining();
}

}  // namespace AddressStore
