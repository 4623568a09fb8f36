/*
 * Supplies the accident register of one review, together with the drivers that can be chosen for
 * it and its post-accident rows. The constructor builds three queries bound to the same review
 * key, and labels are applied whenever one of them opens. Only the register can be written, and
 * its new rows take the review key and a number from NextAccidentKey. Pending edits are posted
 * before a query closes, so the destructor closes the module while its queries still exist.
 */
#include "worksheets/accident/TdmACCWks.h"

#include <QHash>
#include <QStringList>

#include "app/data/RavloGlobals.h"
#include "app/data/SharedRows.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/io/RavloError.h"
#include "worksheets/common/WorksheetLayout.h"

namespace {

// Serves both as the select list of tbAccidents and as its write-back list, so a column added here
// is read and written alike. It must exist in ACCIDENTWKS_DATA; values joined from the driver
// table do not belong here.
const QStringList& accidentColumns() {
    static const QStringList columns{"REVKEY",
                                     "KEY_ACCIDENT",
                                     "REPORT_NUMBER",
                                     "ACCIDENT_DATE",
                                     "REPORT_DATE",
                                     "REPORT_TIME",
                                     "ACCIDENT_TYPE",
                                     "LOCATION",
                                     "CITY",
                                     "STATE",
                                     "DRKEY",
                                     "DRIVER_CITED",
                                     "FATALITY",
                                     "INJURIED",
                                     "TOWED",
                                     "NUMBER_FATALITIES",
                                     "NUMBER_INJURED",
                                     "NUMBER_TOWED",
                                     "NOT_ON_PROFILE",
                                     "NOT_RECORED_IN_REGISTER",
                                     "RECORDABLE_ACCIDENT",
                                     "ACCIDENT_NOT_ON_FILE",
                                     "NON_PREVENTABLE",
                                     "RECOMMENDED_FOR_REMOVAL",
                                     "HM_INCIDENT",
                                     "FED_STATE",
                                     "NOT_SENT_TO_STATE"};
    return columns;
}

// Puts the prefix before each column name: "a." with ", " gives "a.REVKEY, a.KEY_ACCIDENT,
// a.REPORT_NUMBER" and so on.
QString joined(const QString& prefix, const QString& separator) {
    QStringList out;
    for (const QString& c : accidentColumns()) out << prefix + c;
    return out.join(separator);
}

}  // namespace

// Names are upper-cased before the lookup, so the lower-case columns of qyDrivers_Lookup find
// their labels too: fname matches FNAME. A field without an entry, such as DRKEY, keeps the label
// it has.
void TdmACCWks::ApplyLabels(Dataset& ds) {
    static const QHash<QString, QString> labels{
        {"REVKEY", "Review Key"},
        {"KEY_ACCIDENT", "Accident #"},
        {"REPORT_TIME", "Report Time"},
        {"REPORT_NUMBER", "Report Number"},
        {"ACCIDENT_DATE", "Accident Date"},
        {"REPORT_DATE", "Report Date"},
        {"ACCIDENT_TYPE", "Accident Type"},
        {"LOCATION", "Location"},
        {"CITY", "City"},
        {"STATE", "State"},
        {"DRIVER_CITED", "Driver Cited"},
        {"FATALITY", "Fatality"},
        {"INJURIED", "Injured"},
        {"TOWED", "Towed"},
        {"NUMBER_FATALITIES", "Number of Fatalities"},
        {"NUMBER_INJURED", "Number Injured"},
        {"NUMBER_TOWED", "Number Towed"},
        {"NOT_ON_PROFILE", "Not on Profile"},
        {"NOT_RECORED_IN_REGISTER", "Not Recorded in Register"},
        {"RECORDABLE_ACCIDENT", "Recordable Accident"},
        {"ACCIDENT_NOT_ON_FILE", "Accident not on File"},
        {"NON_PREVENTABLE", "Non Preventable"},
        {"RECOMMENDED_FOR_REMOVAL", "Recommended for Removal"},
        {"HM_INCIDENT", "HM Incident"},
        {"FED_STATE", "Intrastate"},
        {"NOT_SENT_TO_STATE", "Not Sent to State"},
        {"LNAME", "Last Name"},
        {"FNAME", "First Name"},
        {"DOB", "Date of Birth"},
        {"CDLNUM", "License Number"},
    };
    for (Field* f : ds.fields())
        if (auto it = labels.find(f->name().toUpper()); it != labels.end())
            f->setDisplayLabel(*it);
}

// Accident numbers run separately for each review, which is why REVKEY is part of the row's key.
// The taken list carries numbers that the query's maximum may not cover.
int TdmACCWks::NextAccidentKey(Database& db, const QString& revKey, const QVariantList& taken) {
    return NextNumber(
        db, QStringLiteral("select max(KEY_ACCIDENT) from ACCIDENTWKS_DATA where REVKEY = :REVKEY"),
        {{QStringLiteral("REVKEY"), revKey}}, taken);
}

// A null db falls back to AppDatabase and an empty revKey to CurrentRevKey. If there is still no
// database it throws before a query is built, so a finished object has a non-null m_db, which the
// destructor relies on.
TdmACCWks::TdmACCWks(QObject* owner, Database* db, const QString& revKey, Opening opening)
    : QObject(owner),
      m_db(db ? db : AppDatabase),
      m_revKey(revKey.isEmpty() ? CurrentRevKey : revKey) {
    setObjectName(QStringLiteral("dmACCWks"));
    if (!m_db)
        throw RavloError(QStringLiteral("No database is connected."));
    // Sets the REVKEY parameter for each query, so SQL passed in must contain :REVKEY. The queries
    // are children of this module and are deleted with it.
    auto make = [this](const char* name, const QString& sql) {
        auto* q = new Query(*m_db, sql, this);
        q->setObjectName(QLatin1String(name));
        q->setParam(QStringLiteral("REVKEY"), m_revKey);
        q->afterOpen = [](Dataset& d) { ApplyLabels(d); };
        return q;
    };

    // Every register row is listed, also one whose driver has left the
    // review: it still counts as an accident, so it must stay in reach.
    tbAccidents = make(
        "tbAccidents",
        QStringLiteral("select %1, b.LNAME, b.FNAME, b.DOB, b.CDLNUM from ACCIDENTWKS_DATA a left "
                       "join DRDATA b on b.REVKEY = a.REVKEY and b.DRKEY = a.DRKEY where a.REVKEY "
                       "= :REVKEY order by a.KEY_ACCIDENT")
            .arg(joined(QStringLiteral("a."), QStringLiteral(", "))));
    // Changes go to the accident table alone, with the row found by review and accident number.
    // LNAME, FNAME, DOB and CDLNUM are not in the column list, so setting them on a row never
    // alters the driver.
    tbAccidents->setWriteBack(QStringLiteral("ACCIDENTWKS_DATA"),
                              {QStringLiteral("REVKEY"), QStringLiteral("KEY_ACCIDENT")},
                              accidentColumns(), Query::KeysUnchanged);
    tbAccidents->onNewRecord = [this](Dataset& d) {
        d.setValue(QStringLiteral("REVKEY"), m_revKey);
        d.setValue(QStringLiteral("KEY_ACCIDENT"), NextAccidentKey(*m_db, m_revKey));
    };
    // The number given to a new row may be in use by the time it is stored; this callback supplies
    // another one, leaving out those reported as taken.
    RenumberTakenKeys(
        *tbAccidents, QStringLiteral("KEY_ACCIDENT"),
        [this](const QVariantList& taken) { return NextAccidentKey(*m_db, m_revKey, taken); });

    qyDrivers_Lookup =
        make("qyDrivers_Lookup",
             QStringLiteral("select revkey,drkey,fname, lname,dob,cdlnum\nfrom drdata\nwhere "
                            "revkey = :REVKEY and\nacc in ('1','T','Y')\norder by lname"));
    qyDrivers_Lookup->setReadOnly(true);
    // The coalesce calls keep FULLNAME from becoming null when a name part is missing, since
    // joining text with null gives null in standard SQL. A driver with only the last name Smith
    // shows as "Smith, ", and a row without a matching driver as ", ".
    tbPostAccident = make(
        "tbPostAccident",
        QStringLiteral("select v.*, coalesce(d.LNAME, '') || ', ' || coalesce(d.FNAME, '') as "
                       "FULLNAME from DRUGWKS_DRIVERVIOLATIONS v left join DRDATA d on d.REVKEY = "
                       "v.REVKEY and d.DRKEY = v.DRKEY where v.REVKEY = :REVKEY and "
                       "v.VIOLATIONTYPE = 'A' order by v.REC_ID"));
    tbPostAccident->setReadOnly(true);

    // The handler is attached before opening, so a query that has been opened posts an unfinished
    // edit when it closes. With another Opening value the queries are prepared but stay closed,
    // and the caller opens what it needs.
    for (Query* q : {qyDrivers_Lookup, tbAccidents, tbPostAccident}) {
        q->beforeClose = [](Dataset& ds) {
            if (ds.isEditing())
                ds.post();
        };
        if (opening == Opening::Everything)
            q->open();
    }
}

// The queries are still alive here, because QObject deletes its children only after this body has
// run.
TdmACCWks::~TdmACCWks() {
    wks::CloseDataModule(this, *m_db);
}
