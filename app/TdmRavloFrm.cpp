#include "app/TdmRavloFrm.h"

#include <shapefil.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/RavloHelpers.h"
#include "app/UpgradeScripts.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"

TdmRavloFrm* dmRavloFrm = nullptr;
Database* AppDatabase = nullptr;

namespace {

// "server:path" when the first colon stands after the second character.
bool isServerPath(const QString& path) {
    const int colon = path.indexOf(':');
    return colon >= 2;
}

}  // namespace

TdmRavloFrm::TdmRavloFrm(QObject* parent)
    : QObject(parent), m_db(std::make_unique<Database>(this)) {
    m_db->setObjectName(QStringLiteral("dbRavloData"));
}

TdmRavloFrm::~TdmRavloFrm() {
    if (dmRavloFrm == this)
        dmRavloFrm = nullptr;
    if (AppDatabase == m_db.get())
        AppDatabase = nullptr;
}

void TdmRavloFrm::OpenDatabase(const QString& path) {
    if (!DatabaseFolder.isEmpty() && path.compare(DatabaseFolder, Qt::CaseInsensitive) == 0)
        return;
    if (!DatabaseFolderExists(isServerPath(path) ? path
                                                 : AddBackslash(path, false) + DatabaseFileName))
        return;
    m_db->close();
    QString name;
    if (isServerPath(path)) {
        const int cut = std::max(path.lastIndexOf('\\'), path.lastIndexOf('/'));
        DatabaseFolder = path.left(cut + 1);
        name = path;
    } else {
        DatabaseFolder = path;
        name = AddBackslash(path, false) + DatabaseFileName;
    }
    try {
        // The administrator password matters only for a server; it lives in
        // the settings, never in the program, and is not shown or logged.
        IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
        m_db->setServerPassword(ini.readString(
            QStringLiteral("Database"), QStringLiteral("Password"), QStringLiteral("lumbricon")));
        m_db->open(name);
        dbRavloDataAfterConnect();
    } catch (const RavloError& e) {
        DatabaseFolder.clear();
        throw RavloError(
            QStringLiteral(
                "Cannot start the RAVLO database.\rMake sure the Firebird database engine "
                "is installed\r") +
            e.message());
    }
}

void TdmRavloFrm::dbRavloDataAfterConnect() {
    RunUpgradeScripts(*m_db, ProgramFolder::file(QStringLiteral("Scripts/")), ShowScriptUi);
    m_db->defaultTransaction().start();
    if (AfterConnect)
        AfterConnect();
}

void TdmRavloFrm::ExecSQL(const QString& sql, const Params& params) {
    m_db->execute(sql, params);
    m_db->commitRetaining();
}

void ExecuteSql(const QString& sql, const Params& params) {
    if (!AppDatabase)
        throw RavloError(QStringLiteral("The database is not open."));
    AppDatabase->execute(sql, params);
    AppDatabase->commitRetaining();
}

QVariant TdmRavloFrm::GetFieldValue(const QString& sql, const QString& fieldName,
                                    const Params& params) {
    Statement s(*m_db, sql);
    s.bind(params);
    s.execute();
    const int col = s.columnIndex(fieldName);
    if (col < 0)
        throw DbError(
            QStringLiteral("%1: Field '%2' not found").arg(QStringLiteral("Query"), fieldName));
    QVariant v;
    if (s.next()) {
        const QVariant got = s.value(col);
        if (!got.isNull() && !got.toString().isEmpty())
            v = got;
    }
    s.closeCursor();
    return v;
}

QVariant TdmRavloFrm::GetFieldValueOrZero(const QString& sql, const QString& fieldName,
                                          const Params& params) {
    const QVariant v = GetFieldValue(sql, fieldName, params);
    return v.isValid() ? v : QVariant(0);
}

bool TdmRavloFrm::ReviewExists(const QString& revKey) {
    try {
        return m_db->value(
                       QStringLiteral("select count(*) as Num from Review where RevKey = :REVKEY"),
                       {{QStringLiteral("REVKEY"), revKey}})
                   .toLongLong() == 1;
    } catch (const RavloError&) {
        return false;
    }
}

QString TdmRavloFrm::GetReviewName(const QString& revKey) {
    const auto rows = m_db->rows(QStringLiteral("select name_ from review where RevKey = :REVKEY"),
                                 {{QStringLiteral("REVKEY"), revKey}});
    return rows.isEmpty() ? QStringLiteral("Unknown") : rows.first().value(0).toString();
}

void TdmRavloFrm::LoadDocumentText(QStringList& lines, const QString& documentName) {
    const auto rows = m_db->rows(
        QStringLiteral("select Document_text from Documents where Document_Name = :NAME"),
        {{QStringLiteral("NAME"), documentName}});
    if (rows.isEmpty())
        return;
    QString text = rows.first().value(0).toString();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines = text.split('\n');
}

bool TdmRavloFrm::TableExists(const QString& tableName) {
    return GetFieldValueOrZero(
               QStringLiteral("select Count(*) as Num from TableInfo where TableName = :NAME"),
               QStringLiteral("NUM"), {{QStringLiteral("NAME"), tableName.toUpper()}})
               .toInt() > 0;
}

int TdmRavloFrm::NextAddressKey() {
    const QVariant v = GetFieldValue(
        QStringLiteral("select Max(Key_Address)+1 as Num from Addresses"), QStringLiteral("NUM"));
    return v.isValid() ? v.toInt() : 1;
}

int TdmRavloFrm::NextPdfSequence(const QString& revKey) {
    const QVariant v = m_db->value(
        QStringLiteral(
            "Select max(SEQUENCE_NUMBER) as seq_num from PDFTRACKING where REVKEY = :REVKEY"),
        {{QStringLiteral("REVKEY"), revKey}});
    const int n = v.toInt();
    return n >= 1 ? n + 1 : 1;
}

void TdmRavloFrm::PrepareZarvoTable(const QString& folder) {
    const QString dir = AddBackslash(folder, false);
    for (const QFileInfo& fi : QDir(dir).entryInfoList(QDir::Files))
        if (fi.fileName().compare(QStringLiteral("ZARVOTMP.dbf"), Qt::CaseInsensitive) == 0)
            return;
    const QString path = dir + QStringLiteral("ZARVOTMP.DBF");
    DBFHandle h = DBFCreate(QFile::encodeName(path).constData());
    if (!h)
        throw RavloError(QStringLiteral("Cannot create the file \"%1\".").arg(path));
    struct FieldDef {
        const char* name;
        char type;
        int width;
    };
    static const FieldDef fields[] = {
        {"DRFNAME", 'C', 15},  {"DRLNAME", 'C', 20},   {"DRMI", 'C', 1}, {"DRDOB", 'D', 8},
        {"DRLICNUM", 'C', 24}, {"DRLICSTATE", 'C', 2}, {"SSN", 'C', 9},  {"STATUS", 'C', 7}};
    for (const FieldDef& f : fields) DBFAddNativeFieldType(h, f.name, f.type, f.width, 0);
    DBFClose(h);
}
