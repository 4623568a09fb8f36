/*
 * Opens a data module on a test database and publishes it through two globals.
 */
#include "AppDataModule.h"

#include "TestDb.h"
#include "platform/io/ProgramFolder.h"

AppDataModule::AppDataModule(TestDb& db) {
    ProgramFolder::setPath(db.folder());
    m_dm = std::make_unique<TdmRavloFrm>();
    m_dm->ShowScriptUi = false;
    m_dm->OpenDatabase(db.folder());
    dmRavloFrm = m_dm.get();
    AppDatabase = &m_dm->dbRavloData();
}

AppDataModule::~AppDataModule() {
    // Members are destroyed after this body, so both globals are cleared while the module still
    // exists.
    dmRavloFrm = nullptr;
    AppDatabase = nullptr;
}
