/*
 * Supplies the household goods panel's traits and answer list query, and carries HHG_TYPE from the
 * question row into the answer row through the base class's hooks.
 */
#include "worksheets/questions/THHGWorksheetQuestion.h"

#include "platform/db/Dataset.h"

const AnswerListTraits THHGWorksheetQuestion::Traits{"THHGWorksheetQuestion",
                                                     "GROUPS",
                                                     "VIOLATIONDATE",
                                                     "02",
                                                     false,
                                                     "Viol Date",
                                                     "Violation date cannot be a future date."};

THHGWorksheetQuestion::THHGWorksheetQuestion(QWidget* owner) : TAnswerListQuestion(owner, Traits) {}

QString THHGWorksheetQuestion::LookupSql(Params& params) const {
    params.insert(QStringLiteral("KEYQUESTION"), KeyQuestion);
    return QStringLiteral(
        "select AnswerCode,AnswerDescription,vkey,is_default from HHGWks_AnswerList where "
        "KeyQuestion = :KEYQUESTION\norder by AnswerCode");
}

// HHGType starts with the question's value, which FillNewAnswerRow puts into an appended answer
// row.
void THHGWorksheetQuestion::ReadQuestionRow(Dataset& q) {
    HHGType = q.value(QStringLiteral("HHG_TYPE")).toString();
}

void THHGWorksheetQuestion::FillNewAnswerRow(Dataset& a) {
    setChanged(a, QStringLiteral("HHG_TYPE"), HHGType);
}

// From here the stored answer's value replaces the question's, and a null field leaves HHGType
// empty.
void THHGWorksheetQuestion::LoadExtra(Dataset& a) {
    HHGType = a.value(QStringLiteral("HHG_TYPE")).toString();
}

// Writes back whatever HHGType was last read; setChanged leaves the row untouched when the field
// already holds it.
void THHGWorksheetQuestion::SaveExtra(Dataset& a) {
    setChanged(a, QStringLiteral("HHG_TYPE"), HHGType);
}
