#pragma once

class QObject;
class QWidget;
class TbaseRavloBrowse;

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
