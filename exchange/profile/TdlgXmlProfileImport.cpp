/*
 * Shows the profile files of one folder in an in-memory table and hands the ticked ones to the
 * importer. A folder scan by the importer fills that table with a row and a status letter per
 * profile; it runs when the settings load and again when another folder is chosen. The views share
 * those rows and differ just in the filter that ApplyFilter sets on STATUS. Transfer reads the
 * file names back from the selected rows, importing one file when embedded and a batch otherwise.
 */
#include "exchange/profile/TdlgXmlProfileImport.h"

#include <QCloseEvent>
#include <QLabel>

#include "app/data/RavloHelpers.h"
#include "exchange/profile/EmbeddedDialogImport.h"
#include "exchange/profile/ProfileRules.h"
#include "exchange/profile/TdmImportXMLCompanyProfile.h"
#include "exchange/transfer/TDirectoryEdit.h"
#include "exchange/transfer/TransferSelection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/io/IniFile.h"
#include "platform/ui/DbGrid.h"

namespace {

const QString kGeneral = QStringLiteral("General");

}  // namespace

// Without an importer the dialog falls back to the shared instance, so callbacks and state set
// there apply to it as well.
TdlgXmlProfileImport::TdlgXmlProfileImport(QWidget* owner, Database* db,
                                           TdmImportXMLCompanyProfile* importer)
    : TbaseDataTransferDialog(owner, db),
      m_importer(importer ? importer : dmImportXMLCompanyProfile()) {
    setObjectName(QStringLiteral("dlgXmlProfileImport"));
    setWindowTitle(QStringLiteral("Import from Company Profile (XML)"));
    setProperty("HelpContext", 310);
    lbFolder->setText(QStringLiteral("Profiles Folder"));

    cdsProfiles = new MemTable(this);
    cdsProfiles->setObjectName(QStringLiteral("cdsProfiles"));
    // The text field names must match those ScanProfileFolder writes: it passes over a text field
    // it cannot find, so a renamed one would stay empty without an error.
    cdsProfiles->addField(transfer::kSelectedField, ColumnType::Text, 1);
    cdsProfiles->addField(QStringLiteral("NVRNUMBER"), ColumnType::Text, 8);
    cdsProfiles->addField(QStringLiteral("CARRIERNAME"), ColumnType::Text, 128);
    cdsProfiles->addField(QStringLiteral("FILENAME"), ColumnType::Text, 128);
    cdsProfiles->addField(QStringLiteral("PROFILEDATE"), ColumnType::DateTime);
    cdsProfiles->addField(QStringLiteral("STATUS"), ColumnType::Text, 1);
    cdsProfiles->addField(QStringLiteral("MAJORVERSION"), ColumnType::Text, 3);
    cdsProfiles->addField(QStringLiteral("MINORVERSION"), ColumnType::Text, 3);
    // The scan closes and reopens the table after its last row, which is when this order takes
    // effect.
    cdsProfiles->setIndexFieldNames(QStringLiteral("CARRIERNAME"));
    dsPreview->setDataset(cdsProfiles);

    DbGridColumn tick{transfer::kSelectedField, QStringLiteral(" * "), 30};
    tick.checkBox = true;
    SetGridColumns({tick,
                    {QStringLiteral("NVRNUMBER"), QStringLiteral("NVR #"), 70},
                    {QStringLiteral("STATUS"), QStringLiteral("STATUS"), 60},
                    {QStringLiteral("CARRIERNAME"), QStringLiteral("Carrier Name"), 260},
                    {QStringLiteral("PROFILEDATE"), QStringLiteral("Date"), 90}});
    SelectionGrid->setItemDelegate(new RedRowDelegate(
        [this](int row) { return SelectionGridCalcCellColors(row); }, SelectionGrid));

    connect(DirectoryEdit, &TDirectoryEdit::folderChosen, this,
            [this] { DirectoryEditAfterDialog(); });
    resize(620, 440);
}

bool TdlgXmlProfileImport::SelectionGridCalcCellColors(int row) {
    Field* date = cdsProfiles->findField(QStringLiteral("PROFILEDATE"));
    if (!date || !cdsProfiles->isActive() || row < 0 || row >= cdsProfiles->recordCount())
        return false;
    const QVariant v = cdsProfiles->valueAt(row, date);
    // A profile dated 1 March is 14 days old on 15 March and stays plain; on 16 March it is 15
    // days old and turns red. A row without a date stays plain too.
    return !v.isNull() && v.toDateTime().date().daysTo(QDate::currentDate()) > 14;
}

void TdlgXmlProfileImport::ApplyFilter(int view) {
    cdsProfiles->clearFilter();
    // The filter keeps its own copy of the flag, so a change to ProfileFilter shows after the next
    // ApplyFilter.
    const bool withOld = ProfileFilter;
    auto status = [](Dataset& ds) { return ds.value(QStringLiteral("STATUS")).toString(); };
    switch (view) {
        case tvAvailable:
            cdsProfiles->setFilter([status, withOld](Dataset& ds) {
                const QString s = status(ds);
                // With ProfileFilter on, an out-of-date profile is listed here and under
                // Unavailable as well.
                return s == u"N" || (withOld && s == u"O");
            });
            break;
        case tvUnavailable:
            cdsProfiles->setFilter([status](Dataset& ds) {
                const QString s = status(ds);
                return s == u"V" || s == u"O";
            });
            break;
        case tvPrevious:
            cdsProfiles->setFilter([status](Dataset& ds) { return status(ds) == u"I"; });
            break;
        default:
            break;
    }
    cdsProfiles->setFiltered(view != tvAll);
    UpdatePreviewState();
}

void TdlgXmlProfileImport::Transfer() {
    QStringList files;
    GetSelectedValues(QStringLiteral("FILENAME"), files);
    if (files.isEmpty())
        return;
    // An embedded import lets its exception pass to the caller, while the batch below gathers
    // failures and goes on with the next file.
    if (Embedded) {
        m_importer->ImportProfile(files.first());
        return;
    }
    const auto failed = m_importer->ImportProfiles(files);
    if (failed.isEmpty())
        return;
    QStringList lines;
    for (const auto& f : failed) lines.append(f.second);
    Warn(
        QStringLiteral("%1 of %2 profiles could not be imported; nothing was kept from them:\n\n%3")
            .arg(failed.size())
            .arg(files.size())
            .arg(lines.join(QStringLiteral("\n\n"))));
}

void TdlgXmlProfileImport::EmbeddedOk() {
    if (SelectedCount() > 0 && SelectionMade && !cdsProfiles->isEmpty()) {
        Transfer();
        return;
    }
    Inform(QStringLiteral("Nothing Selected. Please make a selection then try again."));
}

void TdlgXmlProfileImport::MoveBackToAvailable(Dataset& ds) {
    const QVariant date = ds.value(QStringLiteral("PROFILEDATE"));
    if (profile::IsOutOfDate(date.toDateTime().date(), QDate::currentDate())) {
        Inform(QStringLiteral(
            "Profile is out-of date. Cannot import.  Please request a new profile."));
        return;
    }
    // The new status lives in the listing alone. The next scan empties the table and works out
    // each status afresh.
    ds.edit();
    ds.setValue(QStringLiteral("STATUS"), QStringLiteral("N"));
    ds.post();
}

void TdlgXmlProfileImport::LoadSettings() {
    IniFile& ini = Settings();
    // The registry folder is the default for when the settings hold no ProfilePath.
    DirectoryEdit->setText(ini.readString(
        kGeneral, QStringLiteral("ProfilePath"),
        ReadRegistryString(QStringLiteral("software\\qzv\\pelvo"), QStringLiteral("ROOTDIR"))));
    ProfileFilter = ini.readBool(kGeneral, QStringLiteral("ProfileFilter"), true);
    m_importer->ScanProfileFolder(DirectoryEdit->text(), *cdsProfiles);
    UpdatePreviewState();
}

void TdlgXmlProfileImport::SaveSettings() {
    Settings().writeString(kGeneral, QStringLiteral("ProfilePath"), DirectoryEdit->text());
}

void TdlgXmlProfileImport::DirectoryEditAfterDialog() {
    m_importer->ScanProfileFolder(DirectoryEdit->text(), *cdsProfiles);
    // A negative view means none is current, and the listing then opens on Available.
    ApplyFilter(CurrentView() < 0 ? tvAvailable : CurrentView());
}

void TdlgXmlProfileImport::closeEvent(QCloseEvent* event) {
    // Open review lists show the reviews the imports made.
    RefreshReviewBrowses();
    TbaseDataTransferDialog::closeEvent(event);
}
