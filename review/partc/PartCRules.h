#pragma once

#include <QDate>
#include <QList>
#include <QString>

// The rules of the Part C and inactivation request windows that need no
// window: which detail a reason or a planned action calls for, the order of
// the prior dates and the carrier number's padding.
namespace partc {

// The detail edit of a reason for review or of a planned action.
struct Detail {
    bool visible = false;
    QString caption;  // the label
    QString column;   // the REVIEW column the edit writes
    bool upperCase = false;
    QString hint;
};

// Reason "4" asks for the complaint number, "9" for the other reason.
Detail ReasonDetail(const QString& reason);
// Whether a reason clears a stored other-reason text and complaint number.
bool ReasonClearsDetails(const QString& reason);

// Action "2" (prosecution) and "7" (case) ask for PROSCNUMB, "6" for
// STATEPROSECNUMB.
Detail ActionDetail(const QString& action);
// What choosing an action writes: the complaint number copied into an empty
// prosecution number ("2" and "7"); both numbers cleared (any other action
// but "6").
struct ActionWrites {
    bool copyComplaint = false;
    bool clearNumbers = false;
};
ActionWrites ActionWritesFor(const QString& action, const QString& complaint,
                             const QString& prosecution);

// Three dates newest first, empty (null) ones last.
QList<QDate> SortPriorDates(const QList<QDate>& dates);

// A carrier number shorter than 8 characters is padded with "0" on the left;
// an empty one stays empty.
QString PadCarrierNumber(const QString& text);

// INACTREAS of the reason button at position (0-based).
QString InactivationReason(int position);

}  // namespace partc
