#pragma once

#include <memory>

#include "app/data/TdmRavloFrm.h"

class TestDb;

// The program's data module opened on a test database, as the program block
// opens it: the program folder points at the database's folder and the
// globals dmRavloFrm and AppDatabase at the module until it goes.
class AppDataModule {
public:
    explicit AppDataModule(TestDb& db);
    ~AppDataModule();
    TdmRavloFrm& dm() { return *m_dm; }
    Database& db() { return m_dm->dbRavloData(); }

private:
    std::unique_ptr<TdmRavloFrm> m_dm;
};
