#include "reports/hours/TrptHOSOnDutyViolations.h"

#include <QListWidget>
#include <QMap>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <bit>
#include <map>
#include <tuple>
#include <vector>

#include "app/data/TdmRavloFrm.h"
#include "platform/db/BoundList.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDatasetCursor.h"
#include "reports/hours/HoursReportRules.h"
#include "reports/review/PartLayout.h"
#include "worksheets/hours/OnDutyReportDriverKey.h"

using namespace PartLayout;
using namespace HoursRules;

namespace {

struct Column {
    const char* heading;
    const char* group;
    double left, width;
};
// Each heading is narrower than its column, so that centred headings keep
// a gap between them.
const Column kColumns[12] = {{"Date", "", 0, 66},
                             {"Fed/State", "", 68, 64},
                             {"Duty Hours", "", 136, 74},
                             {"7 Day", "Totals", 214, 50},
                             {"8 Day", "Totals", 266, 50},
                             {"10/11 Hr", "Hours Violations", 320, 58},
                             {"14/15 Hr", "Hours Violations", 380, 58},
                             {"7/8 Day", "Hours Violations", 440, 58},
                             {"No RODS", "", 502, 58},
                             {"DVIR", "", 562, 44},
                             {"F&M", "", 608, 44},
                             {"False Logs", "", 656, 80}};

// A worksheet's driver key names one driver only when it is a whole key (5 or
// more characters); a shorter one leaves the choice of drivers to the user.
bool namesOneDriver(const QString& key) {
    return key.size() >= 5;
}

// HRSONDUTY's columns, in the order of a computed row's values.
const QStringList kOnDutyColumns{
    QStringLiteral("REVKEY"), QStringLiteral("DRKEY"),  QStringLiteral("DATE1"),
    QStringLiteral("SF"),     QStringLiteral("ONDUTY"), QStringLiteral("RESTART"),
    QStringLiteral("DAY7"),   QStringLiteral("DAY8"),   QStringLiteral("FM"),
    QStringLiteral("FALSE_"), QStringLiteral("HR10"),   QStringLiteral("HR14"),
    QStringLiteral("HR70"),   QStringLiteral("NORODS"), QStringLiteral("DVIR")};

// How each of those columns keeps its values.
enum class Kept { Text, Double, Integer, Stamp };
const Kept kKept[15] = {Kept::Text,   Kept::Text,   Kept::Stamp,  Kept::Text,    Kept::Double,
                        Kept::Text,   Kept::Double, Kept::Double, Kept::Integer, Kept::Text,
                        Kept::Double, Kept::Double, Kept::Double, Kept::Text,    Kept::Integer};

const QString kUpdateRow = QStringLiteral(
    "update HRSONDUTY set REVKEY = :REVKEY, DRKEY = :DRKEY, DATE1 = :DATE1, SF = :SF, "
    "ONDUTY = :ONDUTY, RESTART = :RESTART, DAY7 = :DAY7, DAY8 = :DAY8, FM = :FM, "
    "FALSE_ = :FALSE_, HR10 = :HR10, HR14 = :HR14, HR70 = :HR70, NORODS = :NORODS, "
    "DVIR = :DVIR where RDB$DB_KEY = :DBK");
const QString kInsertRow = QStringLiteral(
    "insert into HRSONDUTY (REVKEY, DRKEY, DATE1, SF, ONDUTY, RESTART, DAY7, DAY8, FM, FALSE_, "
    "HR10, HR14, HR70, NORODS, DVIR) values (:REVKEY, :DRKEY, :DATE1, :SF, :ONDUTY, :RESTART, "
    ":DAY7, :DAY8, :FM, :FALSE_, :HR10, :HR14, :HR70, :NORODS, :DVIR)");
const QString kDeleteRow = QStringLiteral("delete from HRSONDUTY where RDB$DB_KEY = :DBK");

// Whether a stored value is what storing the computed one leaves: both null,
// or the same as the column keeps it (text to the character, trailing blanks
// included; a double to the bit; date and time as the wall clock reads).
bool keeps(const QVariant& stored, const QVariant& computed, Kept kept) {
    if (stored.isNull() || computed.isNull())
        return stored.isNull() && computed.isNull();
    switch (kept) {
        case Kept::Text:
            return stored.toString() == computed.toString();
        case Kept::Double:
            return std::bit_cast<quint64>(stored.toDouble()) ==
                   std::bit_cast<quint64>(computed.toDouble());
        case Kept::Integer:
            return stored.toLongLong() == computed.toLongLong();
        case Kept::Stamp: {
            const QDateTime a = stored.toDateTime(), b = computed.toDateTime();
            return a.date() == b.date() && a.time() == b.time();
        }
    }
    return false;
}

// Whether a stored row (its database key last) holds a computed row's values.
bool holdsRow(const QVariantList& stored, const QVariantList& computed) {
    for (int c = 0; c < kOnDutyColumns.size(); ++c)
        if (!keeps(stored.value(c), computed.value(c), kKept[c]))
            return false;
    return true;
}

// A row's driver and day, to find a computed row's stored one.
using DayKey = std::tuple<QString, QDate, QTime>;
DayKey dayKeyOf(const QVariantList& r) {
    const QDateTime day = r.value(2).toDateTime();
    return {r.value(1).toString(), day.date(), day.time()};
}

}  // namespace

TrptHOSOnDutyViolations::TrptHOSOnDutyViolations(QWidget* owner)
    : TrptHoursReport(QStringLiteral("TrptHOSOnDutyViolations"), owner) {
    ReportTitle->setCaption(QStringLiteral("On Duty Hours and Violations"));
    const QList<QRadioButton*> choice = AddRadioGroup(QString(), {"rbAllDrivers", "rbSelectDriver"},
                                                      {"All Drivers", "Select Driver(s)"}, 0);
    rbAllDrivers = choice.at(0);
    rbSelectDriver = choice.at(1);
    lbDrivers = new QListWidget(tabOptions);
    lbDrivers->setObjectName(QStringLiteral("lbDrivers"));
    lbDrivers->setSelectionMode(QAbstractItemView::MultiSelection);
    lbDrivers->setVisible(false);
    OptionsLayout()->insertWidget(OptionsLayout()->count() - 1, lbDrivers);
    connect(rbAllDrivers, &QRadioButton::toggled, this,
            [this] { lbDrivers->setVisible(rbSelectDriver->isChecked()); });

    // Column headings below the carrier box.
    ReportBand& h = *HeaderBand;
    for (const Column& c : kColumns) {
        if (*c.group && (QLatin1String(c.heading) == QLatin1String("7 Day") ||
                         QLatin1String(c.heading) == QLatin1String("10/11 Hr")))
            Label(h, QLatin1String(c.group), c.left, 146,
                  QLatin1String(c.group) == "Totals" ? 102 : 178, 14, 8, true)
                ->setAlignment(Qt::AlignCenter);
        Label(h, QLatin1String(c.heading), c.left, 162, c.width, 14, 8, true)
            ->setAlignment(Qt::AlignCenter);
    }
    SetHeaderHeight(180);

    ReportGroup& g = Report->addGroup([](const ReportCursor& c) {
        return QVariant(c.value(QStringLiteral("FNAME")).toString() + QLatin1Char(' ') +
                        c.value(QStringLiteral("LNAME")).toString());
    });
    g.setNewPage(true);
    g.header().setHeight(24);
    auto* driver = Label(g.header(), QString(), 0, 4, 500, 16, 10, true);
    g.header().setBeforePrint([this, driver] {
        const QVariantMap r = Row(*qyReport);
        driver->setCaption(r.value(QStringLiteral("FNAME")).toString() + QLatin1Char(' ') +
                           r.value(QStringLiteral("LNAME")).toString());
    });

    ReportBand& d = Report->detailBand();
    d.setHeight(16);
    QList<ReportLabel*> cells;
    for (const Column& c : kColumns) {
        cells << Label(d, QString(), c.left, 0, c.width, 16, 8);
        cells.last()->setAlignment(Qt::AlignCenter);
    }
    d.setBeforePrint([this, cells] {
        const QVariantMap r = Row(*qyReport);
        const auto s = [&](const char* c) { return r.value(QLatin1String(c)).toString(); };
        const QString sf = s("SF");
        const int dvir = r.value(QStringLiteral("DVIR")).toInt();
        const QStringList texts{
            r.value(QStringLiteral("DATE1")).toDate().toString(QStringLiteral("MM/dd/yyyy")),
            sf == QLatin1String("F")   ? QStringLiteral("Federal")
            : sf == QLatin1String("S") ? QStringLiteral("State")
                                       : QStringLiteral(" "),
            Fixed(r.value(QStringLiteral("ONDUTY"))),
            Fixed(r.value(QStringLiteral("DAY7"))),
            Fixed(r.value(QStringLiteral("DAY8"))),
            HoursText(r.value(QStringLiteral("HR10"))),
            HoursText(r.value(QStringLiteral("HR14"))),
            HoursText(r.value(QStringLiteral("HR70"))),
            s("NORODS"),
            dvir == 0 ? QString() : QString::number(dvir),
            s("FM"),
            s("FALSE_").isEmpty() ? QString() : QStringLiteral("Y")};
        for (int i = 0; i < cells.size(); ++i) cells.at(i)->setCaption(texts.at(i));
    });
}

void TrptHOSOnDutyViolations::showEvent(QShowEvent* event) {
    TrptHoursReport::showEvent(event);
    LoadDrivers();
}

void TrptHOSOnDutyViolations::LoadDrivers() {
    m_driversLoaded = true;
    lbDrivers->setVisible(rbSelectDriver->isChecked());
    SingleDriverKey = OnDutyReportDriverKey;
    DriverKeys.clear();
    lbDrivers->clear();
    // Started for one driver from the hours worksheet: no choice to make.
    if (namesOneDriver(SingleDriverKey)) {
        tabOptions->setEnabled(false);
        return;
    }
    tabOptions->setEnabled(true);
    ShowOptionsFirst();
    for (const QVariantList& r : dmRavloFrm->dbRavloData().rows(
             QStringLiteral("select d.LNAME || ', ' || d.FNAME as DRIVERNAME, d.DRKEY\n"
                            "from DRDATA d\n"
                            "  left join DRIVERS_HOURSWORKSHEET h on (d.REVKEY = h.REVKEY and "
                            "d.DRKEY = h.DRKEY)\n"
                            "where d.REVKEY = :REVKEY\n"
                            "order by d.LNAME, d.FNAME"),
             {{QStringLiteral("REVKEY"), RevKey}})) {
        lbDrivers->addItem(r.value(0).toString());
        DriverKeys << r.value(1).toString();
    }
}

void TrptHOSOnDutyViolations::PrepareData() {
    if (!m_driversLoaded)
        SingleDriverKey = OnDutyReportDriverKey;
    // The driver condition; keys are bound, never pasted.
    QString condition;
    Params params;
    if (namesOneDriver(SingleDriverKey)) {
        condition = QStringLiteral("and a.DRKEY = :D0\n");
        params.insert(QStringLiteral("D0"), SingleDriverKey);
    } else if (rbSelectDriver->isChecked()) {
        // None chosen lists no driver.
        QStringList chosen;
        for (int i = 0; i < lbDrivers->count() && i < DriverKeys.size(); ++i)
            if (lbDrivers->item(i)->isSelected())
                chosen << DriverKeys.at(i);
        condition = QStringLiteral("and a.DRKEY in ") +
                    BoundInList(chosen, params, QStringLiteral("D")) + QLatin1Char('\n');
    }
    Database& db = dmRavloFrm->dbRavloData();
    db.inSavepoint(QStringLiteral("ONDUTY"), [&] {
        QList<QVariantList> days = DayRows(condition, params);
        // A day that follows a gap of more than one day after the same
        // driver's day before it is a restart day; it is marked where it is
        // not marked yet. The walk takes every driver's days: those just
        // read when every driver prints (RESET their fifth value).
        const bool everyDriver = condition.isEmpty();
        const QList<QVariantList> all =
            everyDriver ? days
                        : db.rows(QStringLiteral("select DRKEY, CKDAY, RESET from HRSDAILY where "
                                                 "REVKEY = :REVKEY order by DRKEY, CKDAY"),
                                  {{QStringLiteral("REVKEY"), RevKey}});
        const int resetAt = everyDriver ? 4 : 2;
        QList<DayRow> walk;
        for (const QVariantList& r : all) walk.append({r.value(0).toString(), r.value(1).toDate()});
        bool marked = false;
        for (int i : RestartDays(walk)) {
            const QVariant& reset = all.at(i).value(resetAt);
            if (!reset.isNull() && reset.toString() == QLatin1String("R"))
                continue;
            db.execute(QStringLiteral("update HRSDAILY set RESET = 'R' where REVKEY = :REVKEY "
                                      "and DRKEY = :DRKEY and CKDAY = :CKDAY"),
                       {{QStringLiteral("REVKEY"), RevKey},
                        {QStringLiteral("DRKEY"), walk.at(i).drkey},
                        {QStringLiteral("CKDAY"), walk.at(i).day}});
            marked = true;
        }
        // The days with the marks just made.
        if (marked)
            days = DayRows(condition, params);
        StoreOnDutyRows(OnDutyRows(days));
    });
    db.commitRetaining();
    qyReport->close();
    qyReport->setSql(
        QStringLiteral("select a.*, b.LNAME, b.FNAME\n"
                       "from HRSONDUTY a, DRDATA b\n"
                       "where a.REVKEY = :REVKEY\n"
                       "and a.REVKEY = b.REVKEY and a.DRKEY = b.DRKEY\n"
                       "order by b.DRKEY, a.DATE1"));
    qyReport->setParam(QStringLiteral("REVKEY"), RevKey);
}

QList<QVariantList> TrptHOSOnDutyViolations::DayRows(const QString& condition,
                                                     const Params& driverParams) {
    Params params = driverParams;
    params.insert(QStringLiteral("REVKEY"), RevKey);
    return dmRavloFrm->dbRavloData().rows(
        QStringLiteral("select a.DRKEY, a.CKDAY, a.SF, a.ONDUTY, a.RESET, b.VIOLTYPE, c.VTOTAL\n"
                       "from HRSDAILY a\n"
                       "left outer join HRSFALSE b on a.REVKEY = b.REVKEY and a.DRKEY = b.DRKEY "
                       "and a.CKDAY = b.DATE_\n"
                       "left outer join HRSFM c on a.REVKEY = c.REVKEY and a.DRKEY = c.DRKEY "
                       "and a.CKDAY = c.DATE_\n"
                       "where a.REVKEY = :REVKEY\n") +
            // A day meets at most one false-log row and its driver's one
            // form-and-manner row (their keys): one row for each day.
            condition + QStringLiteral("order by a.DRKEY, a.CKDAY"),
        params);
}

QList<QVariantList> TrptHOSOnDutyViolations::OnDutyRows(const QList<QVariantList>& days) {
    Database& db = dmRavloFrm->dbRavloData();
    // The day violations of every driver and day, the last row of a group winning.
    struct Violations {
        QVariant hr10, hr14, hr70;
        QString noRods;
        int dvir = 0;
    };
    QMap<std::pair<QString, QDate>, Violations> violations;
    for (const QVariantList& r :
         db.rows(QStringLiteral("select DRKEY, DATE1, VTYPE, HRVIOL from HRSDATA where REVKEY = "
                                ":REVKEY"),
                 {{QStringLiteral("REVKEY"), RevKey}})) {
        Violations& v = violations[{r.value(0).toString(), r.value(1).toDate()}];
        const QString vtype = r.value(2).toString();
        switch (OnDutyColumnOf(vtype)) {
            case OnDutyColumn::HR10:
                v.hr10 = r.value(3);
                break;
            case OnDutyColumn::HR14:
                v.hr14 = r.value(3);
                break;
            case OnDutyColumn::HR70:
                v.hr70 = r.value(3);
                break;
            case OnDutyColumn::NoRods:
                v.noRods = QStringLiteral("Y");
                break;
            case OnDutyColumn::None:
                break;
        }
        if (IsDvirKind(vtype))
            ++v.dvir;
    }
    // Each driver's days in order, however many there are.
    QList<QVariantList> out;
    out.reserve(days.size());
    int start = 0;
    while (start < days.size()) {
        const QString drkey = days.at(start).value(0).toString();
        int end = start;
        QList<double> hours;
        QStringList restarts;
        while (end < days.size() && days.at(end).value(0).toString() == drkey) {
            hours << days.at(end).value(3).toDouble();
            restarts << days.at(end).value(4).toString();
            ++end;
        }
        for (int p = 0; p < end - start; ++p) {
            const QVariantList& r = days.at(start + p);
            const Violations v = violations.value({drkey, r.value(1).toDate()});
            out.append({RevKey, drkey, r.value(1), r.value(2), r.value(3), r.value(4),
                        RollingOnDuty(hours, restarts, p, 7), RollingOnDuty(hours, restarts, p, 8),
                        r.value(6), r.value(5), v.hr10, v.hr14, v.hr70,
                        v.noRods.isEmpty() ? QVariant() : QVariant(v.noRods), v.dvir});
        }
        start = end;
    }
    return out;
}

void TrptHOSOnDutyViolations::StoreOnDutyRows(const QList<QVariantList>& rows) {
    Database& db = dmRavloFrm->dbRavloData();
    // Other reviews' rows go in one statement. The engine compares REVKEY
    // ignoring trailing blanks; a row whose key differs from this review's
    // only so is left here and goes below, as no computed row matches it.
    db.execute(QStringLiteral("delete from HRSONDUTY where REVKEY is distinct from :REVKEY"),
               {{QStringLiteral("REVKEY"), RevKey}});
    // What the table holds, by driver and day (the table has no key, so a
    // day may be there more than once); its database key last.
    std::map<DayKey, std::vector<QVariantList>> stored;
    db.eachRow(QStringLiteral("select %1, RDB$DB_KEY from HRSONDUTY")
                   .arg(kOnDutyColumns.join(QStringLiteral(", "))),
               {}, [&stored](const QVariantList& r) { stored[dayKeyOf(r)].push_back(r); });
    QList<const QVariantList*> missing;
    for (const QVariantList& row : rows) {
        const auto at = stored.find(dayKeyOf(row));
        if (at == stored.end() || at->second.empty()) {
            missing << &row;
            continue;
        }
        std::vector<QVariantList>& same = at->second;
        const auto equal = std::find_if(same.begin(), same.end(),
                                        [&row](const QVariantList& s) { return holdsRow(s, row); });
        if (equal != same.end()) {
            same.erase(equal);
            continue;
        }
        // Parameters in order: the values, then the stored row's database key.
        db.executeBound(kUpdateRow, QVariantList(row) << same.front().constLast());
        same.erase(same.begin());
    }
    for (const auto& [key, left] : stored)
        for (const QVariantList& s : left) db.executeBound(kDeleteRow, {s.constLast()});
    // One prepared insert, kept by the database, for every missing row: a
    // row store made and freed for each print costs more than it saves.
    for (const QVariantList* row : std::as_const(missing)) db.executeBound(kInsertRow, *row);
}
