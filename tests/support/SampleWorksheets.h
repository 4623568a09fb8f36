#pragma once

#include <QString>

// Each worksheet as the review window opens it on the sample review that
// fills it: the worksheet's class, the review window's Worksheets command and
// the review's key.
namespace SampleWorksheets {

struct Sheet {
    const char* cls;
    const char* action;
    QString revKey;
};
inline const Sheet kDrug{"TdlgDrugWorksheet", "acDrugAlcoholWorksheet",
                         QStringLiteral("ZZ0000-04701")};
inline const Sheet kDQ{"TfrmDQWorksheet", "acDriverQualificationWorksheet",
                       QStringLiteral("ZZ0000-03801")};
inline const Sheet kHours{"TdlgHoursWorksheet2004", "acHoursOfServiceWorksheet",
                          QStringLiteral("S44Z68ZZ000AA")};
inline const Sheet kHHG{"TfrmHHGWorksheet", "acHouseHoldGoodsWorkSheet",
                        QStringLiteral("ZZ0000-04201")};
inline const Sheet kAccident{"TfrmAccidentWorksheet", "acAccidentWorksheet",
                             QStringLiteral("ZZ0000-04101")};
inline const Sheet kHM{"TfrmHMWorksheet", "acHMWorksheet", QStringLiteral("ZZ0000-04301")};

}  // namespace SampleWorksheets
