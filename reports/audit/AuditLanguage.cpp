#include "reports/audit/AuditLanguage.h"

#include "app/data/TdmRavloFrm.h"
#include "platform/db/Database.h"
#include "reports/framework/ReportRegistrationTable.h"
#include "reports/framework/TReportRegistry.h"

namespace AuditLanguage {

QString RegisteredTitle(int sequence) {
    if (const TReportItem* item = ReportRegistry().FindBySequence(sequence))
        return item->Title;
    for (const TReportRegistration& r : ReportRegistrationTable())
        if (r.Sequence == sequence)
            return r.Title;
    return {};
}

QString Stored(const QString& revKey, const QString& title) {
    const QList<QVariantList> rows = dmRavloFrm->dbRavloData().rows(
        QStringLiteral("select PRINT_OPTION from PDFINFO "
                       "where REVKEY = :REVKEY and REPORT_NAME = :TITLE"),
        {{QStringLiteral("REVKEY"), revKey}, {QStringLiteral("TITLE"), title}});
    if (rows.isEmpty())
        return {};
    const QString text = rows.first().value(0).toString();
    return text.isNull() ? QStringLiteral("") : text;
}

void Store(const QString& revKey, const QString& title, const QString& languageText) {
    const Params params{{QStringLiteral("REVKEY"), revKey},
                        {QStringLiteral("TITLE"), title},
                        {QStringLiteral("OPTION"), languageText}};
    const int rows =
        dmRavloFrm
            ->GetFieldValueOrZero(QStringLiteral("select count(REVKEY) as ROW_CT from PDFINFO "
                                                 "where REVKEY = :REVKEY and REPORT_NAME = :TITLE"),
                                  QStringLiteral("ROW_CT"), params)
            .toInt();
    dmRavloFrm->ExecSQL(rows != 0
                            ? QStringLiteral("update PDFINFO set PRINT_OPTION = :OPTION "
                                             "where REVKEY = :REVKEY and REPORT_NAME = :TITLE")
                            : QStringLiteral("insert into PDFINFO (REVKEY, REPORT_NAME, "
                                             "PRINT_OPTION) values (:REVKEY, :TITLE, :OPTION)"),
                        params);
}

}  // namespace AuditLanguage
