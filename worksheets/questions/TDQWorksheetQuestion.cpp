/*
 * Supplies the driver qualification panel's traits and its answer list query; the shared base
 * class does the rest.
 */
#include "worksheets/questions/TDQWorksheetQuestion.h"

const AnswerListTraits TDQWorksheetQuestion::Traits{"TDQWorksheetQuestion",
                                                    "CATEGORY",
                                                    "TRIPDATE",
                                                    "01",
                                                    true,
                                                    "Trip Date",
                                                    "Violation trip date cannot be a future date."};

TDQWorksheetQuestion::TDQWorksheetQuestion(QWidget* owner) : TAnswerListQuestion(owner, Traits) {}

QString TDQWorksheetQuestion::LookupSql(Params& params) const {
    // A row without a description is left out as well, since comparing null with 'OTHER' is not
    // true in SQL.
    QString sql = QStringLiteral(
        "select AnswerCode,AnswerDescription,vkey,is_default from DQWorksheet_AnswerList where "
        "upper(AnswerDescription) <> 'OTHER' and KeyQuestion = :KEYQUESTION");
    params.insert(QStringLiteral("KEYQUESTION"), KeyQuestion);
    // The parameter is bound only together with its condition. Answers with no employment type
    // stay on offer for every type, and the ordering is appended last because it must follow the
    // conditions.
    if (!EmploymentType.isEmpty()) {
        sql += QStringLiteral(
            "\n  and ( EmploymentType is null or EmploymentType = :EMPLOYMENTTYPE )");
        params.insert(QStringLiteral("EMPLOYMENTTYPE"), EmploymentType);
    }
    return sql + QStringLiteral("\norder by AnswerCode");
}
