#pragma once

#include <QObject>

#include "platform/db/Query.h"

class Database;

// The datasets of the administration and review list windows. Each list
// window makes its own instance and frees it with itself.
class TdmRavloMain : public QObject {
    Q_OBJECT
public:
    explicit TdmRavloMain(Database& db, QObject* parent = nullptr);

    Query *qyOpenReviews, *qyUsers, *qyQordaLocations, *qyRcmdCust, *qyViolUS_Lookup, *qyViolSync,
        *qyCustomViolations, *qyFieldAdministrators, *qyWorksheetPicklist, *qyDocuments,
        *qyViolationsDiscovered, *qyCountries;

private:
    Query* add(const QString& name, const QString& sql);
    Database& m_db;
};

// Passwords are stored as a salted PBKDF2 hash ("pbkdf2$iterations$salt$hash"),
// never as text that can be turned back into the password.
QString HashPassword(const QString& password);
bool VerifyPassword(const QString& password, const QString& stored);
