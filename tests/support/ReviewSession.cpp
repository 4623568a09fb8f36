/*
 * Opens the data module on the fixture's folder and publishes it through globals, which the
 * destructor clears.
 */
#include "ReviewSession.h"

#include "app/data/RavloGlobals.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/io/ProgramFolder.h"

ReviewSession::ReviewSession() {
    ProgramFolder::setPath(folder());
    m_dm = std::make_unique<TdmRavloFrm>();
    m_dm->ShowScriptUi = false;
    m_dm->OpenDatabase(folder());
    dmRavloFrm = m_dm.get();
    AppDatabase = &m_dm->dbRavloData();
    CurrentRevKey.clear();
}

ReviewSession::~ReviewSession() {
    CurrentRevKey.clear();
    // Runs while the base class still holds the database folder.
    m_dm.reset();
    dmRavloFrm = nullptr;
    AppDatabase = nullptr;
}
