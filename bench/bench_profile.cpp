// Imports a generated carrier profile of about 200 MB (invented carriers'
// crashes and inspections, in the layout of the test profiles) into a copy of
// the shipped database, and prints the time, the peak resident memory of the
// import and its ratio to the file's size.
//
// Memory: the kernel's peak resident size (VmHWM of /proc/self/status) is
// reset through /proc/self/clear_refs just before the import and read just
// after it, in the same process; so the figure is the import's own peak,
// everything the process held before it (libraries, the engine, the open
// database) included.
//
// Usage: bench_profile [megabytes]   (200 when not given)
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

#include "exchange/profile/TdmImportXMLCompanyProfile.h"
#include "platform/db/Database.h"
#include "platform/io/RavloError.h"

namespace {

// Finds the line that starts with the label, cuts the label off and takes the first word of the
// rest, so a line with VmRSS: and 51200 kB gives 51200. The label must include its colon. Returns
// -1 when the file cannot be opened or has no such line.
qint64 statusKb(const char* item) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(item))
            return line.mid(qsizetype(qstrlen(item))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Writing 5 to this file tells the kernel to set the peak back to the present resident size. The
// file object is closed on return, which flushes the byte, so the reset comes before the import.
bool resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// The value goes in as it is, without escaping. Callers must pass text that is already valid XML,
// which is why an ampersand is written out as an entity below.
QByteArray el(const char* name, const QByteArray& value) {
    return "      <" + QByteArray(name) + '>' + value + "</" + QByteArray(name) + ">\n";
}

// Builds month/day/year with two-digit month and day. Days stop at 28, so each month accepts them,
// and years run from 2015 to 2025. For example, 0 gives 01/01/2015 and 13 gives 02/14/2017.
QByteArray date(int i) {
    return QByteArray::number(1 + i % 12).rightJustified(2, '0') + '/' +
           QByteArray::number(1 + i % 28).rightJustified(2, '0') + '/' +
           QByteArray::number(2015 + i % 11);
}

// The records pick from this list modulo 8 and from the next modulo 6; a change in either length
// needs the same change there, or an index could run past the end.
const char* const kNames[] = {"TESTWOOD", "MAPLECROFT", "FERNHOLLOW", "BRACKENRIDGE",
                              "OAKSHADE", "LINDENMOOR", "ASHBOURNE",  "WILLOWMERE"};
const char* const kFirst[] = {"ALEX", "ROBIN", "SAM", "JORDAN", "CASEY", "TAYLOR"};

// The city is split into two literals because a hex escape takes in all hex digits that follow,
// and the A after C9 is one. The byte C9 is an accented capital E in the WINDOWS-1252 encoding the
// file declares.
QByteArray crash(int i) {
    const QByteArray n = QByteArray::number(i);
    return "    <G_RPT_REG_CP_CRASH_ID>\n" + el("REPORT_NUMBER", "QC" + n.rightJustified(8, '0')) +
           el("REPORT_DATE", date(i)) + el("REPORT_TIME", "09:30") +
           el("LOCATION", "AUTOROUTE " + QByteArray::number(i % 90)) +
           el("CITY1",
              "MONTR\xC9"
              "AL") +
           el("COUNTY", "MONTREAL") + el("STATE1", "QC") +
           el("FATALITIES1", QByteArray::number(i % 2)) +
           el("INJURIES1", QByteArray::number(i % 4)) + el("HAZMAT_FLAG", "N") +
           el("TOW_AWAY", "Y") + el("DRIVER_LAST_NAME", kNames[i % 8]) +
           el("DRIVER_FIRST_NAME", kFirst[i % 6]) + el("DRIVER_MI", "T") +
           el("DRIVER_BDAY", date(i * 7)) + el("DRIVER_LIC_STATE", "QC") +
           el("DRIVER_LIC_NUMBER", "TESTLIC" + n) + el("CARRIER_NAME", "RIDGELINE TEST FREIGHT") +
           el("CARRIER_CITY", "MONTREAL") + el("CARRIER_STATE", "QC") + el("VEH_LIC_STATE", "QC") +
           el("VEH_LIC_NUMBER", "T" + n.right(5)) + "    </G_RPT_REG_CP_CRASH_ID>\n";
}

// The report number has nine digits after the QC where a crash has eight, so inspection 5 and
// crash 5 do not share one.
QByteArray inspection(int i) {
    const QByteArray n = QByteArray::number(i);
    QByteArray r =
        "    <G_RPT_REG_CP_INSP_ID>\n" + el("REPORT_NUMBER1", "QC" + n.rightJustified(9, '0')) +
        el("INSP_LEVEL_CODE", QByteArray::number(1 + i % 3)) + el("INSP_DATE", date(i)) +
        el("INSP_TIME", "14:10") + el("COUNTY_NAME1", "LAVAL") + el("REPORT_STATE", "QC") +
        el("LOCATION1", "A-15 SCALE") + el("HM", "N") +
        el("TOTAL_VIOL", QByteArray::number(i % 5)) + el("TOTAL_OOS", QByteArray::number(i % 2)) +
        el("DRIVER_LAST_NAME", kNames[(i + 3) % 8]) + el("DRIVER_FIRST_NAME1", kFirst[i % 6]) +
        el("DRIVER_MI1", "R") + el("DRIVER_DOB", date(i * 3)) + el("DRIVER_LICENSE_STATE", "QC") +
        el("DRIVER_LICENSE", "TESTLIC" + n) +
        el("CARRIER_NAME1", "RIDGELINE TEST FREIGHT &amp; STORAGE") +
        el("CARRIER_CITY1", "MONTREAL") + el("CARRIER_STATE1", "QC");
    // One to three vehicles, the first a tractor and the others trailers. Their fields differ by a
    // number at the end of the tag, so inspection 1 has two vehicles and its tags end in 1 and 2.
    const int units = 1 + i % 3;
    for (int s = 1; s <= units; ++s) {
        const QByteArray k = QByteArray::number(s);
        // The pointer into the joined name lives until the end of the whole expression, and el
        // copies the text before that.
        r += el(("COMPANY_NUMBER" + k).constData(), "T-" + k) +
             el(("UNIT_TYPE" + k).constData(), s == 1 ? "TRUCK TRACTOR" : "SEMI-TRAILER") +
             el(("VEH_ST_LICENSE" + k).constData(), "QC TST" + k) +
             el(("UNIT_VIN" + k).constData(), "1TESTVIN" + n.rightJustified(9, '0'));
    }
    return r + "    </G_RPT_REG_CP_INSP_ID>\n";
}

// Writes the profile and returns its size.
qint64 writeProfile(const QString& path, qint64 target) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return -1;
    // The run date is today's, so files made on different days are not identical.
    const QByteArray run = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")).toLatin1();
    f.write(
        "<?xml version=\"1.0\" encoding=\"WINDOWS-1252\"?>\n"
        "<!-- Benchmark data: an invented carrier, not a real one. -->\n"
        "<RPT_REG_CARRIER_PROFILE_XML>\n  <CF_RUN_DATE>" +
        run + "</CF_RUN_DATE>\n  <CF_XML_VERSION>2.1</CF_XML_VERSION>\n");
    f.write(
        "  <G_NVR_NUMBER>\n    <NVR_NUMBER>3900001</NVR_NUMBER>\n"
        "    <G_RPT_REG_CP_CENSUS_ID>\n" +
        el("LEGAL_NAME", "RIDGELINE TEST FREIGHT &amp; STORAGE LTD") +
        el("DBA_NAME", "CAF\xC9 TEST ROUTES") + el("STREET", "12 RUE DES ESSAIS") +
        el("CITY", "MONTREAL") + el("STATE", "PQ") + el("PHY_STATE_COUNTRY", "CA") +
        el("PHONE", "(555)123-4567") + el("CARRIER_TYPE", "CARRIER") +
        el("CARRIER_OPERATION_DESC", "INTERSTATE") + el("DRIVERS", "2300") +
        el("MAIL_STREET", "CP 77") + el("MAIL_CITY", "LAVAL") + el("MAIL_STATE", "PQ") +
        el("MAIL_STATE_COUNTRY", "CA") + "    </G_RPT_REG_CP_CENSUS_ID>\n  </G_NVR_NUMBER>\n");
    // A fifth crashes, the rest inspections.
    f.write("  <G_RPT_REG_CP_CRASH>\n    <NVR_NUMBER>3900001</NVR_NUMBER>\n");
    // The size is checked before each record and counts the header too. For 200 MB the crashes
    // stop at the first size of 40 MB or more, so they overshoot by less than one record.
    for (int i = 0; f.size() < target / 5; ++i) f.write(crash(i));
    f.write(
        "  </G_RPT_REG_CP_CRASH>\n  <G_RPT_REG_CP_INSP>\n    <NVR_NUMBER>3900001</NVR_NUMBER>\n");
    // Numbering starts again at 0. The 2000 bytes held back leave room for the closing sections,
    // so the file ends close to the target.
    for (int i = 0; f.size() < target - 2000; ++i) f.write(inspection(i));
    f.write(
        "  </G_RPT_REG_CP_INSP>\n  <G_RPT_REG_CP_REVIEW>\n"
        "    <G_RPT_REG_CP_REVIEW_ID>\n" +
        el("REVIEW_DATE1", "05/10/2024") + el("REVIEW_TYPE", "COMPLIANCE REVIEW") +
        "    </G_RPT_REG_CP_REVIEW_ID>\n  </G_RPT_REG_CP_REVIEW>\n"
        "  <G_RPT_REG_CP_VARNEL>\n    <G_RPT_REG_CP_VARNEL_ID>\n" +
        el("PREFIX", "MC") + el("DOCKET_NUMBER", "900001") +
        "    </G_RPT_REG_CP_VARNEL_ID>\n  </G_RPT_REG_CP_VARNEL>\n"
        "</RPT_REG_CARRIER_PROFILE_XML>\n");
    return f.size();
}

}  // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is made, which picks its platform plugin then. With it the
    // benchmark runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is not a number becomes 0, and the profile is then written without crashes or
    // inspections. Megabytes are decimal here, so 200 means 200,000,000 bytes.
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench_carrier.xml"));
    const qint64 size = writeProfile(file, megabytes * 1000 * 1000);
    const QString dbPath = dir.filePath(QStringLiteral("bench.fdb"));
    if (size <= 0 || !QFile::copy(QStringLiteral(RAVLO_SHIPPED_DB), dbPath)) {
        std::fprintf(stderr, "the profile or the database could not be written\n");
        return 1;
    }
    QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::WriteOwner);

    Database db;
    db.open(dbPath);
    TdmImportXMLCompanyProfile import(&db);
    import.ShowProgress = false;
    import.UserCode = QStringLiteral("ZZ0042");
    import.OnError = [](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text));
};

// Taken before the reset as the baseline, to show how much of the peak was there already.
const qint64 before = statusKb("VmRSS:");
if (!resetPeak()) {
    std::fprintf(stderr, "/proc/self/clear_refs cannot be written\n");
    return 1;
}
QElapsedTimer t;
t.start();
try {
    import.ImportProfile(file);
} catch (const RavloError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    return 1;
}
const double seconds = t.nsecsElapsed() / 1e9;
// Read before the counting query and the close, so that their memory cannot raise the figure.
const qint64 peak = statusKb("VmHWM:");
// RDB$DATABASE has exactly one row, so the two counts come back as a single sum. It covers all
// rows in both tables.
const qint64 rows =
    db.value(QStringLiteral("select (select count(*) from PROFILE_CRASHES) + (select count(*) "
                            "from PROFILE_INSPECTIONS) from RDB$DATABASE"))
        .toLongLong();
db.close();

std::printf(
    "file = %.1f MB\nrecords = %lld\nresident before = %.1f MB\n"
    "peak resident during the import = %.1f MB\n",
    size / 1e6, rows, before / 1e3, peak / 1e3);
std::printf("seconds = %.1f\n", seconds);
std::printf("ratio memory = %.2f\n", peak * 1000.0 / double(size));
return 0;
}
