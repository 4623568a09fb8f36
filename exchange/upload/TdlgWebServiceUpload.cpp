/*
 * Lets the user tick reviews and hands their keys to an upload service. LoadSettings reads which
 * service and target to use, ApplyFilter swaps the where line of the preview query for the chosen
 * view, and Transfer creates the service, collects the ticked keys and puts the status log where
 * the list was. From the start of an upload until the service emits finished(), m_uploading is
 * true, which blocks a second start and keeps the window open. The review's s_Complete letter ties
 * the views together: 'P' is available, 'M' is uploaded, and 'C', 'I' or null is unavailable.
 */
#include "exchange/upload/TdlgWebServiceUpload.h"

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/prefs/SettingDefaults.h"
#include "app/shell/TApplicationOptions.h"
#include "exchange/transfer/TDirectoryEdit.h"
#include "exchange/transfer/TPreviewQuery.h"
#include "exchange/transfer/TransferNames.h"
#include "exchange/transfer/TransferSelection.h"
#include "exchange/upload/TdlgUploadStatus.h"
#include "exchange/upload/UploadService.h"
#include "platform/db/Database.h"
#include "platform/io/IniFile.h"
#include "platform/io/RavloError.h"
#include "platform/ui/DbGrid.h"

namespace {
// Zero-based position of the where line in the query set by the constructor: three lines of
// columns, then the from line at 3, then where at 4. ApplyFilter overwrites this position, so a
// line added or removed above it must change this number too.
constexpr int kFilterLine = 4;
}

TdlgWebServiceUpload::TdlgWebServiceUpload(QWidget* owner, Database* db)
    : TbaseDataTransferDialog(owner, db) {
    setObjectName(QStringLiteral("dlgWebServiceUpload"));
    setWindowTitle(QStringLiteral("Review/Audit upload to ZOLTA"));
    setProperty("HelpContext", 317);
    SkipPreviewCheck = true;
    SelectionMade = true;

    // The server the upload goes to stands where other dialogs show a folder.
    lbServer = new QLabel(QStringLiteral("Server"), this);
    lbServer->setObjectName(QStringLiteral("lbServer"));
    edServer = new QLineEdit(this);
    edServer->setObjectName(QStringLiteral("edServer"));
    edServer->setReadOnly(true);
    lbServer->setBuddy(edServer);
    // The server row joins the first row of the base dialog's layout. If that item is not a box
    // layout, the cast gives null and the label and edit stay outside the layout.
    if (auto* row = qobject_cast<QBoxLayout*>(layout()->itemAt(0)->layout())) {
        row->addWidget(lbServer);
        row->addWidget(edServer, 1);
    }
    lbFolder->hide();
    DirectoryEdit->hide();

    // The query starts with the same filter that ApplyFilter sets for tvAvailable. Keep where and
    // order by on lines of their own, because the filter is replaced as a whole line.
    if (tbPreview)
        tbPreview->setLines({QStringLiteral("select  'F' as SELECTED, RevKey, s_Complete,Name_ ,"),
                             QStringLiteral("  Fed_Num, RevDate, st_num, SiNum, RevType,"),
                             QStringLiteral("  Trandate, TypeDescription"),
                             QStringLiteral("from review r join review_types rt on "
                                            "rt.keyreviewtype = r.revtype"),
                             QStringLiteral("where s_Complete = 'P'"),
                             QStringLiteral("order by name_")});
    DbGridColumn tick{transfer::kSelectedField, QStringLiteral(" * "), 30};
    tick.checkBox = true;
    SetGridColumns(
        {tick, DbGridColumn{QStringLiteral("NAME_"), QStringLiteral("Carrier Name"), 280},
         DbGridColumn{QStringLiteral("TYPEDESCRIPTION"), QStringLiteral("Type Description"), 180}});

    acRemoveFromAvailableList = new QAction(QStringLiteral("Remove from Available List"), this);
    acRemoveFromAvailableList->setObjectName(QStringLiteral("acRemoveFromAvailableList"));
    PopupMenu->addSeparator();
    PopupMenu->addAction(acRemoveFromAvailableList);
    connect(acRemoveFromAvailableList, &QAction::triggered, this,
            &TdlgWebServiceUpload::acRemoveFromAvailableListExecute);

    // The log's own panel stands in the layout where the view buttons and the
    // list are, and takes their place during an upload.
    pnlHost = new QWidget(this);
    pnlHost->setObjectName(QStringLiteral("pnlHost"));
    pnlHost->resize(482, 301);
    pnlHost->hide();
    // Inserting at the index of ButtonPanel puts the host directly before it. If the panel were
    // not an item of this layout, indexOf would give -1 and the host would go to the end.
    if (auto* main = qobject_cast<QBoxLayout*>(layout()))
        main->insertWidget(main->indexOf(ButtonPanel), pnlHost, 1);
    resize(600, 440);
}

TdlgWebServiceUpload::~TdlgWebServiceUpload() = default;

// Prefers the connection the preview already uses, so that updates go through the same one as the
// list, and falls back to AppDatabase. Throws RavloError when there is neither, so callers may use
// the reference unchecked.
Database& TdlgWebServiceUpload::database() const {
    if (tbPreview && tbPreview->database())
        return *tbPreview->database();
    if (!AppDatabase)
        throw RavloError(QStringLiteral("The upload has no open database."));
    return *AppDatabase;
}

// Version 1 chooses by the target letter, compared with case: "B" gives " (Beta) v2", and an
// unknown letter gives an empty text. Any other version ignores the target and looks at
// uploadToDev alone. The leading space lets Transfer join the text straight onto "The upload
// service" in its warning.
QString TdlgWebServiceUpload::ServerText(int version, const QString& target, bool uploadToDev) {
    if (version == 1) {
        if (target == QLatin1String("B"))
            return QStringLiteral(" (Beta) v2");
        if (target == QLatin1String("D"))
            return QStringLiteral(" (Development) v2");
        if (target == QLatin1String("P"))
            return QStringLiteral(" (Production) v2");
        return {};
    }
    return uploadToDev ? QStringLiteral(" (Development) v1") : QStringLiteral(" (Production) v1");
}

void TdlgWebServiceUpload::LoadSettings() {
    IniFile& ini = Settings();
    const QString general = QStringLiteral("General");
    UploadToDev = ini.readBool(general, QStringLiteral("UploadToDev"), false);
    ZoltaTarget = ini.readString(general, QStringLiteral("ZOLTATarget"), QStringLiteral("B"));
    // The fallback comes from the shared defaults; a default that is not a number becomes 0
    // through toInt.
    WebserviceVersion =
        ini.readInteger(general, QStringLiteral("WebserviceVersion"),
                        DefaultSetting(general, QStringLiteral("WebserviceVersion")).toInt());
    edServer->setText(ServerText(WebserviceVersion, ZoltaTarget, UploadToDev));
}

// Rewrites only the where line, so columns and order stay the same in each view. An unknown view
// returns early and leaves both the query and the menu action as they were.
void TdlgWebServiceUpload::ApplyFilter(int view) {
    switch (view) {
        case tvAvailable:
            SetPreviewSqlLine(kFilterLine, QStringLiteral("where s_Complete = 'P'"));
            break;
        case tvUnavailable:
            // The null test is needed because SQL's "in" never matches null, and a review without
            // a letter would otherwise be missing from this view.
            SetPreviewSqlLine(
                kFilterLine,
                QStringLiteral("where (s_Complete in ('C','I') or s_complete is null)"));
            break;
        case tvPrevious:
            SetPreviewSqlLine(kFilterLine, QStringLiteral("where s_Complete = 'M'"));
            break;
        case tvAll:
            // A blank replaces the filter instead of removing the line, so the order by line keeps
            // its position and the next view can write to the same index.
            SetPreviewSqlLine(kFilterLine, QStringLiteral(" "));
            break;
        default:
            return;
    }
    acRemoveFromAvailableList->setEnabled(view == tvAvailable);
}

// Undoes both columns that MarkReviewUploaded sets, the letter and the upload date, for the
// current row of ds.
void TdlgWebServiceUpload::MoveBackToAvailable(Dataset& ds) {
    Database& db = database();
    db.execute(
        QStringLiteral("update review set s_complete='P', s_Uploaded=null where RevKey = :K"),
        {{QStringLiteral("K"), ds.value(QStringLiteral("REVKEY")).toString()}});
    db.commitRetaining();
}

void TdlgWebServiceUpload::acRemoveFromAvailableListExecute() {
    // The update needs a current row to take REVKEY from, and it applies to the Available view
    // alone, so the view is checked here as well as through the action's enabled state.
    Dataset* ds = PreviewDataset();
    if (!ds || !ds->isActive() || ds->isEmpty() || CurrentView() != tvAvailable)
        return;
    Database& db = database();
    // Counts as uploaded without being sent; the upload date stays empty.
    db.execute(QStringLiteral("Update Review Set s_complete='M' where RevKey = :K"),
               {{QStringLiteral("K"), ds->value(QStringLiteral("REVKEY")).toString()}});
    db.commitRetaining();
    ApplyFilter(tvAvailable);
}

// Everything that can stop the upload early comes before the first change to the window: the
// version check, the database lookup and the creation of the service. A return or exception up to
// there leaves the list usable.
void TdlgWebServiceUpload::Transfer() {
    if (m_uploading)
        return;
    if (!upload::IsServiceVersion(WebserviceVersion))
        return;  // no service of that version: nothing happens
    UploadContext context;
    context.hostPanel = pnlHost;
    context.database = &database();
    context.uploadToDev = UploadToDev;
    context.target = ZoltaTarget;
    context.computerName = TApplicationOptions::GetWinComputerName();
    context.userName = TApplicationOptions::GetWinUserName();
    context.userCode = transfer::CurrentUserCode();
    context.fullVersion = Versions().FullVersionNumber;
    std::unique_ptr<UploadService> service =
        upload::CreateUploadService(WebserviceVersion, context);
    if (!service) {
        Warn(QStringLiteral("The upload service%1 is not available in this program.")
                 .arg(edServer->text()));
        return;
    }
    const QStringList keys = GetSelectedList(QStringLiteral("REVKEY"));

    // The log takes the place of the view buttons and the grid.
    CloseOnOk = false;
    ButtonPanel->hide();
    // Items that are nested layouts have no widget and are passed over; only widgets placed
    // directly in the content layout are hidden.
    for (int i = 0; i < ContentLayout()->count(); ++i)
        if (QWidget* w = ContentLayout()->itemAt(i)->widget())
            w->hide();
    if (!StatusLog) {
        StatusLog = new TdlgUploadStatus(this);
        // The log must survive being closed, since the StatusLog pointer is kept and the service
        // goes on writing to it.
        StatusLog->setAttribute(Qt::WA_DeleteOnClose, false);
        StatusLog->EmbedIn(pnlHost);
        StatusLog->UseEmbeddedLayout();
    }
    pnlHost->show();
    btnOk->hide();
    btnCancel->setText(QStringLiteral("Close"));
    btnCancel->setEnabled(false);
    acCancel->setEnabled(false);

    // The member keeps the service alive after this method returns, for a service that goes on
    // working in the background.
    m_service = std::move(service);
    // The flag and the connection must be in place before UploadReviews is called. TdmWebService
    // emits finished() before that call returns; set afterwards, the flag would stay true and the
    // dialog could not be closed.
    m_uploading = true;
    connect(m_service.get(), &UploadService::finished, this, [this] {
        m_uploading = false;
        btnCancel->setEnabled(true);
        acCancel->setEnabled(true);
    });
    m_service->UploadReviews(keys, *StatusLog);
}

void TdlgWebServiceUpload::closeEvent(QCloseEvent* event) {
    // The log stays until the service is done.
    if (m_uploading) {
        // Needed besides the disabled Close button, because the window frame can also ask to
        // close.
        event->ignore();
        return;
    }
    TbaseDataTransferDialog::closeEvent(event);
}
