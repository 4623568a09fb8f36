/*
 * Holds the SQL behind the worksheet driver lists and the picklist. A driver's membership in a
 * worksheet is a DRDATA column of 'T' or 'F' named by the flag, so adding and removing both end in
 * that column. PROFILE_SOURCE and PROFILE_KEY tie a DRDATA row to the profile driver it came from;
 * AddProfileDriversToWorksheet writes them and DriverKeysOfProfile finds the row by them. The
 * writing functions commit themselves, so a caller cannot roll their work back afterwards.
 */
#include "worksheets/drivers/WorksheetDriverStore.h"

#include "app/data/SharedRows.h"
#include "platform/db/Database.h"
#include "review/drivers/DriverStore.h"
#include "review/drivers/TdmDrgWks.h"

const QList<WorksheetDriverList>& WorksheetDriverLists() {
    static const QList<WorksheetDriverList> lists = {
        {"brwDrugWorksheetDrivers", "tbDrugWksDrivers", "DRUG", "Drug and Alcohol"},
        {"brwDQWorksheetDrivers", "tbDQWksDrivers", "DQ", "Driver Qualification"},
        {"brwHRSWorksheetDrivers", "tbHrsWksDrivers", "HRS", "Hours of Service"},
        {"brwHMWorksheetDrivers", "tbHMWksDrivers", "HM", "Hazardous Material"},
        {"brwACCWorksheetDrivers", "tbAccWksDrivers", "ACC", "Accident"},
    };
    return lists;
}

// The pointer leads into the static list above, so it stays valid for the rest of the program and
// must not be deleted.
const WorksheetDriverList* WorksheetDriverListNamed(const QString& windowName) {
    for (const WorksheetDriverList& l : WorksheetDriverLists())
        if (windowName.compare(QLatin1String(l.windowName), Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

// The names go straight into the text of an update of DRDATA, so only columns of that table belong
// here. Each piece of the literal but the last must end in a space: without it "CMLS" and "VFLF"
// would join into one unknown column.
const QStringList& HoursRemovalCounters() {
    static const QStringList counters =
        QStringLiteral(
            "V10F C10F V10S C10S V15F C15F V15S C15S V70F C70F V70S C70S VMLF CMLF VMLS CMLS "
            "VFLF VFLNF CFLF VFLS VFLNS CFLS VFMF CFMF CFMS VDMF CDMF VDMS CDMS VDIF CDIF VDIS "
            "CDIS VDSF CDSF VDSS CDSS VDCF CDCF VDCS CDCS V60F C60F V60S C60S V11F C11F V11S "
            "C11S V14F C14F V14S C14S V10BF C10BF V10BS C10BS V10TF C10TF V10TS C10TS V15BF "
            "C15BF V15BS C15BS V15TF C15TF V15TS C15TS V7AF C7AF V7AS C7AS V6AF C6AF V6AS C6AS "
            "V7TF V7TS C7TS V6TF C6TF V6TS C6TS VFMS V7BF C7BF V7BS C7BS V6BF VDRF VDRS C6BF "
            "V6BS C6BS C7TF")
            .split(QChar(' '), Qt::SkipEmptyParts);
    return counters;
}

void RemoveDriversFromWorksheet(Database& db, const QString& flag, const QString& revKey,
                                const QStringList& drKeys) {
    // An empty key list would produce "in ()", which is not valid SQL.
    if (drKeys.isEmpty())
        return;
    // A column name cannot be bound like a value, so the flag goes through checkedColumn before it
    // becomes part of a statement.
    const QString column = db.checkedColumn(QStringLiteral("DRDATA"), flag);
    Params p{{QStringLiteral("REVKEY"), revKey}};
    // Appended to each statement below. Hence each table named there needs REVKEY and DRKEY, and
    // no statement may bring a where clause of its own. BoundList also takes p, so p is complete
    // only after this line.
    const QString keys = QStringLiteral(" where REVKEY = :REVKEY and DRKEY in ") +
                         BoundList(drKeys, QStringLiteral("K"), p);
    QStringList statements;
    if (column == u"DRUG") {
        // The answer rows stay and are emptied. Since this sets DRKEY to null, a second statement
        // on the same table would no longer find them; whatever has to be cleared must be in this
        // one.
        statements << QStringLiteral(
            "update DRUGWKS_ANSWERS set DRKEY = null, TRIPDATETIME = null, NUMBERDISCOVERED = "
            "null, NUMBERCHECKED = null, DRIVERSINVIOLATION = null, DRIVERSCHECKED = null, ANSWER "
            "= 'F', COMMENTS = null");
    } else if (column == u"HRS") {
        for (const char* t : {"HRSDAILY", "HRSDATA", "HRSFALSE", "HRSFDOC", "HRSFM", "HRSONDUTY"})
            statements << QStringLiteral("delete from ") + QLatin1String(t);
        QStringList zeroes;
        // Builds "V10F = 0, C10F = 0, ..." so that one update clears the counters together.
        for (const QString& c : HoursRemovalCounters()) zeroes << c + QStringLiteral(" = 0");
        statements << QStringLiteral("update DRDATA set ") + zeroes.join(QStringLiteral(", "));
    } else if (column == u"HM") {
        // As for the drug answers, the rows are kept and lose their DRKEY, so one statement has to
        // do the whole clearing.
        statements << QStringLiteral(
            "update HMWKS_ANSWERS set TRIPDATETIME = null, NUMBERDISCOVERED = null, NUMBERCHECKED "
            "= null, DRIVERSINVIOLATION = null, DRIVERSCHECKED = null, ANSWER = 'F', DRKEY = null, "
            "KEY_TRAINING = null, KEY_SHIPPING_PAPER = null, COMMENTS = null");
    } else if (column == u"ACC") {
        statements << QStringLiteral("delete from ACCIDENTWKS_DATA");
    }
    // Added for each flag. DQ has no branch above, so for it this is the only statement: "update
    // DRDATA set DQ = 'F'" plus the shared where clause.
    statements << QStringLiteral("update DRDATA set ") + column + QStringLiteral(" = 'F'");
    db.inSavepoint(QStringLiteral("REMOVE_FROM_WORKSHEET"), [&] {
        for (const QString& s : statements) db.execute(s + keys, p);
    });
    // Outside the savepoint block and reached only when it ends without an exception, so a failed
    // removal is not committed here.
    db.commitRetaining();
}

QStringList AddProfileDriversToWorksheet(Database& db, const QString& revKey,
                                         const QList<ProfileDriver>& drivers, const QString& flag) {
    // An empty flag leaves column empty, and the statements below then omit their flag part.
    const QString column =
        flag.isEmpty() ? QString() : db.checkedColumn(QStringLiteral("DRDATA"), flag);
    QStringList skipped;
    db.inSavepoint(QStringLiteral("PICKLIST_ADD"), [&] {
        for (const ProfileDriver& d : drivers) {
            // Only this test and the new DRKEY use the trimmed key. The queries bind d.key as it
            // came, so that it matches KEY_DRIVER as stored.
            if (d.key.trimmed().isEmpty()) {
                skipped << QStringLiteral("A profile driver of %1 has no key and was not added.")
                               .arg(d.source);
                continue;
            }
            const Params pair{{QStringLiteral("REVKEY"), revKey},
                              {QStringLiteral("SOURCE"), d.source},
                              {QStringLiteral("KEY"), d.key}};
            // Taken from the profile before: the flag is all it needs.
            if (db.exists(QStringLiteral("select 1 from DRDATA where REVKEY = :REVKEY and "
                                         "PROFILE_SOURCE = :SOURCE and PROFILE_KEY = :KEY"),
                          pair)) {
                // A driver listed twice arrives here the second time, because the row made for the
                // first is already visible to the check. With no flag there is nothing to update.
                if (!column.isEmpty())
                    db.execute(
                        QStringLiteral("update DRDATA set ") + column +
                            QStringLiteral(" = 'T' where REVKEY = :REVKEY and PROFILE_SOURCE "
                                           "= :SOURCE and PROFILE_KEY = :KEY"),
                        pair);
                continue;
            }
            // A key of up to 5 characters that is free in this review is kept: " 12 " becomes
            // "12". "1234567" is too long and gets the next driver key without the query being
            // run.
            QString drKey = d.key.trimmed();
            if (drKey.size() > 5 ||
                db.exists(QStringLiteral("select 1 from DRDATA where REVKEY = :REVKEY and DRKEY = "
                                         ":DRKEY"),
                          {{QStringLiteral("REVKEY"), revKey}, {QStringLiteral("DRKEY"), drKey}}))
                drKey = TdmDrgWks::NextDriverKey(db, revKey);
            // The profile's key, or the next free one; a key another program
            // took first meanwhile gives way to the next.
            InsertWithNextKey(
                db, QStringLiteral("DRKEY"),
                [&](const QVariantList& taken) {
                    // The first attempt uses drKey. If "12" turns out to be taken, the next call
                    // receives it in taken, and NextDriverKey picks a key with that list in view.
                    return taken.isEmpty() ? QVariant(drKey)
                                           : QVariant(TdmDrgWks::NextDriverKey(db, revKey, taken));
                },
                [&](const QVariant& key) {
                    Params p = pair;
                    p.insert(QStringLiteral("DRKEY"), key);
                    // Copies the driver from PROFILE_DRIVERS in one statement. The substrings cut
                    // to the size of the target columns: a last name of 26 characters keeps its
                    // first 20 instead of making the insert fail. For the flag DQ, ", DQ" joins
                    // the columns and ", 'T'" the values; the two conditions must stay alike or
                    // the counts no longer match. If the profile row is gone, the select yields
                    // nothing and no row is made.
                    db.execute(
                        QStringLiteral("insert into DRDATA (REVKEY, DRKEY, LNAME, FNAME, DOB, CDL, "
                                       "OWNER, INTRASTATE, CDLSTATE, CDLNUM, PROFILE_SOURCE, "
                                       "PROFILE_KEY") +
                            (column.isEmpty() ? QString() : QStringLiteral(", ") + column) +
                            QStringLiteral(") select REVKEY, :DRKEY, substring(DRIVER_LAST_NAME "
                                           "from 1 for 20), substring(DRIVER_FIRST_NAME from 1 "
                                           "for 15), DRIVER_DOB, 'T', 'F', 'F', "
                                           "DRIVER_LICENSE_STATE, substring(DRIVER_LICENSE_NUMBER "
                                           "from 1 for 24), SOURCE, KEY_DRIVER") +
                            (column.isEmpty() ? QString() : QStringLiteral(", 'T'")) +
                            QStringLiteral(" from "
                                           "PROFILE_DRIVERS where REVKEY = :REVKEY and SOURCE = "
                                           ":SOURCE and KEY_DRIVER = :KEY"),
                        p);
                });
        }
    });
    // Commits the drivers that were added even when others were skipped; the caller learns of
    // those from the returned messages only.
    db.commitRetaining();
    return skipped;
}

// Drivers without a DRDATA row are left out and repeated keys are merged, so the result can be
// shorter than drivers and its positions do not correspond to theirs.
QStringList DriverKeysOfProfile(Database& db, const QString& revKey,
                                const QList<ProfileDriver>& drivers) {
    QStringList keys;
    for (const ProfileDriver& d : drivers) {
        const QString key =
            db.value(QStringLiteral("select first 1 DRKEY from DRDATA where REVKEY = :REVKEY and "
                                    "PROFILE_SOURCE = :SOURCE and PROFILE_KEY = :KEY"),
                     {{QStringLiteral("REVKEY"), revKey},
                      {QStringLiteral("SOURCE"), d.source},
                      {QStringLiteral("KEY"), d.key}})
                .toString();
        if (!key.isEmpty() && !keys.contains(key))
            keys << key;
    }
    return keys;
}

int AddProfileCrashes(Database& db, const QString& revKey, const QStringList& reportNumbers) {
    // Avoids an "in ()" without values, and a commit with nothing to save.
    if (reportNumbers.isEmpty())
        return 0;
    Params p{{QStringLiteral("REVKEY"), revKey}};
    const QString reports = BoundList(reportNumbers, QStringLiteral("R"), p);
    // A crash with INJURIES 2, FATALITIES 0 and TOW_AWAY 'YES' gets FATALITY 'F', INJURIED 'T' and
    // TOWED 'T', with the two counts copied beside them; a null count compares as unknown and
    // gives 'F'. The condition on d.SOURCE also drops crashes that have no accident driver joined
    // to them. KEY_CRASH becomes KEY_ACCIDENT, which "not exists" looks for, so a second run with
    // the same reports adds nothing and returns 0.
    const qint64 added = db.execute(
        QStringLiteral(
            "insert into ACCIDENTWKS_DATA (KEY_ACCIDENT, REVKEY, REPORT_NUMBER, REPORT_DATE, "
            "LOCATION, CITY, STATE, FATALITY, INJURIED, TOWED, DRKEY, NUMBER_INJURED, "
            "NUMBER_FATALITIES) "
            "select c.KEY_CRASH, c.REVKEY, c.REPORT_NUMBER, c.REPORT_DATE, c.LOCATION, c.CITY, "
            "c.STATE, "
            "case when c.FATALITIES > 0 then 'T' else 'F' end, "
            "case when c.INJURIES > 0 then 'T' else 'F' end, "
            "case when c.TOW_AWAY = 'YES' then 'T' else 'F' end, "
            "d.DRKEY, c.INJURIES, c.FATALITIES "
            "from PROFILE_CRASHES c "
            "left join PROFILE_DRIVERS d on c.REVKEY = d.REVKEY and c.KEY_CRASH = d.KEY_DRIVER "
            "where d.SOURCE = 'Accident' and c.REVKEY = :REVKEY and c.REPORT_NUMBER in ") +
            reports +
            QStringLiteral(" and not exists (select 1 from ACCIDENTWKS_DATA a where a.REVKEY = "
                           "c.REVKEY and a.KEY_ACCIDENT = c.KEY_CRASH)"),
        p);
    db.commitRetaining();
    return int(added);
}
