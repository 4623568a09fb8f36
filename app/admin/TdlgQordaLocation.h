#pragma once

#include <QVariant>

#include "app/forms/TbaseRavloDialog.h"

class Database;

// An agency office. Choosing a state gives the office the next number of that
// state ("0" for a state without offices).
class TdlgQordaLocation : public TbaseRavloDialog {
    Q_OBJECT
public:
    explicit TdlgQordaLocation(QWidget* owner);
    ~TdlgQordaLocation() override;

protected:
    void FormShow() override;

private:
    void StateChange();
    QList<QWidget*> m_fields;
};

// The office number a new or moved office of state takes: one above the
// highest office of that state, or "0" when it has none; past the numbers
// other programs took first (NextKeyFunction, SharedRows.h).
QString NextOfficeNumber(Database& db, const QString& state, const QVariantList& taken = {});
