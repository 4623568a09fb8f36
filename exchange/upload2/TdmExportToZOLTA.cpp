/*
 * Sends the chosen reviews to ZOLTA over SOAP, first their PDFs as one zip per review, then all
 * their rows in one package. UploadReviews drives the run: it reads the settings, fills REVIEW and
 * restricts the child queries, merges and zips the PDFs, builds the package, makes the calls and
 * hands the answer to ProcessResult. The steps share DocumentSent, where a false entry from any
 * PDF step keeps a review from being reported as accepted. A database must be set before
 * PrepareDatasets, and REVIEW must be filled before BuildPackage and ProcessResult read it.
 */
#include "exchange/upload2/TdmExportToZOLTA.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressBar>

#include "app/data/RavloHelpers.h"
#include "exchange/TZipServices.h"
#include "exchange/upload/TdlgUploadStatus.h"
#include "exchange/upload/UploadRows.h"
#include "exchange/upload2/TXMLPackageWriter.h"
#include "platform/db/BoundList.h"
#include "platform/db/DataPacket.h"
#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"

namespace {

const QString kGeneral = QStringLiteral("General");

// The answer packets must carry these fields; the module adds rows of its own.
DataPacket answerPacket(const QString& text, const QString& name, const QStringList& required) {
    // Checking the fields here makes a wrong answer fail with a clear text: a status packet
    // without RESULT raises "The upload status packet has no field RESULT."
    DataPacket p = DataPacket::fromXml(text.toUtf8(), name);
    for (const QString& field : required)
        if (p.fieldIndex(field) < 0)
            throw RavloError(QStringLiteral("%1 has no field %2.").arg(name, field));
    return p;
}

}  // namespace

TdmExportToZOLTA::TdmExportToZOLTA(const UploadContext& context, QObject* parent) {
    setParent(parent);
    setObjectName(QStringLiteral("dmExportToZOLTA"));
    WinComputerName = context.computerName;
    WinUserName = context.userName;
    UserCode = context.userCode;
    RavloVersion = context.fullVersion;
    PdfFolder = ProgramFolder::path() + QStringLiteral("/PDF/");
    // Kept as a replaceable function so that the question can be answered without a message box;
    // everything but OK counts as a refusal.
    ConfirmLargeFile = [](const QString& text) {
        return QMessageBox::warning(nullptr, QStringLiteral("Warning"), text,
                                    QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    REVIEW = new MemTable(this);
    REVIEW->setObjectName(QStringLiteral("REVIEW"));
    cdsUploadMaster = new MemTable(this);
    cdsUploadMaster->setObjectName(QStringLiteral("cdsUploadMaster"));
    cdsUploadErrors = new MemTable(this);
    cdsUploadErrors->setObjectName(QStringLiteral("cdsUploadErrors"));
    // The context may come without a database; SetDatabase then has to be called before an upload,
    // or PrepareDatasets throws.
    if (context.database)
        SetDatabase(*context.database);
}

TdmExportToZOLTA::~TdmExportToZOLTA() = default;

// Creates a query and remembers its lines, so that restrict can later rebuild the statement for
// other keys. keyLine is the zero-based index of the line that restrict replaces by keyPrefix and
// the key list. The query is a child of this object, but SetDatabase may delete it earlier.
Query* TdmExportToZOLTA::addQuery(const QString& name, const QStringList& lines, int keyLine,
                                  const QString& keyPrefix) {
    auto* q = new Query(*m_db, lines.join(QLatin1Char('\n')), this);
    q->setObjectName(name);
    m_keyLines.insert(q, {lines, keyLine, keyPrefix});
    return q;
}

// Drops the queries of the former database and builds them anew for db. The order in which they
// are appended to Queries is the order of the datasets in the package, after REVIEW. Until
// restrict has run, each statement ends its key line at "in" and cannot be opened.
void TdmExportToZOLTA::SetDatabase(Database& db) {
    qDeleteAll(Queries);
    Queries.clear();
    // The review query is not in Queries and needs its own delete; m_keyLines is cleared with it
    // because its keys are pointers to the deleted queries.
    delete m_review;
    m_keyLines.clear();
    m_db = &db;

    const QString where = QStringLiteral("Where RevKey in ");
    // The version and the state-system id are parameters; the computed fields
    // of REVIEW are filled from them again by REVIEWCalcFields.
    m_review = addQuery(QStringLiteral("qyReviewForUpload"),
                        {QStringLiteral("select r.*, cast(:RAVLOVERSION as varchar(16)) as "
                                        "RAVLOVERSION, cast(:BRIM_ID as varchar(7)) as BRIM_ID, "
                                        "cast((select count(v.RevKey) from ViolData v where "
                                        "v.RevKey = r.RevKey) as integer) as VIOLATION_COUNT "
                                        "from Review_for_Upload r "),
                         where},
                        1, where);
    auto plain = [&](const QString& name, const QString& select, const QString& extra = {}) {
        QStringList lines{select, where};
        if (!extra.isEmpty())
            lines.append(extra);
        Queries.append(addQuery(name, lines, 1, where));
    };
    plain(QStringLiteral("PTACARGO"), QStringLiteral("select * from PtaCargo"));
    plain(QStringLiteral("SADATA"), QStringLiteral("select * from SaData"));
    plain(QStringLiteral("PTACLASS"), QStringLiteral("select * from PtaClass"));
    plain(QStringLiteral("MEMO"), QStringLiteral("select * from Memo"),
          QStringLiteral("   and not memo is null"));
    plain(QStringLiteral("RCMDDATA"), QStringLiteral("select * from RcmdData"),
          QStringLiteral("    and not RcmdText is null"));
    plain(QStringLiteral("PTAHM"), QStringLiteral("select * from PtaHM"));
    // An address without a state takes the ZOLTA_VALUE of its country as STATE. The join is an
    // inner one, so the rows sent are those whose COUNTRY is found in iso_countries. The key
    // condition is the ninth line, index 8, counting the empty line before it; adding or removing
    // a line above means changing that number.
    Queries.append(addQuery(
        QStringLiteral("ADDRESSES"),
        {QStringLiteral("select a.KEY_ADDRESS, a.KEY_ADDRESS_TYPE, a.REVKEY, a.STREET, a.CITY,"),
         QStringLiteral("  a.COLONIA, a.ZIP_CODE, a.COUNTRY, a.PHONE_MAIN, a.PHONE_TOLLFREE,"),
         QStringLiteral("  a.FAX, a.EMAIL, a.CONTACT_NAME,"),
         QStringLiteral("  case when a.STATE is null or a.STATE = ' '"),
         QStringLiteral("       then c.ZOLTA_VALUE else a.STATE end as STATE"),
         QStringLiteral("from addresses a, iso_countries c"),
         QStringLiteral("where a.country = c.iso_code_alpha2"), QString(),
         QStringLiteral("And a.RevKey in ")},
        8, QStringLiteral("And a.RevKey in ")));
    plain(QStringLiteral("VIOLDATA"), QStringLiteral("select * from ViolData"));
    plain(QStringLiteral("CTFR"), QStringLiteral("select * from Ctfr"));
    plain(QStringLiteral("CTFRACT"), QStringLiteral("select * from CtfrAct"));
    plain(QStringLiteral("VEHICLE_DATA"), QStringLiteral("select * from VEHICLE_DATA"));
    plain(QStringLiteral("LOCAL_DATA"), QStringLiteral("select * from LOCALLY_DEFINED_DATA"));
    plain(QStringLiteral("SCR_ANSWERS"),
          QStringLiteral("select RevKey, Key_Question, Answer, Comments as SCR_Comments  from "
                         "Answers"));
}

// Points a query at the given keys. The text is rebuilt from the remembered lines and not from the
// current SQL, so repeated uploads do not pile up conditions. The query must come from addQuery,
// as its key line is looked up by its address.
void TdmExportToZOLTA::restrict(Query& q, const QStringList& keys) {
    const KeyLine& k = m_keyLines[&q];
    QStringList lines = k.lines;
    Params params;
    lines[k.line] = k.prefix + BoundInList(keys, params, QStringLiteral("KEY"));
    // Closed before the statement changes, so that the next opening reads the rows of the new keys
    // and not those of an earlier upload.
    q.close();
    q.setSql(lines.join(QLatin1Char('\n')));
    q.setParams(params);
}

void TdmExportToZOLTA::ReadSettings() {
    IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    BrimholtID = ini.readString(kGeneral, QStringLiteral("BrimholtID"), QStringLiteral(" "));
    ModuleName =
        ini.readString(kGeneral, QStringLiteral("WebServiceName2"), QStringLiteral("RWS.dll"));
    // There is no default for the host: UploadReviews checks for an empty one and stops the
    // upload.
    Host = ini.readString(kGeneral, QStringLiteral("WebServiceHost2"));
    Target = ZoltaTargetFromLetter(
        ini.readString(kGeneral, QStringLiteral("ZOLTATarget"), QStringLiteral("B")));
    // No slash is put between Host and "ravlo/", so the setting has to end in one.
    URL = Host + QStringLiteral("ravlo/") + ModuleName + QStringLiteral("/soap/IDataServices");
    Soap = ReadSoapSettings(ini, QStringLiteral("2"), QStringLiteral("urn:ravlo-IDataServices"));
    // Set after ReadSoapSettings has filled the whole structure, which would otherwise overwrite
    // it.
    Soap.url = URL;
}

// Restricts all queries to the keys, but opens only the review query, whose rows are copied into
// REVIEW with the fields in the order and form of the upload format. The child queries stay closed
// until BuildPackage reads them.
void TdmExportToZOLTA::PrepareDatasets(const QStringList& keys) {
    if (!m_db)
        throw RavloError(QStringLiteral("The upload has no database."));
    for (auto it = m_keyLines.begin(); it != m_keyLines.end(); ++it) restrict(*it.key(), keys);
    // These two parameters are set after restrict, which gives the query a parameter list made
    // from the keys alone. They are cut to the lengths of the casts in the statement, 16 and 7.
    m_review->setParam(QStringLiteral("RAVLOVERSION"), RavloVersion.left(16));
    m_review->setParam(QStringLiteral("BRIM_ID"), BrimholtID.left(7));
    m_review->open();

    // The package's REVIEW carries the computed fields after the contact
    // title, where the upload format has always had them.
    const DataPacket view = DataPacket::fromDataset(*m_review);
    // The packet holds its own fields and rows, so the query is no longer needed.
    m_review->close();
    const QStringList computed{QStringLiteral("RAVLOVERSION"), QStringLiteral("BRIM_ID"),
                               QStringLiteral("VIOLATION_COUNT")};
    // Holds view field indexes in the order of the package: first all but the computed fields,
    // then the three computed ones are put in at their place.
    QList<int> order;
    for (int i = 0; i < view.fields.size(); ++i)
        if (!computed.contains(view.fields[i].name))
            order.append(i);
    // The place is searched in order and not in the view, because leaving out the computed fields
    // can shift positions. With the title tenth in order, index 9, the three go to 10, 11 and 12;
    // without a title field they go to the end.
    int at = view.fieldIndex(QStringLiteral("CORPORATECONTACTTITLE"));
    at = at < 0 ? int(order.size()) : int(order.indexOf(at)) + 1;
    const int version = view.fieldIndex(QStringLiteral("RAVLOVERSION"));
    const int brimId = view.fieldIndex(QStringLiteral("BRIM_ID"));
    const int count = view.fieldIndex(QStringLiteral("VIOLATION_COUNT"));
    order.insert(at, version);
    order.insert(at + 1, brimId);
    order.insert(at + 2, count);

    DataPacket packet;
    for (int i : order) {
        // The count is declared as a plain integer, whatever the query says.
        PacketField f = i == count ? PacketField::forColumn(QStringLiteral("VIOLATION_COUNT"),
                                                            ColumnType::Integer)
                                   : view.fields[i];
        if (f.name == QLatin1String("RAVLOVERSION"))
            f.width = 16;
        else if (f.name == QLatin1String("BRIM_ID"))
            f.width = 7;
        else if (f.name == QLatin1String("ACC_PRATE1")) {
            // The upload format knows the view's payment rate as ACC_PRATE.
            f.name = QStringLiteral("ACC_PRATE");
            // Name, type word, width and decimals are changed together, so that the declaration
            // fits the two-decimal values put into the rows below.
            f.typeWord = QStringLiteral("fixed");
            f.width = 9;
            f.decimals = 2;
        }
        packet.fields.append(f);
    }
    // Looked up under the new name in the finished packet, because the rows below are already in
    // package order; it is negative when the view has no payment rate.
    const int rate = packet.fieldIndex(QStringLiteral("ACC_PRATE"));
    for (const QVariantList& source : view.rows) {
        QVariantList row;
        for (int i : order) row.append(source.value(i));
        // The rate is rounded by way of text, so 12.5 becomes "12.50" and then a decimal with two
        // places. A null rate stays null and is not turned into zero.
        if (rate >= 0 && !row[rate].isNull())
            row[rate] =
                QVariant::fromValue(*Decimal::parse(QString::number(row[rate].toDouble(), 'f', 2)));
        packet.rows.append(row);
    }
    packet.fillMemTable(*REVIEW);
    // REVIEWCalcFields moves the cursor of REVIEW to each row, hence the return to the first row
    // afterwards.
    for (int r = 0; r < REVIEW->recordCount(); ++r) REVIEWCalcFields(r);
    REVIEW->first();
}

void TdmExportToZOLTA::REVIEWCalcFields(int row) {
    // Rows are counted from 0 by the caller but record numbers start at 1.
    REVIEW->setRecNo(row + 1);
    REVIEW->edit();
    REVIEW->setValue(QStringLiteral("RAVLOVERSION"), RavloVersion.left(16));
    REVIEW->setValue(QStringLiteral("BRIM_ID"), BrimholtID.left(7));
    REVIEW->post();
}

// Puts REVIEW first and the child queries after it in the order of SetDatabase. The writer opens a
// closed dataset itself, so this is where the child queries run, with the keys that
// PrepareDatasets gave them; a failing query raises its error here.
QString TdmExportToZOLTA::BuildPackage() {
    TXMLPackageWriter writer;
    QList<Dataset*> datasets{REVIEW};
    for (Query* q : std::as_const(Queries)) datasets.append(q);
    writer.AddDatasets(datasets);
    return writer.GetPackage();
}

// Fills the part that the document requests and the data request have in common, so that both name
// the same user, version and target.
TUploadCommon TdmExportToZOLTA::common() const {
    TUploadCommon c;
    c.RavloSIcode = UserCode;
    c.RavloVersion = RavloVersion;
    c.ZOLTATarget = Target;
    c.BrimholtID = BrimholtID;
    c.WindowsComputerName = WinComputerName;
    c.WindowsUserName = WinUserName;
    return c;
}

// Returns the PDF rows of a review, already opened, with the highest sequence number first.
// MergeComboPdfs relies on that order to find the newest row. The caller owns the query.
std::unique_ptr<Query> TdmExportToZOLTA::trackingRows(const QString& key) const {
    auto tracking = std::make_unique<Query>(
        *m_db, QStringLiteral("select * from PDFTracking where RevKey = :REVKEY order by "
                              "sequence_number DESC"));
    tracking->setParam(QStringLiteral("REVKEY"), key);
    tracking->open();
    return tracking;
}

// Writes each combined PDF of the reviews under key and sequence number, the name by which
// ZipReviewPdfs looks for it. A failure is logged and marks that review's documents as not sent,
// and the loop goes on with the next PDF.
void TdmExportToZOLTA::MergeComboPdfs(const QStringList& keys) {
    for (const QString& key : keys) {
        const std::unique_ptr<Query> tracking = trackingRows(key);
        // Counts all tracking rows, also those skipped as not "Combo", so 0 means the newest row
        // of the review.
        int row = 0;
        for (tracking->first(); !tracking->eof(); tracking->next(), ++row) {
            if (tracking->value(QStringLiteral("REPORT_PART")).toString() != QLatin1String("Combo"))
                continue;
            QStringList files{PdfFolder + tracking->value(QStringLiteral("FILENAME")).toString()};
            for (const char* part : {"_S_TOV.pdf", "_S_C.pdf"}) {
                const QString extra = PdfFolder + key + QLatin1String(part);
                // The extra parts join only the newest PDF. For a review K1 with combined PDFs 2
                // and 1, number 2 gets K1_S_TOV.pdf and K1_S_C.pdf when they exist, and number 1
                // is written alone.
                if (row == 0 && QFileInfo::exists(extra))
                    files.append(extra);
            }
            // A combined PDF is always written under the name it is zipped
            // by, merged or alone, so that the review's PDF travels.
            try {
                MergePdfFiles(
                    files, PdfFolder,
                    key + QLatin1Char('_') +
                        ZeroPad3(tracking->value(QStringLiteral("SEQUENCE_NUMBER")).toInt()));
            } catch (const RavloError& e) {
                log(QStringLiteral("An error occured while preparing the PDF files of ") + key,
                    mkError);
                log(QStringLiteral(" - ") + e.message(), mkDetail);
                DocumentSent.insert(key, false);
            }
        }
    }
}

// Replaces each key in the list by the path of its zip, or by an empty text when there is nothing
// to send. The positions do not change, so UploadReviews can still match an entry with its key. A
// review without tracked PDFs also ends up empty, but without a false entry in DocumentSent.
void TdmExportToZOLTA::ZipReviewPdfs(QStringList& keys) {
    for (QString& key : keys) {
        const QString zipPath = PdfFolder + key + QStringLiteral(".zip");
        // Made fresh each time: an older archive may hold files since replaced.
        QFile::remove(zipPath);
        const std::unique_ptr<Query> tracking = trackingRows(key);
        QStringList files;
        for (tracking->first(); !tracking->eof(); tracking->next()) {
            QString name = tracking->value(QStringLiteral("FILENAME")).toString();
            // Tracking holds the name before merging: "K1_combo_002.pdf" is looked for as
            // "K1_002.pdf", the form that MergeComboPdfs writes.
            name.replace(QStringLiteral("_combo_"), QStringLiteral("_"));
            if (QFileInfo::exists(PdfFolder + name)) {
                files.append(PdfFolder + name);
                continue;
            }
            // A tracked PDF that is gone is a document that cannot be sent.
            log(QStringLiteral("The PDF file %1 of review %2 is missing.").arg(name, key), mkError);
            // The PDFs that do exist are still zipped and sent, but the review will not be
            // reported as accepted.
            DocumentSent.insert(key, false);
        }
        if (files.isEmpty()) {
            key.clear();  // nothing to send
            continue;
        }
        TZipServices zip;
        // Errors are collected and logged below instead of being shown while the upload runs.
        zip.ShowErrors = false;
        bool packed = zip.OpenArchive(zipPath);
        if (packed) {
            // Zip stands before "&& packed" so that every file is tried even after one has failed;
            // the other way round, the first failure would skip the rest and their errors.
            for (const QString& file : std::as_const(files)) packed = zip.Zip(file) && packed;
            zip.CloseArchive();
        }
        if (!packed || !zip.Errors().isEmpty()) {
            // An archive without all of the review's PDFs is never sent.
            log(QStringLiteral("The PDF files of review %1 could not be packed for upload.")
                    .arg(key),
                mkError);
            for (const QString& e : zip.Errors()) log(QStringLiteral(" - ") + e, mkDetail);
            QFile::remove(zipPath);
            DocumentSent.insert(key, false);
            key.clear();
            continue;
        }
        key = zipPath;
    }
}

// Sends one zip and tells whether the service took it. A refusal by the user, an unreadable file,
// a failed call and an answer without "OK" all log the reason and return false, so one bad
// document does not stop the others.
bool TdmExportToZOLTA::UploadDocument(const QString& fileName) {
    const QString failure = QStringLiteral("An error occured while uploading ") + fileName;
    try {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw RavloError(QStringLiteral("Cannot open the file: ") + file.errorString());
        const qint64 size = file.size();
        // A file of exactly kLargeFileSize still goes without a question. When no ConfirmLargeFile
        // is set, a larger one is refused.
        if (size > kLargeFileSize) {
            const QString question = fileName + QStringLiteral(" is ") + QString::number(size) +
                                     QStringLiteral(" bytes, which may be too large to process.") +
                                     QStringLiteral("\r\nContinue anyway?");
            if (!ConfirmLargeFile || !ConfirmLargeFile(question)) {
                log(failure, mkError);
                log(QStringLiteral(" - file size considered too large"), mkDetail);
                return false;
            }
        }
        TUploadDocData request;
        static_cast<TUploadCommon&>(request) = common();
        request.DocumentName = QFileInfo(fileName).fileName();
        // The whole file is held in memory, and Base64 makes it a third longer: 3,000,000 bytes
        // become 4,000,000 characters.
        request.FileData = QString::fromLatin1(file.readAll().toBase64());
        file.close();
        SoapClient client(Soap);
        const TEdmsUploadResult answer = TEdmsUploadResult::fromResult(
            client.call(QStringLiteral("UploadDocument"), {request.toParam()}));
        // The status only has to contain "OK" in upper or lower case, so "ok" and "Status: OK"
        // both count as success.
        if (answer.DocUploadStatus.contains(QLatin1String("OK"), Qt::CaseInsensitive))
            return true;
        log(failure, mkError);
        log(QStringLiteral(" - ") + answer.ErrorMessage, mkDetail);
        return false;
    } catch (const RavloError& e) {
        log(failure, mkError);
        log(QStringLiteral(" - ") + e.message(), mkDetail);
        return false;
    }
}

// Reads the status and error packets of the answer, reports each review of REVIEW and stores the
// errors. If a packet cannot be read, the failure is logged and nothing is reported, saved or
// recorded as the last upload.
void TdmExportToZOLTA::ProcessResult(const TResultData& result) {
    log(QStringLiteral("Processing results from ZOLTA."), mkInformation);
    try {
        // Both packets are read and checked before either table is filled, so a bad errors packet
        // does not leave the new status beside old errors.
        const DataPacket status =
            answerPacket(result.Xml_UploadStatus, QStringLiteral("The upload status packet"),
                         {QStringLiteral("REVKEY"), QStringLiteral("RESULT")});
        const DataPacket errors =
            answerPacket(result.Xml_UploadErrors, QStringLiteral("The upload errors packet"),
                         {QStringLiteral("REVKEY"), QStringLiteral("ERRMSG")});
        status.fillMemTable(*cdsUploadMaster);
        errors.fillMemTable(*cdsUploadErrors);
    } catch (const RavloError& e) {
        log(QStringLiteral("Upload did not complete sucessfully."), mkError);
        log(QStringLiteral(" - ") + e.message(), mkDetail);
        return;
    }
    // This says that the answer could be read; whether ZOLTA took a review is reported one by one
    // below.
    log(QStringLiteral("Upload completed sucessfully."), mkSuccess);

    // Searches the status rows from the start for each key. The key is compared without regard to
    // case, the result must be exactly "A", and a review with no row counts as not accepted.
    auto acceptedByZolta = [this](const QString& key) {
        for (cdsUploadMaster->first(); !cdsUploadMaster->eof(); cdsUploadMaster->next())
            if (cdsUploadMaster->value(QStringLiteral("REVKEY"))
                        .toString()
                        .compare(key, Qt::CaseInsensitive) == 0 &&
                cdsUploadMaster->value(QStringLiteral("RESULT")).toString() == QLatin1String("A"))
                return true;
        return false;
    };

    // Keys and names are copied out first, so the reporting loop does not depend on the cursor of
    // REVIEW.
    QStringList keys, names;
    for (REVIEW->first(); !REVIEW->eof(); REVIEW->next()) {
        keys << REVIEW->value(QStringLiteral("REVKEY")).toString();
        names << REVIEW->value(QStringLiteral("NAME_")).toString();
    }
    for (int i = 0; i < keys.size(); ++i) {
        const QString& key = keys[i];
        // A review whose PDFs did not arrive stays available for another try.
        const bool documentFailed = !DocumentSent.value(key, true);
        // Acceptance needs both the "A" from ZOLTA and delivered documents; a review accepted
        // there but with a failed PDF is reported as not accepted, with the reason added.
        reportReview(
            *cdsUploadErrors, key, names[i], acceptedByZolta(key) && !documentFailed,
            documentFailed
                ? QStringList{QStringLiteral("The review's PDF documents were not uploaded.")}
                : QStringList());
    }
    progress(80);

    upload::SaveUploadErrors(*m_db, *cdsUploadErrors);
    // As the first service does once its answer is read.
    upload::RecordLastUpload();
    progress(100);
}

// Adds to the base class's marking the flag on all PDF tracking rows of the review, then commits,
// so that a later failure does not undo reviews already marked.
void TdmExportToZOLTA::markUploaded(const QString& key) {
    UploadService::markUploaded(key);
    m_db->execute(QStringLiteral("update PDFTracking set uploaded = 'T' where RevKey = :REVKEY"),
                  {{QStringLiteral("REVKEY"), key}});
    m_db->commitRetaining();
}

void TdmExportToZOLTA::UploadReviews(const QStringList& keys, TdlgUploadStatus& statusLog) {
    SetLog(&statusLog);
    m_start = QDateTime::currentDateTime();
    // Emptied for each run, because a false entry left from an earlier try would block a review
    // whose PDFs now arrive.
    DocumentSent.clear();
    try {
        ReadSettings();
        // Checked before any data or PDF is prepared, since without a host the work would be for
        // nothing.
        if (Host.trimmed().isEmpty())
            throw NoUploadHost(QStringLiteral("WebServiceHost2"));
        progress(20);
        log(QStringLiteral("Preparing data for upload."), mkInformation);
        PrepareDatasets(keys);
        progress(40);

        QStringList files = keys;
        // Merging comes first because zipping looks for the merged files. Only files is passed to
        // the zipping, as its entries are overwritten; keys must keep the review keys for
        // DocumentSent.
        MergeComboPdfs(keys);
        ZipReviewPdfs(files);

        TUploadData request;
        static_cast<TUploadCommon&>(request) = common();
        // Built before the first document goes out, so an error in a query stops the upload while
        // nothing has been sent.
        request.XMLDataPackage = BuildPackage();

        log(QStringLiteral("Uploading Data to ZOLTA..."), mkInformation);
        // Shares the 40 points between 40 and 80. Three reviews give steps of 10 and the bar reads
        // 50, 60 and 70; adding 1 also avoids dividing by zero for an empty list. From 40 reviews
        // on the step is 0 and the bar rests.
        const int step = 40 / int(files.size() + 1);
        for (int i = 0; i < files.size(); ++i) {
            progress(m_log ? m_log->Progress() + step : 0);
            // A review without tracked PDFs has no document to fail.
            const bool sent = files[i].isEmpty() || UploadDocument(files[i]);
            // Combined with the earlier entry, so that a zip that arrives does not hide a PDF that
            // failed to merge or was missing.
            DocumentSent.insert(keys[i], DocumentSent.value(keys[i], true) && sent);
        }

        SoapResult answer;
        bool called = false;
        // The rows are sent even when documents failed, and ProcessResult sorts out those reviews.
        // This inner block covers the call alone; errors raised while handling the answer reach
        // the outer one.
        try {
            SoapClient client(Soap);
            answer = client.call(QStringLiteral("UploadReviews"), {request.toParam()});
            called = true;
        } catch (const RavloError& e) {
            logUploadError(e);
        }
        if (called) {
            progress(80);
            if (answer.kind == SoapResult::Struct)
                ProcessResult(TResultData::fromResult(answer));
            else
                log(QStringLiteral("result packet not returned from Webservice. Please contact "
                                   "technical support"),
                    mkError);
        }
    } catch (const std::exception& e) {
        // Whatever stops the upload is reported where the user watches it.
        logUploadError(e);
    }
    // Placed after the handlers, so a failed upload also logs its duration, fills the bar and
    // emits finished.
    m_end = QDateTime::currentDateTime();
    logElapsed(m_start, m_end);
    progress(100);
    emit finished();
}

// Registers the service as upload version 1. The function creates a new service without a parent
// for each request, owned by the returned pointer.
void RegisterZoltaUpload() {
    upload::RegisterUploadService(1, [](const UploadContext& context) {
        return std::make_unique<TdmExportToZOLTA>(context);
    });
}
