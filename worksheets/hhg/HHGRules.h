#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "worksheets/common/WorksheetCounts.h"
#include "worksheets/dq/DQRules.h"

// The household goods worksheet's rules, without windows or database.
namespace hhg {

using dq::NewKey;

// A new question key: the numeric maximum of the keys + 1, unpadded ("5",
// "62"); past "999" refused.
NewKey NextQuestionKey(const QStringList& keys);
// Answer codes and answer-list keys follow the driver qualification rules.
using dq::NextAnswerCode;
using dq::NextAnswerListKey;
// A new shipment or claim key of a review: the review's numeric maximum + 1
// as five digits; past "99999" refused. what: "shipment" or "claim".
NewKey NextRecordKey(const QStringList& keysOfReview, const QString& what);

// HHG_TYPE of a question's category ("G", "S", "L"; empty for another text).
QString TypeOfCategory(const QString& category);
// The value a category menu item filters the shipment questions by: the
// caption without "&"; "All" none (empty), "Transport and Delivery" the
// stored group "Transport & Delivery".
QString FilterValueOf(const QString& caption);
// The question whose violation answer resets the other answers of its
// shipment ("S": "62") or claim ("L": "5").
QString ResetQuestionKey(const QString& hhgType);

using wks::CountOf;
using wks::DiscoveredExceedsChecked;

// A violation date after today becomes today, with its message.
struct ViolationDateCheck {
    QDate date;
    QString warning;  // empty when the date passes
};
ViolationDateCheck CheckViolationDate(const QDate& date, const QDate& today);

}  // namespace hhg
