#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "platform/db/DbTypes.h"

// The rules of review transfer archives that need no database: which review
// keys may travel, which archive versions this program reads, the order in
// which packets are loaded, the export list's status texts and filters, the
// archive's name and the transfer mail's text.
namespace reviewtransfer {

// The entries every transfer archive holds besides its packets.
extern const QString kManifest;      // "Manifest.xml"
extern const QString kTransferInfo;  // "Transfer.info"

// A review key as the program makes them: 1 to 13 of "0"-"9" and "A"-"Z".
// Only such keys are read from an archive; they reach SQL bound and file
// masks only after this test.
bool IsValidReviewKey(const QString& key);

// True when a "RavloVersion" text names 6.1 or later: the major number is the
// text before the first ".", the minor the text between the first and the
// second "."; an empty or non-numeric part fails.
bool IsCurrentVersionText(const QString& ravloVersion);

// Packet files in load order: for each table of tableOrder (FILELIST by
// IMPORTORDER) the first file named like the table plus ".xml" (compared
// without regard to case), then the files no table names, last one first.
QStringList OrderByImportOrder(const QStringList& tableOrder, const QStringList& files);

// The export list's text for an overall review status (S_COMPLETE).
QString ExportStatusText(const QString& sComplete);

// The status menu of the export list: its items in menu order.
enum StatusFilter { sfAll, sfIncomplete, sfCompleted, sfPrinted, sfUploaded };
struct StatusFilterItem {
    StatusFilter filter;
    const char* menuText;  // "&Incomplete"
    const char* caption;   // the tool button's caption: "Incomplete"
    const char* sqlLine;   // the preview's status line
};
const QList<StatusFilterItem>& StatusFilterItems();

// The preview's export-state line of a view (Available, Previous, All); empty
// for a view that leaves the line as it is.
QString ExportStateLine(int view);

// The archive's file name: "December 14 2026 at 9-5 (07) am.zip".
QString ExportArchiveFileName(const QDateTime& when);

// The body lines of the transfer mail.
QStringList TransferMailBody(const QString& userCode, const QStringList& carrierNames,
                             const QString& comments);

// "(:K0, :K1, ...)" for an SQL "in" list and the bound keys in params: the
// database layer's bound list under the names the transfer has always used.
QString KeyListParams(const QStringList& keys, Params& params);

}  // namespace reviewtransfer
