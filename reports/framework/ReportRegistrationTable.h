#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "reports/framework/TReportItem.h"

class TbaseReport;

// The registrations of every report of the program, as data. A report class
// reaches the selector and the review hooks only when it binds itself to its
// rows (RegisterReportClass), so nothing is listed that cannot run.
struct TReportRegistration {
    QString Title;
    QString Category;
    bool Required = false;
    QString StatusField;
    qint32 Sequence = 0;
    QString ReviewTypes;     // letters; empty: every type
    QString ReviewSubTypes;  // letters; empty: no sub-type test
    QString ClassName;
    QString Caption;  // the report form's caption: its settings section and file name
};

// Every row, in the order of the sorted registry.
const QList<TReportRegistration>& ReportRegistrationTable();

// The caption the table gives a class (the form's caption); empty when the
// class has no row.
QString ReportCaption(const QString& className);

// Registers every row of the class's name in ReportRegistry() and makes the
// class known to the review hooks (ReviewHooks::registerReport), whose runner
// makes the form, runs it through RunReportAs (the dialog, to the screen, not
// required, with the caption and prerequisite test of the request) and frees it.
// Returns the number of rows registered (0 for a class without a row, which
// is then not registered anywhere).
int RegisterReportClass(const TReportClass& reportClass);

// The class reference of a TbaseReport descendant T whose constructor takes
// the owner: RegisterReportClass(ReportClassOf<TrptPartA>("TrptPartA")).
template <class T>
TReportClass ReportClassOf(const QString& className) {
    return {className, [](QWidget* owner) -> TbaseReport* { return new T(owner); }};
}

// What the entry a report is started from gives the run. The report selector
// sets the registration's status column, title and Required flag and tests
// the prerequisites; a worksheet's report command sets nothing and tests
// nothing, except the one that asks for the test; the notes list runs "All
// Notes" under the caption "Print Selected Notes", which limits it to the
// tagged notes.
struct TReportEntry {
    QString Caption;  // the form's caption, when not the registered one
    QString StatusField;
    QString Title;
    bool CheckPrerequisites = false;
    bool Required = false;
};

// Runs Execute(revKey, show dialog, to screen, required); replaceable by the
// selector's tests.
using TReportExecute =
    std::function<bool(TbaseReport& report, const QString& revKey, bool required)>;

// The one way every entry runs a report: applies what entry gives (caption,
// status column, title), tests the prerequisites when it asks (a refusal
// shows its reason and counts as not run), then executes. Returns whether the
// report ran and was not cancelled.
bool RunReportAs(TbaseReport& report, const QString& revKey, const TReportEntry& entry,
                 const TReportExecute& execute = {});
