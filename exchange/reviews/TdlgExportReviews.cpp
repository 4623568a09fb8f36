/*
 * Lets the user tick reviews in a grid and writes them into a transfer archive. The constructor
 * sets up the preview query as separate lines, and the view and status choices later replace
 * single lines of it. Transfer checks the folder, then the ticked keys, and only then has the data
 * module write the archive; when a step fails, KeepOpen is called so that the user can correct the
 * choice. The e-mail export inherits the grid, the selection and the key check.
 */
#include "exchange/reviews/TdlgExportReviews.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QMenu>
#include <QToolButton>

#include "exchange/reviews/ReviewTransferRules.h"
#include "exchange/reviews/TdmReviewTransfers.h"
#include "exchange/transfer/TDirectoryEdit.h"
#include "exchange/transfer/TPreviewQuery.h"
#include "exchange/transfer/TransferNames.h"
#include "exchange/transfer/TransferSelection.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/DbGrid.h"

using namespace reviewtransfer;

namespace {
// Counted from 0 in the lines the constructor passes to setLines: 0 is the select and 1 the
// "where" line that ApplyFilter replaces. A line added ahead of it would shift this position.
constexpr int kStateLine = 1;
constexpr int kStatusLine = 2;
}  // namespace

TdlgExportReviews::TdlgExportReviews(QWidget* owner, Database* db)
    : TbaseDataTransferDialog(owner, db) {
    setObjectName(QStringLiteral("dlgExportReviews"));
    setWindowTitle(QStringLiteral("Export Reviews/Audits"));
    setProperty("HelpContext", 314);
    sbUnavailable->hide();
    acUnavailable->setEnabled(false);

    pmStatus = new QMenu(this);
    pmStatus->setObjectName(QStringLiteral("pmStatus"));
    agStatus = new QActionGroup(this);
    for (const StatusFilterItem& item : StatusFilterItems()) {
        QAction* a = pmStatus->addAction(QString::fromLatin1(item.menuText));
        a->setCheckable(true);
        a->setChecked(item.filter == sfAll);
        a->setData(int(item.filter));
        agStatus->addAction(a);
        // The filter is copied into the lambda as a number, since the loop variable no longer
        // exists when the action is triggered.
        connect(a, &QAction::triggered, this, [this, f = int(item.filter)] { ChooseStatus(f); });
    }
    sbStatus = new QToolButton(ButtonPanel);
    sbStatus->setObjectName(QStringLiteral("sbStatus"));
    sbStatus->setText(QStringLiteral("All"));
    sbStatus->setMenu(pmStatus);
    sbStatus->setPopupMode(QToolButton::InstantPopup);
    sbStatus->setToolButtonStyle(Qt::ToolButtonTextOnly);
    sbStatus->setFocusPolicy(Qt::NoFocus);
    // The cast is not checked at run time, so ButtonPanel must have a box layout. Inserting at
    // count() - 1 puts the button just ahead of the panel's last item.
    auto* views = static_cast<QBoxLayout*>(ButtonPanel->layout());
    views->insertWidget(views->count() - 1, sbStatus);

    if (tbPreview) {
        // RevKey and Name_ are read back by SelectedKeys and SelectedNames, and S_Complete feeds
        // the calculated STATUS field, so these columns must stay in the select. Selected is a
        // constant 'F' here and not a column of Review.
        tbPreview->setLines({QStringLiteral("select 'F' as Selected, RevKey,Name_, S_Complete "
                                            "from Review "),
                             ExportStateLine(tvAvailable), QStringLiteral("order by Name_"),
                             QString(), QString()});
        tbPreview->addCalculatedField(QStringLiteral("STATUS"), ColumnType::Text, 16);
        tbPreview->onCalcFields = [](Dataset& ds) {
            ds.setValue(QStringLiteral("STATUS"),
                        ExportStatusText(ds.fieldByName(QStringLiteral("S_COMPLETE"))->asString()));
        };
    }
    DbGridColumn tick{transfer::kSelectedField, QStringLiteral(" * "), 30};
    tick.checkBox = true;
    SetGridColumns({tick,
                    DbGridColumn{QStringLiteral("NAME_"), QStringLiteral("Carrier Name"), 300},
                    DbGridColumn{QStringLiteral("STATUS"), QStringLiteral("Status"), 120}});
}

QString TdlgExportReviews::ExportStatusText(const QString& sComplete) {
    return reviewtransfer::ExportStatusText(sComplete);
}

// An empty line means that the view has no condition of its own; the query then keeps the one it
// had.
void TdlgExportReviews::ApplyFilter(int view) {
    const QString line = ExportStateLine(view);
    if (!line.isEmpty())
        SetPreviewSqlLine(kStateLine, line);
}

// The checked action, the button's caption and the query line are all set from the same item, so
// they stay in step even when the call does not come from a menu click. A number that no item
// carries changes nothing.
void TdlgExportReviews::ChooseStatus(int filter) {
    for (const StatusFilterItem& item : StatusFilterItems()) {
        if (int(item.filter) != filter)
            continue;
        for (QAction* a : agStatus->actions()) a->setChecked(a->data().toInt() == filter);
        sbStatus->setText(QString::fromLatin1(item.caption));
        SetPreviewSqlLine(kStatusLine, QString::fromLatin1(item.sqlLine));
        return;
    }
}

// Setting Exported to 'F' makes the review match the Available view's condition again. The change
// is committed here, so cancelling the dialog afterwards does not take it back.
void TdlgExportReviews::MoveBackToAvailable(Dataset& ds) {
    Database& db = dmReviewTransfers()->database();
    db.execute(QStringLiteral("update review set Exported='F' where RevKey = :K"),
               {{QStringLiteral("K"), ds.value(QStringLiteral("REVKEY")).toString()}});
    db.commitRetaining();
}

void TdlgExportReviews::LoadSettings() {
    LoadFolderSetting(QStringLiteral("ExportPath"));
}

void TdlgExportReviews::SaveSettings() {
    SaveFolderSetting(QStringLiteral("ExportPath"));
}

QStringList TdlgExportReviews::SelectedKeys() {
    QStringList keys;
    // Trimmed because IsValidReviewKey refuses blanks, and a key padded to a fixed column width
    // would otherwise fail.
    for (const QString& k : GetSelectedList(QStringLiteral("REVKEY"))) keys.append(k.trimmed());
    return keys;
}

QStringList TdlgExportReviews::SelectedNames() {
    return GetSelectedList(QStringLiteral("NAME_"));
}

// Keys and names are paired by their position in the two lists; value(i) gives an empty name
// instead of failing if the name list is shorter. One refused key stops the whole export: key
// "ab1" of carrier "North" is listed as "North (ab1)". With nothing ticked the result is true.
bool TdlgExportReviews::KeysTravel() {
    const QStringList keys = SelectedKeys();
    const QStringList names = SelectedNames();
    QStringList refused;
    for (qsizetype i = 0; i < keys.size(); ++i)
        if (!IsValidReviewKey(keys.at(i)))
            refused << QStringLiteral("%1 (%2)").arg(names.value(i).trimmed(), keys.at(i));
    if (refused.isEmpty())
        return true;
    Warn(QStringLiteral("A transfer archive carries only reviews whose key is made of the digits "
                        "0-9 and the letters A-Z. These reviews cannot be exported:\n\n") +
         refused.join(QLatin1Char('\n')) +
         QStringLiteral("\n\nNothing was exported. Untick them to export the others."));
    KeepOpen();
    return false;
}

void TdlgExportReviews::Transfer() {
    const QString folder = DirectoryEdit->text();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        Warn(QStringLiteral("Folder does not exist: ") + folder +
             QStringLiteral(".\nPlease try another one."));
        KeepOpen();
        return;
    }
    if (!KeysTravel())
        return;
    TdmReviewTransfers* dm = dmReviewTransfers();
    dm->UserCode = transfer::CurrentUserCode();
    // The name holds the current time, so the path is worked out once and kept; a second call
    // could give another name than that of the file written. ArchiveName takes it over only after
    // a successful export.
    const QString archive =
        QDir(folder).filePath(ExportArchiveFileName(QDateTime::currentDateTime()));
    if (dm->ExportReviews(SelectedKeys(), archive))
        ArchiveName = archive;
    else
        KeepOpen();  // the archive could not be written, and that was said
}
