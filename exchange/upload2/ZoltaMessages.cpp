/*
 * Turns the two upload requests into SOAP structures and the two kinds of answer back into plain
 * structs. Both requests start with the same common fields and append their own after them; both
 * answers are read by field name.
 */
#include "exchange/upload2/ZoltaMessages.h"

namespace {

// The target travels as its name, not as its number, so renumbering the enumeration would not
// change what is sent.
QList<std::pair<QString, QString>> commonFields(const TUploadCommon& c) {
    return {{QStringLiteral("RavloSIcode"), c.RavloSIcode},
            {QStringLiteral("RavloVersion"), c.RavloVersion},
            {QStringLiteral("ZOLTATarget"), ZoltaTargetName(c.ZOLTATarget)},
            {QStringLiteral("BrimholtID"), c.BrimholtID},
            {QStringLiteral("WindowsComputerName"), c.WindowsComputerName},
            {QStringLiteral("WindowsUserName"), c.WindowsUserName}};
}

// A field the answer lacks reads as empty text, so callers can't tell it from one sent empty.
QString field(const SoapResult& r, const char* name) {
    return r.fields.value(QLatin1String(name)).toString();
}

}  // namespace

TZOLTATarget ZoltaTargetFromLetter(const QString& letter) {
    // "Beta" gives mtBeta, while "beta" and an empty setting both fall through to mtProd.
    if (letter.startsWith(QLatin1Char('B')))
        return mtBeta;
    if (letter.startsWith(QLatin1Char('D')))
        return mtDev;
    return mtProd;
}

QString ZoltaTargetName(TZOLTATarget target) {
    switch (target) {
        case mtBeta:
            return QStringLiteral("mtBeta");
        case mtDev:
            return QStringLiteral("mtDev");
        case mtProd:
            break;
    }
    // mtProd leaves the switch to end here, and so would a number outside the enumeration.
    return QStringLiteral("mtProd");
}

SoapParam TUploadData::toParam() const {
    auto fields = commonFields(*this);
    // Appended last, behind the six common fields.
    fields.append({QStringLiteral("XMLDataPackage"), XMLDataPackage});
    return SoapParam::structure(QStringLiteral("UploadData"), QStringLiteral("TUploadData"),
                                std::move(fields));
}

SoapParam TUploadDocData::toParam() const {
    auto fields = commonFields(*this);
    fields.append({QStringLiteral("DocumentName"), DocumentName});
    fields.append({QStringLiteral("FileData"), FileData});
    return SoapParam::structure(QStringLiteral("UploadDocData"), QStringLiteral("TUploadDocData"),
                                std::move(fields));
}

TResultData TResultData::fromResult(const SoapResult& r) {
    TResultData d;
    d.LogExceptions = field(r, "LogExceptions");
    d.ProcessingTime = field(r, "ProcessingTime");
    d.Xml_UploadStatus = field(r, "Xml_UploadStatus");
    d.Xml_UploadErrors = field(r, "Xml_UploadErrors");
    return d;
}

TEdmsUploadResult TEdmsUploadResult::fromResult(const SoapResult& r) {
    TEdmsUploadResult d;
    d.DocUploadStatus = field(r, "DocUploadStatus");
    d.ErrorMessage = field(r, "ErrorMessage");
    d.ProcessingTime = field(r, "ProcessingTime");
    d.ProcessLog = field(r, "ProcessLog");
    return d;
}
