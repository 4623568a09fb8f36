/*
 * Builds the country and vehicle datasets, passes reads and writes of the review row through small
 * helpers, and keeps the snapshot that tells a user's edits from the program's own writes. Open()
 * fills the shared classification codes that TakeSnapshot() and DetectChanges() pass on, so it has
 * to run before them. An edit reaches the row through ControlLeft() or write() and ends in post().
 * A program write goes through KeepProgramWrites(), which brings the snapshot up to date so that
 * DetectChanges() does not take it for an edit.
 */
#include "review/parta/PartAState.h"

#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/PartWindowPolicy.h"
#include "app/forms/TbasePartForm.h"
#include "app/rules/ReviewRules.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/io/RavloError.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldLink.h"
#include "review/parta/PartACalc.h"
#include "review/parta/PartAHelpers.h"
#include "review/parta/PartAStore.h"

PartAState::PartAState(TbasePartForm* window) : QObject(window), m_window(window) {}

DataSource* PartAState::CtfrRow() const {
    // The pointer is a QPointer and reads as null once the other part's source is destroyed; the
    // data module's row then takes over again.
    if (m_ctfrRow)
        return m_ctfrRow;
    return dmRavloFrm ? dmRavloFrm->dsCtfr : nullptr;
}

void PartAState::UseCtfrRow(DataSource* source) {
    if (m_ctfrRow == source)
        return;
    m_ctfrRow = source;
    // Sent after the pointer is set, so that a slot calling CtfrRow() already gets the new source.
    emit ctfrRowChanged();
}

void PartAState::Open() {
    TbasePartForm* window = m_window;
    Database& db = *AppDatabase;
    auto* countries = new Query(db, CountryListSql(), window);
    countries->setObjectName(QStringLiteral("qyCountries"));
    countries->open();
    Countries = new DataSource(countries, window);
    ClassCodes() = PartAStore::ClassCodes(db);

    // The left join keeps a vehicle row whose type is absent from vehicle_types, with the t
    // columns null. The statements below write the VEHICLE_DATA columns alone, because the joined
    // ones belong to the type table.
    Vehicles =
        new Query(db,
                  QStringLiteral("select d.RevKey, d.Key_Vehicle_Type, d.Owned, d.Term_Leased, "
                                 "d.Trip_Leased, t.Description, t.Power_Unit, t.Passenger_Unit, "
                                 "t.HM_Capable from Vehicle_Data d left join vehicle_types t on "
                                 "t.Key_Vehicle_Type = d.Key_Vehicle_Type where RevKey = :RevKey "
                                 "order by d.Key_Vehicle_Type"),
                  window);
    Vehicles->setObjectName(QStringLiteral("tbVehicleData"));
    Vehicles->setInsertSql(QStringLiteral(
        "insert into VEHICLE_DATA (REVKEY, KEY_VEHICLE_TYPE, OWNED, TERM_LEASED, TRIP_LEASED) "
        "values (:REVKEY, :KEY_VEHICLE_TYPE, :OWNED, :TERM_LEASED, :TRIP_LEASED)"));
    // The key may itself be edited: the where clause uses the OLD_ values to find the row under
    // its former vehicle type while the set clause stores the new one.
    Vehicles->setModifySql(QStringLiteral(
        "update VEHICLE_DATA set REVKEY = :REVKEY, KEY_VEHICLE_TYPE = :KEY_VEHICLE_TYPE, "
        "OWNED = :OWNED, TERM_LEASED = :TERM_LEASED, TRIP_LEASED = :TRIP_LEASED "
        "where REVKEY = :OLD_REVKEY and KEY_VEHICLE_TYPE = :OLD_KEY_VEHICLE_TYPE"));
    Vehicles->setDeleteSql(
        QStringLiteral("delete from VEHICLE_DATA where REVKEY = :OLD_REVKEY and "
                       "KEY_VEHICLE_TYPE = :OLD_KEY_VEHICLE_TYPE"));
    Vehicles->addCalculatedField(QStringLiteral("TotalPower"), ColumnType::Integer);
    // The key is read when the row is made, not when this handler is set, and it fills the REVKEY
    // that afterOpen marks as required.
    Vehicles->onNewRecord = [](Dataset& ds) {
        ds.setValue(QStringLiteral("REVKEY"), CurrentRevKey);
    };
    Vehicles->onCalcFields = [](Dataset& ds) {
        ds.setValue(QStringLiteral("TotalPower"),
                    parta::TotalPower(ds.value(QStringLiteral("OWNED")),
                                      ds.value(QStringLiteral("TERM_LEASED")),
                                      ds.value(QStringLiteral("TRIP_LEASED"))));
    };
    Vehicles->afterOpen = [this](Dataset& ds) {
        for (const char* name : {"OWNED", "TERM_LEASED", "TRIP_LEASED"})
            if (Field* f = ds.findField(QLatin1String(name)))
                f->onValidate = [](Field&, const QVariant& v) {
                    // Null and 0 pass, and -1 is refused with the message.
                    if (!v.isNull() && v.toLongLong() < 0)
                        throw RavloError(QStringLiteral("Vehicle counts cannot be negative."));
                };
        for (const char* name : {"REVKEY", "KEY_VEHICLE_TYPE"})
            if (Field* f = ds.findField(QLatin1String(name)))
                f->setRequired(true);
        emit vehiclesChanged();
    };
    Vehicles->afterPost = [this](Dataset&) { emit vehiclesChanged(); };
    Vehicles->setParam(QStringLiteral("RevKey"), CurrentRevKey);
    VehicleSource = new DataSource(Vehicles, window);
}

PartAState::~PartAState() {
    // The datasets belong to the window and outlive the state.
    if (!Vehicles)
        return;
    // These two handlers capture this, so a reopen or post by the window after the state is gone
    // would call into a dead object. The other handlers capture nothing and can stay.
    Vehicles->afterOpen = nullptr;
    Vehicles->afterPost = nullptr;
}

QWidget* PartAState::window() const {
    return m_window;
}

Table& PartAState::review() {
    return *dmRavloFrm->tblReview;
}

QString PartAState::text(const QString& column) {
    const Field* f = review().isActive() ? review().findField(column) : nullptr;
    return f ? f->asString() : QString();
}

QVariant PartAState::value(const char* column) {
    const Field* f = review().isActive() ? review().findField(QLatin1String(column)) : nullptr;
    return f ? f->value() : QVariant();
}

bool PartAState::post() const {
    return PostOrKeep(review(), m_window);
}

void PartAState::write(const QString& column, const QVariant& value) const {
    // The row has to be in edit state before setValue(). A refused post is not reported to the
    // caller here; post() deals with it.
    SafeEdit(review());
    review().setValue(column, value);
    post();
}

void PartAState::ControlLeft(QWidget* control) const {
    bool changed = false;
    if (auto* e = qobject_cast<DbEdit*>(control)) {
        // The modified state is read before flush() hands the text to the row. The date stamp
        // comes between flush and post, so that one post stores both. A control that is not a
        // DbEdit gets the post without a stamp.
        changed = e->link()->isModified();
        e->link()->flush();
    }
    if (changed)
        StampTranDate(&review());
    post();
}

QStringList& PartAState::ClassCodes() {
    // Created empty on first use and replaced as a whole by each Open().
    static QStringList codes;
    return codes;
}

void PartAState::TakeSnapshot() {
    const parta::Snapshot now =
        PartAStore::TakeSnapshot(*AppDatabase, review(), CurrentRevKey, ClassCodes());
    // Everything but the HM pairs is replaced. Recorded {5: C/B, 7: S/N} with 7: B/A read now
    // gives {5: C/B, 7: B/A}: code 5 is kept, so that its disappearance can still be seen when
    // snapshots are compared.
    QMap<QString, QPair<QString, QString>> hm = m_snapshot.hm;
    for (auto it = now.hm.cbegin(); it != now.hm.cend(); ++it) hm[it.key()] = it.value();
    m_snapshot = now;
    m_snapshot.hm = hm;
}

void PartAState::KeepProgramWrites(const std::function<void()>& write) {
    const parta::Snapshot before = PartAStore::ColumnTexts(review());
    write();
    // The second reading has to follow write(), as the difference between the two is what the
    // snapshot takes over. If write() throws, the snapshot stays as it was.
    parta::KeepProgramWrites(m_snapshot, before, PartAStore::ColumnTexts(review()));
}

void PartAState::ProgramWrite(const std::function<void()>& write) {
    runOrShowError(m_window, [this, &write] { KeepProgramWrites(write); });
}

void PartAState::DetectChanges() {
    // The snapshot is passed by reference and renewed by the comparison, so the next call measures
    // from this state.
    PartAStore::DetectChanges(*AppDatabase, review(), CurrentRevKey, ClassCodes(), m_snapshot);
}
