/*
 * Lists the carriers of the viewer's Subject table, with tick boxes and views by profile age and
 * review key, and hands the ticked ones to TdmPelvoImport. Folder is settled first, by Execute or
 * LoadSettings, because reading, importing and clearing a key all work on it. Each of these
 * operations makes its own short-lived TdmPelvoImport, so what lasts between them is Folder, the
 * checked mode button and the rows of cdsSubjects.
 */
#include "exchange/brimholt/TdlgPelvoDataImport.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "app/data/TdmRavloFrm.h"
#include "exchange/brimholt/TdmPelvoImport.h"
#include "exchange/profile/EmbeddedDialogImport.h"
#include "exchange/transfer/TDirectoryEdit.h"
#include "exchange/transfer/TransferSelection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/io/RavloError.h"
#include "platform/ui/DbGrid.h"

TdlgPelvoDataImport::TdlgPelvoDataImport(QWidget* owner, Database* db)
    : TbaseDataTransferDialog(owner, db) {
    setObjectName(QStringLiteral("dlgPelvoDataImport"));
    setWindowTitle(QStringLiteral("Import Data from Pelvo"));
    // The viewer's folder is shown, not chosen.
    DirectoryEdit->hide();
    lbFolder->setText(QStringLiteral("Pelvo Path"));
    edPelvoPath = new QLineEdit(this);
    edPelvoPath->setObjectName(QStringLiteral("edPelvoPath"));
    edPelvoPath->setReadOnly(true);
    lbFolder->setBuddy(edPelvoPath);
    // The cast is unchecked: it relies on the first item of the base dialog's folder panel being a
    // box layout. The stretch of 1 lets the path take the spare width.
    static_cast<QBoxLayout*>(lbFolder->parentWidget()->layout()->itemAt(0)->layout())
        ->addWidget(edPelvoPath, 1);

    m_modes = new QButtonGroup(this);
    // The id given to each button is the mode number itself, which Mode() reads back and Transfer
    // passes on. Changing an id changes what is imported.
    auto mode = [this](const char* name, const QString& hint, int id) {
        auto* b = new QToolButton(ButtonPanel);
        b->setObjectName(QLatin1String(name));
        b->setText(hint);
        b->setToolTip(hint);
        b->setCheckable(true);
        m_modes->addButton(b, id);
        ButtonPanel->layout()->addWidget(b);
        return b;
    };
    tbSubject = mode("tbSubject", QStringLiteral("Subject data only"), 0);
    tbDrivers = mode("tbDrivers", QStringLiteral("Driver data only"), 1);
    tbBoth = mode("tbBoth", QStringLiteral("Both subject and driver data"), 2);
    tbBoth->setChecked(true);

    cdsSubjects = new MemTable(this);
    cdsSubjects->setObjectName(QStringLiteral("cdsSubjects"));
    cdsSubjects->addField(transfer::kSelectedField, ColumnType::Text, 1);
    cdsSubjects->addField(QStringLiteral("CENSUS"), ColumnType::Text, 8);
    cdsSubjects->addField(QStringLiteral("NAME"), ColumnType::Text, 55);
    cdsSubjects->addField(QStringLiteral("PROFILEDATE"), ColumnType::DateTime);
    cdsSubjects->addField(QStringLiteral("REVKEY"), ColumnType::Text, 13);
    cdsSubjects->setIndexFieldNames(QStringLiteral("NAME"));
    cdsSubjects->open();
    dsPreview->setDataset(cdsSubjects);
    DbGridColumn tick{transfer::kSelectedField, QStringLiteral(" * "), 30};
    tick.checkBox = true;
    SetGridColumns({tick,
                    {QStringLiteral("NAME"), QStringLiteral("Name"), 300},
                    {QStringLiteral("PROFILEDATE"), QStringLiteral("ProfileDate"), 100}});
    SelectionGrid->setItemDelegate(new RedRowDelegate(
        [this](int row) { return SelectionGridCalcCellColors(row); }, SelectionGrid));
    resize(600, 440);
}

// checkedId() is -1 when no button is checked; that case is treated as both, 2.
int TdlgPelvoDataImport::Mode() const {
    return m_modes->checkedId() < 0 ? 2 : m_modes->checkedId();
}

// The folder is tested before the base's modal run, so a machine without it gets the warning and
// mrCancel instead of an empty list.
int TdlgPelvoDataImport::Execute() {
    if (Folder.isEmpty())
        Folder = TdmPelvoImport::AliasFolder();
    if (Folder.isEmpty() || !QFileInfo(Folder).isDir()) {
        Warn(QStringLiteral("Pelvo not found on this machine."));
        close();
        return mrCancel;
    }
    return TbaseDataTransferDialog::Execute();
}

// Execute has normally set Folder by now; the alias is read here for a run that did not come that
// way.
void TdlgPelvoDataImport::LoadSettings() {
    if (Folder.isEmpty())
        Folder = TdmPelvoImport::AliasFolder();
    edPelvoPath->setText(Folder);
    LoadSubjects();
}

// The list is emptied first and all subjects are read before a row is added, so a read error
// leaves an empty list and not half of one.
void TdlgPelvoDataImport::LoadSubjects() {
    cdsSubjects->emptyTable();
    if (Folder.isEmpty())
        return;
    TdmPelvoImport pelvo(dmRavloFrm->dbRavloData(), Folder);
    QList<PelvoSubject> subjects;
    try {
        subjects = pelvo.ReadSubjects();
    } catch (const RavloError& e) {
        Warn(e.message());
        return;
    }
    // A missing profile date is stored as null, which keeps the row from being coloured and out of
    // the two views that compare dates.
    cdsSubjects->disableControls();
    for (const PelvoSubject& s : subjects)
        cdsSubjects->appendRecord(
            {QStringLiteral("F"), s.Census, s.Name,
             s.ProfileDate.isValid() ? QVariant(s.ProfileDate.startOfDay()) : QVariant(),
             s.RevKey});
    cdsSubjects->close();
    cdsSubjects->open();
    cdsSubjects->enableControls();
}

// True, for a red row, when the profile is more than 14 days old. On 20 March a profile of 6 March
// is 14 days old and stays plain, while one of 5 March is 15 days old and turns red. Future dates
// give a negative count and stay plain.
bool TdlgPelvoDataImport::SelectionGridCalcCellColors(int row) {
    Field* date = cdsSubjects->findField(QStringLiteral("PROFILEDATE"));
    if (!date || row < 0 || row >= cdsSubjects->recordCount())
        return false;
    const QVariant v = cdsSubjects->valueAt(row, date);
    return !v.isNull() && v.toDateTime().date().daysTo(QDate::currentDate()) > 14;
}

void TdlgPelvoDataImport::ApplyFilter(int view) {
    cdsSubjects->clearFilter();
    // The same limit as the red colour: on 20 March it is 6 March, and a profile of that day still
    // counts as recent.
    const QDate limit = QDate::currentDate().addDays(-14);
    auto date = [](Dataset& ds) {
        return ds.value(QStringLiteral("PROFILEDATE")).toDateTime().date();
    };
    auto key = [](Dataset& ds) { return ds.value(QStringLiteral("REVKEY")).toString().trimmed(); };
    switch (view) {
        case tvAvailable:
            cdsSubjects->setFilter([=](Dataset& ds) {
                const QDate d = date(ds);
                return d.isValid() && d >= limit && key(ds).isEmpty();
            });
            break;
        // The key is not looked at here, so an old profile that has one appears in this view and
        // in tvPrevious. A row with neither date nor key shows up under tvAll.
        case tvUnavailable:
            cdsSubjects->setFilter([=](Dataset& ds) {
                const QDate d = date(ds);
                return d.isValid() && d < limit;
            });
            break;
        case tvPrevious:
            cdsSubjects->setFilter([=](Dataset& ds) { return !key(ds).isEmpty(); });
            break;
        default:
            break;
    }
    cdsSubjects->setFiltered(view != tvAll);
    UpdatePreviewState();
}

void TdlgPelvoDataImport::Transfer() {
    const QStringList census = GetSelectedList(QStringLiteral("CENSUS"));
    if (census.isEmpty())
        return;
    TdmPelvoImport pelvo(dmRavloFrm->dbRavloData(), Folder);
    pelvo.ImportProfiles(census, Mode());
}

// The key is cleared in the viewer's table first and in the listing after that, so a failed write
// leaves both with the key. Once cleared, a recent profile meets the test of tvAvailable, and one
// past the limit that of tvUnavailable.
void TdlgPelvoDataImport::MoveBackToAvailable(Dataset& ds) {
    const QString key = ds.value(QStringLiteral("REVKEY")).toString();
    TdmPelvoImport pelvo(dmRavloFrm->dbRavloData(), Folder);
    try {
        pelvo.ClearRevKey(key);
    } catch (const RavloError& e) {
        Warn(e.message());
        return;
    }
    ds.edit();
    ds.setValue(QStringLiteral("REVKEY"), QString());
    ds.post();
}
