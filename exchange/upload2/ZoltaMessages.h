#pragma once

#include <QString>

#include "exchange/soap/SoapClient.h"

// The ZOLTA server an upload goes to.
enum TZOLTATarget { mtProd = 0, mtBeta = 1, mtDev = 2 };

// "B" beta, "D" development, anything else production; only the first
// character counts, letter case too.
TZOLTATarget ZoltaTargetFromLetter(const QString& letter);
// The enumeration's name as it travels ("mtProd", ...).
QString ZoltaTargetName(TZOLTATarget target);

// The fields both requests of the second service begin with.
struct TUploadCommon {
    QString RavloSIcode;
    QString RavloVersion;
    TZOLTATarget ZOLTATarget = mtProd;
    QString BrimholtID;
    QString WindowsComputerName;
    QString WindowsUserName;
};

struct TUploadData : TUploadCommon {
    QString XMLDataPackage;
    SoapParam toParam() const;
};

struct TUploadDocData : TUploadCommon {
    QString DocumentName;
    QString FileData;  // the file's bytes in Base64
    SoapParam toParam() const;
};

struct TResultData {
    QString LogExceptions;
    QString ProcessingTime;
    QString Xml_UploadStatus;
    QString Xml_UploadErrors;
    static TResultData fromResult(const SoapResult& result);
};

// The answer to a document upload.
struct TEdmsUploadResult {
    QString DocUploadStatus;
    QString ErrorMessage;
    QString ProcessingTime;
    QString ProcessLog;
    static TEdmsUploadResult fromResult(const SoapResult& result);
};
