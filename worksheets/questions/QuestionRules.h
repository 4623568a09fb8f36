#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The answer rules of the question panels, without windows: how panels are
// ordered and filtered, what an answer-list item reads, which state an
// answer puts its panel in, and how dates are stored. The panels call these;
// the tests drive them directly.
namespace questions {

// The sort value of a question: its SEQUENCE as a number (0 when empty or not
// a number), so that 1000 comes after 999.
qint64 SortNumber(const QString& sortValue);
// Panel indexes in display order: by sort number, equal numbers in list order.
QList<int> ArrangeOrder(const QStringList& sortValues);
// Which panels a filter shows: an empty value shows every panel, any other
// value those whose filter value equals it exactly; several values unite.
QList<bool> FilterVisibility(const QStringList& panelValues, const QStringList& filter);

// "<description> [<key>]", the key being the violation key without its last
// character, trimmed; the description alone when that is empty.
QString AnswerItemText(const QString& description, const QString& vkey);
// The driver qualification list never offers an answer whose whole
// description is "OTHER" in any case.
bool ExcludedFromDqList(const QString& description);

enum class AnswerState { Plain, Other, Violation };
// itemText: the answer box's text; selected: an item is selected; vkey its key.
AnswerState StateOf(const QString& itemText, bool selected, const QString& vkey);

// How a panel looks in a state.
struct PanelLook {
    bool expanded = false;
    bool otherVisible = false;
    bool violationVisible = false;
    bool otherEnabled = true;
    bool violationEnabled = true;
    bool highlighted = false;  // info-tip colour
    bool operator==(const PanelLook&) const = default;
};
// The look after an answer change, from the look before it. KeepExpanded
// keeps the boxes shown (the one that does not apply disabled).
PanelLook LookFor(AnswerState state, bool keepExpanded, const PanelLook& before);

// ADDITIONALANSWER is written "MM/dd/yyyy"; read in that form, or in the
// older date-and-time text of stored rows. Invalid when neither.
QString AdditionalAnswerText(const QDate& date);
QDate ReadAdditionalAnswer(const QString& text);

// The date of a masked date field ("MM/dd/yyyy"); null for the empty mask or
// anything that is not a date.
QDate MaskedDate(const QString& text);

}  // namespace questions
