/*
 * Supplies the decisions and fixed texts of a review transfer as free functions that keep no state
 * beyond constant tables. The export dialogs take the key test, the status menu, the lines of
 * their preview query and the archive name from here, and the e-mail export takes its message body
 * too. Other functions judge an archive's version and put its packet files into load order.
 */
#include "exchange/reviews/ReviewTransferRules.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "exchange/transfer/TbaseDataTransferDialog.h"
#include "exchange/transfer/TransferNames.h"
#include "platform/db/BoundList.h"

namespace reviewtransfer {

const QString kManifest = QStringLiteral("Manifest.xml");
const QString kTransferInfo = QStringLiteral("Transfer.info");

// The anchors \A and \z cover the whole text, so even a trailing line feed fails, which "$" would
// let through. Blanks and lower-case letters fail as well, so a padded key has to be trimmed
// before the call.
bool IsValidReviewKey(const QString& key) {
    static const QRegularExpression re(QStringLiteral("\\A[0-9A-Z]{1,13}\\z"));
    return re.match(key).hasMatch();
}

// Compares numbers, not text: "6.10" has minor 10 and passes. "6.1.3" has its dots at 1 and 3,
// giving major 6 and minor 1, which passes; "7.0" passes on the major alone. "6" has no dot and
// "6." an empty minor, so both fail.
bool IsCurrentVersionText(const QString& ravloVersion) {
    const QString text = ravloVersion.trimmed();
    const qsizetype dot1 = text.indexOf(QLatin1Char('.'));
    if (text.isEmpty() || dot1 <= 0)
        return false;
    qsizetype dot2 = text.indexOf(QLatin1Char('.'), dot1 + 1);
    if (dot2 < 0)
        dot2 = text.size();
    bool okMajor = false;
    bool okMinor = false;
    const int major = text.left(dot1).toInt(&okMajor);
    const int minor = text.mid(dot1 + 1, dot2 - dot1 - 1).toInt(&okMinor);
    if (!okMajor || !okMinor)
        return false;
    return major > 6 || (major == 6 && minor >= 1);
}

// For tables A, B and files x.xml, B.xml, A.xml, y.xml the result is A.xml, B.xml, y.xml, x.xml.
QStringList OrderByImportOrder(const QStringList& tableOrder, const QStringList& files) {
    QStringList rest = files;
    QStringList ordered;
    for (const QString& t : tableOrder) {
        const QString wanted = t.trimmed() + QStringLiteral(".xml");
        for (qsizetype i = 0; i < rest.size(); ++i)
            if (QFileInfo(rest[i]).fileName().compare(wanted, Qt::CaseInsensitive) == 0) {
                // Taking the file out of rest keeps it from being listed twice. It also shifts the
                // later indexes, so the loop must stop here; a second file of the same name stays
                // in rest and is added at the end.
                ordered.append(rest.takeAt(i));
                break;
            }
    }
    for (qsizetype i = rest.size() - 1; i >= 0; --i) ordered.append(rest[i]);
    return ordered;
}

QString ExportStatusText(const QString& sComplete) {
    static const QList<std::pair<QString, QString>> kTexts = {
        {QStringLiteral("C"), QStringLiteral("Completed")},
        {QStringLiteral("P"), QStringLiteral("Printed")},
        {QStringLiteral("R"), QStringLiteral("Rejected")},
        {QStringLiteral("A"), QStringLiteral("Authorized")},
        {QStringLiteral("L"), QStringLiteral("Varnel Updated")},
        {QStringLiteral("F"), QStringLiteral("Archived (FTP)")},
        // Printed and uploaded by one of the upload services.
        {QStringLiteral("M"), QStringLiteral("Uploaded")},
    };
    // The codes are compared with regard to case after trimming. A null or blank status, "I" and
    // an unknown code all match nothing and come out as "Incomplete".
    const QString s = sComplete.trimmed();
    for (const auto& [code, text] : kTexts)
        if (s == code)
            return text;
    return QStringLiteral("Incomplete");
}

// The conditions begin with "and", so they are valid only after the "where" that ExportStateLine
// supplies.
const QList<StatusFilterItem>& StatusFilterItems() {
    // Uploaded reviews carry "M" since the upload services mark them so; "F"
    // is kept for the reviews older releases marked.
    static const QList<StatusFilterItem> kItems = {
        {sfAll, "&All", "All", " "},
        {sfIncomplete, "&Incomplete", "Incomplete", "and (S_COMPLETE is null or S_COMPLETE='I')"},
        {sfCompleted, "&Completed", "Completed", " and S_COMPLETE = 'C'"},
        {sfPrinted, "&Printed", "Printed", " and S_COMPLETE = 'P'"},
        {sfUploaded, "&Uploaded (to ZOLTA)", "Uploaded", " and S_COMPLETE in ('F', 'M')"},
    };
    return kItems;
}

QString ExportStateLine(int view) {
    switch (view) {
        case tvAvailable:
            return QStringLiteral("where (Exported is null or Exported = 'F') ");
        case tvPrevious:
            return QStringLiteral("where Exported = 'T'");
        // Excludes neither exported nor unexported reviews, yet still supplies a "where", so that
        // a status condition starting with "and" can follow it.
        case tvAll:
            return QStringLiteral("where (Exported in ('T','F') or Exported is null) ");
        default:
            return {};
    }
}

QString ExportArchiveFileName(const QDateTime& when) {
    // The backup wizard's name with the seconds before "am"/"pm".
    QString name = transfer::DefaultBackupName(when);
    // The last blank is the one before "am" or "pm": "9-5 am" at second 7 becomes "9-5 (07) am".
    // The seconds give two exports within one minute different names; two within the same second
    // still share one.
    name.insert(name.lastIndexOf(QLatin1Char(' ')),
                QStringLiteral(" (%1)").arg(when.time().second(), 2, 10, QLatin1Char('0')));
    return name + QStringLiteral(".zip");
}

QStringList TransferMailBody(const QString& userCode, const QStringList& carrierNames,
                             const QString& comments) {
    const QString cr = QStringLiteral("\r\n");
    // The heading and the carrier names form a single list entry with its own line breaks, one
    // name to a line, while the other parts of the body are entries of their own.
    QString audits =
        QStringLiteral("This Email contains data for the following Audits: ") + cr + cr;
    for (const QString& name : carrierNames) audits += name + cr;
    audits += QStringLiteral(" ") + cr + cr + cr + cr;
    QStringList body = {
        QStringLiteral("This is a data transfer from ") + userCode + QLatin1Char('.'),
        QStringLiteral(" "), audits};
    if (!comments.isEmpty())
        body << QStringLiteral(" ") << QStringLiteral("User Comments: ") << QStringLiteral(" ")
             << comments;
    return body;
}

QString KeyListParams(const QStringList& keys, Params& params) {
    return BoundInList(keys, params, QStringLiteral("K"));
}

}  // namespace reviewtransfer
