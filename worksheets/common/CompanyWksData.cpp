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
    Params bound{{QStringLiteral("REVKEY"), revKey}};
    int n = 0;
    for (const auto& [column, value] : values) {
        const QString checked = db.checkedColumn(kTable, column);
        if (checked.compare(QLatin1String("REVKEY"), Qt::CaseInsensitive) == 0)
            continue;
        const QString name = QStringLiteral("V%1").arg(n++);
        columns << checked;
        params << QLatin1Char(':') + name;
        bound.insert(name, value);
    }
    db.execute(QStringLiteral("update or insert into COMPANY_WKS_DATA (%1) values (%2) "
                              "matching (REVKEY)")
                   .arg(columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
               bound);
}

int ReadCount(Database& db, const QString& revKey, const QString& column) {
    const QString checked = db.checkedColumn(kTable, column);
    const QVariant v = db.value(
        QStringLiteral("select %1 from COMPANY_WKS_DATA where REVKEY = :REVKEY").arg(checked),
        {{QStringLiteral("REVKEY"), revKey}});
    return v.isNull() ? 0 : CheckedNumber(v.toString());
}

int CheckedNumber(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

}  // namespace CompanyWksData
