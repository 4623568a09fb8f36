/*
 * Builds three hours-of-service reports: a summary of the DRDATA counters, a list of the HRSDATA
 * violations grouped by type, and a table of violations by severity. Each constructor lays out the
 * bands once and leaves closures that fill the labels from the current row just before a band
 * prints. PrepareData then sets the SQL or the rows for the chosen options, and ApplyOutput sets
 * the titles. The closures find values by column name, so the aliases in the SQL and the names in
 * the closures must change together. HOS_VTYPES decides which violation types take part in each
 * report.
 */
#include "reports/hours/HoursSummaryReports.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/data/TdmRavloFrm.h"
#include "platform/db/BoundList.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportCursor.h"
#include "platform/report/ReportDatasetCursor.h"
#include "platform/report/ReportSubReport.h"
#include "reports/framework/ReportOutput.h"
#include "reports/hours/HoursReportRules.h"

using namespace PartLayout;
using namespace HoursRules;

// --- Violation summary -----------------------------------------------------------------

TrptHoursOfServiceViolations::TrptHoursOfServiceViolations(QWidget* owner)
    : TrptHoursReport(QStringLiteral("TrptHoursOfServiceViolations"), owner) {
    SetOptionsFirst(true);
    const QList<QRadioButton*> side = AddRadioGroup(
        QStringLiteral("Violation Type"), {"rbFederal", "rbState"}, {"Federal", "State"}, 0);
    rbFederal = side.at(0);
    rbState = side.at(1);

    ReportBand& t = Report->titleBand();
    t.setHeight(44);
    Label(t, QStringLiteral("Summary by Violation"), 0, 0, 400, 16, 10, true);
    Label(t, QStringLiteral("Records"), 330, 14, 200, 14, 8, true)->setAlignment(Qt::AlignCenter);
    Label(t, QStringLiteral("Driver"), 550, 14, 200, 14, 8, true)->setAlignment(Qt::AlignCenter);
    const QStringList heads{"Violations", "Checked", "Percent", "Violations", "Checked", "Percent"};
    Label(t, QStringLiteral("Section #"), 0, 28, 320, 14, 8, true);
    // Columns stand 70 apart, and those from index 3 on move 10 further right. Column 3 therefore
    // starts at 330 + 210 + 10 = 550, exactly under the "Driver" heading.
    for (int i = 0; i < 6; ++i)
        Label(t, heads.at(i), 330 + i * 70 + (i >= 3 ? 10 : 0), 28, 66, 14, 8, true)
            ->setAlignment(Qt::AlignCenter);
    ReportBand& d = Report->detailBand();
    d.setHeight(16);
    auto* section = Label(d, QString(), 0, 0, 320, 16);
    QList<ReportLabel*> cells;
    // Same position formula as the headings above; the two have to change together.
    for (int i = 0; i < 6; ++i) {
        cells << Label(d, QString(), 330 + i * 70 + (i >= 3 ? 10 : 0), 0, 66, 16);
        cells.last()->setAlignment(Qt::AlignCenter);
    }
    d.setBeforePrint([this, section, cells] {
        const QVariantMap r = Row(*qyReport);
        // A null or absent column reads as 0 here, so the texts below are always numbers or the
        // blank of Percent.
        const auto n = [&](const char* c) { return r.value(QLatin1String(c)).toLongLong(); };
        section->setCaption(r.value(QStringLiteral("SECTION")).toString());
        // The order follows the headings: three record figures, then three driver figures. With 3
        // violations in 8 checked records, Percent gives 300 / 8, cut to 37.
        const QStringList texts{
            QString::number(n("VIOLATIONS")),       QString::number(n("CHECKED")),
            Percent(n("VIOLATIONS"), n("CHECKED")), QString::number(n("VIOLCOUNT")),
            QString::number(n("CHECKCOUNT")),       Percent(n("VIOLCOUNT"), n("CHECKCOUNT"))};
        for (int i = 0; i < 6; ++i) cells.at(i)->setCaption(texts.at(i));
    });

    ReportBand& s = Report->summaryBand();
    s.setHeight(60);
    // This call has to come before the lines below, which lay out the driver list through
    // qyDetail.element.
    MakeSubReport(qyDetail, s, this, QString(), 20, 16);
    ::Report& sub = qyDetail.element->report();
    sub.titleBand().setHeight(48);
    Label(sub.titleBand(), QStringLiteral("Violations by Driver"), 0, 6, 400, 16, 10, true);
    const QStringList groups{"10/11 Hr.", "14/15 Hr.", "7 Day",       "8 Day",
                             "No RODS",   "F & M",     "False (Crit)"};
    Label(sub.titleBand(), QStringLiteral("Driver's Name"), 0, 32, 200, 14, 8, true);
    for (int i = 0; i < groups.size(); ++i) {
        Label(sub.titleBand(), groups.at(i), 200 + i * 80, 18, 78, 14, 8, true)
            ->setAlignment(Qt::AlignCenter);
        Label(sub.titleBand(), QStringLiteral("Vio.  Chk."), 200 + i * 80, 32, 78, 14, 8, true)
            ->setAlignment(Qt::AlignCenter);
    }
    ReportBand& dd = sub.detailBand();
    dd.setHeight(16);
    auto* name = Label(dd, QString(), 0, 0, 200, 16);
    QList<ReportLabel*> counts;
    for (int i = 0; i < 14; ++i) {
        // i / 2 picks the group and i % 2 its left (violations) or right (checked) half. For i = 5
        // that is group 2, "7 Day", at 200 + 160 + 39 = 399, which shows C60.
        counts << Label(dd, QString(), 200 + (i / 2) * 80 + (i % 2) * 39, 0, 39, 16);
        counts.last()->setAlignment(Qt::AlignCenter);
    }
    dd.setBeforePrint([this, name, counts] {
        const QVariantMap r = Row(*qyDetail.query);
        name->setCaption(r.value(QStringLiteral("DRIVERNAME")).toString());
        // Violations and checked alternate in the order of the group headings. The names are the
        // aliases PrepareData gives its sums, which carry no federal or state letter, so one list
        // serves both choices.
        static const char* const columns[14] = {"V10", "C10", "V15", "C15", "V60", "C60", "V70",
                                                "C70", "VML", "CML", "VFM", "CFM", "VFL", "CFL"};
        for (int i = 0; i < 14; ++i)
            counts.at(i)->setCaption(
                QString::number(r.value(QLatin1String(columns[i])).toLongLong()));
    });
}

// Sets null counters of one review to 0 in the database itself. In SQL a sum with one null term is
// null, so without this a driver with a single null counter would fail the "> 0" test of the
// detail query and vanish from the list.
void TrptHoursOfServiceViolations::ZeroNullDriverCounters(const QString& revKey) {
    Database& db = dmRavloFrm->dbRavloData();
    // The small-integer columns of DRDATA, as the database describes them.
    QStringList sets, nulls;
    for (const QVariantList& r :
         db.rows(QStringLiteral("select trim(rf.RDB$FIELD_NAME) from RDB$RELATION_FIELDS rf\n"
                                "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE\n"
                                "where rf.RDB$RELATION_NAME = 'DRDATA' and f.RDB$FIELD_TYPE = 7\n"
                                "order by rf.RDB$FIELD_POSITION"))) {
        // A column name cannot be bound as a parameter, so it becomes part of the SQL text. The
        // name used is the one checkedColumn returns, not the raw catalog value.
        const QString column = db.checkedColumn(QStringLiteral("DRDATA"), r.value(0).toString());
        // arg replaces both %1 markers with the same column name. The sets and nulls lists grow
        // together, so each column that is written is also tested.
        sets << QStringLiteral("%1 = coalesce(%1, 0)").arg(column);
        nulls << QStringLiteral("%1 is null").arg(column);
    }
    // With no columns the statement would have an empty set list and empty parentheses, which is
    // not valid SQL.
    if (sets.isEmpty())
        return;
    // Only the drivers with a null counter: every row written costs a new
    // record version, and the report runs this each time it prints.
    dmRavloFrm->ExecSQL(QStringLiteral("update DRDATA set ") + sets.join(QStringLiteral(", ")) +
                            QStringLiteral(" where REVKEY = :REVKEY and (") +
                            nulls.join(QStringLiteral(" or ")) + QLatin1Char(')'),
                        {{QStringLiteral("REVKEY"), revKey}});
}

// Builds one select per summary type and rule set and joins them with union. The texts and values
// go into params under numbered names, and the caller must set all of them on the query that runs
// the returned SQL.
QString TrptHoursOfServiceViolations::SummarySql(const QString& revKey, const QString& suffix,
                                                 Params& params) {
    Database& db = dmRavloFrm->dbRavloData();
    // Firebird pads catalog names with blanks, so they are trimmed here; otherwise the contains
    // tests below would not match.
    QStringList columns;
    for (const QVariantList& r :
         db.rows(QStringLiteral("select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS "
                                "where RDB$RELATION_NAME = 'DRDATA'")))
        columns << r.value(0).toString();
    QStringList parts;
    params.insert(QStringLiteral("REVKEY"), revKey);
    for (const QVariantList& r : db.rows(
             QStringLiteral("select VTYPE, ALASKA, DESCRIPTION from HOS_VTYPES where SUMMARY = 'T' "
                            "order by VTYPE, ALASKA"))) {
        const QString vtype = r.value(0).toString();
        // The code is tested before any column name is built from it.
        if (!IsColumnCode(vtype))
            continue;
        const SummaryColumns c = SummaryColumnsOf(vtype, suffix);
        // A code that names no counter column is left out.
        if (!columns.contains(c.violations) || !columns.contains(c.checked))
            continue;
        const QString v = db.checkedColumn(QStringLiteral("DRDATA"), c.violations);
        const QString k = db.checkedColumn(QStringLiteral("DRDATA"), c.checked);
        // Numbered by the selects kept so far, not by the rows read, so skipped types leave no
        // gap: the first kept type uses S0 and AK0, the second S1 and AK1.
        const QString n = QString::number(parts.size());
        // The description is bound as a value and cast in the select, because Firebird cannot tell
        // the type of a bare parameter in a select list.
        params.insert(QStringLiteral("S") + n, r.value(2).toString());
        params.insert(QStringLiteral("AK") + n, r.value(1).toString());
        // Driver counts are counts of distinct drivers; a driver in violation
        // was checked, so the driver percent never passes 100.
        parts << QStringLiteral(
                     "select cast(:S%1 as varchar(64)) as SECTION,\n"
                     "  sum(%2) as VIOLATIONS, sum(%3) as CHECKED,\n"
                     "  (select count(distinct DRKEY) from DRDATA where %2 > 0 and REVKEY = "
                     ":REVKEY and AK = :AK%1) as VIOLCOUNT,\n"
                     "  (select count(distinct DRKEY) from DRDATA where (%3 > 0 or %2 > 0) and "
                     "REVKEY = :REVKEY and AK = :AK%1) as CHECKCOUNT\n"
                     "from DRDATA\nwhere REVKEY = :REVKEY and AK = :AK%1")
                     .arg(n, v, k);
    }
    // Without any select the union would be empty parentheses and fail to parse. This text returns
    // the same five columns and no rows, so the report can still open it.
    if (parts.isEmpty())
        return QStringLiteral(
            "select cast('' as varchar(64)) as SECTION, 0 as VIOLATIONS, "
            "0 as CHECKED, 0 as VIOLCOUNT, 0 as CHECKCOUNT "
            "from RDB$DATABASE where 1 = 0");
    // The outer condition also removes types whose rule set has no drivers in this review: their
    // sums are null, and a null comparison does not count as true.
    return QStringLiteral("select * from (\n") + parts.join(QStringLiteral("\nunion\n")) +
           QStringLiteral("\n) where CHECKED > 0 or VIOLATIONS > 0");
}

void TrptHoursOfServiceViolations::PrepareData() {
    const QString suffix = rbFederal->isChecked() ? QStringLiteral("F") : QStringLiteral("S");
    // Must run before both queries are read, since the sums of the detail query rely on counters
    // that are not null.
    ZeroNullDriverCounters(RevKey);
    Params params;
    const QString sql = SummarySql(RevKey, suffix, params);
    qyReport->close();
    qyReport->setSql(sql);
    // SummarySql numbers its parameters to fit its own text, so the values are set only after that
    // text is in place.
    for (auto it = params.begin(); it != params.end(); ++it)
        qyReport->setParam(it.key(), it.value());
    // Two fixed texts, one per rule set.
    const QString s = suffix;
    // Each # becomes the side letter: V10#+V11# turns into V10F+V11F for federal and stays named
    // V10. Several counters are added into one printed group, such as V70 and V7B under "8 Day".
    const QString counters = QStringLiteral(
                                 "(V10#+V11#) as V10, (V15#+V14#) as V15,\n"
                                 "  (V60#+V6B#) as V60, (V70#+V7B#) as V70,\n"
                                 "  VML# as VML, VFM# as VFM, VFL# as VFL,\n"
                                 "  (C10#+C11#) as C10, (C15#+C14#) as C15,\n"
                                 "  (C60#+C6B#) as C60, (C70#+C7B#) as C70,\n"
                                 "  CML# as CML, CFM# as CFM, CFL# as CFL")
                                 .replace(QLatin1Char('#'), s);
    // Adds up all violation and checked counters of the side. A driver who was checked without a
    // violation is therefore listed too; one whose counters are all 0 is not.
    QString total = QStringLiteral(
                        "(V10#+V11#+V15#+V14#+V60#+V6B#+V70#+V7B#+VFM#+VML#+VFL#+"
                        "C10#+C11#+C15#+C14#+C60#+C6B#+C70#+C7B#+CFM#+CML#+CFL#)")
                        .replace(QLatin1Char('#'), s);
    qyDetail.query->close();
    // There is no AK condition here, so this list holds drivers of both rule sets, while each
    // summary row above it counts only one.
    qyDetail.query->setSql(QStringLiteral("select LNAME || ', ' || FNAME as DRIVERNAME, LNAME, "
                                          "FNAME,\n  ") +
                           counters + QStringLiteral("\nfrom DRDATA\nwhere REVKEY = :REVKEY and ") +
                           total + QStringLiteral(" > 0\norder by LNAME, FNAME"));
    OpenSubReport(qyDetail, RevKey);
}

void TrptHoursOfServiceViolations::ApplyOutput() {
    // The base class goes first, so the captions set below are the ones that stand. The other two
    // reports keep the same order.
    TrptHoursReport::ApplyOutput();
    ReportTitle->setCaption(rbFederal->isChecked()
                                ? QStringLiteral("Hours of Service - Violation Summary - Federal")
                                : QStringLiteral("Hours of Service - Violation Summary - State"));
    ReportSubTitle->setCaption(QString());
}

// --- Violations by type -------------------------------------------------------------------

TrptHOSHrsViol::TrptHOSHrsViol(QWidget* owner)
    : TrptHoursReport(QStringLiteral("TrptHOSHrsViol"), owner) {
    auto* form = new QFormLayout;
    cbxRptType = new QComboBox(tabOptions);
    cbxRptType->setObjectName(QStringLiteral("cbxRptType"));
    // The positions matter: dataConditions and ApplyOutput test index 1 for examples and index 2
    // for documentable violations. A new entry belongs at the end, or those tests must change.
    cbxRptType->addItems({"List of All Violations", "Examples", "Documentable Violations"});
    cbxSF = new QComboBox(tabOptions);
    cbxSF->setObjectName(QStringLiteral("cbxSF"));
    // The letter in the item data is what the query uses, and the visible text goes into the
    // subtitle. "B" adds no condition, because dataConditions acts only on "F" and "S".
    cbxSF->addItem(QStringLiteral("Federal and State"), QStringLiteral("B"));
    cbxSF->addItem(QStringLiteral("Federal"), QStringLiteral("F"));
    cbxSF->addItem(QStringLiteral("State"), QStringLiteral("S"));
    form->addRow(QStringLiteral("&Report Type:"), cbxRptType);
    form->addRow(QStringLiteral("&Federal/State:"), cbxSF);
    OptionsLayout()->insertLayout(0, form);
    const QList<QRadioButton*> types =
        AddRadioGroup(QStringLiteral("&Include Violation Types:"), {"rbAll", "rbSelected"},
                      {"All", "Selected"}, 0);
    rbAllTypes = types.at(0);
    rbSelectedTypes = types.at(1);
    lbViolTypes = new QListWidget(tabOptions);
    lbViolTypes->setObjectName(QStringLiteral("lbViolTypes"));
    lbViolTypes->setSelectionMode(QAbstractItemView::MultiSelection);
    lblInfo = new QLabel(QStringLiteral("Types will be in report only if they contain data."),
                         tabOptions);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    // Inserting at count - 1 places a widget before the last layout item, which stays last. With 3
    // items the list goes to index 2; the count is then 4 and the note goes to index 3, right
    // below the list.
    OptionsLayout()->insertWidget(OptionsLayout()->count() - 1, lbViolTypes);
    OptionsLayout()->insertWidget(OptionsLayout()->count() - 1, lblInfo);
    const auto rgViolTypeClick = [this] {
        lbViolTypes->setEnabled(rbSelectedTypes->isChecked());
        lblInfo->setVisible(rbSelectedTypes->isChecked());
    };
    // toggled fires when the button is switched on and also when it is switched off, so one
    // connection covers both buttons. It does not fire for the state set up at creation, hence the
    // direct call that follows.
    connect(rbSelectedTypes, &QRadioButton::toggled, this, rgViolTypeClick);
    rgViolTypeClick();

    ReportBand& d = Report->detailBand();
    d.setHeight(20);
    // qyReport gives one row per violation type, and this sub-report prints the violations of that
    // type inside the type's detail band.
    MakeSubReport(qyData, d, this, QString(), 0, 16);
    ::Report& sub = qyData.element->report();
    sub.titleBand().setHeight(24);
    auto* heading = Label(sub.titleBand(), QString(), 0, 6, 760, 16, 9, true);
    // The heading comes from the master row, not from the sub-report's own query, so it does not
    // depend on the detail query having a row.
    sub.titleBand().setBeforePrint([this, heading] {
        const QVariantMap m = Row(*qyReport);
        heading->setCaption(m.value(QStringLiteral("SECTION1")).toString().trimmed() +
                            QStringLiteral(" - ") +
                            m.value(QStringLiteral("SHORTDSCPT")).toString());
    });
    ReportBand& dd = sub.detailBand();
    dd.setHeight(16);
    auto* sf = Label(dd, QString(), 10, 0, 40, 16);
    auto* name = Label(dd, QString(), 55, 0, 220, 16);
    auto* date = Label(dd, QString(), 280, 0, 150, 16);
    auto* hours = Label(dd, QString(), 435, 0, 60, 16);
    hours->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* label = Label(dd, QString(), 500, 0, 100, 16);
    auto* example = Label(dd, QString(), 610, 0, 40, 16);
    auto* doc = Label(dd, QString(), 655, 0, 40, 16);
    // The label pointers are captured by value because the local variables end with the
    // constructor, while the closure runs later at print time.
    dd.setBeforePrint([=, this] {
        const QVariantMap m = Row(*qyReport);
        const QVariantMap r = Row(*qyData.query);
        const auto s = [&](const char* c) { return r.value(QLatin1String(c)).toString(); };
        // HOURSAFTER belongs to the violation type, so it is read from the master row. From 60 up
        // it makes ViolationDays print a range of days instead of a single date.
        const int after = m.value(QStringLiteral("HOURSAFTER")).toInt();
        // A value other than F or S leaves the column blank.
        sf->setCaption(s("SF") == QLatin1String("F")   ? QStringLiteral("Fed")
                       : s("SF") == QLatin1String("S") ? QStringLiteral("St")
                                                       : QString());
        name->setCaption(s("LNAME") + QStringLiteral(", ") + s("FNAME"));
        date->setCaption(ViolationDays(r.value(QStringLiteral("DATE1")).toDate(), after));
        hours->setCaption(HoursText(r.value(QStringLiteral("HRVIOL"))));
        label->setCaption(HoursLabel(after, s("VTYPE")));
        example->setCaption(s("EXAMPLE") == QLatin1String("1") ? QStringLiteral("Ex") : QString());
        doc->setCaption(s("DOCUMNTBLE") == QLatin1String("1") ? QStringLiteral("Doc") : QString());
    });
    d.setBeforePrint([this] {
        // The master's type and rule set choose the detail rows.
        const QVariantMap m = Row(*qyReport);
        // Only the type and the rule set change from one master row to the next. REVKEY and the
        // option conditions keep the values PrepareData gave them, and the query is reopened so
        // that it runs with the new pair.
        qyData.query->close();
        qyData.query->setParam(QStringLiteral("VTYPE"), m.value(QStringLiteral("VTYPE")));
        qyData.query->setParam(QStringLiteral("ALASKA"), m.value(QStringLiteral("ALASKA")));
        qyData.query->open();
    });
}

// Fills the type list when the form appears, so there is something to choose from before the
// report is prepared.
void TrptHOSHrsViol::showEvent(QShowEvent* event) {
    TrptHoursReport::showEvent(event);
    LoadTypes();
    ShowOptionsFirst();
}

void TrptHOSHrsViol::LoadTypes() {
    // A form can be shown more than once, and PrepareData calls this as well. A second run would
    // append every type again to the list and to ViolTypes.
    if (m_typesLoaded)
        return;
    m_typesLoaded = true;
    for (const QVariantList& r : dmRavloFrm->dbRavloData().rows(
             QStringLiteral("select DESCRIPTION, VTYPE, VKEY, ALASKA from HOS_VTYPES\n"
                            "where HRSRPT = 'T'\norder by VKEY"))) {
        // Row i of the list box and entry i of ViolTypes describe the same type. The selection is
        // read by that index, so the list must not be sorted or filtered on its own.
        lbViolTypes->addItem(r.value(0).toString());
        ViolTypes << r.value(1).toString();
    }
}

// Returns the conditions for the chosen side and report type, shared by PrepareData and HasData so
// that both look at the same violations. Each piece starts with "and", so it must follow an
// existing condition, and H must be the alias of HRSDATA.
QString TrptHOSHrsViol::dataConditions(Params& params) const {
    QString sql;
    const QString letter = cbxSF->currentData().toString();
    if (letter == QLatin1String("F") || letter == QLatin1String("S")) {
        sql += QStringLiteral("and H.SF = :SF\n");
        params.insert(QStringLiteral("SF"), letter);
    }
    if (cbxRptType->currentIndex() == 1)
        sql += QStringLiteral("and H.EXAMPLE = '1'\n");
    else if (cbxRptType->currentIndex() == 2)
        sql += QStringLiteral("and H.DOCUMNTBLE = '1'\n");
    return sql;
}

void TrptHOSHrsViol::PrepareData() {
    LoadTypes();
    // None chosen lists every type.
    QStringList chosen;
    Params typeParams;
    if (rbSelectedTypes->isChecked())
        for (int i = 0; i < lbViolTypes->count() && i < ViolTypes.size(); ++i)
            if (lbViolTypes->item(i)->isSelected())
                chosen << ViolTypes.at(i);
    // An empty "in ()" is not valid SQL, so the condition is left out altogether when nothing is
    // chosen.
    const QString typeList = chosen.isEmpty()
                                 ? QString()
                                 : QStringLiteral("and H.VTYPE in ") +
                                       BoundInList(chosen, typeParams, QStringLiteral("T")) +
                                       QLatin1Char('\n');
    qyReport->close();
    // H stands for HOS_VTYPES in this query, unlike in the detail query below. The text from
    // dataConditions must therefore not be added here. The join drops types without a VIOLUS row.
    qyReport->setSql(
        QStringLiteral("select H.DESCRIPTION, H.VTYPE, H.VKEY, H.HOURSAFTER, H.ALASKA, "
                       "V.SHORTDSCPT, V.SECTION1\nfrom HOS_VTYPES H, VIOLUS V\n"
                       "where H.VKEY = V.VKEY and H.HRSRPT = 'T'\n") +
        typeList + QStringLiteral("order by H.VKEY"));
    for (auto it = typeParams.begin(); it != typeParams.end(); ++it)
        qyReport->setParam(it.key(), it.value());
    Params params;
    const QString conditions = dataConditions(params);
    qyData.query->close();
    // VTYPE and ALASKA stay unset here; the detail band's closure sets them for each master row.
    // The rule set is matched against the driver's AK column.
    qyData.query->setSql(
        QStringLiteral("select H.VTYPE, H.DATE1, H.HRVIOL, H.SF, H.EXAMPLE, H.DOCUMNTBLE, "
                       "D.LNAME, D.FNAME, D.AK\nfrom HRSDATA H, DRDATA D\n"
                       "where H.REVKEY = :REVKEY and H.DRKEY = D.DRKEY and H.REVKEY = D.REVKEY\n"
                       "and H.VTYPE = :VTYPE and D.AK = :ALASKA\n") +
        conditions + QStringLiteral("order by D.LNAME, D.FNAME"));
    qyData.query->setParam(QStringLiteral("REVKEY"), RevKey);
    for (auto it = params.begin(); it != params.end(); ++it)
        qyData.query->setParam(it.key(), it.value());
}

bool TrptHOSHrsViol::HasData() {
    // PrepareData would read an empty selection as all types, so "Selected" with nothing selected
    // is stopped here with a message.
    if (rbSelectedTypes->isChecked() && lbViolTypes->selectedItems().isEmpty()) {
        ShowWarning(QStringLiteral("Select some Violation Types"));
        return false;
    }
    // Any violation of a listed type, under the chosen conditions.
    Params params;
    const QString conditions = dataConditions(params);
    params.insert(QStringLiteral("REVKEY"), RevKey);
    QStringList names;
    if (rbSelectedTypes->isChecked())
        for (int i = 0; i < lbViolTypes->count() && i < ViolTypes.size(); ++i)
            if (lbViolTypes->item(i)->isSelected()) {
                // The names become :T0, :T1 and so on. The colon belongs only in the SQL text, so
                // mid(1) removes it for the parameter key.
                names << QStringLiteral(":T%1").arg(names.size());
                params.insert(names.last().mid(1), ViolTypes.at(i));
            }
    // Repeats the joins of the master and detail queries in one test, including the need for a
    // VIOLUS row. A violation that neither query would print thus does not count as data.
    const bool any = dmRavloFrm->dbRavloData().exists(
        QStringLiteral("select 1 from HRSDATA H, DRDATA D, HOS_VTYPES T\n"
                       "where H.REVKEY = :REVKEY and H.DRKEY = D.DRKEY and H.REVKEY = D.REVKEY\n"
                       "and T.VTYPE = H.VTYPE and T.ALASKA = D.AK and T.HRSRPT = 'T'\n"
                       "and exists (select 1 from VIOLUS V where V.VKEY = T.VKEY)\n") +
            conditions +
            (names.isEmpty() ? QString()
                             : QStringLiteral("and H.VTYPE in (%1)\n").arg(names.join(", "))),
        params);
    if (!any) {
        ShowWarning(ReportOutput::kNoData);
        return false;
    }
    return TrptHoursReport::HasData();
}

void TrptHOSHrsViol::ApplyOutput() {
    TrptHoursReport::ApplyOutput();
    ReportTitle->setCaption(QStringLiteral("Hours of Service - Hours Violations by Type"));
    // "Selected", both sides and examples together read "Selected Federal and State Examples".
    QString sub =
        (rbSelectedTypes->isChecked() ? QStringLiteral("Selected") : QStringLiteral("All")) +
        QLatin1Char(' ') + cbxSF->currentText();
    if (cbxRptType->currentIndex() == 1)
        sub += QStringLiteral(" Examples");
    else if (cbxRptType->currentIndex() == 2)
        sub += QStringLiteral(" Documentable Violations");
    ReportSubTitle->setCaption(sub);
}

// --- Severity ---------------------------------------------------------------------------

TrptHOSSeverity::TrptHOSSeverity(QWidget* owner)
    : TrptHoursReport(QStringLiteral("TrptHOSSeverity"), owner) {
    SetOptionsFirst(true);
    const QList<QRadioButton*> side =
        AddRadioGroup(QStringLiteral("Violation Type"), {"rbFederal", "rbState", "rbFedState"},
                      {"Federal", "State", "Federal and State"}, 0);
    rbFederal = side.at(0);
    rbState = side.at(1);
    rbFedState = side.at(2);
    // The rows of qyReport are only counted, not printed, so the detail band has no height. Both
    // tables sit in the summary band.
    Report->detailBand().setHeight(0);
    ReportBand& s = Report->summaryBand();
    s.setHeight(60);
    buildTable(m_federal, QStringLiteral("Federal"), QStringLiteral("Fed"), 0);
    buildTable(m_state, QStringLiteral("State"), QStringLiteral("St"), 20);
    Label(s, QStringLiteral("GT = Greater Than; LE = Less than or Equal"), 0, 44, 500, 14, 8);
}

// Defined here, where ReportRowsCursor is a complete type, as deleting the cursors held by the
// tables requires.
TrptHOSSeverity::~TrptHOSSeverity() = default;

// Builds one side's table as a sub-report over rows held in memory. The table keeps the cursor
// alive, while the sub-report and the print closure hold only its plain pointer; a later refresh
// must therefore give the same cursor new rows, not replace it.
void TrptHOSSeverity::buildTable(Table& t, const QString& title, const QString& prefix,
                                 double top) {
    t.cursor = std::make_unique<ReportRowsCursor>();
    t.element = Report->summaryBand().add<ReportSubReport>();
    t.element->setGeometry(0, top, 768, 16);
    ::Report& r = t.element->report();
    r.setCursor(t.cursor.get());
    r.titleBand().setHeight(44);
    Label(r.titleBand(), title, 0, 6, 300, 16, 10, true);
    const QStringList heads{"Rules",       "1 or Less", "GT 1 & LE 2", "GT 2 & LE 3",
                            "GT 3 & LE 5", "GT 5",      "Totals"};
    // The rule name takes the first 220, then the columns follow 88 apart. The last, "Totals",
    // starts at 220 + 5 * 88 = 660 and ends at 746, inside the 768 of the sub-report.
    for (int i = 0; i < heads.size(); ++i)
        Label(r.titleBand(), heads.at(i), i == 0 ? 0 : 220 + (i - 1) * 88, 26, i == 0 ? 220 : 86,
              14, 8, true)
            ->setAlignment(i == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    ReportBand& d = r.detailBand();
    d.setHeight(16);
    QList<ReportLabel*> cells;
    for (int i = 0; i < 7; ++i) {
        cells << Label(d, QString(), i == 0 ? 0 : 220 + (i - 1) * 88, 0, i == 0 ? 220 : 86, 16);
        if (i > 0)
            cells.last()->setAlignment(Qt::AlignCenter);
    }
    ReportRowsCursor* cursor = t.cursor.get();
    d.setBeforePrint([cursor, cells, prefix] {
        cells.at(0)->setCaption(cursor->value(QStringLiteral("DESCRIPTION")).toString());
        // Columns 1 to 5 are the severity buckets in the order of the headings; the prefix selects
        // the side.
        for (int i = 1; i <= 5; ++i)
            cells.at(i)->setCaption(cursor->value(prefix + QString::number(i)).toString());
        cells.at(6)->setCaption(cursor->value(prefix + QStringLiteral("TOTAL")).toString());
    });
}

// Counts the review's violations into a grid in memory: one row per severity type and rule set,
// with five buckets and a total for each side. A violation whose type has no such row is left out.
void TrptHOSSeverity::PrepareData() {
    Database& db = dmRavloFrm->dbRavloData();
    // Without this a second run would add the same types again below the old rows.
    Summary.clear();
    for (const QVariantList& r : db.rows(QStringLiteral(
             "select DESCRIPTION, VTYPE, SEVERITY_DEDUCTION, ALASKA from HOS_VTYPES\n"
             "where SEVERITY = 'T'\norder by DESCRIPTION"))) {
        QVariantMap row{{"DESCRIPTION", r.value(0)},
                        {"VTYPE", r.value(1)},
                        {"SEVERITY_DEDUCTION", r.value(2).toInt()},
                        {"ALASKA", r.value(3)}};
        // All twelve counters start at 0, so a type without violations prints zeros instead of
        // blanks.
        for (const char* p : {"FED", "ST"}) {
            for (int i = 1; i <= 5; ++i) row.insert(QLatin1String(p) + QString::number(i), 0);
            row.insert(QLatin1String(p) + QStringLiteral("TOTAL"), 0);
        }
        Summary << row;
    }
    qyReport->close();
    qyReport->setSql(
        QStringLiteral("select H.VTYPE, H.HRVIOL, H.SF, D.AK from HRSDATA H, DRDATA D\n"
                       "where H.REVKEY = :REVKEY and H.DRKEY = D.DRKEY and H.REVKEY = D.REVKEY"));
    qyReport->setParam(QStringLiteral("REVKEY"), RevKey);
    qyReport->open();
    for (qyReport->first(); !qyReport->eof(); qyReport->next()) {
        const QVariantMap v = Row(*qyReport);
        // Taken by reference, since the counters are raised in Summary itself.
        for (QVariantMap& s : Summary) {
            if (s.value(QStringLiteral("VTYPE")).toString() !=
                    v.value(QStringLiteral("VTYPE")).toString() ||
                s.value(QStringLiteral("ALASKA")).toInt() != v.value(QStringLiteral("AK")).toInt())
                continue;
            // The bucket depends on what remains after the type's deduction. With HRVIOL 13.5 and
            // a deduction of 11 the excess is 2.5, which falls in bucket 3, above 2 and up to 3. A
            // null deduction was stored as 0.
            const double excess = v.value(QStringLiteral("HRVIOL")).toDouble() -
                                  s.value(QStringLiteral("SEVERITY_DEDUCTION")).toInt();
            const QString sf = v.value(QStringLiteral("SF")).toString();
            // The row keys are in upper case and map lookups respect case. Without toUpper the
            // count would go to a new key such as "Fed3" and "FED3" would stay 0.
            const QString column = SeverityColumn(excess, sf).toUpper();
            s[column] = s.value(column).toInt() + 1;
            // Whatever is not F is added to the state total.
            const QString total =
                sf == QLatin1String("F") ? QStringLiteral("FEDTOTAL") : QStringLiteral("STTOTAL");
            s[total] = s.value(total).toInt() + 1;
            // The first matching row takes the violation, so it is counted once even if two rows
            // share a type and rule set.
            break;
        }
    }
    // The loop leaves the query at its end; this puts it back on the first row for the next
    // reader.
    qyReport->first();
    // Handed over only when the counting is done. Both tables get the same rows and differ only in
    // the column prefix they read.
    m_federal.cursor->setRows(Summary);
    m_state.cursor->setRows(Summary);
}

void TrptHOSSeverity::ApplyOutput() {
    TrptHoursReport::ApplyOutput();
    ReportTitle->setCaption(QStringLiteral("Hours of Service - Violation Severity Report"));
    ReportSubTitle->setCaption(QString());
    // Each table is hidden only when the other side alone is chosen, so "Federal and State" shows
    // both.
    m_federal.element->setVisible(!rbState->isChecked());
    m_state.element->setVisible(!rbFederal->isChecked());
    // The state table asks for a new page only when the federal one is printed before it.
    m_state.element->setNewPage(rbFedState->isChecked());
}
