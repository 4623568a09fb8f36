/*
 * Sets up a group of datasets over one database, and hashes and checks user passwords. The
 * constructor gives the queries their SQL but opens none of them; that is left to the windows that
 * use them. Behaviour beyond plain SQL hangs on event handlers: beforeOpen supplies a parameter,
 * onNewRecord a key, and afterOpen the field handlers and column titles. The password field of the
 * users dataset passes newly typed text to HashPassword, and VerifyPassword reads the string that
 * this produces.
 */
#include "app/data/TdmRavloMain.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

#include "app/data/RavloGlobals.h"
#include "app/data/SharedRows.h"
#include "platform/db/Database.h"

namespace {
// Used for new hashes only. The count is written into the stored string and read back by
// VerifyPassword, so changing it leaves existing passwords valid.
constexpr int kIterations = 10000;
// In bytes. This is the SHA-256 output size, so PBKDF2 needs just one block; in the stored string
// it becomes 64 hex digits.
constexpr int kHashLength = 32;
// Serves both as the text shown and as the sign that the field was left alone, so the get and set
// handlers of PASSWRD must share it.
const QString kPasswordShown = QStringLiteral("********");
}  // namespace

// A fresh random salt makes two hashes of the same password differ, so stored strings can't be
// compared with each other. With the current constants the result has 110 characters, which the
// column has to hold: 13 for "pbkdf2$10000$", 32 for the salt, a separator and 64 for the hash.
QString HashPassword(const QString& password) {
    QByteArray salt(16, Qt::Uninitialized);
    // fillRange counts 32-bit words, not bytes: 16 / 4 gives 4 words. The salt size must stay a
    // multiple of 4, or its last bytes would be left unset.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    const QByteArray hash = QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, password.toUtf8(), salt, kIterations, kHashLength);
    return QStringLiteral("pbkdf2$%1$%2$%3")
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(hash.toHex()));
}

// Repeats the derivation with the count, salt and length taken from the stored string, then
// compares the bytes. Text that doesn't split into four parts starting with pbkdf2 is refused, not
// compared as a plain password.
bool VerifyPassword(const QString& password, const QString& stored) {
    const QStringList parts = stored.split('$');
    if (parts.size() != 4 || parts[0] != QStringLiteral("pbkdf2"))
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
    const QByteArray hash = QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, password.toUtf8(), salt, parts[1].toInt(), expected.size());
    // With an empty expected value the derived key would have length 0 and equal it for any
    // password, hence the extra test.
    return !expected.isEmpty() && hash == expected;
}

// The module passes itself along as the parent, so the members can stay plain pointers. The object
// name repeats the member name and lets a dataset be found by name.
Query* TdmRavloMain::add(const QString& name, const QString& sql) {
    auto* q = new Query(m_db, sql, this);
    q->setObjectName(name);
    return q;
}

TdmRavloMain::TdmRavloMain(Database& db, QObject* parent) : QObject(parent), m_db(db) {
    setObjectName(QStringLiteral("dmRavloMain"));
    // No statement of its own: the review list (review/list/) sets its
    // columns, labels and order before every open.
    qyOpenReviews = add(QStringLiteral("qyOpenReviews"), QString());

    // FULLNAME is computed by the select, so the insert and update leave it out. It is null when
    // either name is null, because || with a null gives null.
    qyUsers =
        add(QStringLiteral("qyUsers"),
            QStringLiteral(
                "select s.SiCode, s.passwrd, s.Lname, s.Fname, s.Lname||', '||s.Fname as FullName "
                "from SiLog s"));
    qyUsers->setInsertSql(
        QStringLiteral("insert into SILOG (SICODE, PASSWRD, LNAME, FNAME) values (:SICODE, "
                       ":PASSWRD, :LNAME, :FNAME)"));
    // The row is looked up by :OLD_SICODE while :SICODE is written, so the code itself can be
    // edited. The other updates that write their own key follow the same pattern.
    qyUsers->setModifySql(
        QStringLiteral("update SILOG set SICODE = :SICODE, PASSWRD = :PASSWRD, LNAME = :LNAME, "
                       "FNAME = :FNAME where SICODE = :OLD_SICODE"));
    qyUsers->setDeleteSql(QStringLiteral("delete from SILOG where SICODE = :OLD_SICODE"));
    // The password is never shown; typing a new one stores its hash.
    qyUsers->afterOpen = [](Dataset& ds) {
        Field* f = ds.fieldByName(QStringLiteral("PASSWRD"));
        // Null shows as empty, so a user without a password can be told from one who has one. The
        // mask has the same length for every password.
        f->onGetText = [](const Field& field) {
            return field.isNull() ? QString() : kPasswordShown;
        };
        // Without the comparison, saving an untouched field would hash the asterisks and replace
        // the real password. Clearing the text stores null, not the hash of an empty string.
        f->onSetText = [](Field& field, const QString& text) {
            if (text == kPasswordShown)
                return;  // unchanged
            field.setValue(text.isEmpty() ? QVariant() : QVariant(HashPassword(text)));
        };
    };

    qyQordaLocations =
        add(QStringLiteral("qyQordaLocations"), QStringLiteral("select * from QordaLog"));
    qyQordaLocations->setInsertSql(
        QStringLiteral("insert into QORDALOG (STATE, CITY, OFFICE, ADDRESS, ZIP, PHONE, FAX) "
                       "values (:STATE, :CITY, :OFFICE, :ADDRESS, :ZIP, :PHONE, :FAX)"));
    // STATE and OFFICE together identify a row here and in the delete, so the pair has to be
    // unique or one edit would change several offices.
    qyQordaLocations->setModifySql(QStringLiteral(
        "update QORDALOG set STATE = :STATE, CITY = :CITY, OFFICE = :OFFICE, ADDRESS = :ADDRESS, "
        "ZIP = :ZIP, "
        "PHONE = :PHONE, FAX = :FAX where STATE = :OLD_STATE and OFFICE = :OLD_OFFICE"));
    qyQordaLocations->setDeleteSql(
        QStringLiteral("delete from QORDALOG where STATE = :OLD_STATE and OFFICE = :OLD_OFFICE"));

    qyRcmdCust =
        add(QStringLiteral("qyRcmdCust"),
            QStringLiteral("select RcmdKey, ShortText, RcmdText, Group1, Group2 from RcmdCust"));
    qyRcmdCust->setInsertSql(
        QStringLiteral("insert into RCMDCUST (RCMDKEY, SHORTTEXT, RCMDTEXT, GROUP1, GROUP2) "
                       "values (:RCMDKEY, :SHORTTEXT, :RCMDTEXT, :GROUP1, :GROUP2)"));
    qyRcmdCust->setModifySql(
        QStringLiteral("update RCMDCUST set RCMDKEY = :RCMDKEY, SHORTTEXT = :SHORTTEXT, RCMDTEXT = "
                       ":RCMDTEXT, GROUP1 = :GROUP1, "
                       "GROUP2 = :GROUP2 where RCMDKEY = :OLD_RCMDKEY"));
    qyRcmdCust->setDeleteSql(QStringLiteral("delete from RCMDCUST where RCMDKEY = :OLD_RCMDKEY"));
    // Works out the next key from the highest numeric one in the table. Keys starting with "i" are
    // filtered out because the cast would fail on them; the remaining ones must be numbers within
    // smallint, at most 32767. The result goes back as text, the form in which RCMDKEY is
    // compared. The lambda captures this for m_db, so it must not outlive the module.
    const auto nextCustomKey = [this](const QVariantList& taken) {
        return QVariant(QString::number(
            NextNumber(m_db,
                       QStringLiteral("select max(cast(RcmdKey as smallint)) from RcmdCust where "
                                      "Rcmdkey not like 'i%'"),
                       {}, taken, 0)));
    };
    // A new record gets its key at once, with no keys passed as taken. The same function goes to
    // RenumberTakenKeys below, so both number by one rule.
    qyRcmdCust->onNewRecord = [nextCustomKey](Dataset& ds) {
        ds.setValue(QStringLiteral("RCMDKEY"), nextCustomKey({}));
    };
    RenumberTakenKeys(*qyRcmdCust, QStringLiteral("RCMDKEY"), nextCustomKey);

    qyViolUS_Lookup =
        add(QStringLiteral("qyViolUS_Lookup"),
            QStringLiteral("select vKey, Section1, Section2,ShortDscpt,Group1,Group2 from ViolUS "
                           "order by vKey"));

    // Only a delete statement is set, so this dataset has no SQL here for adding or changing
    // templates.
    qyViolSync =
        add(QStringLiteral("qyViolSync"), QStringLiteral("select * from ViolationTemplates"));
    qyViolSync->setDeleteSql(
        QStringLiteral("delete from VIOLATIONTEMPLATES where VKEY = :OLD_VKEY"));

    qyCustomViolations =
        add(QStringLiteral("qyCustomViolations"),
            QStringLiteral("select DESCRIPTN, FEDEQKEY, FEDEQUIV, FEDSTATE , SECTION1, SECTION2, "
                           "SHORTDSCPT , VKEY, GROUP1, GROUP2, UPDATE_ from VIOLCM"));
    qyCustomViolations->setInsertSql(
        QStringLiteral("insert into VIOLCM (DESCRIPTN, FEDEQKEY, FEDEQUIV, FEDSTATE, SECTION1, "
                       "SECTION2, SHORTDSCPT, VKEY, "
                       "GROUP1, GROUP2, UPDATE_) values (:DESCRIPTN, :FEDEQKEY, :FEDEQUIV, "
                       ":FEDSTATE, :SECTION1, :SECTION2, "
                       ":SHORTDSCPT, :VKEY, :GROUP1, :GROUP2, :UPDATE_)"));
    // VKEY is both written and used to find the row, through its old value, so a violation can be
    // given another key in the same update.
    qyCustomViolations->setModifySql(QStringLiteral(
        "update VIOLCM set DESCRIPTN = :DESCRIPTN, FEDEQKEY = :FEDEQKEY, FEDEQUIV = :FEDEQUIV, "
        "FEDSTATE = :FEDSTATE, SECTION1 = :SECTION1, SECTION2 = :SECTION2, SHORTDSCPT = "
        ":SHORTDSCPT, "
        "VKEY = :VKEY, GROUP1 = :GROUP1, GROUP2 = :GROUP2, UPDATE_ = :UPDATE_ where VKEY = "
        ":OLD_VKEY"));
    qyCustomViolations->setDeleteSql(QStringLiteral("delete from VIOLCM where VKEY = :OLD_VKEY"));

    qyFieldAdministrators = add(QStringLiteral("qyFieldAdministrators"),
                                QStringLiteral("select * from Field_Administrators"));
    // Edits only: no insert or delete statement is set for this list.
    qyFieldAdministrators->setModifySql(
        QStringLiteral("update FIELD_ADMINISTRATORS set SERVICE_CENTER_KEY = :SERVICE_CENTER_KEY, "
                       "SC_STATE = :SC_STATE, "
                       "FA_NAME = :FA_NAME, SC_NAME = :SC_NAME, SC_ADDRESS = :SC_ADDRESS, SC_CITY "
                       "= :SC_CITY, SC_ZIP = :SC_ZIP "
                       "where SERVICE_CENTER_KEY = :OLD_SERVICE_CENTER_KEY"));

    // The left join keeps drivers that have no DRDATA row; their DQ, HRS, DRUG, ACC, MNT and HM
    // then come back null. Both REVKEY and DRKEY are needed in the join to match a driver within
    // one review.
    qyWorksheetPicklist =
        add(QStringLiteral("qyWorksheetPicklist"),
            QStringLiteral("select p.*, d.DQ, d.HRS, d.DRUG, d.ACC, d.MNT, d.HM "
                           "from PROFILE_DRIVERS p "
                           "left join DRDATA d on d.REVKEY = p.REVKEY and d.DRKEY = p.DRKEY "
                           "where p.Revkey = :REVKEY order by p.Report_Date, p.Driver_name"));
    // Reads the global at each open, so a change of review shows only after the dataset is opened
    // again.
    qyWorksheetPicklist->beforeOpen = [](Dataset& ds) {
        ds.setParam(QStringLiteral("REVKEY"), CurrentRevKey);
    };

    qyDocuments =
        add(QStringLiteral("qyDocuments"),
            QStringLiteral(
                "select * from Documents where document_name in ('CondST','UnsatST','SatST') "
                "order by document_name"));
    // Only the text can be saved. The name stays fixed, as the select finds these three documents
    // by name.
    qyDocuments->setModifySql(
        QStringLiteral("update DOCUMENTS set DOCUMENT_TEXT = :DOCUMENT_TEXT "
                       "where DOCUMENT_NAME = :OLD_DOCUMENT_NAME"));

    // The constructor sets no beforeOpen handler for :revkey, unlike for the worksheet list, so
    // the code that opens this dataset has to supply it.
    qyViolationsDiscovered = add(
        QStringLiteral("qyViolationsDiscovered"),
        QStringLiteral(
            "select VIOL_DISC_ID, REVKEY, SECTION1, SECTION2, INFORMATION, VIOLATION_DATE, VKEY, "
            "fedstate, CRITICAL, VCAT, drkey, keyquestion, wks_source, violation_description, "
            "drivername, SECTION1|| ' - ' ||fedstate as fs_combo from VIOLATIONS_DISCOVERED "
            "where revkey = :revkey"));
    // The database draws VIOL_DISC_ID from its generator, so an id set in the new row is not
    // written.
    qyViolationsDiscovered->setInsertSql(
        QStringLiteral("insert into VIOLATIONS_DISCOVERED (VIOL_DISC_ID, REVKEY, SECTION1, "
                       "INFORMATION, VIOLATION_DATE, VKEY, "
                       "FEDSTATE, SECTION2, CRITICAL, VCAT, VIOLATION_DESCRIPTION) values "
                       "(gen_id(VIOL_DISC_ID_GEN, 1), "
                       ":REVKEY, :SECTION1, :INFORMATION, :VIOLATION_DATE, :VKEY, :FEDSTATE, "
                       ":SECTION2, :CRITICAL, :VCAT, "
                       ":VIOLATION_DESCRIPTION)"));
    // REVKEY, DRKEY, KEYQUESTION, WKS_SOURCE and DRIVERNAME are read by the select but not written
    // here, so edits to them in the dataset don't reach the table.
    qyViolationsDiscovered->setModifySql(QStringLiteral(
        "update VIOLATIONS_DISCOVERED set SECTION1 = :SECTION1, INFORMATION = :INFORMATION, "
        "VIOLATION_DATE = :VIOLATION_DATE, VKEY = :VKEY, FEDSTATE = :FEDSTATE, SECTION2 = "
        ":SECTION2, "
        "CRITICAL = :CRITICAL, VCAT = :VCAT, VIOLATION_DESCRIPTION = :VIOLATION_DESCRIPTION "
        "where VIOL_DISC_ID = :OLD_VIOL_DISC_ID"));
    qyViolationsDiscovered->setDeleteSql(
        QStringLiteral("delete from VIOLATIONS_DISCOVERED where VIOL_DISC_ID = :OLD_VIOL_DISC_ID"));

    qyCountries =
        add(QStringLiteral("qyCountries"),
            QStringLiteral("select country_id, country_name, commonly_used from iso_countries "
                           "order by commonly_used desc, country_name"));
    // Only the flag that moves a country to the front of the list can be changed.
    qyCountries->setModifySql(
        QStringLiteral("update ISO_COUNTRIES set COMMONLY_USED = :COMMONLY_USED where COUNTRY_ID = "
                       ":OLD_COUNTRY_ID"));

    // The titles of the lists over these datasets.
    const QList<std::pair<Query*, QList<std::pair<const char*, const char*>>>> labels{
        {qyUsers,
         {{"SICODE", "User Code"},
          {"PASSWRD", "Password"},
          {"LNAME", "Last Name"},
          {"FNAME", "First Name"},
          {"FULLNAME", "Full Name"}}},
        {qyQordaLocations,
         {{"STATE", "State"},
          {"OFFICE", "Office"},
          {"CITY", "City"},
          {"ADDRESS", "Address"},
          {"ZIP", "Zip"},
          {"PHONE", "Phone"},
          {"FAX", "Fax"}}},
        {qyRcmdCust,
         {{"RCMDKEY", "Key"},
          {"SHORTTEXT", "Short Text"},
          {"RCMDTEXT", "Recommendation"},
          {"GROUP1", "Group 1"},
          {"GROUP2", "Group 2"}}},
        {qyCustomViolations,
         {{"DESCRIPTN", "Description"},
          {"FEDEQKEY", "Federal Equivalent Key"},
          {"FEDEQUIV", "Federal Equiv."},
          {"FEDSTATE", "Fed/St"},
          {"SECTION1", "Section 1"},
          {"SECTION2", "Section 2"},
          {"SHORTDSCPT", "Brief Description"},
          {"VKEY", "Violation Key"},
          {"GROUP1", "Group 1"},
          {"GROUP2", "Group 2"},
          {"UPDATE_", "Updated"}}},
        {qyFieldAdministrators,
         {{"SERVICE_CENTER_KEY", "Service Center"},
          {"SC_STATE", "State"},
          {"FA_NAME", "Field Administrator"},
          {"SC_NAME", "Service Center Name"},
          {"SC_ADDRESS", "Address"},
          {"SC_CITY", "City"},
          {"SC_ZIP", "Zip"}}},
        {qyWorksheetPicklist,
         {{"DQ", "DQ."}, {"DRUG", "Drg."}, {"HRS", "Hrs."}, {"ACC", "Acc."}, {"MNT", "Mnt."}}},
        {qyDocuments,
         {{"DOCUMENT_NAME", "Document"},
          {"DOCUMENT_TEXT", "Document Text"},
          {"DOCUMENT_TEXT2", "Document Text 2"}}},
        {qyCountries,
         {{"COUNTRY_ID", "Country ID"},
          {"COUNTRY_NAME", "Country"},
          {"COMMONLY_USED", "Commonly Used"}}}};
    // Runs after all handlers above are set, because it wraps them. An afterOpen assigned to one
    // of these queries later would replace the wrapper and lose the titles, and for qyUsers the
    // password mask too.
    for (const auto& entry : labels) {
        Query* query = entry.first;
        Dataset::Event before = query->afterOpen;
        // The earlier handler and the names are captured by value, since the labels list is gone
        // once the constructor returns. Calling the earlier handler first keeps the PASSWRD
        // handlers working. A column that the dataset lacks is skipped.
        query->afterOpen = [before, names = entry.second](Dataset& ds) {
            if (before)
                before(ds);
            for (const auto& [name, label] : names)
                if (Field* f = ds.findField(QLatin1String(name)))
                    f->setDisplayLabel(QLatin1String(label));
        };
    }
}
