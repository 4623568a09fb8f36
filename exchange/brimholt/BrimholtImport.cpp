/*
 * Turns one census record into the rows of a new review in the database. ImportCarrier first
 * settles everything that needs no write: the country lookups, the field conversions and a check
 * of the code lengths. Then it inserts the review, its two addresses and its code rows inside one
 * savepoint, and commits once that has ended without an exception. The state rules take their
 * lookups as functions, so they can run without a database; DatabaseLookup supplies the ones that
 * query it.
 */
#include "exchange/brimholt/BrimholtImport.h"

#include <QDate>

#include "app/data/SharedRows.h"
#include "app/data/TdmRavloFrm.h"
#include "exchange/brimholt/TBrimholtData.h"
#include "platform/db/Database.h"
#include "platform/io/RavloError.h"

namespace brimholt {

// Pads only after trimming, so it does not matter on which side the blanks stand: "123456  " and "
// 123456" both become "00123456".
QString FedNumber(const QString& carrierNumber) {
    // The whole eight-character field: a carrier number of eight digits keeps
    // its first one.
    QString n = carrierNumber.left(8).trimmed();
    // Without this a blank number would be padded to "00000000"; as it is, ImportCarrier stores
    // null.
    if (n.isEmpty())
        return {};
    while (n.size() < 8) n.prepend(u'0');
    return n;
}

// The code is tried as a state first, so one known both as a state and as a country counts as a
// state.
StateCountry PrincipalState(const QString& state, const CountryLookup& lookup) {
    StateCountry r{state.trimmed(), {}};
    r.country = lookup.ofState(r.state);
    if (r.country.isEmpty()) {
        r.country = lookup.ofZoltaValue(r.state);
        r.state.clear();
    }
    // The state is already empty when the code was found only as a country or not at all. This
    // matters for codes that STATES does know: one of any other country loses the state and keeps
    // the country.
    if (r.country != u"US" && r.country != u"CA" && r.country != u"MX")
        r.state.clear();
    return r;
}

// A code found only through ofZoltaValue ends up in both parts, unchanged as the state and
// translated as the country, where PrincipalState would empty the state.
StateCountry MailingState(const QString& state, const CountryLookup& lookup) {
    StateCountry r{state.trimmed(), {}};
    r.country = lookup.ofState(r.state);
    if (r.country.isEmpty())
        r.country = lookup.ofZoltaValue(r.state);
    if (r.country.isEmpty())
        r.state.clear();
    return r;
}

// Both functions hold a reference to db, so the result must not be used after db is gone. An empty
// code returns at once without a query.
CountryLookup DatabaseLookup(Database& db) {
    CountryLookup l;
    l.ofState = [&db](const QString& state) {
        if (state.isEmpty())
            return QString();
        // Trimmed because PrincipalState compares the country exactly: "US " would not count as
        // "US".
        return db
            .value(QStringLiteral("select COUNTRY from STATES where STATE = "
                                  "cast(:STATE as varchar(255))"),
                   {{QStringLiteral("STATE"), state}})
            .toString()
            .trimmed();
    };
    l.ofZoltaValue = [&db](const QString& state) {
        if (state.isEmpty())
            return QString();
        // Rows whose ZOLTA_VALUE is ".." are left out, so a state of ".." finds no country. Should
        // several rows share a value, one of them is taken, and no order says which.
        return db
            .value(QStringLiteral("select first 1 ISO_CODE_ALPHA2 from ISO_COUNTRIES where "
                                  "ZOLTA_VALUE <> '..' and ZOLTA_VALUE = "
                                  "cast(:STATE as varchar(255))"),
                   {{QStringLiteral("STATE"), state}})
            .toString()
            .trimmed();
    };
    return l;
}

namespace {

constexpr int kCodeLength = 2;  // PTACLASS.CLASSCODE, PTACARGO.CARGOCODE, PTAHM.HMCODE

// Blank fields become null rather than empty text; others lose the blanks around them.
QVariant text(const QString& s) {
    const QString t = s.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// Compares the field untrimmed: exactly "1" gives "X", and anything else, blank or "0" included,
// gives null.
QVariant mark(const QString& field) {
    return field == u"1" ? QVariant(QStringLiteral("X")) : QVariant();
}

}  // namespace

// Field() counts the file's fields from 1, while operator[] of a record counts its kept fields
// from 0, so r[1] below is the second field of a child row.
void ImportCarrier(Database& db, const TCensusData& c, const QString& key) {
    const CountryLookup lookup = DatabaseLookup(db);
    const StateCountry principal = PrincipalState(c.Field(18), lookup);
    const StateCountry mailing = MailingState(c.Field(23), lookup);
    Params review{{QStringLiteral("REVKEY"), key},
                  {QStringLiteral("TRANDATE"), QDate::currentDate().startOfDay()},
                  {QStringLiteral("FED_NUM"), text(FedNumber(c.Field(2)))},
                  {QStringLiteral("ST_NUM"), text(c.Field(3))},
                  {QStringLiteral("NAME_"), text(c.Field(10))},
                  {QStringLiteral("NAME_DBA"), text(c.Field(11))},
                  {QStringLiteral("ICC"), text(c.Field(4))},
                  {QStringLiteral("TAXID"), text(c.Field(7))},
                  {QStringLiteral("TAXTYPE"), text(c.Field(8))},
                  {QStringLiteral("COUNTRY"), text(principal.country)},
                  {QStringLiteral("CAROPER1"), mark(c.Field(32))},
                  {QStringLiteral("CAROPER2"), mark(c.Field(34))},
                  {QStringLiteral("CAROPER3"), mark(c.Field(33))},
                  {QStringLiteral("SHPOPER1"), mark(c.Field(35))},
                  {QStringLiteral("SHPOPER2"), mark(c.Field(36))}};
    // Review 0 fills PR_REV1, review 1 PR_REV2 and review 2 PR_REV3. A blank or unreadable date is
    // still inserted, as null, because the statement below names all three parameters.
    for (int n = 1; n <= 3; ++n) {
        QDateTime d;
        const bool ok = TryParseDateTime(c.ReviewAt(n - 1)[1].trimmed(), d);
        review.insert(QStringLiteral("PR_REV") + QString::number(n), ok ? QVariant(d) : QVariant());
    }

    // The code columns hold two characters: a longer code refuses the
    // carrier before anything of it is written.
    const struct {
        const TBrimholtRows& rows;
        const char* table;
    } codes[] = {{c.Classes, "PTACLASS"}, {c.Cargo, "PTACARGO"}, {c.Hazmat, "PTAHM"}};
    // The files give these codes three characters, so the limit can be exceeded: "12 " trims to
    // two and passes, "123" throws.
    for (const auto& kind : codes)
        for (const TBrimholtRecord& r : kind.rows)
            if (const QString code = r[1].trimmed(); code.size() > kCodeLength)
                throw RavloError(QStringLiteral("The carrier %1 (%2) cannot be imported: its %3 "
                                                "code \"%4\" is longer than %5 characters.")
                                     .arg(c.Field(10).trimmed(), c.Field(2).trimmed(),
                                          QLatin1String(kind.table), code)
                                     .arg(kCodeLength));

    db.inSavepoint(QStringLiteral("BRIMHOLT_CARRIER"), [&] {
        // The review goes in first, as the address and code rows refer to it by REVKEY.
        db.execute(
            QStringLiteral(
                "insert into REVIEW (REVKEY, TRANDATE, FED_NUM, ST_NUM, NAME_, NAME_DBA, "
                "REVTYPE, S_COMPLETE, ICC, TAXID, TAXTYPE, COUNTRY, PR_REV1, PR_REV2, "
                "PR_REV3, CAROPER1, CAROPER2, CAROPER3, SHPOPER1, SHPOPER2) values (:REVKEY, "
                ":TRANDATE, :FED_NUM, :ST_NUM, :NAME_, :NAME_DBA, 'Z', 'I', :ICC, :TAXID, "
                ":TAXTYPE, :COUNTRY, :PR_REV1, :PR_REV2, :PR_REV3, :CAROPER1, :CAROPER2, "
                ":CAROPER3, :SHPOPER1, :SHPOPER2)"),
            review);
        const QString address = QStringLiteral(
            "insert into ADDRESSES (KEY_ADDRESS, KEY_ADDRESS_TYPE, REVKEY, STREET, CITY, STATE, "
            "ZIP_CODE, COUNTRY, PHONE_MAIN, EMAIL) values (:KEY_ADDRESS, :KEY_ADDRESS_TYPE, "
            ":REVKEY, :STREET, :CITY, :STATE, :ZIP_CODE, :COUNTRY, :PHONE_MAIN, :EMAIL)");
        // KEY_ADDRESS numbers addresses across all reviews: keys another
        // program took first meanwhile give way to the next.
        InsertWithNextKey(
            db, QStringLiteral("KEY_ADDRESS"),
            [&db](const QVariantList& taken) { return TdmRavloFrm::NextAddressKey(db, taken); },
            [&](const QVariant& next) {
                // One key serves both addresses: with 500 the principal address gets 500 and the
                // mailing address 501. This function may be called again with another key, so
                // nothing but the two address inserts belongs in it.
                const int addressKey = next.toInt();
                db.execute(address, {{QStringLiteral("KEY_ADDRESS"), addressKey},
                                     {QStringLiteral("KEY_ADDRESS_TYPE"), 1},
                                     {QStringLiteral("REVKEY"), key},
                                     {QStringLiteral("STREET"), text(c.Field(15))},
                                     {QStringLiteral("CITY"), text(c.Field(16))},
                                     {QStringLiteral("STATE"), text(principal.state)},
                                     {QStringLiteral("ZIP_CODE"), text(c.Field(19))},
                                     {QStringLiteral("COUNTRY"), text(principal.country)},
                                     {QStringLiteral("PHONE_MAIN"), text(c.Field(25))},
                                     {QStringLiteral("EMAIL"), text(c.Field(27))}});
                // Phone and e-mail are bound as null because both addresses share one statement,
                // which names them.
                db.execute(address, {{QStringLiteral("KEY_ADDRESS"), addressKey + 1},
                                     {QStringLiteral("KEY_ADDRESS_TYPE"), 2},
                                     {QStringLiteral("REVKEY"), key},
                                     {QStringLiteral("STREET"), text(c.Field(20))},
                                     {QStringLiteral("CITY"), text(c.Field(21))},
                                     {QStringLiteral("STATE"), text(mailing.state)},
                                     {QStringLiteral("ZIP_CODE"), text(c.Field(24))},
                                     {QStringLiteral("COUNTRY"), text(mailing.country)},
                                     {QStringLiteral("PHONE_MAIN"), QVariant()},
                                     {QStringLiteral("EMAIL"), QVariant()}});
            });
        // Trimmed just as in the length check above, so what was checked is what is written.
        for (const TBrimholtRecord& r : c.Classes)
            db.execute(QStringLiteral("insert into PTACLASS (REVKEY, CLASSCODE) values (:REVKEY, "
                                      ":CODE)"),
                       {{QStringLiteral("REVKEY"), key}, {QStringLiteral("CODE"), r[1].trimmed()}});
        for (const TBrimholtRecord& r : c.Cargo)
            db.execute(QStringLiteral("insert into PTACARGO (REVKEY, CARGOCODE) values (:REVKEY, "
                                      ":CODE)"),
                       {{QStringLiteral("REVKEY"), key}, {QStringLiteral("CODE"), r[1].trimmed()}});
        // The last two fields are passed as read, not through text(), so a blank stays a blank
        // instead of becoming null.
        for (const TBrimholtRecord& r : c.Hazmat)
            db.execute(QStringLiteral("insert into PTAHM (REVKEY, HMCODE, HMCARRSHIP, HMPACKAGE) "
                                      "values (:REVKEY, :CODE, :CARRSHIP, :PACKAGE)"),
                       {{QStringLiteral("REVKEY"), key},
                        {QStringLiteral("CODE"), r[1].trimmed()},
                        {QStringLiteral("CARRSHIP"), r[2]},
                        {QStringLiteral("PACKAGE"), r[3]}});
    });
    // Stands after the savepoint, so an exception from any insert skips it. Retaining keeps the
    // transaction's context open after the commit.
    db.commitRetaining();
}

}  // namespace brimholt
