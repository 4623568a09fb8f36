#include "exchange/upload/UploadRows.h"

#include <QDate>

#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace upload {

namespace {
constexpr int kRevKeyWidth = 13;
constexpr int kErrorTextWidth = 256;
}  // namespace

QString KeyListPlaceholders(const QStringList& keys) {
    QStringList names;
    for (qsizetype i = 0; i < std::max<qsizetype>(keys.size(), 1); ++i)
        names << QStringLiteral(":KEY%1").arg(i);
    return QLatin1Char('(') + names.join(QStringLiteral(", ")) + QLatin1Char(')');
}

void BindKeyList(Query& query, const QStringList& keys) {
    for (qsizetype i = 0; i < std::max<qsizetype>(keys.size(), 1); ++i)
        query.setParam(QStringLiteral("KEY%1").arg(i),
                       i < keys.size() ? QVariant(keys[i]) : QVariant());
}

void MarkReviewUploaded(Database& db, const QString& key) {
    db.execute(QStringLiteral("update review set S_Complete = 'M', s_uploaded = :TODAY where "
                              "RevKey = :REVKEY"),
               {{QStringLiteral("TODAY"), QDate::currentDate()}, {QStringLiteral("REVKEY"), key}});
    db.commitRetaining();
}

void SaveUploadErrors(Database& db, Dataset& errors) {
    const QDate today = QDate::currentDate();
    for (errors.first(); !errors.eof(); errors.next())
        db.execute(QStringLiteral("insert into UPLOAD_ERRORS (REVKEY, ERRORDATE, ERRORTEXT) values "
                                  "(:REVKEY, :ERRORDATE, :ERRORTEXT)"),
                   {{QStringLiteral("REVKEY"),
                     errors.value(QStringLiteral("REVKEY")).toString().left(kRevKeyWidth)},
                    {QStringLiteral("ERRORDATE"), today},
                    {QStringLiteral("ERRORTEXT"),
                     errors.value(QStringLiteral("ERRMSG")).toString().left(kErrorTextWidth)}});
    db.commitRetaining();
}

}  // namespace upload
