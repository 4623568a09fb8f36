#pragma once

#include <QStringList>

#include "app/browse/TbaseRavloBrowse.h"

class QObject;
class QWidget;

// How one administration list is set up before it is shown.
struct AdminListSetup {
    const char* formName;  // also its settings section
    int helpContext;       // 0: none
    const char* dataset;   // of the main data module
    const char* deleteTable;
    QStringList keyFields;
    QStringList hiddenFields;
};
// Sets the list up as the main window's lists are, then shows it (the list
// is freed when showing fails).
TbaseRavloBrowse* ShowAdminList(TbaseRavloBrowse* list, const AdminListSetup& setup,
                                TbaseRavloBrowse::TRecordDialogClass dialog, QObject* notifyWindow);

// The administration lists of the Tools menu. Each opens as a maximised MDI
// child of owner over its own TdmRavloMain; notifyWindow hears when it closes.
TbaseRavloBrowse* OpenUsersList(QWidget* owner, QObject* notifyWindow);
TbaseRavloBrowse* OpenLocationsList(QWidget* owner, QObject* notifyWindow);
TbaseRavloBrowse* OpenFieldAdministratorsList(QWidget* owner, QObject* notifyWindow);
TbaseRavloBrowse* OpenDocumentsList(QWidget* owner, QObject* notifyWindow);
TbaseRavloBrowse* OpenCountriesList(QWidget* owner, QObject* notifyWindow);

// Binds the main window's commands Users, Locations, Field Administrators,
// Documents, Countries and Preferences.
void RegisterAdminCommands();
