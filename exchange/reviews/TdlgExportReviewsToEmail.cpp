/*
 * Sends the ticked reviews as an archive attached to an e-mail, using the list and key check of
 * the file export. A recipient field replaces the folder field, and a tab bar switches between the
 * grid and a comments memo. Transfer checks the recipient and the keys, writes the archive into
 * the working folder, fills the mail service and sends. The reviews are marked exported only after
 * the sending succeeded, so a failed attempt leaves them unmarked and the dialog open.
 */
#include "exchange/reviews/TdlgExportReviewsToEmail.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>

#include "app/services/TEmailServices.h"
#include "exchange/backup/WorkFolder.h"
#include "exchange/reviews/ReviewTransferRules.h"
#include "exchange/reviews/TdmReviewTransfers.h"
#include "exchange/transfer/TDirectoryEdit.h"
#include "exchange/transfer/TransferNames.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/ui/DbGrid.h"

using namespace reviewtransfer;

TdlgExportReviewsToEmail::TdlgExportReviewsToEmail(QWidget* owner, Database* db)
    : TdlgExportReviews(owner, db) {
    setObjectName(QStringLiteral("dlgExportReviewsToEmail"));
    setWindowTitle(QStringLiteral("Export Reviews/Audits to Email"));
    setProperty("HelpContext", 316);

    // The recipient takes the folder's place.
    lbFolder->setText(QStringLiteral("E-mail to"));
    edEmailTo = new QLineEdit(this);
    edEmailTo->setObjectName(QStringLiteral("edEmailTo"));
    // Inserting at the position of DirectoryEdit puts the recipient right where the folder field
    // was, so this has to find that field still in the row.
    if (auto* row = qobject_cast<QBoxLayout*>(layout()->itemAt(0)->layout()))
        row->insertWidget(row->indexOf(DirectoryEdit), edEmailTo, 1);
    // Hidden but still in use: LoadSettings stores the working folder in this field and Transfer
    // reads it from there.
    DirectoryEdit->hide();
    lbFolder->setBuddy(edEmailTo);

    TabSet = new QTabBar(this);
    TabSet->setObjectName(QStringLiteral("TabSet"));
    TabSet->addTab(QStringLiteral("Select Reviews"));
    TabSet->addTab(QStringLiteral("Email Comments"));
    TabSet->setShape(QTabBar::RoundedSouth);
    CommentsMemo = new QPlainTextEdit(this);
    CommentsMemo->setObjectName(QStringLiteral("CommentsMemo"));
    // Tab goes on to the next control, as from every memo.
    CommentsMemo->setTabChangesFocus(true);
    CommentsMemo->hide();
    ContentLayout()->addWidget(CommentsMemo, 1);
    if (auto* main = qobject_cast<QBoxLayout*>(layout()))
        main->insertWidget(main->indexOf(ContentLayout()) + 1, TabSet);
    // Connected after the tabs were added, so the opening state comes from hiding CommentsMemo
    // above and not from a signal.
    connect(TabSet, &QTabBar::currentChanged, this, &TdlgExportReviewsToEmail::showTab);

    // Tab meets the controls as the dialog shows them, the recipient first
    // and the buttons last; the dialog opens in the recipient.
    setTabOrder(edEmailTo, SelectionGrid);
    setTabOrder(SelectionGrid, CommentsMemo);
    setTabOrder(CommentsMemo, TabSet);
    setTabOrder(TabSet, btnOk);
    setTabOrder(btnOk, btnCancel);
    edEmailTo->setFocus();
}

void TdlgExportReviewsToEmail::showTab(int index) {
    // Hides the grid's parent widget, so whatever else sits on that panel goes with it.
    SelectionGrid->parentWidget()->setVisible(index == 0);
    CommentsMemo->setVisible(index == 1);
}

void TdlgExportReviewsToEmail::LoadSettings() {
    TdlgExportReviews::LoadSettings();
    edEmailTo->setText(IniFile(ProgramFolder::file(QStringLiteral("Ravlo.ini")))
                           .readString(QStringLiteral("Email"), QStringLiteral("Recipient")));
    // The archive is only on its way to the mail: it goes into the working
    // folder.
    const QString folder = backup::PrepareWorkFolder();
    // Set after the base class has loaded "ExportPath", so that the working folder is the one that
    // remains in the field.
    DirectoryEdit->setText(folder);
}

void TdlgExportReviewsToEmail::SaveSettings() {
    // The working folder is no export folder: [General] "ExportPath" keeps
    // the one the file export uses.
}

void TdlgExportReviewsToEmail::Transfer() {
    const QString recipient = edEmailTo->text().trimmed();
    if (recipient.isEmpty()) {
        Warn(QStringLiteral("No recipient given for this message. Email not sent."));
        KeepOpen();
        return;
    }
    if (!KeysTravel())
        return;
    const QString folder = DirectoryEdit->text();
    // The user does not see or choose this folder, so it is created if absent, where the file
    // export would warn and stop.
    QDir().mkpath(folder);
    TdmReviewTransfers* dm = dmReviewTransfers();
    dm->UserCode = transfer::CurrentUserCode();
    const QStringList keys = SelectedKeys();
    const QString archive =
        QDir(folder).filePath(ExportArchiveFileName(QDateTime::currentDateTime()));
    // WriteArchive is used in place of ExportReviews because the marking has to wait until the
    // mail is sent.
    if (!dm->WriteArchive(keys, archive)) {
        KeepOpen();
        return;
    }
    ArchiveName = archive;

    TEmailServices& mail = EmailServices();
    mail.SetRecipient(recipient);
    mail.SetSubject(QStringLiteral("Data Transfer"));
    mail.MailBody = TransferMailBody(dm->UserCode, SelectedNames(), CommentsMemo->toPlainText());
    mail.MailAttachments = QStringList{archive};
    bool sent = false;
    QString error;
    // A std::exception from Send is turned into text, so that the clearing and the warning below
    // still run. If Send just returns false, error stays empty and the warning gives no reason.
    try {
        sent = mail.Send();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    // Cleared after success and failure alike, so that this body and attachment do not stay behind
    // in the mail service.
    mail.MailBody.clear();
    mail.MailAttachments.clear();
    if (!sent) {
        Warn(QStringLiteral("The e-mail was not sent") +
             (error.isEmpty() ? QString() : QStringLiteral(": ") + error) +
             QStringLiteral("\nThe transfer archive was kept: ") +
             QDir::toNativeSeparators(archive));
        // The recipient and the comments typed stay for another try.
        KeepOpen();
        return;
    }
    // Marks the same key list the archive was written from. The file is removed only now, since a
    // failed sending keeps it and tells the user its path.
    dm->MarkExported(keys);
    QFile::remove(archive);
}
