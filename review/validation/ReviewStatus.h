#pragma once

#include <QString>

// The review status rules as plain functions: how a section check changes its
// status column, and how the overall status S_COMPLETE follows from the
// section columns. The validation module applies them to the REVIEW row.
namespace ReviewStatus {

// The section status columns that take part in the overall status, in the
// order they are weighed.
struct SectionColumns {
    QString sA, sB, sRcmd, sC, sCtfr, sExpl, sScr;
};

// The new value of a section's status column after its check: "I" when it
// failed; "C" when it passed, unless the column holds "P", which stays.
QString AfterCheck(const QString& current, bool passed);

// The weight of one applicable section column: 1 incomplete (empty or "I"),
// 2 not printed ("N"), 3 complete ("C"), 4 printed ("P"), 0 any other letter
// (counts as not applicable).
int SectionCode(const QString& value);

struct Overall {
    QString sComplete;           // "I", "C", "P" or "M"
    bool clearUploaded = false;  // S_UPLOADED must be cleared
};

// The overall status of a review of type revType / sub-type revType2 with
// these section columns; uploaded tells whether S_UPLOADED is set. Sections
// that do not apply to the type weigh 0: S_SCR counts only for sub-type "S",
// S_CTFR only for types F and G, S_EXPL only for type A with sub-type N, and
// a type I review is judged on S_A alone.
Overall Compute(const QString& revType, const QString& revType2, const SectionColumns& columns,
                bool uploaded);

}  // namespace ReviewStatus
