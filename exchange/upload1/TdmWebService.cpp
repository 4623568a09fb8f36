/*
 * Sends all chosen reviews to the service as one XML attachment in a single SOAP call and sorts
 * the answer by review. UploadReviews runs the steps in order: PrepareData reads the settings and
 * opens the queries, SendReviews writes the document and makes the call, and ReadResults fills
 * Results and cdsUploadErrors from the saved answer. Each review then gets its verdict through
 * reportReview, and SaveErrors stores the collected errors. The steps share the query objects and
 * memory tables, so none of them can run ahead of the one before it.
 */
#include "exchange/upload1/TdmWebService.h"

#include <QFile>
#include <QMessageBox>
#include <QXmlStreamReader>

#include "app/data/RavloHelpers.h"
#include "exchange/upload/TdlgUploadStatus.h"
#include "exchange/upload/UploadRows.h"
#include "exchange/upload1/WriteReviewsXml.h"
#include "platform/db/BoundList.h"
#include "platform/db/DataPacket.h"
#include "platform/db/Database.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/SafeFile.h"

namespace {

const QString kGeneral = QStringLiteral("General");
// Begins the key condition shared by the review query and the child queries, so all of them cover
// the same reviews.
const QString kWhere = QStringLiteral("Where RevKey in ");

}  // namespace

TdmWebService::TdmWebService(const UploadContext& context, QObject* parent) {
    setParent(parent);
    setObjectName(QStringLiteral("dmWebService"));
    UploadToDev = context.uploadToDev;
    WinComputerName = context.computerName;
    WinUserName = context.userName;
    UserCode = context.userCode;
    m_db = context.database;
    // Held as a function so that it can be replaced; SendReviews also accepts an empty one and
    // then shows nothing.
    ShowFault = [](const QString& text) {
        // The peer's text is shown as it is, never read as markup.
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    };
    cdsReviews = new MemTable(this);
    cdsReviews->setObjectName(QStringLiteral("cdsReviews"));
    cdsUploadMaster = new MemTable(this);
    cdsUploadMaster->setObjectName(QStringLiteral("cdsUploadMaster"));
    cdsUploadMaster->addField(QStringLiteral("REVKEY"), ColumnType::Text, 13);
    // One letter per review: "A" accepted, "E" database error at the service, "R" refused.
    cdsUploadMaster->addField(QStringLiteral("RESULT"), ColumnType::Text, 1);
    cdsUploadMaster->open();
    cdsUploadErrors = new MemTable(this);
    cdsUploadErrors->setObjectName(QStringLiteral("cdsUploadErrors"));
    cdsUploadErrors->addField(QStringLiteral("REVKEY"), ColumnType::Text, 13);
    cdsUploadErrors->addField(QStringLiteral("ERRMSG"), ColumnType::Text, 256);
    cdsUploadErrors->open();
    // Without a database there are no queries. PrepareData throws in that case before it touches
    // m_reviews.
    if (!m_db)
        return;

    m_reviews = new Query(*m_db, {}, this);
    m_reviews->setObjectName(QStringLiteral("qyReviews"));
    // The order matters: PrepareData adds conditions by position, 4 for Memo and 5 for RcmdData,
    // and the list is passed to WriteReviewsXml in this order. A new select placed before those
    // two would shift the conditions to the wrong tables.
    const QStringList selects{
        QStringLiteral("select * from PtaCargo"),
        QStringLiteral("select * from PtaHM"),
        QStringLiteral("select * from PtaClass"),
        QStringLiteral("select * from SaData"),
        QStringLiteral("select * from Memo"),
        QStringLiteral("select * from RcmdData"),
        QStringLiteral("select REVKEY, FEDSTATE, SOURCE, VKEY, VKEY2, SECTION1_F, SECTION2_F, "
                       "SECTION1_S, SECTION2_S, MODSECT, VIOLDSCV, VIOLCHKD, DRVHINVIOL, DRVHCHKD, "
                       "CRITICAL, DESCRIPTN, MODDESC, EXAMPLE from ViolData"),
        QStringLiteral("select * from Ctfr"),
        QStringLiteral("select * from CtfrAct"),
        QStringLiteral("select * from Addresses"),
        QStringLiteral("select * from LOCALLY_DEFINED_DATA"),
        QStringLiteral("select * from VEHICLE_DATA"),
        QStringLiteral(
            "select RevKey, Key_Question, Answer, Comments as SCR_Comments  from answers")};
    for (const QString& s : selects) {
        auto* q = new Query(*m_db, s, this);
        // The bare select is kept apart because PrepareData replaces the query's SQL with a
        // version that has the key condition added.
        q->setProperty("select", s);
        ChildQueries.append(q);
    }
}

TdmWebService::~TdmWebService() = default;

// Reads the settings afresh, loads the reviews into cdsReviews and leaves the child queries open
// for SendReviews. A missing host or database ends it with an exception before a query is run.
void TdmWebService::PrepareData(const QStringList& keys) {
    IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    BrimholtID = ini.readString(kGeneral, QStringLiteral("BrimholtID"));
    WebServiceName = ini.readString(kGeneral, QStringLiteral("WebServiceName"),
                                    QStringLiteral("RavloWSFinal.dll"));
    WebServiceHost = ini.readString(kGeneral, QStringLiteral("WebServiceHost"));
    // A host of blanks counts as not set. The exception carries the setting's name, which the log
    // shows to the user.
    if (WebServiceHost.trimmed().isEmpty())
        throw NoUploadHost(QStringLiteral("WebServiceHost"));
    // Nothing is put between the host and "ravlosa/", so the host setting must end with its own
    // slash. With the default name the path becomes
    // "ravlosa/RavloWSFinal.dll/soap/IReviewTransfer".
    URL = WebServiceHost + QStringLiteral("ravlosa/") + WebServiceName +
          QStringLiteral("/soap/IReviewTransfer");
    Soap = ReadSoapSettings(ini, QString(), QStringLiteral("urn:ravlo-IReviewTransfer"));
    // Set after ReadSoapSettings, so the address built here is the one used.
    Soap.url = URL;
    if (!m_db)
        throw RavloError(QStringLiteral("The upload has no database."));

    Params keyParams;
    // BoundInList fills keyParams along with the text, so the two belong together and go to each
    // query as a pair.
    const QString keyLine = kWhere + BoundInList(keys, keyParams, QStringLiteral("KEY"));
    m_reviews->close();
    // The count is an integer column, as the document has always had it.
    m_reviews->setSql(QStringLiteral("select r.*,'          ' as RavloVersion, '       ' as "
                                     "BRIM_ID, cast((select count(v.RevKey) from ViolData v "
                                     "where v.RevKey = r.RevKey) as integer) as Violation_Count "
                                     "from Review r\n") +
                      keyLine);
    m_reviews->setParams(keyParams);
    m_reviews->open();
    // The rows are copied to memory because they are edited below and walked again after the call,
    // when the verdicts are reported.
    DataPacket::fromDataset(*m_reviews).fillMemTable(*cdsReviews);
    m_reviews->close();

    // The program's version as it is ("6.5.0.0").
    const QString version = Versions().FullVersionNumber.left(10);
    // The select supplies blank columns 10 and 7 characters wide for these two values, which is
    // why the version is cut to 10 and BrimholtID to 7.
    for (cdsReviews->first(); !cdsReviews->eof(); cdsReviews->next()) {
        cdsReviews->edit();
        cdsReviews->setValue(QStringLiteral("RAVLOVERSION"), version);
        cdsReviews->setValue(QStringLiteral("BRIM_ID"), BrimholtID.left(7));
        cdsReviews->post();
    }
    cdsReviews->first();

    // Clears what an earlier run left, so old errors are not saved a second time.
    cdsUploadMaster->emptyTable();
    cdsUploadErrors->emptyTable();
    for (int i = 0; i < ChildQueries.size(); ++i) {
        Query* q = ChildQueries[i];
        QString sql = q->property("select").toString() + QLatin1Char('\n') + keyLine;
        // Memos and recommendations without text are not sent.
        if (i == 4)
            sql += QStringLiteral(" and MEMO is not null");
        else if (i == 5)
            sql += QStringLiteral(" and RCMDTEXT is not null");
        q->close();
        q->setSql(sql);
        q->setParams(keyParams);
        q->open();
    }
}

// Gives the Test and BrimID arguments of the call. Test is 0 for development and 1 otherwise.
// Development also replaces an id that is not empty: "1234567" becomes "RWSBETA", while an empty
// id stays empty. For "RavloWSFinal2.dll" the sender is added, so computer PC1, user U1 and code
// X9 give "RWSBETA,PC1,U1,X9,", with a comma at the end.
std::pair<int, QString> TdmWebService::TestAndBrimId(
    bool development, const QString& documentBrimId, const QString& moduleName,
    const QString& computerName, const QString& userName, const QString& userCode) {
    int test = 1;
    QString id = documentBrimId;
    if (development) {
        test = 0;
        if (!id.isEmpty())
            id = QStringLiteral("RWSBETA");
    }
    if (moduleName == QLatin1String("RavloWSFinal2.dll"))
        id = id + QLatin1Char(',') + computerName + QLatin1Char(',') + userName + QLatin1Char(',') +
             userCode + QLatin1Char(',');
    return {test, id};
}

// Returns 0 when an answer was received and read, and 1 with the reason in FailureText otherwise.
// A return of 0 says nothing about single reviews; their verdicts are in Results.
int TdmWebService::SendReviews() {
    FailureText.clear();
    // Removed first, so that a failed call cannot leave the answer of an earlier upload behind.
    QFile::remove(ProgramFolder::file(QStringLiteral("result.xml")));
    QList<Dataset*> children;
    for (Query* q : std::as_const(ChildQueries)) children.append(q);
    m_documentBrimId.clear();
    // The saved file and the attachment are the same bytes.
    QByteArray document;
    QStringList replaced;
    const QString written =
        WriteReviewsXml(*cdsReviews, children, ProgramFolder::file(QStringLiteral("SAReview.xml")),
                        &m_documentBrimId, &document, &replaced);
    if (!replaced.isEmpty()) {
        log(QStringLiteral("Control characters were sent as \"?\" in:"), mkDetail);
        for (const QString& where : std::as_const(replaced))
            log(QStringLiteral("- ") + where, mkDetail);
    }
    // WriteReviewsXml reports success by exactly this text. Anything else is taken as the reason
    // for the failure, and an empty text means that no review was written.
    if (written != QLatin1String("File Created.")) {
        // Nothing to send is not a completed upload.
        FailureText = written.isEmpty()
                          ? QStringLiteral("No review could be written to SAReview.xml.")
                          : written;
        return 1;
    }
    const auto [test, brimId] = TestAndBrimId(
        UploadToDev, m_documentBrimId.trimmed().isEmpty() ? QString() : m_documentBrimId.trimmed(),
        WebServiceName, WinComputerName, WinUserName, UserCode);
    // ReadResults runs inside this block too, so a damaged answer ends as a return of 1 like a
    // failed call.
    try {
        SoapClient client(Soap);
        const SoapResult answer =
            client.call(QStringLiteral("SendReviewsWS"),
                        {SoapParam::attachment(QStringLiteral("ReviewXML"), document),
                         SoapParam::value(QStringLiteral("FuncResult"), QStringLiteral("0")),
                         SoapParam::value(QStringLiteral("Test"), QString::number(test)),
                         SoapParam::value(QStringLiteral("BrimID"), brimId)});
        if (answer.kind != SoapResult::Attachment) {
            FailureText = QStringLiteral("The service returned no result document.");
            return 1;
        }
        try {
            // The answer goes to disk before it is read, because ReadResults takes its input from
            // this file.
            WriteWholeFile(ProgramFolder::file(QStringLiteral("result.xml")), answer.data);
        } catch (const RavloError& e) {
            FailureText = e.message();
            return 1;
        }
        ReadResults();
        return 0;
    } catch (const SoapFault& f) {
        // The box shows message, actor, code and detail on separate lines and waits for the user;
        // only the message goes on to the log.
        if (ShowFault)
            ShowFault(f.message() + QLatin1Char('\n') + f.FaultActor + QLatin1Char('\n') +
                      f.FaultCode + QLatin1Char('\n') + f.FaultDetail);
        FailureText = f.message();
        return 1;
    } catch (const RavloError& e) {
        FailureText = e.message();
        return 1;
    }
}

// Expects a root "sa-results" with "results" elements that hold an "id" and an "error"; other
// elements are skipped. One review may have several rows, which are merged into one letter in
// Results.
void TdmWebService::ReadResults() {
    const QString file = ProgramFolder::file(QStringLiteral("result.xml"));
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw RavloError(QStringLiteral("The result file \"%1\" cannot be read.").arg(file));
    // Read whole first: a malformed file changes nothing.
    struct Row {
        QString id, error;
    };
    QList<Row> rows;
    QXmlStreamReader xml(&f);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("sa-results"))
        throw RavloError(
            QStringLiteral("The result file \"%1\" is not a result document.").arg(file));
    // This loop ends at the closing tag and also at a syntax error, so only the hasError test
    // after it tells the two apart.
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("results")) {
            xml.skipCurrentElement();
            continue;
        }
        Row row;
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("id"))
                row.id = xml.readElementText().left(13);
            else if (xml.name() == QLatin1String("error"))
                row.error = xml.readElementText().left(140);
            else
                xml.skipCurrentElement();
        }
        rows.append(row);
    }
    if (xml.hasError())
        throw RavloError(QStringLiteral("The result file \"%1\" is damaged: %2 (line %3).")
                             .arg(file, xml.errorString())
                             .arg(xml.lineNumber()));

    Results.clear();
    for (const Row& r : std::as_const(rows)) {
        // The first row of a review creates its entry, so Results keeps the order of the answer.
        auto it = std::find_if(Results.begin(), Results.end(),
                               [&](const auto& e) { return e.first == r.id; });
        if (it == Results.end()) {
            Results.append({r.id, QString()});
            it = Results.end() - 1;
        }
        // "R" is final; until then the latest row decides. The rows "E", "FATAL x", "A" for one
        // key give E, then R, and stay at R. Other texts, such as a warning, count as accepted.
        if (it->second != QLatin1String("R")) {
            if (r.error.left(5) == QLatin1String("FATAL"))
                it->second = QStringLiteral("R");
            else if (r.error == QLatin1String("E"))
                it->second = QStringLiteral("E");
            else
                it->second = QStringLiteral("A");
        }
        // A plain "A" carries no message. Warnings and fatal texts are kept as they came, and the
        // bare "E" is replaced by a readable sentence.
        if (r.error != QLatin1String("A"))
            cdsUploadErrors->appendRecord(
                {r.id, r.error == QLatin1String("E")
                           ? QStringLiteral("ZOLTA Database error, unable to complete upload")
                           : r.error});
    }
    for (const auto& [key, letter] : std::as_const(Results))
        cdsUploadMaster->appendRecord({key, letter});
}

// Has to run after the reviews are reported, since reportReview adds rows to the same table.
void TdmWebService::SaveErrors() {
    upload::SaveUploadErrors(*m_db, *cdsUploadErrors);
}

// Runs the whole upload within this call; finished() is emitted before it returns.
void TdmWebService::UploadReviews(const QStringList& keys, TdlgUploadStatus& statusLog) {
    SetLog(&statusLog);
    const QDateTime start = QDateTime::currentDateTime();
    try {
        log(QStringLiteral("Upload interface loaded.."), mkInformation);
        progress(20);
        log(QStringLiteral("Preparing data for upload..."), mkInformation);
        PrepareData(keys);
        progress(40);

        log(QStringLiteral("Uploading reviews/audits..."), mkInformation);
        // SendReviews removes the answer of an earlier upload itself.
        QFile::remove(ProgramFolder::file(QStringLiteral("SAReview.xml")));
        bool completed = false;
        try {
            // Errors of the call itself come back as 1 with FailureText. The catch below is for a
            // RavloError that SendReviews throws outside its own try block.
            completed = SendReviews() == 0;
            if (completed) {
                log(QStringLiteral("Reviews/Audits uploaded Successfully!"), mkSuccess);
            } else {
                log(QStringLiteral("Unable to connect to server or complete upload."), mkError);
                log(FailureText, mkDetail);
            }
        } catch (const RavloError& e) {
            completed = false;
            logUploadError(e);
        }

        if (completed) {
            // Goes through the reviews that were sent, not through the answer, so a review the
            // service left out is reported as failed.
            for (cdsReviews->first(); !cdsReviews->eof(); cdsReviews->next()) {
                const QString key = cdsReviews->value(QStringLiteral("REVKEY")).toString();
                const QString name = cdsReviews->value(QStringLiteral("NAME_")).toString();
                // Only the letter "A" accepts a review. Keys are compared without regard to case.
                const bool accepted =
                    std::any_of(Results.cbegin(), Results.cend(), [&](const auto& e) {
                        return e.first.compare(key, Qt::CaseInsensitive) == 0 &&
                               e.second == QLatin1String("A");
                    });
                reportReview(*cdsUploadErrors, key, name, accepted);
            }
            progress(80);
            // A failure to save the errors is only logged: accepted reviews are already marked,
            // and the upload still counts as completed.
            try {
                SaveErrors();
            } catch (const RavloError& e) {
                log(QStringLiteral("Error trying to save upload errors:"), mkError);
                log(QStringLiteral("- ") + e.message(), mkDetail);
            }
            progress(100);
            upload::RecordLastUpload();
        } else {
            progress(100);
        }
    } catch (const std::exception& e) {
        // Catches what ends the run early, such as a missing host from PrepareData or a database
        // error while a review is marked. The time of the last upload is then not recorded.
        logUploadError(e);
        progress(100);
    }
    // Stands outside the try block so that a failed upload also logs its time and emits
    // finished(), which the dialog needs to enable its Close button again.
    logElapsed(start, QDateTime::currentDateTime());
    emit finished();
}

// Has to run before the dialog creates a service for version 0; until then CreateUploadService
// returns null for it.
void RegisterReviewTransferUpload() {
    upload::RegisterUploadService(
        0, [](const UploadContext& context) { return std::make_unique<TdmWebService>(context); });
}
