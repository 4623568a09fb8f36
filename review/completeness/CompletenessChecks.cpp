/*
 * Decides which parts of a review are incomplete or contradictory and reports each problem as a
 * finding. The Check functions work only on row maps and plain values, so they need no database;
 * the Validate functions collect those rows from the validator's datasets, call the matching check
 * and pass the result to partachecks::Report. RegisterCompletenessChecks ties each Validate
 * function to its section and has to run before a validation can reach them. A finding also names
 * the control to go to and, for a problem in a list, the key of the row.
 */
#include "review/completeness/CompletenessChecks.h"

#include <QDate>

#include "app/data/RavloHelpers.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "review/RatingStore.h"
#include "review/ctfr/CtfrRules.h"
#include "review/partb/PartBRules.h"
#include "review/validation/TdmValidateReviews.h"

namespace completeness {
namespace {

// A null value and an absent column both read as an empty string here. Checks that must tell null
// from empty text test the QVariant itself instead.
QString text(const QVariantMap& row, const char* column) {
    return row.value(QLatin1String(column)).toString();
}
bool empty(const QVariantMap& row, const char* column) {
    return text(row, column).isEmpty();
}
// Compares the first character only, so for the digit 4 both "4" and "4A" match, while an empty
// value does not.
bool startsWith(const QVariantMap& row, const char* column, char digit) {
    return text(row, column).startsWith(QLatin1Char(digit));
}
// A count that is not a whole number reads as missing, as an empty field does (0).
int count(const QVariantMap& row, const char* column) {
    // Surrounding blanks are allowed: " 12 " gives 12. "1.5" and "abc" give 0, while "-3" stays -3
    // so that callers can report a negative count.
    bool ok = false;
    const int n = text(row, column).trimmed().toInt(&ok);
    return ok ? n : 0;
}
// A stored answer code outside the questionnaire's codes is no answer at all.
bool knownAnswer(const QString& answer, QLatin1StringView codes) {
    // The length is tested as well, so a longer text such as "12" is rejected although both of its
    // characters are codes.
    return answer.size() == 1 && codes.contains(answer.at(0));
}
// Builds a finding for a whole section: the key field and key value stay empty, so it points at a
// control but at no particular row.
Finding finding(const char* section, const QString& message, quint8 severity, const char* control) {
    return {QString::fromLatin1(section), message, severity, QString::fromLatin1(control), {}, {}};
}
const QString kCaseFormat =
    QStringLiteral("Format: <State Code>-<4 Digit Year>-<4 Digit Number>-<SI Code>");

// Copies the current row without moving the dataset. The names are put in upper case because the
// checks look columns up that way. A closed or empty dataset gives an empty map, which
// ValidateCTFR uses to detect that there is no row.
QVariantMap rowOf(Query* q) {
    QVariantMap row;
    if (!q->isActive() || q->isEmpty())
        return row;
    for (const Field* f : q->fields()) row.insert(f->name().toUpper(), f->value());
    return row;
}
// Walks the dataset from its first row and leaves it at the end, so a caller cannot count on the
// former position.
QList<QVariantMap> rowsOf(Query* q) {
    QList<QVariantMap> rows;
    if (!q->isActive())
        return rows;
    for (q->first(); !q->eof(); q->next()) rows << rowOf(q);
    return rows;
}

}  // namespace

QList<Finding> CheckPartBViolations(const QVariantMap& review,
                                    const QList<QVariantMap>& violations) {
    QList<Finding> out;
    const auto add = [&](const QString& message, const char* control) {
        out << finding("Part B", message, vsFatal, control);
    };
    // An empty list is reported only when the box is stored as "F". Any other value, null
    // included, adds no finding here.
    if (violations.isEmpty() && text(review, "NOVIOLATION") == QLatin1String("F"))
        add(QStringLiteral("Select violations or check \"No Violations Discovered\""),
            "cbNoViolation");
    // The counts and the example are edited in the violation editor, which is no part of the
    // window: a row's findings point at the list of selected violations and carry the row's
    // key, so that Correct makes that row the current one.
    for (const QVariantMap& v : violations) {
        // The key combines three columns, since the row is addressed by all of them together. It
        // goes into the finding with the matching field names.
        const QString key =
            partb::ViolationKeyValue(text(v, "VKEY"), text(v, "SOURCE"), text(v, "FEDSTATE"));
        const auto addRow = [&](const QString& message) {
            Finding f = finding("Part B", message, vsFatal, "wwDBGrid1");
            f.keyField = partb::kViolationKeyFields;
            f.keyValue = key;
            out << f;
        };
        const auto n = [&](const char* column) { return count(v, column); };
        // The count checks form a chain, so a row yields at most one finding from it. With 5
        // checked and 8 discovered, the second message appears and the driver counts are not
        // looked at. A missing count is 0, so 2 discovered with none checked is reported too.
        if (n("VIOLCHKD") < 0 || n("VIOLDSCV") < 0 || n("DRVHCHKD") < 0 || n("DRVHINVIOL") < 0)
            addRow(QStringLiteral("Number Checked or Number Discovered is negative"));
        else if (n("VIOLCHKD") < n("VIOLDSCV"))
            addRow(
                QStringLiteral("Number of Violations Discovered cannot be greater than the "
                               "Number Checked."));
        else if (n("DRVHCHKD") < n("DRVHINVIOL"))
            addRow(
                QStringLiteral("Number Drivers or Vehicles in Violation cannot be greater than "
                               "the Number of Drivers or Vehicles Checked."));
        // This stands outside the chain, so a row with wrong counts and no example gives two
        // findings.
        if (v.value(QStringLiteral("EXAMPLE")).isNull())
            addRow(QStringLiteral("Example cannot be blank."));
    }
    return out;
}

// Keeps the questions marked "A" in the column for the chosen set, in their original order. A
// question marked in both columns belongs to both sets.
QList<QVariantMap> AuditQuestionSet(const QList<QVariantMap>& saRef, bool priorSet) {
    QList<QVariantMap> out;
    for (const QVariantMap& q : saRef)
        if (text(q, priorSet ? "PRIOR_STATUS" : "STATUS") == QLatin1String("A"))
            out << q;
    return out;
}

QList<Finding> CheckAuditQuestions(const AuditInput& in) {
    QList<Finding> out;
    // CAROPER4 makes a carrier an HM carrier by itself; CAROPER2 does so only when the country is
    // not "MX". For other carriers the questions of factor 5 are skipped, so leaving them
    // unanswered is no finding.
    const bool hmCarrier =
        !empty(in.review, "CAROPER4") ||
        (!empty(in.review, "CAROPER2") && text(in.review, "COUNTRY") != QLatin1String("MX"));
    // The user code changes only the wording of the two switch messages, not whether they appear
    // or how severe they are.
    const bool terminate = in.userCode.startsWith(QLatin1String("XX"));
    for (const QVariantMap& q : in.questions) {
        if (text(q, "FACTOR") == QLatin1String("5") && !hmCarrier)
            continue;
        const QString label = QStringLiteral("Group ") + text(q, "FACTOR") +
                              QStringLiteral(", Question #") + text(q, "ORDER_");
        const QString key = text(q, "SAKEY");
        const auto add = [&](const char* message, quint8 severity, const char* control) {
            out << Finding{QStringLiteral("Part B"),     label + QLatin1String(message), severity,
                           QString::fromLatin1(control), QStringLiteral("SAKEY"),        key};
        };
        const auto found = in.answers.constFind(key);
        // A question without an answer row is treated like one with an empty answer. Both stop at
        // the next test, so the row can be read further down without looking at the iterator
        // again.
        const QString answer = found == in.answers.constEnd() ? QString() : text(*found, "ANSWER");
        if (!knownAnswer(answer, QLatin1StringView("0123"))) {
            add(" - Answer is missing.", vsFatal, "bgAnswer");
            continue;
        }
        const bool bad = answer == text(q, "BADANSWER");
        const QString switchTo = text(q, "SWITCH_TO_CR");
        // A bad answer to such a question ends its checks, since the audit cannot go on and a
        // comment would not help. Subtype "P" is exempt and goes on to the comment check instead.
        if (bad && switchTo == QLatin1String("1") && in.subType != QLatin1String("P")) {
            add(terminate ? " - TERMINATE AUDIT." : " - MOVE FROM AUDIT TO CR.", vsFatal,
                "bgAnswer");
            continue;
        }
        // Here the outcome is only possible, so it is a warning. The comment is not asked for in
        // this case either.
        if (bad && switchTo == QLatin1String("2")) {
            add(terminate ? " - Check Guidance - May need to terminate audit."
                          : " - Check Guidance - May need to move from audit to CR.",
                vsWarning, "bgAnswer");
            continue;
        }
        const QString comment = text(*found, "SA_COMMENT");
        // A comment is demanded only for a bad answer to a question with a CRITICAL value. A
        // comment holding just a tab counts as empty.
        if (bad && !empty(q, "CRITICAL") && (comment.isEmpty() || comment == QLatin1String("\t")))
            add(" - Example/Comment is missing.", vsFatal, "DBMemo1");
    }
    return out;
}

QList<Finding> CheckRecommendations(int recommendations) {
    if (recommendations > 0)
        return {};
    return {finding("Part Recommendation", QStringLiteral("Part B Recommendation is missing"),
                    vsFatal, "")};
}

// The case number rule is passed in as a function, which keeps this check independent of the
// validator and its database.
QList<Finding> CheckPartC(const QVariantMap& r, const QString& type,
                          const std::function<bool(const QString&)>& caseNumber) {
    QList<Finding> out;
    const auto add = [&](const char* message, quint8 severity, const char* control) {
        out << finding("Part C", QString::fromLatin1(message), severity, control);
    };
    // Gives two findings on the same control: the error, then an informational line with the
    // expected format. The second has no section name, so it reads as a continuation of the first.
    const auto invalid = [&](const char* message, const char* control) {
        add(message, vsFatal, control);
        out << finding("", kCaseFormat, vsInfo, control);
    };
    // An audit (type "A") skips the reason and the planned action, but the names and titles
    // further down are required for it as well.
    if (type != QLatin1String("A")) {
        const bool complaint = startsWith(r, "REASON1", '4');
        if (complaint && r.value(QStringLiteral("COMPLNUMB")).isNull())
            add("Complaint Number is missing", vsFatal, "dbeReasonX");
        if (complaint && !caseNumber(text(r, "COMPLNUMB")))
            invalid("Complaint Number is invalid. Format below.", "dbeReasonX");
        if (startsWith(r, "REASON1", '7') && text(r, "UNFIT_FOLL") != QLatin1String("1"))
            add("Reason is Followup, but followup not selected in Part A", vsWarning, "cbReason");
        if (startsWith(r, "REASON1", '9') && r.value(QStringLiteral("REASONOTH")).isNull())
            add("Other Reason is missing", vsFatal, "dbeReasonX");
        if (empty(r, "ACTION1"))
            add("Planned Action is missing", vsFatal, "cbAction");
        // Both kinds of action keep their number in PROSCNUMB. The first digit of ACTION1 decides
        // what the messages call it, and the two cannot apply together.
        const bool prosecution = startsWith(r, "ACTION1", '2');
        const bool caseAction = startsWith(r, "ACTION1", '7');
        const bool noNumber = r.value(QStringLiteral("PROSCNUMB")).isNull();
        if (prosecution && noNumber)
            add("Prosecution Number is missing", vsFatal, "dbeProsecNum");
        if (prosecution && !caseNumber(text(r, "PROSCNUMB")))
            invalid("Prosecution Number is invalid. Format below.", "dbeProsecNum");
        if (caseAction && noNumber)
            add("Case Number is missing", vsFatal, "dbeProsecNum");
        if (caseAction && !caseNumber(text(r, "PROSCNUMB")))
            invalid("Case Number is invalid. Format below.", "dbeProsecNum");
    }
    if (r.value(QStringLiteral("RECEIVEDBY")).isNull())
        add("Name of person signing is missing", vsFatal, "cbPerson");
    if (r.value(QStringLiteral("RECTITLE")).isNull())
        add("Title of person signing is missing", vsFatal, "dbeRecTitle");
    if (r.value(QStringLiteral("CORPORATECONTACT")).isNull())
        add("Corporate contact name is missing", vsFatal, "cbCorpContact");
    if (r.value(QStringLiteral("CORPORATECONTACTTITLE")).isNull())
        add("Corporate contact title is missing", vsFatal, "dbeCorpTitle");
    const QDate reviewed = r.value(QStringLiteral("REVDATE")).toDate();
    // Without a valid review date there is nothing to compare against, so the date checks are
    // skipped.
    if (type != QLatin1String("A") && reviewed.isValid()) {
        const auto later = [&](std::initializer_list<const char*> columns) {
            for (const char* c : columns) {
                const QVariant v = r.value(QLatin1String(c));
                // Only a strictly later date counts: one equal to the review date passes, and so
                // does a null. The first later date ends the search, so each group of three gives
                // at most one finding.
                if (!v.isNull() && v.toDate() > reviewed)
                    return true;
            }
            return false;
        };
        if (later({"PR_REV1", "PR_REV2", "PR_REV3"}))
            add("Prior Review Date is invalid", vsFatal, "dtpPrRev1");
        if (later({"PROSEC1", "PROSEC2", "PROSEC3"}))
            add("Enforcement Date is invalid", vsFatal, "dtpProsec1");
    }
    return out;
}

QList<Finding> CheckCtfr(const CtfrInput& in) {
    const QVariantMap& c = in.ctfr;
    QList<Finding> out;
    const auto add = [&](const QString& message, quint8 severity, const char* control) {
        out << finding("Part CTFR", message, severity, control);
    };
    // True when the type holds S, M or L. The empty test is needed because a string contains the
    // empty string, so an unset type would otherwise count as selected.
    const auto selected = [&](int n) {
        const QString v = c.value(QStringLiteral("CTF_TYPE%1").arg(n)).toString();
        return !v.isEmpty() && QStringLiteral("SML").contains(v);
    };
    // Looks at numbered columns with both ends included: "MFG_TYPE" from 1 to 4 reads MFG_TYPE1 to
    // MFG_TYPE4 and stops at the first "1".
    const auto anyOne = [&](const char* prefix, int from, int to) {
        for (int i = from; i <= to; ++i)
            if (c.value(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i)).toString() ==
                QLatin1String("1"))
                return true;
        return false;
    };
    // One activity row with "Y" in the column is enough, whatever its tank type.
    const auto activity = [&](const char* column) {
        for (const QVariantMap& a : in.activities)
            if (text(a, column) == QLatin1String("Y"))
                return true;
        return false;
    };
    bool anyType = false;
    for (int i = 1; i <= 6; ++i)
        anyType =
            anyType || ctfr::IsChosen(c.value(QStringLiteral("CTF_TYPE%1").arg(i)).toString());
    if (!anyType)
        add(QStringLiteral("Facility Type is missing"), vsFatal, "rgType1");
    // Either of the first two facility types calls for this, and one marked type from the four
    // satisfies it.
    if ((selected(1) || selected(2)) && !anyOne("MFG_TYPE", 1, 4))
        add(QStringLiteral("Mfg/Assembly Type is missing"), vsFatal, "gbMfgType");
    if (selected(5) && !anyOne("MFG_COMP", 1, 6))
        add(QStringLiteral("Components Manufactured is missing"), vsFatal, "gbCompMan");
    if (empty(c, "PERRESPN"))
        add(QStringLiteral("Person Responsible is missing"), vsFatal, "dbePerRes");
    // This and the next test exclude each other: an empty number is reported as missing, not as
    // non-numeric as well.
    if (!empty(c, "CT_NUM") && !IsNumericText(text(c, "CT_NUM")))
        add(QStringLiteral("CT Number must be numeric"), vsFatal, "dbeCTNum");
    if (empty(c, "CT_NUM"))
        add(QStringLiteral("CT Number is missing"), vsFatal, "dbeCTNum");
    // Only a stored "0" means no analysis. A missing value counts as analysis, so an engineer and
    // a design are then required.
    const bool analysis = text(c, "ENGANAL") != QLatin1String("0");
    // Two cases share one message: an analysis without an engineer's last name, and a last name
    // without an agency. With ENGANAL "0" and no last name there is no finding.
    if ((analysis && empty(c, "ENG_LAST")) || (!empty(c, "ENG_LAST") && empty(c, "ENG_AGENCY")))
        add(QStringLiteral("PENDREL Engineer is missing or incomplete"), vsFatal, "dbeAssEngName");
    if (analysis && in.designs == 0)
        add(QStringLiteral("At least one manufacturer design # is required"), vsFatal, "dbePerRes");
    // Equal counts pass. An empty count is 0, so 3 in violation with nothing entered as checked is
    // reported.
    if (count(c, "RPT_CKD") < count(c, "RPT_VIOL"))
        add(QStringLiteral("Reports in Violation exceed Reports Checked"), vsFatal, "dbeRep");
    bool inspected = false;
    for (const char* f : {"INSP_V", "INSP_I", "INSP_K", "INSP_L", "INSP_T", "INSP_P", "INSP_M"})
        inspected = inspected || text(c, f) == QLatin1String("1");
    // This is a warning only: unlike the missing activities below, it does not make the section
    // fatal.
    if (selected(4) && !inspected)
        add(QStringLiteral("This inspection facility performed no inspections."), vsWarning,
            "cbInsp_V");
    // Each offending row gives its own finding, with its tank type in the message.
    for (const QVariantMap& a : in.activities)
        if (text(a, "MFG") == QLatin1String("Y") && in.notMaTanks.contains(text(a, "TANKTYPE")))
            add(QStringLiteral("Tank Type ") + text(a, "TANKTYPE") +
                    QStringLiteral(" cannot be manufactured"),
                vsFatal, "dbgActivity");
    // Facility types 1 to 4 each need at least one activity row of their own kind: manufacture,
    // assembly, repair and inspection in that order.
    if (selected(1) && !activity("MFG"))
        add(QStringLiteral("Facility Manufacturing Activity is missing"), vsFatal, "dbgActivity");
    if (selected(2) && !activity("ASSEMBLY"))
        add(QStringLiteral("Facility Assembly Activity is missing"), vsFatal, "dbgActivity");
    if (selected(3) && !activity("REPAIR"))
        add(QStringLiteral("Facility Repair Activity is missing"), vsFatal, "dbgActivity");
    if (selected(4) && !activity("INSPECT"))
        add(QStringLiteral("Facility Inspection Activity is missing"), vsFatal, "dbgActivity");
    if (selected(1) && in.engineers == 0)
        add(QStringLiteral("Manufacturer requires a DCE"), vsFatal, "btnEngineers");
    return out;
}

QList<Finding> CheckScr(const QList<QVariantMap>& questions) {
    QList<Finding> out;
    int number = 0;
    for (const QVariantMap& q : questions) {
        // Numbers the questions from 1 in the order of the rows given, so the caller decides the
        // order and must not leave rows out.
        const QString label = QStringLiteral("Question #%1").arg(++number);
        const QString answer = text(q, "ANSWER");
        const bool bad = answer == text(q, "BAD_ANSWER");
        const auto add = [&](const char* message) {
            out << Finding{QStringLiteral("Part SCR"),
                           label + QLatin1String(message),
                           vsFatal,
                           QStringLiteral("dbCommentsMemo"),
                           QStringLiteral("KEY_QUESTION"),
                           text(q, "KEY_QUESTION")};
        };
        // An empty answer is reported only for a required question, but an unknown code is
        // reported for any question. So "3" is a finding even when REQUIRED is not "T".
        const bool known = knownAnswer(answer, QLatin1StringView("012"));
        if ((text(q, "REQUIRED") == QLatin1String("T") && answer.isEmpty()) ||
            (!answer.isEmpty() && !known))
            add(" - Answer is missing.");
        // The conversion and the comment are tested separately, so one bad answer can produce both
        // findings.
        if (bad && text(q, "SWITCH_TO_CR") == QLatin1String("T"))
            add(" - Convert Audit to CR");
        if (bad && empty(q, "COMMENTS"))
            add(" - Comments Required");
    }
    return out;
}

// Part B holds the audit questions for type A and the violations for other reviews, so one
// registered section leads to two different checks.
bool ValidatePartB(TdmValidateReviews& m) {
    if (m.RevTypeLetter == QLatin1Char('A'))
        return ValidateAuditQuestions(m);
    // The acute and critical marks are brought up to date before the rows are read.
    RatingStore(m.database(), rating::RatingSettings::load(), {}).RefreshCriticalMarks(m.RevKey);
    // The rows are therefore read only now, not when the run opened its datasets.
    m.qyViolData->close();
    m.qyViolData->setParam(QStringLiteral("REVKEY"), m.RevKey);
    m.qyViolData->open();
    return partachecks::Report(m, CheckPartBViolations(rowOf(m.qyReview), rowsOf(m.qyViolData)));
}

bool ValidateAuditQuestions(TdmValidateReviews& m) {
    AuditInput in;
    // The review itself decides which set applies. The flag selects the PRIOR_STATUS or the STATUS
    // column when the questions are filtered below.
    const bool prior = RatingStore(m.database(), rating::RatingSettings::load(), {})
                           .UsesPriorAuditQuestions(m.RevKey);
    // The set is chosen anew for each run.
    m.qySARef->close();
    m.qySARef->open();
    in.questions = AuditQuestionSet(rowsOf(m.qySARef), prior);
    // The answers are keyed by SAKEY so that each question finds its own directly, whatever order
    // the rows came in.
    for (const QVariantMap& a : rowsOf(m.qySAData)) in.answers.insert(text(a, "SAKEY"), a);
    in.review = rowOf(m.qyReview);
    // A null letter must become an empty string; converting it directly would give a string one
    // character long.
    in.subType = m.RevSubTypeLetter.isNull() ? QString() : QString(m.RevSubTypeLetter);
    // The main window may not exist. The user code is then empty and the messages use the wording
    // for moving from audit to CR.
    in.userCode = frmRavlo ? frmRavlo->UserCode : QString();
    return partachecks::Report(m, CheckAuditQuestions(in));
}

// With no row, or no NUM in it, the value converts to 0 and the recommendation is reported as
// missing.
bool ValidateRecommendations(TdmValidateReviews& m) {
    return partachecks::Report(
        m, CheckRecommendations(rowOf(m.qyRcmdData).value(QStringLiteral("NUM")).toInt()));
}

bool ValidatePartC(TdmValidateReviews& m) {
    return partachecks::Report(
        m, CheckPartC(rowOf(m.qyReview), QString(m.RevTypeLetter),
                      [&m](const QString& n) { return m.IsValidCaseNumber(n); }));
}

bool ValidateCTFR(TdmValidateReviews& m) {
    // Only a review with a cargo tank facility row has this section.
    CtfrInput in;
    in.ctfr = rowOf(m.qyCtfr);
    if (in.ctfr.isEmpty()) {
        // With no row there is nothing to judge: the run counts as passed, and the flag asks for
        // the section's status to be left as it was.
        m.KeepSectionStatus = true;
        return true;
    }
    in.activities = rowsOf(m.qyCtfrAct);
    // The tank types are gathered into a set because each activity row is looked up in it.
    for (const QVariantMap& t : rowsOf(m.qyTankRef)) in.notMaTanks.insert(text(t, "TANKTYPE"));
    // The check needs only the number of designs, so they are counted in the database instead of
    // being read row by row.
    in.designs = m.database()
                     .value(QStringLiteral("select count(REVKEY) from CTFRENG where REVKEY = "
                                           ":REVKEY"),
                            {{QStringLiteral("REVKEY"), m.RevKey}})
                     .toInt();
    // A closed dataset counts as no engineers, so a manufacturer (type 1) then gets the finding
    // that a DCE is required.
    in.engineers = m.qyCTFRDCE->isActive() ? m.qyCTFRDCE->recordCount() : 0;
    return partachecks::Report(m, CheckCtfr(in));
}

bool ValidateSCR(TdmValidateReviews& m) {
    return partachecks::Report(m, CheckScr(rowsOf(m.qyAnswers)));
}

// The registrations are static and not tied to one validator object. A section left out here would
// not reach the checks in this namespace.
void RegisterCompletenessChecks() {
    TdmValidateReviews::RegisterSectionCheck(rsPartB, ValidatePartB);
    TdmValidateReviews::RegisterSectionCheck(rsRcmd, ValidateRecommendations);
    TdmValidateReviews::RegisterSectionCheck(rsPartC, ValidatePartC);
    TdmValidateReviews::RegisterSectionCheck(rsCtfr, ValidateCTFR);
    TdmValidateReviews::RegisterSectionCheck(rsScr, ValidateSCR);
}

}  // namespace completeness
