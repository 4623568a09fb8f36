/*
 * Holds the decisions of Part B as plain functions on values, with no state beyond a few constant
 * texts. ViolationFromList turns a catalogue row into a new violation, the filter functions decide
 * which catalogue rows appear, and CheckViolation judges an edited violation before it closes. The
 * database code shares StoredGroup and the "All Violations" title, so a changed text here also
 * changes what is stored or filtered there.
 */
#include "review/partb/PartBRules.h"

namespace partb {

const QString kAllViolations = QStringLiteral("All Violations");
const QString kDeleteThisViolation = QStringLiteral("Do you want to delete this violation?");

NewViolation ViolationFromList(ViolationList list, const ListRow& row) {
    NewViolation v;
    switch (list) {
        case ViolationList::Federal:
            v.fedState = QStringLiteral("F");
            v.source = QStringLiteral("US");
            break;
        case ViolationList::State:
            v.fedState = QStringLiteral("S");
            v.source = QStringLiteral("ST");
            break;
        case ViolationList::Custom:
            v.fedState = row.fedState;
            v.source = QStringLiteral("CM");
            break;
    }
    v.vkey = row.fedEqKey.isEmpty() ? row.vkey : row.fedEqKey;
    v.vkey2 = row.vkey;
    v.description = row.description;
    // The row's code decides, not the list: a custom row marked "F" fills the federal columns, and
    // its FEDEQUIV is not carried over.
    if (v.fedState != QLatin1String("F")) {
        v.section1S = row.section1;
        v.section2S = row.section2;
        v.section1F = row.fedEquiv;
    } else {
        v.section1F = row.section1;
        v.section2F = row.section2;
    }
    return v;
}

bool FederalInForce(const std::optional<QDate>& effective, const std::optional<QDate>& rescinded,
                    const QDate& today) {
    // A missing date and an invalid one both set no limit. The first day counts as in force and
    // the rescission day does not: with both dates equal to today the result is false.
    if (effective && effective->isValid() && *effective > today)
        return false;
    if (rescinded && rescinded->isValid() && *rescinded <= today)
        return false;
    return true;
}

bool InGroup(const QString& chosenGroup, const QString& group1, const QString& group2) {
    if (chosenGroup.isEmpty() || chosenGroup == kAllViolations)
        return true;
    return group1 == chosenGroup || group2 == chosenGroup;
}

QString StateShown(const QString& chosenState) {
    // ListStates leaves "ZZ" out of the states offered, so these rows appear through having no
    // choice.
    return chosenState.isEmpty() ? QStringLiteral("ZZ") : chosenState;
}

QString CriticalShown(const QString& stored) {
    if (stored == QLatin1String("C") || stored == QLatin1String("D"))
        return QStringLiteral("C");
    if (stored == QLatin1String("A") || stored == QLatin1String("B"))
        return QStringLiteral("A");
    return stored;
}

QString FederalSectionText(const QString& typed) {
    // "40.1" has its period at index 2 and becomes " 40.1"; "390.5" has a digit there and stays.
    // The size test has to come first, as at(2) needs three characters.
    if (typed.size() >= 3 && typed.at(2) == u'.')
        return u' ' + typed;
    return typed;
}

CheckFinding CheckViolation(const ViolationCheckInput& v, const SectionCheck& checkSection) {
    const auto found = [](int order, CheckReaction r, const QString& message, const char* focus) {
        return CheckFinding{order, r, message, QLatin1String(focus)};
    };
    if (v.violChkd < 0 || v.violDscv < 0 || v.drvhChkd < 0 || v.drvhInViol < 0)
        return found(1, CheckReaction::Error,
                     QStringLiteral("Number Checked or Number Discovered is negative."),
                     "edViolChkd");
    // The order of the checks matters: 0 checked and 1 discovered on a critical violation asks
    // about deletion here, while without a critical code it reaches the error for too many
    // discovered.
    if (v.violChkd == 0 && !v.critical.isEmpty())
        return found(2, CheckReaction::DeleteQuestion,
                     QStringLiteral("Number Checked is 0 for a Critical/Acute violation.\r\n") +
                         kDeleteThisViolation,
                     "edViolChkd");
    if (v.description.isEmpty())
        return found(3, CheckReaction::DeleteQuestion,
                     QStringLiteral("Missing Description.\r\n") + kDeleteThisViolation,
                     "dbmDescription");
    if (v.violDscv > v.violChkd)
        return found(4, CheckReaction::Error,
                     QStringLiteral("Number of Violations Discovered cannot be\r\ngreater than the "
                                    "Number Checked."),
                     "edViolDscv");
    if (v.drvhInViol > v.drvhChkd)
        return found(5, CheckReaction::Error,
                     QStringLiteral("Number Drivers or Vehicles in Violation\r\ncannot be greater "
                                    "than the Number of Drivers\r\nor Vehicles Checked."),
                     "edDrVhInViol");
    if (v.example.isEmpty())
        return found(6, CheckReaction::LeaveQuestion,
                     QStringLiteral("You have not entered an example for this violation.\r\nDo you "
                                    "still want to leave this edit screen?"),
                     "dbMemo2");
    if (v.fedState == QLatin1String("F")) {
        QString message;
        // The first section is checked even when empty, the second just when filled. Both findings
        // share order 7 and differ in the control they focus.
        if (!checkSection(v.section1, message))
            return found(7, CheckReaction::DeleteQuestion,
                         message + QStringLiteral("\r\n") + kDeleteThisViolation, "edSection1");
        if (!v.section2.isEmpty() && !checkSection(v.section2, message))
            return found(7, CheckReaction::DeleteQuestion,
                         message + QStringLiteral("\r\n") + kDeleteThisViolation, "edSection2");
    }
    // The default finding stands for a pass: order 8, MayClose and no message.
    return {};
}

QString AcuteEnterQuestion(const QString& what) {
    return QStringLiteral(
               "If you change this %1.\r\nThe violation will no longer be "
               "Acute/Critical.\r\n\r\nDo you want to continue?")
        .arg(what);
}

QString AcuteChangedQuestion(const QString& what) {
    return QStringLiteral(
               "You have changed this %1.\r\nThe violation is no longer "
               "Acute/Critical.\r\n\r\nDo you want to change it back?")
        .arg(what);
}

QString StoredGroup(const QString& chosen) {
    if (chosen.compare(QLatin1String("No Group"), Qt::CaseInsensitive) == 0)
        return {};
    return chosen;
}

QString ViolationKeyValue(const QString& vkey, const QString& source, const QString& fedState) {
    return QStringList{vkey, source, fedState}.join(QLatin1Char(';'));
}

QStringList ViolationKeyValues(const QString& joined) {
    // Splitting from the right keeps a ";" inside the key: "390;5;US;F" gives "390;5", "US" and
    // "F".
    const int fedState = joined.lastIndexOf(QLatin1Char(';'));
    // The test for a position above 0 is needed because a start of -1 makes lastIndexOf search
    // from the end again.
    const int source = fedState > 0 ? joined.lastIndexOf(QLatin1Char(';'), fedState - 1) : -1;
    if (source < 0)
        return {};
    return {joined.left(source), joined.mid(source + 1, fedState - source - 1),
            joined.mid(fedState + 1)};
}

}  // namespace partb
