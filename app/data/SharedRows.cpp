#include "app/data/SharedRows.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"

#include <QHash>
#include <QObject>

#include <algorithm>
#include <memory>

bool AddCommittedRow(Dataset& ds, const std::function<void(Dataset&)>& fill) {
    ds.append();
    try {
        if (fill)
            fill(ds);
        ds.post();
    } catch (const DbError& e) {
        ds.cancel();
        if (!e.isDuplicateKey() && !e.isLockConflict())
            throw;
        // Another user showed the window first: theirs is the row.
        ds.refresh();
        return false;
    } catch (...) {
        ds.cancel();
        throw;
    }
    if (Database* db = ds.database())
        db->commitRetaining();
    return true;
}

bool AddMissingRows(Database& db, const std::function<void()>& insert) {
    try {
        db.inSavepoint(QStringLiteral("SHARED_ROWS"), insert);
    } catch (const DbError& e) {
        if (!e.isDuplicateKey() && !e.isLockConflict())
            throw;
        return false;
    }
    db.commitRetaining();
    return true;
}

namespace {

// How many keys a write tries before it gives up: far more than programs
// adding at one moment ever take.
constexpr int kKeyTries = 20;

// Whether error says that another program holds the key: a primary or
// unique key violation naming the key column (the engine says so of a row
// another's step holds, committed or not).
bool keyTakenByAnother(const RavloError& error, const QString& keyColumn) {
    const auto* e = dynamic_cast<const DbError*>(&error);
    if (!e)
        return false;
    return e->isDuplicateKey() &&
           e->message().contains(QLatin1Char('"') + keyColumn.toUpper() + QLatin1Char('"'));
}

}  // namespace

int NextNumber(Database& db, const QString& sql, const Params& params, const QVariantList& taken,
               int first) {
    const QVariant largest = db.value(sql, params);
    int next = largest.isNull() ? first : largest.toInt() + 1;
    for (const QVariant& t : taken) next = std::max(next, t.toInt() + 1);
    return next;
}

QStringList KeysWithTaken(QStringList keys, const QVariantList& taken) {
    for (const QVariant& t : taken) keys << t.toString();
    return keys;
}

QVariant InsertWithNextKey(Database& db, const QString& keyColumn, const NextKeyFunction& next,
                           const std::function<void(const QVariant& key)>& insert) {
    QVariantList taken;
    for (;;) {
        const QVariant key = next(taken);
        try {
            db.inSavepoint(QStringLiteral("NEXT_KEY"), [&] { insert(key); });
            return key;
        } catch (const DbError& e) {
            if (taken.size() + 1 >= kKeyTries || !keyTakenByAnother(e, keyColumn))
                throw;
            taken << key;
        }
    }
}

void RenumberTakenKeys(
    Dataset& ds, const QString& keyColumn, const NextKeyFunction& next,
    const std::function<void(const QVariant& taken, const QVariant& key)>& alsoSet) {
    struct Tries {
        NextKeyFunction next;
        std::function<void(const QVariant&, const QVariant&)> alsoSet;
        // The key the program gave the new row (when it was made, when this
        // was installed over it, or at the last retry): a key the user typed
        // instead is theirs to correct, never renumbered.
        QVariant given;
        QVariantList taken;
    };
    const QString column = keyColumn.toUpper();
    const auto givenNow = [&ds, column] {
        return ds.state() == Dataset::State::Insert ? ds.value(column) : QVariant();
    };
    // Installed again (a dialog that adds rows to a list it is given each
    // time), it takes the new functions instead of wrapping itself.
    static QHash<const Dataset*, QHash<QString, std::shared_ptr<Tries>>> installed;
    if (auto it = installed.find(&ds); it != installed.end() && it->contains(column)) {
        Tries& t = *it->value(column);
        t.next = next;
        t.alsoSet = alsoSet;
        if (ds.state() == Dataset::State::Insert)
            t.given = givenNow();
        return;
    }
    if (!installed.contains(&ds))
        QObject::connect(&ds, &QObject::destroyed, [p = &ds] { installed.remove(p); });
    auto tries = std::make_shared<Tries>(Tries{next, alsoSet, givenNow(), {}});
    installed[&ds].insert(column, tries);
    Dataset::Event afterInsert = ds.afterInsert;
    ds.afterInsert = [tries, column, afterInsert](Dataset& d) {
        tries->given = d.value(column);
        tries->taken.clear();
        if (afterInsert)
            afterInsert(d);
    };
    Dataset::ErrorEvent before = ds.onPostError;
    ds.onPostError = [tries, column, before](Dataset& d, const RavloError& e) {
        const QVariant key = d.value(column);
        if (d.state() != Dataset::State::Insert || !keyTakenByAnother(e, column) ||
            key != tries->given || tries->taken.size() + 1 >= kKeyTries)
            return before ? before(d, e) : Dataset::ErrorAction::Fail;
        tries->taken << key;
        tries->given = tries->next(tries->taken);
        d.setValue(column, tries->given);
        if (tries->alsoSet)
            tries->alsoSet(key, tries->given);
        return Dataset::ErrorAction::Retry;
    };
}
