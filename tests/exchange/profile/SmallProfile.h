#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

// A carrier profile file with a header and a census only (test data: an
// invented carrier in Ohio).
inline QByteArray smallProfile(const QString& name, const QString& version, const QDate& run) {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"WINDOWS-1252\"?>\n"
               "<!-- Test data: an invented carrier. -->\n"
               "<RPT_REG_CARRIER_PROFILE_XML><CF_RUN_DATE>%3</CF_RUN_DATE>"
               "<CF_XML_VERSION>%2</CF_XML_VERSION><G_NVR_NUMBER><NVR_NUMBER>3900099</NVR_NUMBER>"
               "<G_RPT_REG_CP_CENSUS_ID><LEGAL_NAME>%1</LEGAL_NAME><CITY>AKRON</CITY>"
               "<STATE>OH</STATE><PHY_STATE_COUNTRY>US</PHY_STATE_COUNTRY>"
               "</G_RPT_REG_CP_CENSUS_ID></G_NVR_NUMBER></RPT_REG_CARRIER_PROFILE_XML>\n")
        .arg(name, version, run.toString(QStringLiteral("MM/dd/yyyy")))
        .toLatin1();
}
