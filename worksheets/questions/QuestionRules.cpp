/*
 * Turns the texts of questions and answers into display orders, visibility lists, panel states and
 * dates. StateOf classifies an answer, and LookFor applies that state to the look before it, so
 * flags the state does not set carry over from one answer to the next. Nothing is kept between
 * calls. Text that cannot be read gives 0 or an invalid date, not an error.
 */
#include "worksheets/questions/QuestionRules.h"

#include <QDateTime>
#include <algorithm>
#include <numeric>

namespace questions {

qint64 SortNumber(const QString& sortValue) {
    bool ok = false;
    const qint64 n = sortValue.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// Sorts indexes and leaves the values in place, so the result can be applied to the caller's own
// panel list. The values "10", "2", "", "2" give the keys 10, 2, 0, 2 and the order 2, 1, 3, 0;
// the stable sort keeps the two equal ones as listed.
QList<int> ArrangeOrder(const QStringList& sortValues) {
    QList<int> order(sortValues.size());
    std::iota(order.begin(), order.end(), 0);
    QList<qint64> keys;
    keys.reserve(sortValues.size());
    for (const QString& v : sortValues) keys << SortNumber(v);
    std::stable_sort(order.begin(), order.end(),
                     [&keys](int a, int b) { return keys[a] < keys[b]; });
    return order;
}

QList<bool> FilterVisibility(const QStringList& panelValues, const QStringList& filter) {
    // Everything starts hidden, so a filter list without entries shows no panel, unlike a list
    // holding one empty value.
    QList<bool> visible(panelValues.size(), false);
    for (const QString& value : filter)
        for (int i = 0; i < panelValues.size(); ++i)
            if (value.isEmpty() || panelValues[i] == value)
                visible[i] = true;
    return visible;
}

QString AnswerItemText(const QString& description, const QString& vkey) {
    // For an empty key the length passed is -1, for which left returns the whole, still empty,
    // string. A key "A12X" with the description "Late" reads "Late [A12]".
    const QString key = vkey.left(vkey.size() - 1).trimmed();
    return key.isEmpty() ? description : QStringLiteral("%1 [%2]").arg(description, key);
}

bool ExcludedFromDqList(const QString& description) {
    return description.toUpper() == QLatin1String("OTHER");
}

AnswerState StateOf(const QString& itemText, bool selected, const QString& vkey) {
    // Tested before the selection and the key, so an answer beginning with "Other" is Other even
    // when it has a violation key. Only the first five letters count here, whereas
    // ExcludedFromDqList compares the whole description.
    if (itemText.toUpper().left(5) == QLatin1String("OTHER"))
        return AnswerState::Other;
    if (!selected || vkey.isEmpty())
        return AnswerState::Plain;
    return AnswerState::Violation;
}

PanelLook LookFor(AnswerState state, bool keepExpanded, const PanelLook& before) {
    PanelLook look = before;
    // A collapsed panel that is to stay open first shows the violation box. A Plain answer then
    // leaves that box visible but disabled, where otherwise the panel would be open and empty.
    if (keepExpanded && !look.expanded) {
        look.violationVisible = true;
        look.expanded = true;
    }
    switch (state) {
        case AnswerState::Plain:
            if (keepExpanded) {
                look.otherEnabled = false;
                look.violationEnabled = false;
            } else {
                // Without keepExpanded the boxes are hidden, not disabled, and the enabled flags
                // pass through unchanged.
                look.expanded = false;
                look.otherVisible = false;
                look.violationVisible = false;
            }
            look.highlighted = false;
            break;
        case AnswerState::Other:
            look.expanded = true;
            look.otherVisible = true;
            look.violationVisible = false;
            if (keepExpanded) {
                look.otherEnabled = true;
                look.violationEnabled = false;
            }
            look.highlighted = true;
            break;
        case AnswerState::Violation:
            look.expanded = true;
            look.otherVisible = false;
            look.violationVisible = true;
            if (keepExpanded) {
                look.otherEnabled = false;
                look.violationEnabled = true;
            }
            look.highlighted = true;
            break;
    }
    return look;
}

QString AdditionalAnswerText(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

QDate ReadAdditionalAnswer(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    for (const char* form : {"MM/dd/yyyy", "M/d/yyyy"}) {
        const QDate d = QDate::fromString(t, QLatin1String(form));
        if (d.isValid())
            return d;
    }
    // Older rows hold the date-and-time text of the machine that wrote them.
    for (const char* form : {"M/d/yyyy h:mm:ss AP", "M/d/yyyy H:mm:ss", "M/d/yyyy h:mm AP",
                             "M/d/yy", "M/d/yy h:mm:ss AP", "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss",
                             "dd.MM.yyyy", "dd.MM.yyyy HH:mm:ss"}) {
        // The time is parsed only so that the whole text matches; just the date is kept. Slashed
        // text is read month first and dotted text day first, so "03.04.2001" is 3 April.
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(form));
        if (dt.isValid())
            return dt.date();
        const QDate d = QDate::fromString(t, QLatin1String(form));
        if (d.isValid())
            return d;
    }
    return {};
}

QDate MaskedDate(const QString& text) {
    // Accepts this one form, with none of the fallbacks of ReadAdditionalAnswer.
    return QDate::fromString(text.trimmed(), QStringLiteral("MM/dd/yyyy"));
}

}  // namespace questions
