/*
 * Names the table and keys the base browse deletes by, and uses its before-delete hook to remove
 * the address while the engineer's row can still lead to it.
 */
#include "review/ctfr/TbrwCtfrEngineers.h"

#include "review/ctfr/CtfrStore.h"

TbrwCtfrEngineers::TbrwCtfrEngineers(QWidget* owner) : TbaseRavloBrowse(owner, false, false) {
    DeleteTable = QStringLiteral("CTFRDCE");
    KeyFields = {QStringLiteral("REVKEY"), QStringLiteral("KEY_CTFRDCE")};
}

void TbrwCtfrEngineers::BeforeDeleteRow(Database& db, const QVariantMap& keyValues) {
    CtfrStore::DeleteEngineerAddress(db, keyValues.value(QStringLiteral("REVKEY")).toString(),
                                     keyValues.value(QStringLiteral("KEY_CTFRDCE")));
}
