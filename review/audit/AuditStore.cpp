/*
 * Reads and writes the rows behind one review's audit: SADATA for the answers and SADOCDAT for the
 * missing documents. InitAnswers has to run before ApplyDefaultAnswers, which updates existing
 * rows only. A document counts as missing simply because its SADOCDAT row exists, so marking
 * inserts a row and unmarking deletes it.
 */
#include "review/audit/AuditStore.h"

#include "platform/db/Database.h"

namespace audit {

int InitAnswers(Database& db, const QString& revKey) {
    // The cast gives the parameter in the select list a type, which the database cannot infer
    // there. The not exists test makes a repeated call add nothing.
    return int(
        db.execute(QStringLiteral("insert into SADATA (REVKEY, SAKEY) "
                                  "select cast(:K as varchar(15)), r.SAKEY from SAREF r "
                                  "where not exists (select 1 from SADATA d where d.REVKEY = :K2 "
                                  "and d.SAKEY = r.SAKEY)"),
                   {{QStringLiteral("K"), revKey}, {QStringLiteral("K2"), revKey}}));
}

int ApplyDefaultAnswers(Database& db, const QString& revKey) {
    // NOT EXISTS rather than NOT IN: a cargo row without a code must not
    // keep every default from applying.
    return int(db.execute(
        QStringLiteral("update SADATA set ANSWER = '2' where REVKEY = :K and ANSWER is null "
                       "and not exists (select 1 from PTACARGO c where c.REVKEY = :K2 "
                       "and c.CARGOCODE = 'HG') "
                       "and SAKEY in (select SAKEY from SAREF where DEFAULT_ANSWER = 'H')"),
        {{QStringLiteral("K"), revKey}, {QStringLiteral("K2"), revKey}}));
}

QSet<QString> MissingDocuments(Database& db, const QString& revKey) {
    QSet<QString> out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("select DOCKEY from SADOCDAT where REVKEY = :K"),
                 {{QStringLiteral("K"), revKey}}))
        out.insert(r.value(0).toString());
    return out;
}

void SaveMissingDocuments(Database& db, const QString& revKey, const QSet<QString>& missing) {
    // Only the difference is written. With 01 and 02 stored and 02 and 03 wanted, 01 is deleted,
    // 03 is inserted and the row of 02 is left alone.
    const QSet<QString> stored = MissingDocuments(db, revKey);
    db.inSavepoint(QStringLiteral("MISSING_DOCS"), [&] {
        for (const QString& doc : stored)
            if (!missing.contains(doc))
                db.execute(QStringLiteral("delete from SADOCDAT where REVKEY = :K and DOCKEY = :D"),
                           {{QStringLiteral("K"), revKey}, {QStringLiteral("D"), doc}});
        for (const QString& doc : missing)
            if (!stored.contains(doc))
                db.execute(QStringLiteral("insert into SADOCDAT (REVKEY, DOCKEY) values (:K, :D)"),
                           {{QStringLiteral("K"), revKey}, {QStringLiteral("D"), doc}});
    });
}

void SetDocumentMissing(Database& db, const QString& revKey, const QString& docKey, bool missing) {
    const Params p{{QStringLiteral("K"), revKey}, {QStringLiteral("D"), docKey}};
    // Matching on both keys keeps a second marking from adding a second row; unmarking a document
    // that has no row deletes nothing.
    if (missing)
        db.execute(QStringLiteral("update or insert into SADOCDAT (REVKEY, DOCKEY) values (:K, :D) "
                                  "matching (REVKEY, DOCKEY)"),
                   p);
    else
        db.execute(QStringLiteral("delete from SADOCDAT where REVKEY = :K and DOCKEY = :D"), p);
}

QString DocumentMarksSql() {
    // The caller must set :REVKEY before opening. The exists test, unlike a join, lists a document
    // once whether or not it is marked.
    return QStringLiteral(
        "select r.DOCKEY, r.GROUP_, r.TEXT_, r.QUESTKEYS, case when exists (select 1 from "
        "SADOCDAT s where s.REVKEY = :REVKEY and s.DOCKEY = r.DOCKEY) then 'T' else 'F' end as "
        "MISSING from SADOCREF r order by r.DOCKEY");
}

QString QuestionFactor(Database& db, const QString& sakey) {
    return db
        .value(QStringLiteral("select FACTOR from SAREF where SAKEY = :K"),
               {{QStringLiteral("K"), sakey}})
        .toString();
}

}  // namespace audit
