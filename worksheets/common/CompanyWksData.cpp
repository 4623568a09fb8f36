/*
 * Keeps header values in one row per review, written by a single merge statement and read back as
 * a list in the order asked for. Reading turns missing rows and unusable numbers into nulls or 0,
 * so callers need no checks of their own.
 */
#include "worksheets/common/CompanyWksData.h"

#include <QStringList>

#include "platform/db/Database.h"
#include "platform/io/RavloError.h"

namespace CompanyWksData {

namespace {
const QString kTable = QStringLiteral("COMPANY_WKS_DATA");
}

void Write(Database& db, const QString& revKey, const Values& values) {
    if (revKey.isEmpty())
        throw RavloError(QStringLiteral("No review is open."));
    QStringList columns{QStringLiteral("REVKEY")};
    QStringList params{QStringLiteral(":REVKEY")};
    QStringList sets, differs;
    Params bound{{QStringLiteral("REVKEY"), revKey}};
    int n = 0;
    for (const auto& [column, value] : values) {
        // A column name cannot be bound as a parameter and goes into the SQL text, so it is
        // checked first.
        const QString checked = db.checkedColumn(kTable, column);
        // REVKEY is already in the insert list, and naming it twice would make the statement fail.
        if (checked.compare(QLatin1String("REVKEY"), Qt::CaseInsensitive) == 0)
            continue;
        // Two values become :V0 and :V1; a skipped REVKEY uses up no number.
        const QString name = QStringLiteral("V%1").arg(n++);
        columns << checked;
        params << QLatin1Char(':') + name;
        sets << QStringLiteral("%1 = :%2").arg(checked, name);
        // Unlike <>, this compares nulls too: null against 'T' differs, null against null does
        // not.
        differs << QStringLiteral("%1 IS DISTINCT FROM :%2").arg(checked, name);
        bound.insert(name, value);
    }
    // A row that holds these values already is left alone: a worksheet
    // closed without a change writes nothing (every page written costs a
    // synchronous write). One statement decides and writes, without reading
    // the row first (the synchronisation reads it right after).
    const QString insert =
        QStringLiteral("when not matched then insert (%1) values (%2)")
            .arg(columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
    // With nothing to set, only the insert part remains: it creates a missing row and leaves an
    // existing one alone.
    if (sets.isEmpty()) {
        db.execute(QStringLiteral("merge into %1 t using RDB$DATABASE on t.REVKEY = :REVKEY %2")
                       .arg(kTable, insert),
                   bound);
        return;
    }
    db.execute(QStringLiteral("merge into %1 t using RDB$DATABASE on t.REVKEY = :REVKEY when "
                              "matched and (%2) then update set %3 %4")
                   .arg(kTable, differs.join(QStringLiteral(" or ")),
                        sets.join(QStringLiteral(", ")), insert),
               bound);
}

QVariantList Read(Database& db, const QString& revKey, const QStringList& columns) {
    QStringList checked;
    for (const QString& column : columns) checked << db.checkedColumn(kTable, column);
    QVariantList row = db.rows(QStringLiteral("select %1 from COMPANY_WKS_DATA where REVKEY = "
                                              ":REVKEY")
                                   .arg(checked.join(QStringLiteral(", "))),
                               {{QStringLiteral("REVKEY"), revKey}})
                           .value(0);
    // A missing row gives an empty list; resizing fills it with nulls, so callers may index every
    // column they asked for.
    row.resize(columns.size());
    return row;
}

int CountOf(const QVariant& value) {
    return value.isNull() ? 0 : CheckedNumber(value.toString());
}

int ReadCount(Database& db, const QString& revKey, const QString& column) {
    return CountOf(Read(db, revKey, {column}).value(0));
}

QString ReadText(Database& db, const QString& revKey, const QString& column) {
    const QVariant v = Read(db, revKey, {column}).value(0);
    return v.isNull() ? QString() : v.toString();
}

int CheckedNumber(const QString& text) {
    bool ok = false;
    // Spaces around the number are ignored: " 12 " gives 12. Text such as "12.5", or a number too
    // large for an int, fails to convert and gives 0.
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

}  // namespace CompanyWksData
