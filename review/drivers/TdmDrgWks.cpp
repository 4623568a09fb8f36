/*
 * Holds the driver lists and the drug and alcohol worksheets of the current review as a set of
 * queries. The constructor builds them through a few helpers that register each one in m_datasets,
 * then gives all of them the same hooks: REVKEY is set before opening, titles after it, and
 * pending edits are posted before closing. New rows get their review, key and defaults from
 * onNewRecord. The review and finding type come from the globals CurrentRevKey and
 * CurrentViolationType, so these must be right before a list is opened or a row is added. The
 * destructor closes the lists and commits.
 */
#include "review/drivers/TdmDrgWks.h"

#include <QDebug>

#include "app/data/RavloGlobals.h"
#include "app/data/SharedRows.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/io/ProgramClosing.h"
#include "platform/io/RavloError.h"
#include "review/drivers/DriverRules.h"

// setDefaults writes this into each new finding. It must match the list in use: a row added to
// tbPostAccident with a type other than "A" is missing from that list after the next open.
QString CurrentViolationType;
// Chooses which of two driver lists DriverEmployedOn searches: true takes drivers marked DRUG or
// ACC, false those marked DRUG.
bool AccidentDriversOnly = false;

namespace {

// Only tbDrivers selects all of these; a worksheet list carries just its own flag.
const QStringList kFlags = {QStringLiteral("DQ"),  QStringLiteral("DRUG"), QStringLiteral("HRS"),
                            QStringLiteral("ACC"), QStringLiteral("MNT"),  QStringLiteral("HM")};

// The driver columns every driver list carries besides its flags.
const QStringList kDriverColumns = {QStringLiteral("FNAME"),      QStringLiteral("LNAME"),
                                    QStringLiteral("CDLSTATE"),   QStringLiteral("CDLNUM"),
                                    QStringLiteral("DOB"),        QStringLiteral("HIREDATE"),
                                    QStringLiteral("LEAVEDATE"),  QStringLiteral("REHIRE"),
                                    QStringLiteral("SSN"),        QStringLiteral("ADDRESS1"),
                                    QStringLiteral("ADDRESS2"),   QStringLiteral("CITY"),
                                    QStringLiteral("STATE"),      QStringLiteral("ZIPCODE"),
                                    QStringLiteral("ZARVO"),      QStringLiteral("DRTYPE"),
                                    QStringLiteral("OWNER"),      QStringLiteral("INTRASTATE"),
                                    QStringLiteral("SF"),         QStringLiteral("CDL"),
                                    QStringLiteral("NOT_DRIVER"), QStringLiteral("JOB_DESCRIPTION"),
                                    QStringLiteral("INTERVIEW")};

// Columns that a new row of any of the module's lists starts as "F".
const QStringList kFalseDefaults = {QStringLiteral("OWNER"),
                                    QStringLiteral("CDL"),
                                    QStringLiteral("INTRASTATE"),
                                    QStringLiteral("EXCEPTED"),
                                    QStringLiteral("TESTED"),
                                    QStringLiteral("TESTED_DRUG"),
                                    QStringLiteral("EXAMPLE"),
                                    QStringLiteral("BADFOLLOW"),
                                    QStringLiteral("REASON"),
                                    QStringLiteral("CITATION"),
                                    QStringLiteral("ACCIDENTFATAL"),
                                    QStringLiteral("NOSAPEVAL"),
                                    QStringLiteral("INVALIDTRAINING"),
                                    QStringLiteral("TESTEDALCOHOL"),
                                    QStringLiteral("NOTEST"),
                                    QStringLiteral("USEDDRIVER"),
                                    QStringLiteral("ALCTESTNOTDONE"),
                                    QStringLiteral("DRUGTESTNOTDONE"),
                                    QStringLiteral("FAILEDKEEPALCOHOL"),
                                    QStringLiteral("FAILEDKEEPDRUG"),
                                    QStringLiteral("POSITIVEDRIVER"),
                                    QStringLiteral("DRIVERNORETURN")};

// Puts the prefix before each name: DRKEY and ANSWER with "a." give "a.DRKEY, a.ANSWER".
QString listOf(const QStringList& columns, const QString& prefix) {
    QStringList out;
    for (const QString& c : columns) out << prefix + c;
    return out.join(QStringLiteral(", "));
}

// Expects DRDATA under the alias d. In SQL a null part makes the whole concatenation null, hence
// the coalesce: a driver with no last name and the first name Ann reads ", Ann".
const char* kFullName = "coalesce(d.LNAME, '') || ', ' || coalesce(d.FNAME, '')";

}  // namespace

// Without a database argument the module works on AppDatabase, and it throws when that is null as
// well, before any query is made.
TdmDrgWks::TdmDrgWks(QObject* owner, Database* db, Opening opening)
    : QObject(owner), m_db(db ? db : AppDatabase) {
    setObjectName(QStringLiteral("dmDrgWks"));
    if (!m_db)
        throw RavloError(QStringLiteral("No database is connected."));
    Today = [] { return QDate::currentDate(); };

    // The three values read as a set flag; a row added here writes "T". The text follows straight
    // after a column name, so it starts with a space.
    const QString member = QStringLiteral(" in ('T','1','Y')");
    const QString isDriver = QStringLiteral(" and (NOT_DRIVER is null or NOT_DRIVER = 'F')");
    // The full list: no further condition, all flags, and no flag of its own, so that new rows get
    // the general defaults.
    tbDrivers = driverList("tbDrivers", {}, kFlags, {});
    tbDrugWksDrivers =
        driverList("tbDrugWksDrivers", QStringLiteral(" and DRUG") + member + isDriver,
                   {QStringLiteral("DRUG")}, QStringLiteral("DRUG"));
    tbHrsWksDrivers = driverList("tbHrsWksDrivers", QStringLiteral(" and HRS") + member + isDriver,
                                 {QStringLiteral("HRS")}, QStringLiteral("HRS"));
    tbDQWksDrivers = driverList("tbDQWksDrivers", QStringLiteral(" and DQ") + member + isDriver,
                                {QStringLiteral("DQ")}, QStringLiteral("DQ"));
    tbAccWksDrivers = driverList("tbAccWksDrivers", QStringLiteral(" and ACC") + member + isDriver,
                                 {QStringLiteral("ACC")}, QStringLiteral("ACC"));
    // People who are not drivers still handle hazardous materials.
    tbHMWksDrivers = driverList("tbHMWksDrivers", QStringLiteral(" and HM") + member,
                                {QStringLiteral("HM")}, QStringLiteral("HM"));

    // The shared select ends in "and ", and each query below adds its condition. Their "order by
    // 2" sorts by the second column, FULLNAME, so a column put in before it would change the
    // sorting.
    const QString drData = QStringLiteral("select d.DRKEY, ") + QLatin1String(kFullName) +
                           QStringLiteral(
                               " as FULLNAME, d.HIREDATE, d.LEAVEDATE, d.REHIRE, d.REVKEY, d.SSN "
                               "from DRDATA d where d.REVKEY = :REVKEY and ");
    qyDrData = add("qyDrData",
                   drData + QStringLiteral("d.DRUG in ('1','Y','T') and (d.NOT_DRIVER is null or "
                                           "d.NOT_DRIVER = 'F') order by 2"));
    // A null NOT_DRIVER counts as "F" here as in every other list.
    qyDrDataDrugACC =
        add("qyDrDataDrugACC",
            drData + QStringLiteral("(d.DRUG in ('1','Y','T') or d.ACC in ('1','Y','T')) and "
                                    "(d.NOT_DRIVER is null or d.NOT_DRIVER in ('','F')) "
                                    "order by 2"));
    // Has no REVKEY parameter, so the beforeOpen hook leaves it alone.
    qyViolUS = add("qyViolUS",
                   QStringLiteral("select VKEY, SECTION1, SHORTDSCPT, GROUP1, GROUP2 from VIOLUS "
                                  "where GROUP2 = 'Positive Refused' order by VKEY"));

    tbProgramQuestions = drugQuestions("tbProgramQuestions", "Program");
    tbRandomQuestions = drugQuestions("tbRandomQuestions", "Random");
    // The letter is the VIOLATIONTYPE that the list selects, and new rows take theirs from
    // CurrentViolationType.
    tbPreEmployment = drugFindings("tbPreEmployment", "E");
    tbPostAccident = drugFindings("tbPostAccident", "A");
    tbPositiveRefused = drugFindings("tbPositiveRefused", "P");
    tbSuspicion = drugFindings("tbSuspicion", "S");

    // Runs after all lists are registered, so none misses the hooks, and sets them before opening,
    // because the first open already needs REVKEY.
    for (Query* q : m_datasets) {
        // The key is read at each open, so closing and opening a list moves it to the review that
        // is current by then.
        q->beforeOpen = [](Dataset& ds) {
            if (ds.paramNames().contains(QStringLiteral("REVKEY")))
                ds.setParam(QStringLiteral("REVKEY"), CurrentRevKey);
        };
        // A close therefore saves the row being edited. RefreshDriverLists and the destructor both
        // depend on it.
        q->beforeClose = [](Dataset& ds) {
            if (ds.isEditing())
                ds.post();
        };
        q->afterOpen = [this](Dataset& ds) { labelFields(ds); };
        // Opened on demand, the lists stay closed until a caller opens the one it needs;
        // DriverEmployedOn does so for itself.
        if (opening == Opening::Everything)
            q->open();
    }
}

// Makes a module that opens no list, for a caller that needs only one or two. The result belongs
// to the given owner.
QObject* TdmDrgWks::ForList(QObject* owner, Database* db) {
    return new TdmDrgWks(owner, db, Opening::OnDemand);
}

void TdmDrgWks::labelFields(Dataset& ds) const {
    // The titles the driver lists show; a reopen keeps the field objects, so
    // this runs once per field in effect.
    static const std::pair<const char*, const char*> labels[] = {
        {"DRKEY", "Driver ID"},
        {"FNAME", "First Name"},
        {"LNAME", "Last Name"},
        {"FULLNAME", "Driver Name"},
        {"CDLSTATE", "CDL State"},
        {"CDLNUM", "CDL Number"},
        {"DOB", "Date of Birth"},
        {"HIREDATE", "Hire Date"},
        {"LEAVEDATE", "Leave Date"},
        {"REHIRE", "Rehire Date"},
        {"DQ", "DQ."},
        {"DRUG", "Drg."},
        {"HRS", "Hrs."},
        {"ACC", "Acc."},
        {"MNT", "Mnt."},
        {"HM", "HM"},
        {"ADDRESS1", "Address"},
        {"ADDRESS2", "Address 2"},
        {"CITY", "City"},
        {"STATE", "State"},
        {"ZIPCODE", "Zip Code"},
        {"ZARVO", "Zarvo ID"},
        {"DRTYPE", "Driver Type"},
        {"OWNER", "Owner Operator"},
        {"INTRASTATE", "Intrastate"},
        {"SF", "State/Fed"},
        {"CDL", "CDL"},
        {"NOT_DRIVER", "Not a Driver"},
        {"JOB_DESCRIPTION", "Job Description"},
        {"INTERVIEW", "Interview"},
        // The drug and alcohol findings and answers.
        {"VIOLATIONTYPE", "Finding Type"},
        {"TRIPDATE", "Trip Date"},
        {"EXCEPTED", "Excepted"},
        {"RESULTDRUG", "Drug Result"},
        {"RESULTALCOHOL", "Alcohol Result"},
        {"COLLECTDRUG", "Collected Drug"},
        {"COLLECTALCOHOL", "Collected Alcohol"},
        {"TESTED", "Tested"},
        {"TESTED_DRUG", "Tested for Drugs"},
        {"TESTEDALCOHOL", "Tested for Alcohol"},
        {"USEDDRIVER", "Used Driver"},
        {"INVALIDTRAINING", "Invalid Training"},
        {"ACCIDENTDATE", "Accident Date"},
        {"ACCIDENTFATAL", "Fatal"},
        {"CITATION", "Citation"},
        {"CITEDATE", "Cite Date"},
        {"REASON", "Reason on File"},
        {"NOTEST", "No Test"},
        {"ALCTESTNOTDONE", "Alcohol Test not Done"},
        {"DRUGTESTNOTDONE", "Drug Test not Done"},
        {"FAILEDKEEPALCOHOL", "No Record: Alcohol"},
        {"FAILEDKEEPDRUG", "No Record: Drug"},
        {"TESTTYPE", "Test Type"},
        {"RETURNNTFD", "Return to Duty Notification"},
        {"NOSAPEVAL", "No SAP Evaluation"},
        {"BADFOLLOW", "Bad Follow-up"},
        {"POSITIVEDRIVER", "Positive Driver"},
        {"DRIVERNORETURN", "Driver not Returned"},
        {"VKEY", "Violation Key"},
        {"EXAMPLE", "Example"},
        {"DRUGCALC", "Drug Calc."},
        {"ALCOHOLCALC", "Alcohol Calc."},
        {"KEYQUESTION", "Question #"},
        {"QUESTION", "Question"},
        {"CATEGORY", "Category"},
        {"ANSWER", "Answer"},
        {"TRIPDATETIME", "Trip date/time"},
        {"NUMBERDISCOVERED", "# Discovered"},
        {"NUMBERCHECKED", "# Checked"},
        {"DRIVERSINVIOLATION", "Drivers in Violation"},
        {"DRIVERSCHECKED", "Drivers Checked"},
        {"COMMENTS", "Comments"},
        {"REC_ID", "Record ID"},
        {"SECTION1", "Section"},
        {"SHORTDSCPT", "Brief Description"},
        {"GROUP1", "Group 1"},
        {"GROUP2", "Group 2"}};
    // One table serves all the lists: a name that the dataset lacks is skipped, and a field
    // without an entry keeps the label it has.
    for (const auto& [name, label] : labels)
        if (Field* f = ds.findField(QLatin1String(name)))
            f->setDisplayLabel(QLatin1String(label));
}

// The queries are children of this object and are deleted only after this body, so they and the
// members their hooks use still exist here. The database must outlive the module.
TdmDrgWks::~TdmDrgWks() {
    // Pending edits are posted as the lists close; the work is kept.
    StoreOnClosing(QStringLiteral("The driver lists' pending rows"), [this] {
        // Closing is what posts, through beforeClose, so it has to come before the commit.
        for (Query* q : m_datasets)
            if (q->isActive())
                q->close();
        // With the database closed or no transaction running there is nothing to commit, and the
        // call is left out.
        if (m_db->isOpen() && m_db->defaultTransaction().isActive())
            m_db->commitRetaining();
    });
}

// Registering the query in m_datasets is what gives it the common hooks and the closing in the
// destructor. A list made by another route would have neither.
Query* TdmDrgWks::add(const char* name, const QString& sql) {
    auto* q = new Query(*m_db, sql, this);
    q->setObjectName(QLatin1String(name));
    m_datasets << q;
    return q;
}

// Builds an editable list over DRDATA. The where text is put after the REVKEY condition, so it
// must be empty or begin with " and "; for DQ the clause runs "REVKEY = :REVKEY and DQ in
// ('T','1','Y')" and then leaves out people who are not drivers.
Query* TdmDrgWks::driverList(const char* name, const QString& where, const QStringList& flags,
                             const QString& ownFlag) {
    const QStringList columns =
        QStringList{QStringLiteral("REVKEY"), QStringLiteral("DRKEY")} + flags + kDriverColumns;
    Query* q = add(name, QStringLiteral("select ") + listOf(columns, {}) +
                             QStringLiteral(" from DRDATA where REVKEY = :REVKEY") + where +
                             QStringLiteral(" order by FNAME, LNAME"));
    // The same columns are read and written back. Driver keys are numbered within a review, so
    // REVKEY and DRKEY together name the row.
    q->setWriteBack(QStringLiteral("DRDATA"), {QStringLiteral("REVKEY"), QStringLiteral("DRKEY")},
                    columns);
    // A worksheet list sets its own flag to "T", because a new driver without it would drop out of
    // the list at the next open. The full list has no such flag and takes setDefaults instead.
    q->onNewRecord = [this, ownFlag](Dataset& ds) {
        ds.setValue(QStringLiteral("REVKEY"), CurrentRevKey);
        ds.setValue(QStringLiteral("DRKEY"), NextDriverKey());
        if (ownFlag.isEmpty())
            setDefaults(ds);
        else
            ds.setValue(ownFlag, QStringLiteral("T"));
    };
    // The new key is worked out for the REVKEY stored in the row and not for CurrentRevKey, which
    // may have moved to another review since the row was added. The keys in taken are left out of
    // the choice.
    RenumberTakenKeys(*q, QStringLiteral("DRKEY"), [this, q](const QVariantList& taken) {
        return NextDriverKey(*m_db, q->value(QStringLiteral("REVKEY")).toString(), taken);
    });
    return q;
}

// Lists the review's answers in one category. The question's text, category and VKEY and the
// driver's name are there to be shown; only the columns of DRUGWKS_ANSWERS are written back.
Query* TdmDrgWks::drugQuestions(const char* name, const char* category) {
    const QStringList columns = {
        QStringLiteral("REVKEY"),         QStringLiteral("KEYQUESTION"),
        QStringLiteral("ANSWER"),         QStringLiteral("DRKEY"),
        QStringLiteral("TRIPDATETIME"),   QStringLiteral("NUMBERDISCOVERED"),
        QStringLiteral("NUMBERCHECKED"),  QStringLiteral("DRIVERSINVIOLATION"),
        QStringLiteral("DRIVERSCHECKED"), QStringLiteral("COMMENTS")};
    // The inner join drops an answer whose question does not exist, while the left join keeps one
    // that names no driver. Such an answer has ", " as its FULLNAME, from two empty names.
    Query* q = add(name, QStringLiteral("select ") + listOf(columns, QStringLiteral("a.")) +
                             QStringLiteral(", q.QUESTION, q.CATEGORY, q.VKEY, ") +
                             QLatin1String(kFullName) +
                             QStringLiteral(" as FULLNAME from DRUGWKS_ANSWERS a "
                                            "join DRUGWKS_QUESTIONS q on q.KEYQUESTION = "
                                            "a.KEYQUESTION left join DRDATA d on d.REVKEY = "
                                            "a.REVKEY and d.DRKEY = a.DRKEY where a.REVKEY = "
                                            ":REVKEY and q.CATEGORY = '") +
                             QLatin1String(category) + QStringLiteral("' order by a.KEYQUESTION"));
    q->setWriteBack(QStringLiteral("DRUGWKS_ANSWERS"),
                    {QStringLiteral("REVKEY"), QStringLiteral("KEYQUESTION")}, columns);
    // Of the defaults only REVKEY applies to these columns. KEYQUESTION, the other half of the
    // key, is not filled here.
    q->onNewRecord = [this](Dataset& ds) { setDefaults(ds); };
    return q;
}

// The columns are asked of the database while the module is built, also when the lists open on
// demand, so a column added to the table is picked up by itself. REC_ID is taken out of them and
// selected separately, so that it is never among the values written.
Query* TdmDrgWks::drugFindings(const char* name, const char* type) {
    QStringList columns = m_db->columnNames(QStringLiteral("DRUGWKS_DRIVERVIOLATIONS"));
    columns.removeAll(QStringLiteral("REC_ID"));
    Query* q =
        add(name, QStringLiteral("select v.REC_ID, ") + listOf(columns, QStringLiteral("v.")) +
                      QStringLiteral(", ") + QLatin1String(kFullName) +
                      QStringLiteral(" as FULLNAME from DRUGWKS_DRIVERVIOLATIONS v "
                                     "left join DRDATA d on d.REVKEY = v.REVKEY and "
                                     "d.DRKEY = v.DRKEY where v.REVKEY = :REVKEY and "
                                     "v.VIOLATIONTYPE = '") +
                      QLatin1String(type) + QStringLiteral("' order by v.REC_ID"));
    q->setWriteBack(QStringLiteral("DRUGWKS_DRIVERVIOLATIONS"), {QStringLiteral("REC_ID")},
                    columns);
    // The key comes from the table's trigger and is read back.
    q->setInsertSql(q->insertSql() + QStringLiteral(" returning REC_ID"));
    q->onNewRecord = [this](Dataset& ds) { setDefaults(ds); };
    return q;
}

// Sets only the columns the dataset has, so lists of different shape can share it. Values already
// in those columns are overwritten, which is why it is meant for new rows.
void TdmDrgWks::setDefaults(Dataset& ds) {
    if (ds.findField(QStringLiteral("REVKEY")))
        ds.setValue(QStringLiteral("REVKEY"), CurrentRevKey);
    if (ds.findField(QStringLiteral("VIOLATIONTYPE")))
        ds.setValue(QStringLiteral("VIOLATIONTYPE"), CurrentViolationType);
    for (const QString& c : kFalseDefaults)
        if (ds.findField(c))
            ds.setValue(c, QStringLiteral("F"));
}

// The flag may be in either case. MNT has no worksheet list, so it and any unknown flag return
// null, which callers must expect.
Query* TdmDrgWks::WorksheetDrivers(const QString& flag) const {
    const QString f = flag.toUpper();
    if (f == u"DQ")
        return tbDQWksDrivers;
    if (f == u"DRUG")
        return tbDrugWksDrivers;
    if (f == u"HRS")
        return tbHrsWksDrivers;
    if (f == u"ACC")
        return tbAccWksDrivers;
    if (f == u"HM")
        return tbHMWksDrivers;
    return nullptr;
}

// False also covers a driver who is not in the chosen list. The search moves that list's current
// row, and the dates are then read from there; an empty one reaches EmployedOn as an invalid
// QDate.
bool TdmDrgWks::DriverEmployedOn(const QString& drKey, const QDate& date) {
    Query* list = AccidentDriversOnly ? qyDrDataDrugACC : qyDrData;
    if (!list->isActive())
        list->open();
    if (!list->locate(QStringLiteral("DRKEY"), drKey, Dataset::CaseInsensitive))
        return false;
    auto day = [list](const char* f) { return list->value(QLatin1String(f)).toDateTime().date(); };
    return drivers::EmployedOn(day("HIREDATE"), day("LEAVEDATE"), day("REHIRE"), date, Today());
}

// Closing and opening reads the rows again, and a pending edit is posted on the way. A list that
// is closed stays so and reads fresh rows whenever it is opened. The worksheet lists are not
// touched.
void TdmDrgWks::RefreshDriverLists() {
    for (Query* q : {tbDrivers, qyDrData, qyDrDataDrugACC})
        if (q->isActive()) {
            // The close must come first, as it saves the edit that the following open is to read
            // back.
            q->close();
            q->open();
        }
}

// The form used for new rows: the current review, and no keys to avoid beyond those in the table.
QString TdmDrgWks::NextDriverKey() {
    return NextDriverKey(*m_db, CurrentRevKey);
}

// Reads the keys of this one review from the database, so two reviews may use the same driver key.
// Keys that the table does not show but that must not be used again come in through taken.
QString TdmDrgWks::NextDriverKey(Database& db, const QString& revKey, const QVariantList& taken) {
    QStringList keys;
    for (const QVariantList& r :
         db.rows(QStringLiteral("select DRKEY from DRDATA where REVKEY = :REVKEY"),
                 {{QStringLiteral("REVKEY"), revKey}}))
        keys << r.value(0).toString();
    // Both sets are merged before the choice, so the result avoids the stored keys and the taken
    // ones alike.
    return drivers::NextDriverKey(KeysWithTaken(keys, taken));
}
