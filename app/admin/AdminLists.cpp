#include "app/admin/AdminLists.h"

#include <QAction>
#include <QPointer>

#include "app/admin/TbrwCountries.h"
#include "app/admin/TbrwUsers.h"
#include "app/admin/TdlgCountries.h"
#include "app/admin/TdlgDocument.h"
#include "app/admin/TdlgFieldAdministrator.h"
#include "app/admin/TdlgQordaLocation.h"
#include "app/admin/TdlgUsers.h"
#include "app/browse/TwwDBgridEx.h"
#include "app/data/TdmRavloFrm.h"
#include "app/data/TdmRavloMain.h"
#include "app/prefs/TfrmPref.h"
#include "app/shell/CommandRegistry.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/RavloError.h"

namespace {

template <class D>
TbaseRavloBrowse::TRecordDialogClass dialogClass() {
    return [](QWidget* owner) -> TbaseRavloDialog* { return new D(owner); };
}

TbaseRavloBrowse::TDataModuleClass mainDataModule() {
    return [](QObject* owner) -> QObject* {
        if (!AppDatabase)
            throw RavloError(QStringLiteral("The database is not open."));
        return new TdmRavloMain(*AppDatabase, owner);
    };
}

// Sets the list up as the main window's lists are, then shows it.
TbaseRavloBrowse* showList(TbaseRavloBrowse* list, const AdminListSetup& setup,
                           TbaseRavloBrowse::TRecordDialogClass dialog, QObject* notifyWindow) {
    QPointer<TbaseRavloBrowse> guard(list);
    list->setObjectName(QLatin1String(setup.formName));
    list->DeleteTable = QLatin1String(setup.deleteTable);
    list->KeyFields = setup.keyFields;
    list->HiddenFields = setup.hiddenFields;
    if (setup.helpContext)
        list->setProperty("HelpContext", setup.helpContext);
    try {
        list->ShowForMainWindow(std::move(dialog), mainDataModule(), QLatin1String(setup.dataset),
                                notifyWindow);
    } catch (...) {
        delete guard.data();
        throw;
    }
    return list;
}

void hide(QAction* action) {
    action->setVisible(false);
    action->setEnabled(false);
}

// The main window hears itself when Users or Countries close: their form
// names carry no close code.
void reenableOnClose(TbaseRavloBrowse* list, const QString& actionName) {
    QObject::connect(list, &QObject::destroyed, [actionName] {
        if (frmRavlo)
            frmRavlo->CommandWindowClosed(actionName);
    });
}

QWidget* mainWindow() {
    return frmRavlo;
}

}  // namespace

TbaseRavloBrowse* ShowAdminList(TbaseRavloBrowse* list, const AdminListSetup& setup,
                                TbaseRavloBrowse::TRecordDialogClass dialog,
                                QObject* notifyWindow) {
    return showList(list, setup, std::move(dialog), notifyWindow);
}

TbaseRavloBrowse* OpenUsersList(QWidget* owner, QObject* notifyWindow) {
    auto* list = new TbrwUsers(owner, true, true);
    return showList(list,
                    {"brwUsers",
                     273,
                     "qyUsers",
                     "SiLog",
                     {QStringLiteral("SICODE")},
                     {QStringLiteral("PASSWRD"), QStringLiteral("LNAME"), QStringLiteral("FNAME")}},
                    dialogClass<TdlgUsers>(), notifyWindow);
}

TbaseRavloBrowse* OpenLocationsList(QWidget* owner, QObject* notifyWindow) {
    auto* list = new TbaseRavloBrowse(owner, true, true);
    list->setWindowTitle(QStringLiteral("QORDA Office Locations"));
    hide(list->acDelete);
    return showList(
        list, {"brwLocations", 165, "qyQordaLocations", "QordaLog", {}, {QStringLiteral("OFFICE")}},
        dialogClass<TdlgQordaLocation>(), notifyWindow);
}

TbaseRavloBrowse* OpenFieldAdministratorsList(QWidget* owner, QObject* notifyWindow) {
    auto* list = new TbaseRavloBrowse(owner, true, true);
    list->setWindowTitle(QStringLiteral("Field Administrators"));
    hide(list->acAdd);
    hide(list->acDelete);
    return showList(list,
                    {"brwAdministrators",
                     103,
                     "qyFieldAdministrators",
                     "Field_Administrators",
                     {},
                     {QStringLiteral("SERVICE_CENTER_KEY")}},
                    dialogClass<TdlgFieldAdministrator>(), notifyWindow);
}

TbaseRavloBrowse* OpenDocumentsList(QWidget* owner, QObject* notifyWindow) {
    auto* list = new TbaseRavloBrowse(owner, true, true);
    list->setWindowTitle(QStringLiteral("Documents"));
    // The list is the three rating letters, which are edited, never added:
    // its dataset has no insert, and the dialog has no field for a name.
    hide(list->acAdd);
    return showList(list,
                    {"brwDocuments",
                     300,
                     "qyDocuments",
                     "Documents",
                     {QStringLiteral("DOCUMENT_NAME")},
                     {QStringLiteral("DOCUMENT_TEXT"), QStringLiteral("DOCUMENT_NAME")}},
                    dialogClass<TdlgDocument>(), notifyWindow);
}

TbaseRavloBrowse* OpenCountriesList(QWidget* owner, QObject* notifyWindow) {
    auto* list = new TbrwCountries(owner, true, true);
    list->BrowseGrid->setGridColumns(
        {{QStringLiteral("COUNTRY_ID"), QStringLiteral("Country ID"), 80},
         {QStringLiteral("COUNTRY_NAME"), QStringLiteral("Country Name"), 300},
         {QStringLiteral("COMMONLY_USED"), QStringLiteral("Commonly Used?"), 110}});
    hide(list->acAdd);
    hide(list->acDelete);
    return showList(list,
                    {"brwCountries",
                     319,
                     "qyCountries",
                     "iso_countries",
                     {QStringLiteral("COUNTRY_ID")},
                     {QStringLiteral("ISO_CODE_ALPHA2"), QStringLiteral("ISO_CODE_ALPHA3"),
                      QStringLiteral("UN_NUMERIC_3"), QStringLiteral("ZOLTA_VALUE"),
                      QStringLiteral("IS_ACTIVE"), QStringLiteral("ACTIVE_DATE"),
                      QStringLiteral("INACTIVE_DATE"), QStringLiteral("NOTES")}},
                    dialogClass<TdlgCountries>(), notifyWindow);
}

void RegisterAdminCommands() {
    using CommandRegistry::registerCommand;
    registerCommand(QStringLiteral("acUsers"), [] {
        reenableOnClose(OpenUsersList(mainWindow(), frmRavlo), QStringLiteral("acUsers"));
    });
    registerCommand(QStringLiteral("acLocations"),
                    [] { OpenLocationsList(mainWindow(), frmRavlo); });
    registerCommand(QStringLiteral("acFieldAdministrators"),
                    [] { OpenFieldAdministratorsList(mainWindow(), frmRavlo); });
    registerCommand(QStringLiteral("acDocuments"),
                    [] { OpenDocumentsList(mainWindow(), frmRavlo); });
    registerCommand(QStringLiteral("acCountries"), [] {
        reenableOnClose(OpenCountriesList(mainWindow(), frmRavlo), QStringLiteral("acCountries"));
    });
    registerCommand(QStringLiteral("acPreferences"), [] {
        ShowPreferences(mainWindow(), ProgramFolder::file(QStringLiteral("Ravlo.ini")),
                        frmRavlo ? frmRavlo->UserCode : QString());
    });
}
