#include "worksheets/drivers/TbrwWorksheetDrivers.h"

#include <QAction>
#include <QHash>

#include "app/browse/TBrowseToolBar.h"
#include "app/browse/TwwDBgridEx.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "review/drivers/TdlgDrivers.h"
#include "review/drivers/TdmDrgWks.h"
#include "worksheets/drivers/WorksheetDriverStore.h"

TbrwWorksheetDrivers::TbrwWorksheetDrivers(QWidget* owner, bool asMdiChild, bool useMaximized)
    : TbrwDrivers(owner, asMdiChild, useMaximized) {
    setObjectName(QStringLiteral("brwWorksheetDrivers"));
    setWindowTitle(QStringLiteral("Worksheet Drivers"));
    DeleteTable = QStringLiteral("DrData");
    KeyFields = {QStringLiteral("REVKEY"), QStringLiteral("DRKEY")};
}

void TbrwWorksheetDrivers::ShowForWorksheet(const QString& windowName, QWidget* parent) {
    const WorksheetDriverList* list = WorksheetDriverListNamed(windowName);
    setObjectName(windowName);
    IniSection = windowName;
    EmbedIn(parent);
    ShowWithDialog([](QWidget* owner) -> TbaseRavloDialog* { return new TdlgDrivers(owner); },
                   [](QObject* owner) { return TdmDrgWks::ForList(owner); },
                   list ? QLatin1String(list->datasetName) : QStringLiteral("tbDrivers"));
}

void TbrwWorksheetDrivers::ShowForRemoval(const QString& windowName, QWidget* parent,
                                          bool addButton) {
    HiddenFields = {QStringLiteral("DRKEY"), QStringLiteral("REVKEY")};
    DeleteTable = QStringLiteral("drdata");
    ShowForWorksheet(windowName, parent);
    setWindowTitle(QStringLiteral("Worksheet Drivers"));
    // The bar keeps Delete: a driver put on the worksheet by mistake must come
    // off it again, with the worksheet's data about him. Search, Edit and Add
    // lose only their buttons: the pop-up menu, their keys and the double
    // click still find, open and add a driver.
    QList<QAction*> buttons{acSearch, acEdit, acSelectRange, acUnselectAll};
    if (!addButton)
        buttons << acAdd;
    for (QAction* a : buttons) EditToolbar->removeAction(a);
    // Every driver shown is on this worksheet already.
    if (const WorksheetDriverList* list = WorksheetDriverListNamed(windowName))
        if (QAction* own = addToAction(QLatin1String(list->flag)))
            own->setVisible(false);
    UpdateRecordCount();
}

void TbrwWorksheetDrivers::ShowOwnDrivers(const QString& windowName, QWidget* parent,
                                          const QString& flagColumn, const QString& caption) {
    DeleteTable = QStringLiteral("drdata");
    KeyFields = {QStringLiteral("DRKEY"), QStringLiteral("REVKEY")};
    HiddenFields = {QStringLiteral("DRKEY"), QStringLiteral("REVKEY"), flagColumn};
    ShowForWorksheet(windowName, parent);
    setWindowTitle(caption);
    for (QAction* a : {acAddToDQ, acAddToDrug, acAddToHOS, acAddToMnt, acAddToAcc, acAddToHm})
        a->setVisible(false);
}

QAction* TbrwWorksheetDrivers::addToAction(const QString& flag) const {
    const QHash<QString, QAction*> byFlag{
        {QStringLiteral("DQ"), acAddToDQ},   {QStringLiteral("DRUG"), acAddToDrug},
        {QStringLiteral("HRS"), acAddToHOS}, {QStringLiteral("ACC"), acAddToAcc},
        {QStringLiteral("MNT"), acAddToMnt}, {QStringLiteral("HM"), acAddToHm}};
    return byFlag.value(flag.toUpper());
}

void TbrwWorksheetDrivers::acDeleteExecute() {
    if (DriverSelectedOnStartPage) {
        AskUser(QStringLiteral("Deletion is not allowed when a driver is selected on the Start "
                               "Page."),
                false);
        return;
    }
    const WorksheetDriverList* list = WorksheetDriverListNamed(objectName());
    if (BrowseGrid->selectedCount() == 0)
        AskUser(QStringLiteral("Nothing selected to delete."), false);
    else if (list && !DeleteTable.isEmpty() && !KeyFields.isEmpty() &&
             AskUser(QStringLiteral("Delete the selected Driver(s) data from ") +
                         QLatin1String(list->worksheetName) + QStringLiteral(" worksheet?"),
                     true))
        RemoveFromWorksheet(QLatin1String(list->flag));
    UpdateRecordCount();
}

void TbrwWorksheetDrivers::RemoveFromWorksheet(const QString& flag) {
    Dataset* ds = BrowseDataset();
    if (!ds)
        return;
    const QStringList keys = SelectedValues(QStringLiteral("DRKEY"));
    RemoveDriversFromWorksheet(*ds->database(), flag, ReviewKey, keys);
    if (flag.compare(QStringLiteral("HRS"), Qt::CaseInsensitive) == 0)
        AskUser(QStringLiteral("Deleting a driver from the Hours of Service worksheet causes\r\n"
                               "it's data controls to become out of sync. Close the worksheet\r\n"
                               "and re-open it to refresh the data controls."),
                true);
    AfterDelete();
    BrowseGrid->unselectAll();
    ds->close();
    ds->open();
}

namespace wks {

TbrwDrivers* EmbedAllDrivers(QWidget* window, QWidget* page, const char* name,
                             TbaseRavloBrowse::TDataModuleClass module) {
    auto* list = new TbrwDrivers(window, false, false);
    list->setObjectName(QLatin1String(name));
    // A worksheet's other lists show the same drivers: this one reads them
    // when its page shows.
    list->ReadWhenShown = true;
    list->EmbedIn(page);
    list->ShowWithDialog({}, std::move(module), QStringLiteral("tbDrivers"));
    list->ShowInterviewCheckBox();
    list->setWindowTitle(QStringLiteral("Drivers"));
    list->CopyActions(list->actions(), window);
    return list;
}

}  // namespace wks
