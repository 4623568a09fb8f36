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
        const QString checked = db.checkedColumn(kTable, column);
        if (checked.compare(QLatin1String("REVKEY"), Qt::CaseInsensitive) == 0)
            continue;
        const QString name = QStringLiteral("V%1").arg(n++);
        columns << checked;
        params << QLatin1Char(':') + name;
        sets << QStringLiteral("%1 = :%2").arg(checked, name);
        differs << QStringLiteral("%1 IS DISTINCT FROM :%2").arg(checked, name);
        bound.insert(name, value);
    }
    // A row that holds these values already is left alone: a worksheet
    // closed without a change writes nothing (every page written costs a
    // synchronous write). One statement decides and writes; nothing updated
    // means the row is as given, or there is none.
    if (!sets.isEmpty() &&
        db.execute(
            QStringLiteral("update %1 set %2 where REVKEY = :REVKEY and (%3)")
                .arg(kTable, sets.join(QStringLiteral(", ")), differs.join(QStringLiteral(" or "))),
            bound) > 0)
        return;
    if (db.exists(QStringLiteral("select 1 from %1 where REVKEY = :REVKEY").arg(kTable),
                  {{QStringLiteral("REVKEY"), revKey}}))
        return;
    db.execute(
        QStringLiteral("insert into %1 (%2) values (%3)")
            .arg(kTable, columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
        bound);
}

namespace {
QVariant readValue(Database& db, const QString& revKey, const QString& column) {
    const QString checked = db.checkedColumn(kTable, column);
    return db.value(
        QStringLiteral("select %1 from COMPANY_WKS_DATA where REVKEY = :REVKEY").arg(checked),
        {{QStringLiteral("REVKEY"), revKey}});
}
}  // namespace

int ReadCount(Database& db, const QString& revKey, const QString& column) {
    const QVariant v = readValue(db, revKey, column);
    return v.isNull() ? 0 : CheckedNumber(v.toString());
}

QString ReadText(Database& db, const QString& revKey, const QString& column) {
    const QVariant v = readValue(db, revKey, column);
    return v.isNull() ? QString() : v.toString();
}

int CheckedNumber(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

}  // namespace CompanyWksData
