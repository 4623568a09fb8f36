#pragma once

#include <QList>
#include <QString>

#include "reports/framework/TReportItem.h"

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
// makes the form, runs Execute(revKey, true, true, false) and frees it.
// Returns the number of rows registered (0 for a class without a row, which
// is then not registered anywhere).
int RegisterReportClass(const TReportClass& reportClass);

// The class reference of a TbaseReport descendant T whose constructor takes
// the owner: RegisterReportClass(ReportClassOf<TrptPartA>("TrptPartA")).
template <class T>
TReportClass ReportClassOf(const QString& className) {
    return {className, [](QWidget* owner) -> TbaseReport* { return new T(owner); }};
}
