/*
 * Copies carriers and drivers from the viewer's Paradox tables into the review database.
 * ImportProfiles sets the mode, reads the subjects and runs ImportProfile for each chosen one: the
 * carrier becomes a review, its key is written back to the Subject table, and the drivers are
 * added under that key. Database writes for a carrier, and for its drivers, each run in a
 * savepoint and are committed before the next step. The Subject table lies outside those
 * savepoints, so it is copied to a backup file before this object first writes to it.
 */
#include "exchange/brimholt/TdmPelvoImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSet>

#include "app/data/SharedRows.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/TfrmProgress.h"
#include "app/rules/ReviewKeys.h"
#include "exchange/transfer/TransferNames.h"
#include "platform/db/Database.h"
#include "platform/db/DateText.h"
#include "platform/io/FileNames.h"
#include "platform/io/IniFile.h"
#include "platform/io/ParadoxTable.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/RavloError.h"
#include "platform/io/SafeFile.h"
#include "review/wizard/ReviewTypeChange.h"

namespace {

// The file of folder named name without regard to case; name in folder when
// there is none.
QString tableFile(const QString& folder, const QString& name) {
    const QString found = FindFileAnyCase(folder, name);
    return found.isEmpty() ? QDir(folder).filePath(name) : found;
}

// A negative index stands for a column that was not found and gives empty text, so callers need
// not test each column.
QString textOf(const QVariantList& row, int index) {
    return index < 0 ? QString() : row.value(index).toString().trimmed();
}

// A Paradox date (days from 1 January of the year 1) or a date written as text.
QDate dateOf(const QVariantList& row, int index) {
    if (index < 0)
        return {};
    const QVariant v = row.value(index);
    if (v.isNull())
        return {};
    // Whole numbers are day counts, with day 1 as 1 January of the year 1; adding 1721425 turns
    // them into Julian days. For example, 730120 becomes 2451545, which is 1 January 2000.
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return QDate::fromJulianDay(v.toLongLong() + 1721425);
    const QDateTime d = parseDateText(v.toString().trimmed());
    return d.isValid() ? d.date() : QDate();
}

// Empty text becomes a database null. A width of 0 means no cut; with width 3, "ABCDE" gives
// "ABC".
QVariant orNull(const QString& s, int width = 0) {
    const QString t = width > 0 ? s.left(width) : s;
    return t.isEmpty() ? QVariant() : QVariant(t);
}

}  // namespace

TdmPelvoImport::TdmPelvoImport(Database& db, const QString& folder) : m_db(db), m_folder(folder) {}

QString TdmPelvoImport::AliasFolder() {
    IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    return ini.readString(QStringLiteral("Aliases"), QStringLiteral("PROFILEDATA")).trimmed();
}

QString TdmPelvoImport::subjectFile() const {
    return tableFile(m_folder, QStringLiteral("Subject.db"));
}

QString TdmPelvoImport::driverFile() const {
    return tableFile(m_folder, QStringLiteral("InspDriver.db"));
}

// The Ask callback, when set, replaces the message box. In the box anything but OK, including
// closing it, counts as no.
bool TdmPelvoImport::ask(const QString& text) {
    if (Ask)
        return Ask(text);
    return QMessageBox::warning(nullptr, QStringLiteral("Warning"), text,
                                QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void TdmPelvoImport::warn(const QString& text) {
    if (Warn)
        Warn(text);
    else
        QMessageBox::warning(nullptr, QStringLiteral("Warning"), text, QMessageBox::Ok);
}

// Column positions are looked up by name, so the order of columns in the table does not matter.
// All rows are returned, in table order, and errors from opening the table pass to the caller.
QList<PelvoSubject> TdmPelvoImport::ReadSubjects() const {
    ParadoxTable t;
    t.open(subjectFile());
    auto at = [&t](const char* name) { return t.fieldIndex(QLatin1String(name)); };
    const int census = at("Census"), name = at("Name"), dba = at("DBA"), date = at("ProfileDate"),
              revKey = at("RevKey"), type = at("Type"), carrierOp = at("Carrier_Op"),
              shipperOp = at("Shipper_Op"), hazC = at("Hazmat_C"), hazS = at("Hazmat_S"),
              icc = at("ICC_1");
    QList<PelvoSubject> out;
    for (int r = 0; r < t.recordCount(); ++r) {
        const QVariantList row = t.record(r);
        PelvoSubject s;
        s.recNo = r;
        s.Census = textOf(row, census);
        s.Name = textOf(row, name);
        s.DBA = textOf(row, dba);
        s.ProfileDate = dateOf(row, date);
        s.RevKey = textOf(row, revKey);
        s.Type = textOf(row, type);
        s.CarrierOp = textOf(row, carrierOp);
        s.ShipperOp = textOf(row, shipperOp);
        s.HazmatC = textOf(row, hazC);
        s.HazmatS = textOf(row, hazS);
        s.Icc = textOf(row, icc);
        // Empty slots are kept, so Classes has 12 entries and Cargo 3 for each subject;
        // importCarrier skips the empty ones.
        for (int n = 1; n <= 12; ++n)
            s.Classes << textOf(row, t.fieldIndex(QStringLiteral("Class") + QString::number(n)));
        for (int n = 1; n <= 3; ++n)
            s.Cargo << textOf(row, t.fieldIndex(QStringLiteral("Cargo") + QString::number(n)));
        out.append(s);
    }
    return out;
}

// Type is compared without regard to case, but CarrierOp and ShipperOp must be in capitals. Type
// "CARRIER/SHIPPER" with CarrierOp "INTERSTATE", ShipperOp "INTRASTATE" and both hazmat fields
// filled sets CAROPER1, CAROPER4 and SHPOPER2. The map keys are also the column and parameter
// names of the insert in importCarrier.
QHash<QString, bool> TdmPelvoImport::OperationMarks(const PelvoSubject& s) {
    const QString type = s.Type.toUpper();
    const bool carrier = type.left(7) == u"CARRIER";
    const bool shipper = type.left(7) == u"SHIPPER" || type.contains(QLatin1String("SHIPPER"));
    const bool inter = s.CarrierOp == u"INTERSTATE";
    const bool intra = s.CarrierOp == u"INTRASTATE";
    const bool hazC = !s.HazmatC.isEmpty();
    const bool hazS = !s.HazmatS.isEmpty();
    return {{QStringLiteral("CAROPER1"), inter && carrier},
            {QStringLiteral("CAROPER2"), intra && hazC},
            {QStringLiteral("CAROPER3"), intra && carrier},
            {QStringLiteral("CAROPER4"), inter && hazC},
            {QStringLiteral("SHPOPER1"), shipper && hazS && s.ShipperOp == u"INTERSTATE"},
            {QStringLiteral("SHPOPER2"), shipper && hazS && s.ShipperOp == u"INTRASTATE"}};
}

// One more than the highest number below 1000, padded to five digits. Keys that are not numbers,
// or are 1000 and above, are passed over: "00001", "00007" and "01200" give "00008", and an empty
// list gives "00001".
QString TdmPelvoImport::NextDriverKey(const QStringList& existing) {
    int highest = 0;
    for (const QString& k : existing) {
        bool ok = false;
        const int n = k.trimmed().toInt(&ok);
        if (ok && n < 1000 && n > highest)
            highest = n;
    }
    return QStringLiteral("%1").arg(highest + 1, 5, 10, QLatin1Char('0'));
}

// The description has to match the one in Class_Types. The cast gives the parameter a width of its
// own instead of that of the column it is compared with.
QString TdmPelvoImport::ClassCode(const QString& description) {
    return m_db
        .value(QStringLiteral("select KeyClassType from Class_Types where ClassDescription = "
                              "cast(:D as varchar(255))"),
               {{QStringLiteral("D"), description}})
        .toString()
        .trimmed();
}

QString TdmPelvoImport::CargoCode(const QString& description) {
    return m_db
        .value(QStringLiteral("select KeyCargoType from Cargo_Types where Zolta_description = "
                              "cast(:D as varchar(255))"),
               {{QStringLiteral("D"), description}})
        .toString()
        .trimmed();
}

// Looks for the number both as the viewer writes it and padded, so "123456" also finds "00123456".
// An empty result tells ImportProfile to skip the drivers; the user has then been warned.
QString TdmPelvoImport::ReviewKeyFor(const QString& census) {
    // The carrier number is stored padded to eight digits by the import.
    const QString key =
        m_db.value(QStringLiteral("select first 1 RevKey from Review where Fed_Num = "
                                  "cast(:C as varchar(255)) or Fed_Num = cast(:P as varchar(255))"),
                   {{QStringLiteral("C"), census},
                    {QStringLiteral("P"), census.rightJustified(8, u'0')}})
            .toString()
            .trimmed();
    if (!key.isEmpty())
        return key;
    // Drivers never go to a review that does not exist.
    warn(QStringLiteral("Cannot Import Drivers.  NVR number cannot be found in RAVLO"));
    return {};
}

void TdmPelvoImport::backupSubject() {
    if (m_backedUp)
        return;
    // A copy of the viewer's table before the first write to it.
    const QString file = subjectFile();
    const QString copy = file + QStringLiteral(".bak");
    try {
        CopyWholeFile(file, copy);
    } catch (const RavloError& e) {
        throw RavloError(
            QStringLiteral("Could not make a safety copy of \"%1\".\n%2").arg(file, e.message()));
    }
    // Set after the copy has succeeded. A failed copy throws, which stops the write that asked for
    // it, and the next write tries the copy again.
    m_backedUp = true;
}

// Each row with this carrier number gets the key, not just the first. The backup comes before the
// table is opened for writing, so the copy holds the state before the change.
void TdmPelvoImport::writeRevKey(const QString& census, const QString& key) {
    backupSubject();
    ParadoxTable t;
    t.open(subjectFile(), true);
    const int c = t.fieldIndex(QStringLiteral("Census"));
    for (int r = 0; r < t.recordCount(); ++r)
        if (textOf(t.record(r), c) == census)
            t.setText(r, QStringLiteral("RevKey"), key);
}

// An empty key returns at once; otherwise it would match all the rows that have no key and make a
// backup for nothing.
void TdmPelvoImport::ClearRevKey(const QString& revKey) {
    if (revKey.trimmed().isEmpty())
        return;
    backupSubject();
    ParadoxTable t;
    t.open(subjectFile(), true);
    const int k = t.fieldIndex(QStringLiteral("RevKey"));
    for (int r = 0; r < t.recordCount(); ++r)
        if (textOf(t.record(r), k) == revKey.trimmed())
            t.setText(r, QStringLiteral("RevKey"), QString());
}

// A RevKey in the viewer's row counts only if that review still exists. If so, it is the review to
// replace, or in DriversOnly mode the one that receives the drivers. If importCarrier returns
// false, key is unchanged: drivers then go to the existing review or, without one, to whatever
// ReviewKeyFor finds.
void TdmPelvoImport::ImportProfile(const PelvoSubject& s) {
    const bool pointsAtReview =
        !s.RevKey.isEmpty() &&
        m_db.exists(QStringLiteral("select 1 from REVIEW where REVKEY = cast(:K as varchar(255))"),
                    {{QStringLiteral("K"), s.RevKey}});
    QString key = pointsAtReview ? s.RevKey : QString();
    if (m_mode != DriversOnly && importCarrier(s, pointsAtReview, key))
        pointsAtReviewDone(s, key);
    if (m_mode == SubjectOnly)
        return;
    if (key.isEmpty())
        key = ReviewKeyFor(s.Census);  // an existing review of the carrier, or a warning
    // Errors from here are not caught in this class, so they end the whole run; carriers already
    // committed stay.
    if (!key.isEmpty())
        ImportDrivers(key, s.Census);
}

// Runs after each successful importCarrier, for new and replaced reviews alike. The review is
// already committed, so a failed write to the Subject table is a warning and the drivers are still
// imported.
void TdmPelvoImport::pointsAtReviewDone(const PelvoSubject& s, const QString& key) {
    QString name = s.Name;
    name.remove(u'\'');
    try {
        writeRevKey(s.Census, key);
    } catch (const RavloError& e) {
        warn(QStringLiteral("Could not update Subject table for ") + name + QStringLiteral(":") +
             e.message());
    }
}

// Returns false when the user declines or the database refuses. The caller's key is changed on
// success alone, which ImportProfile relies on.
bool TdmPelvoImport::importCarrier(const PelvoSubject& s, bool replace, QString& key) {
    QString name = s.Name;
    name.remove(u'\'');
    // The review about to be replaced is left out of the name check; otherwise importing the same
    // carrier again would ask about its own earlier review.
    const bool exists =
        m_db.exists(QStringLiteral("select 1 from REVIEW where upper(NAME_) = upper(cast(:N as "
                                   "varchar(255))) and REVKEY <> cast(:K as varchar(255))"),
                    {{QStringLiteral("N"), name}, {QStringLiteral("K"), key}});
    if (exists && !ask(name + QStringLiteral(" already exists in the system. Import Anyway?")))
        return false;
    // Only the review the viewer's row points to is replaced; otherwise the
    // carrier gets a review of its own.
    const QString newKey =
        replace ? key
                : MakeReviewKeyForUser(m_db,
                                       UserCode.isEmpty() ? transfer::CurrentUserCode() : UserCode);
    try {
        // Deleting the old review and inserting the new one stand or fall together, so an error
        // while replacing leaves the old review in place.
        m_db.inSavepoint(QStringLiteral("PELVO_CARRIER"), [&] {
            if (replace) {
                const Params k{{QStringLiteral("K"), newKey}};
                // The old rows have to go first because the new ones are inserted under the same
                // key.
                DeleteReviewTableRows(m_db, newKey, QString());
                m_db.execute(QStringLiteral("delete from ADDRESSES where REVKEY = :K"), k);
                m_db.execute(QStringLiteral("delete from REVIEW where REVKEY = :K"), k);
            }
            // Census "123456" is stored as "00123456", the form ReviewKeyFor also searches for.
            // ICC keeps its last six characters, so "MC123456" becomes "123456".
            Params review{{QStringLiteral("REVKEY"), newKey},
                          {QStringLiteral("FED_NUM"), orNull(s.Census.rightJustified(8, u'0'), 8)},
                          {QStringLiteral("NAME_"), orNull(name, 120)},
                          {QStringLiteral("NAME_DBA"), orNull(s.DBA, 120)},
                          {QStringLiteral("ICC"), orNull(s.Icc.right(6))}};
            const auto marks = OperationMarks(s);
            for (auto it = marks.cbegin(); it != marks.cend(); ++it)
                review.insert(it.key(), it.value() ? QVariant(QStringLiteral("X")) : QVariant());
            m_db.execute(
                QStringLiteral("insert into REVIEW (REVKEY, FED_NUM, NAME_, NAME_DBA, ICC, "
                               "CAROPER1, CAROPER2, CAROPER3, CAROPER4, SHPOPER1, "
                               "SHPOPER2, REVTYPE, S_COMPLETE) values (:REVKEY, :FED_NUM, "
                               ":NAME_, :NAME_DBA, :ICC, :CAROPER1, :CAROPER2, :CAROPER3, "
                               ":CAROPER4, :SHPOPER1, :SHPOPER2, 'Z', 'I')"),
                review);
            for (const QString& c : s.Classes)
                if (!c.isEmpty())
                    m_db.execute(
                        QStringLiteral("insert into PtaClass (RevKey, ClassCode) values (:K, :C)"),
                        {{QStringLiteral("K"), newKey}, {QStringLiteral("C"), ClassCode(c)}});
            for (const QString& c : s.Cargo)
                if (!c.isEmpty())
                    m_db.execute(
                        QStringLiteral("insert into PtaCargo (RevKey, CargoCode) values (:K, :C)"),
                        {{QStringLiteral("K"), newKey}, {QStringLiteral("C"), CargoCode(c)}});
        });
        // Committed per carrier, so a later failure cannot undo this one. It is inside the try, so
        // a failed commit is also reported and returns false.
        m_db.commitRetaining();
    } catch (const RavloError& e) {
        warn(QStringLiteral("Could not import Carrier ") + name +
             QStringLiteral(", allready exists in Database.\n\n") + e.message());
        return false;
    }
    key = newKey;
    return true;
}

// Adds the carrier's drivers to the review and returns how many were added. One savepoint covers
// them all: an error on one driver takes back those before it in this call.
int TdmPelvoImport::ImportDrivers(const QString& revKey, const QString& census) {
    QStringList keys;
    for (const QVariantList& r :
         m_db.rows(QStringLiteral("select DRKEY from DRDATA where REVKEY = :K"),
                   {{QStringLiteral("K"), revKey}}))
        keys << r.value(0).toString();
    ParadoxTable t;
    t.open(driverFile());
    const int c = t.fieldIndex(QStringLiteral("census")),
              l = t.fieldIndex(QStringLiteral("L_name")),
              f = t.fieldIndex(QStringLiteral("f_name")), b = t.fieldIndex(QStringLiteral("bdate")),
              n = t.fieldIndex(QStringLiteral("licnumber")),
              s = t.fieldIndex(QStringLiteral("NormLicNum"));
    QSet<QString> seen;
    int added = 0;
    m_db.inSavepoint(QStringLiteral("PELVO_DRIVERS"), [&] {
        for (int r = 0; r < t.recordCount(); ++r) {
            const QVariantList row = t.record(r);
            if (textOf(row, c) != census)
                continue;
            const QDate dob = dateOf(row, b);
            const QString state = textOf(row, s).left(2);
            // Rows equal in name, birth date, licence number and state are one driver. The zero
            // character keeps the parts apart, so "AB" with "C" does not equal "A" with "BC". The
            // comparison is among rows of the viewer's table, not with drivers already in DRDATA.
            const QString id = QStringList{textOf(row, l), textOf(row, f),
                                           dob.toString(Qt::ISODate), textOf(row, n), state}
                                   .join(QChar(0));
            if (seen.contains(id))
                continue;
            seen.insert(id);
            // A key another program took first meanwhile gives way to the next.
            const QVariant key = InsertWithNextKey(
                m_db, QStringLiteral("DRKEY"),
                [&keys](const QVariantList& taken) {
                    // Keys already in the review and keys reported as taken are counted together,
                    // so the next proposal lies above both.
                    return NextDriverKey(KeysWithTaken(keys, taken));
                },
                [&](const QVariant& drKey) {
                    m_db.execute(
                        QStringLiteral("insert into DRDATA (REVKEY, DRKEY, LNAME, FNAME, DOB, "
                                       "CDLNUM, CDLSTATE) values (:REVKEY, :DRKEY, :LNAME, "
                                       ":FNAME, :DOB, :CDLNUM, :CDLSTATE)"),
                        {{QStringLiteral("REVKEY"), revKey},
                         {QStringLiteral("DRKEY"), drKey},
                         {QStringLiteral("LNAME"), orNull(textOf(row, l), 20)},
                         {QStringLiteral("FNAME"), orNull(textOf(row, f), 15)},
                         {QStringLiteral("DOB"),
                          dob.isValid() ? QVariant(dob.startOfDay()) : QVariant()},
                         {QStringLiteral("CDLNUM"), orNull(textOf(row, n), 24)},
                         {QStringLiteral("CDLSTATE"), orNull(state)}});
                });
            // The new key joins the list so that the next driver counts on from it: after "00003"
            // comes "00004".
            keys << key.toString();
            ++added;
        }
    });
    m_db.commitRetaining();
    return added;
}

// The mode is stored first because ImportProfile reads it from m_mode. The subjects are all read
// before the loop starts, since each import may open the same table again to write the key.
void TdmPelvoImport::ImportProfiles(const QStringList& censusList, int mode) {
    m_mode = mode;
    QList<PelvoSubject> chosen;
    for (const PelvoSubject& s : ReadSubjects())
        if (censusList.contains(s.Census))
            chosen << s;
    std::unique_ptr<TfrmProgress> progress;
    if (ShowProgress) {
        progress = std::make_unique<TfrmProgress>();
        progress->Start(int(chosen.size()), QStringLiteral("Importing Profile from Pelvo..."),
                        QStringLiteral("Initializing..."));
    }
    for (const PelvoSubject& s : chosen) {
        if (progress)
            progress->SetMessage(s.Name);
        ImportProfile(s);
        if (progress)
            progress->StepIt();
    }
    m_db.commitRetaining();
}
