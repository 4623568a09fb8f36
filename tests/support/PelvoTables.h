#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "platform/io/ParadoxTable.h"

// The profile viewer's tables as tests write them (text fields only), in the
// folder the viewer's alias names.

// Subject: Census, Name, DBA, ProfileDate, RevKey, Type, Carrier_Op,
// Shipper_Op, Hazmat_C, Hazmat_S, ICC_1, Class1..Class12, Cargo1..Cargo3; a
// row may stop early, the rest is empty.
inline void writeSubjects(const QString& folder, const QList<QStringList>& rows) {
    QList<QPair<QString, int>> fields{{"Census", 8},       {"Name", 55},       {"DBA", 55},
                                      {"ProfileDate", 10}, {"RevKey", 13},     {"Type", 22},
                                      {"Carrier_Op", 10},  {"Shipper_Op", 10}, {"Hazmat_C", 60},
                                      {"Hazmat_S", 60},    {"ICC_1", 6}};
    for (int n = 1; n <= 12; ++n) fields.append({QString("Class%1").arg(n), 50});
    for (int n = 1; n <= 3; ++n) fields.append({QString("Cargo%1").arg(n), 50});
    QList<QStringList> full;
    for (QStringList r : rows) {
        while (r.size() < fields.size()) r << QString();
        full << r;
    }
    ParadoxTable::create(folder + "/Subject.db", fields, full);
}

// InspDriver: census, L_name, f_name, bdate, licnumber, NormLicNum.
inline void writeInspDrivers(const QString& folder, const QList<QStringList>& rows) {
    ParadoxTable::create(folder + "/InspDriver.db",
                         {{"census", 8},
                          {"L_name", 20},
                          {"f_name", 15},
                          {"bdate", 10},
                          {"licnumber", 24},
                          {"NormLicNum", 26}},
                         rows);
}
