#pragma once

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "review/parta/PartARules.h"

class DataSource;
class Query;
class QWidget;
class Table;
class TbasePartForm;
class TfrmReviewAddresses;

// What the pages of the Part A window share: the open review's REVIEW row,
// the country list, the review's vehicle data, the embedded address window,
// the snapshot the save compares with, and Today. The pages read and write
// through here; the window opens, saves and closes through here, so that it
// never needs a page's own members.
class PartAState : public QObject {
    Q_OBJECT
public:
    explicit PartAState(TbasePartForm* window);

    // Makes the country list and the vehicle data (not yet opened) as
    // datasets of the window, so that its save closes and reopens them with
    // the review's tables, and reads the classification codes.
    void Open();
    ~PartAState() override;

    // The Part A window: the parent of messages and pickers, and the owner of
    // the control watchers (which the window removes before it goes).
    QWidget* window() const;

    // The open review's REVIEW row.
    static Table& review();
    // A column of the review row as text (empty when the row is closed or
    // has no such column).
    static QString text(const QString& column);
    static QString text(const char* column) { return text(QLatin1String(column)); }
    static QVariant value(const char* column);
    // REVTYPE and REVTYPE2.
    static QString revType() { return text("REVTYPE"); }
    static QString revSubType() { return text("REVTYPE2"); }
    // Posts the review row; a refusal is shown and the edit stays pending.
    bool post() const;
    // Sets one column of the review row and posts it.
    void write(const QString& column, const QVariant& value) const;
    // A control of the review row was left: posts the row (a changed edit
    // writes its text first and stamps the transaction date).
    void ControlLeft(QWidget* control) const;

    // Today, as the date rules read it when they check a date (tests move
    // it): the latest Date Report Signed is parta::LatestReportSignedDate of
    // it, asked afresh each time the date is checked.
    std::function<QDate()> Today = [] { return QDate::currentDate(); };

    // The active countries for the country lists.
    DataSource* Countries = nullptr;
    // The review's vehicles: VEHICLE_DATA joined to VEHICLE_TYPES, with the
    // calculated TotalPower. vehiclesChanged() follows each open and post.
    Query* Vehicles = nullptr;
    DataSource* VehicleSource = nullptr;
    // The review's CTFR row, whose CT number the Identification page shows
    // and edits: the row of the part that keeps it (UseCtfrRow), else the
    // data module's.
    DataSource* CtfrRow() const;
    // Another part keeps the CTFR row: the page follows source from now on
    // (ctfrRowChanged).
    void UseCtfrRow(DataSource* source);
    // The address window the Address page embeds (null until it is made and
    // after it is closed).
    TfrmReviewAddresses* Addresses = nullptr;
    // The program itself is setting controls or writing the row: the
    // handlers of changed values stand still.
    bool Filling = false;
    // The window is being taken apart: nothing opens or shows any more.
    bool Closing = false;

    // The classification codes (CLASS_TYPES keys in table order), shared by
    // every Part A window of the process.
    static QStringList& ClassCodes();

    // The snapshot of the tracked, identity and rating-input columns as they
    // are now (a code PTAHM no longer holds keeps the pair recorded before).
    void TakeSnapshot();
    // Runs write, a write of the program's own; the snapshot takes what it
    // changed, so that it does not count as an edit at the next save.
    void KeepProgramWrites(const std::function<void()>& write);
    // As KeepProgramWrites, with a failure shown over the window.
    void ProgramWrite(const std::function<void()>& write);
    // Compares the row with the snapshot and writes the status changes.
    void DetectChanges();

signals:
    // The vehicle data was opened or a vehicle row posted.
    void vehiclesChanged();
    // The CTFR row is another part's from now on (CtfrRow).
    void ctfrRowChanged();

private:
    TbasePartForm* m_window;
    QPointer<DataSource> m_ctfrRow;
    parta::Snapshot m_snapshot;
};
