#pragma once

#include "app/browse/TbaseRavloBrowse.h"

// The design certifying engineers list: deleting an engineer deletes its
// type-7 address with it, all or nothing.
class TbrwCtfrEngineers : public TbaseRavloBrowse {
    Q_OBJECT
public:
    explicit TbrwCtfrEngineers(QWidget* owner);
    void BeforeDeleteRow(Database& db, const QVariantMap& keyValues) override;
};
