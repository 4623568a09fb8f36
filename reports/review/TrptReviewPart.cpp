/*
 * Keeps the print rules of the required part reports in one place and gives their forms a common
 * base that applies them. CheckPrerequisites reads the REVIEW row of the key and refuses when
 * Refusal returns a text; MarkPrinted sets the status column that Marks names for the class to
 * "P". Reports depend on each other through these letters: Part B, for instance, is refused while
 * S_A is still "I" or "C", and marking Part A as printed lifts that. Both lookups go by the class
 * name as text, so a class without an entry passes the test or gets no mark.
 */
#include "reports/review/TrptReviewPart.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>

#include "app/data/TdmRavloFrm.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "reports/framework/ReportRegistrationTable.h"
#include "review/RatingStore.h"

namespace ReviewParts {

// Two classes share S_A and two share S_B, so printing either one marks the same column. The flags
// reset later steps: Part A sets S_A to "P" and S_RCMD to "N", and the recommendations set S_RCMD
// to "P" and S_RECEIPT to "N". The list is built on the first call and then stays, which keeps the
// pointers from MarkOf valid.
const QList<PartMark>& Marks() {
    static const QList<PartMark> marks = {
        {QStringLiteral("TrptInactivationReq"), QStringLiteral("S_A"), false, false},
        {QStringLiteral("TrptPartA"), QStringLiteral("S_A"), true, false},
        {QStringLiteral("TrptPartA_CT"), QStringLiteral("S_CTFR"), true, false},
        {QStringLiteral("TrptPartBViolations"), QStringLiteral("S_B"), true, false},
        {QStringLiteral("TrptPartBRcmd"), QStringLiteral("S_RCMD"), false, true},
        {QStringLiteral("TrptPartC"), QStringLiteral("S_C"), false, false},
        {QStringLiteral("TrptTableOfViolations"), QStringLiteral("S_TOV"), true, false},
        {QStringLiteral("TrptSafetyAudit"), QStringLiteral("S_B"), true, false},
        {QStringLiteral("TrptSAResult"), QStringLiteral("S_EXPL"), true, false},
        {QStringLiteral("TrptSCRAnswers"), QStringLiteral("S_SCR"), true, false},
    };
    return marks;
}

// The name must match in full, including case. The pointer leads into the static list and is not
// the caller's to delete.
const PartMark* MarkOf(const QString& className) {
    for (const PartMark& m : Marks())
        if (m.className == className)
            return &m;
    return nullptr;
}

// Returns the message of the first test that fails, so the order of the tests decides what the
// user hears: Part C asks for Part A, then Part B, then the recommendations, and only then looks
// at its own data. A class without a branch, such as TrptTableOfViolations, is never refused here.
QString Refusal(const QString& className, const QVariantMap& r) {
    // An empty status is an incomplete part, as the report selector shows it.
    const auto is = [&](const char* column, std::initializer_list<const char*> letters) {
        // A column missing from the map reads as empty and so counts as "I". An empty map, which
        // is what ReviewRow gives for an unknown key, is therefore refused by every branch below.
        QString v = r.value(QLatin1String(column)).toString().trimmed();
        if (v.isEmpty())
            v = QStringLiteral("I");
        for (const char* l : letters)
            if (v == QLatin1String(l))
                return true;
        return false;
    };
    const QString partAFirst =
        QStringLiteral("report Part A - General must be printed before this report.");
    if (className == QLatin1String("TrptPartA")) {
        if (is("S_A", {"I"}))
            return QStringLiteral(
                "Part A data is incomplete.  Please finish entering in the data.");
    } else if (className == QLatin1String("TrptPartA_CT")) {
        // For an earlier report "C" is refused as well, because complete is not yet printed; for
        // the report's own data only "I" is. With S_A at "C", Part A itself can print but this one
        // cannot. Other letters, "N" among them, pass.
        if (is("S_A", {"I", "C"}))
            return partAFirst;
        if (is("S_CTFR", {"I"}))
            return QStringLiteral("CTFR data is incomplete.  Please finish entering in the data.");
    } else if (className == QLatin1String("TrptPartBViolations")) {
        if (is("S_A", {"I", "C"}))
            return partAFirst;
        if (is("S_B", {"I"}))
            return QStringLiteral(
                "Part B data is incomplete.  Please finish entering in the data.");
    } else if (className == QLatin1String("TrptPartBRcmd")) {
        if (is("S_RCMD", {"I"}))
            return QStringLiteral(
                "Recommendation data is incomplete.  Please finish entering in the data.");
    } else if (className == QLatin1String("TrptPartC")) {
        if (is("S_A", {"I", "C"}))
            return QStringLiteral(
                "Part A report must be printed before the Part C report can be printed.");
        if (is("S_B", {"I", "C"}))
            return QStringLiteral(
                "Part B report must be printed before the Part C report can be printed.");
        if (is("S_RCMD", {"I", "C"}))
            return QStringLiteral(
                "Recommendations must be printed before the Part C report can be printed.");
        if (is("S_C", {"I"}))
            return QStringLiteral(
                "Part C data is incomplete.  Please finish entering in the data.");
    } else if (className == QLatin1String("TrptSafetyAudit")) {
        if (is("S_B", {"I"}))
            return QStringLiteral(
                "Safety Audit data is incomplete.  Please finish entering in the data.");
    } else if (className == QLatin1String("TrptSAResult")) {
        // Stricter than the tests made with is(): anything but "P" is refused, so "N" does not
        // pass here.
        if (r.value(QStringLiteral("S_B")).toString() != QLatin1String("P"))
            return QStringLiteral("The Part B report must be printed before this report.");
    } else if (className == QLatin1String("TrptSCRAnswers")) {
        if (is("S_SCR", {"I"}))
            return QStringLiteral(
                "Security Contact data is incomplete.  Please finish entering in the data.");
    }
    return {};
}

// A closed or empty dataset gives an empty map, so callers read each column as empty text instead
// of having to test first. Map keys are case-sensitive, hence the upper-case names that callers
// must use.
QVariantMap RowOf(const Dataset& ds) {
    QVariantMap row;
    if (!ds.isActive() || ds.recordCount() == 0)
        return row;
    for (Field* f : ds.fields()) row.insert(f->name().toUpper(), f->value());
    return row;
}

QVariantMap ReviewRow(const QString& revKey) {
    // A query of its own leaves the record position of datasets open elsewhere untouched.
    Query q(dmRavloFrm->dbRavloData(),
            QStringLiteral("select * from REVIEW where REVKEY = :REVKEY"));
    q.setParam(QStringLiteral("REVKEY"), revKey);
    q.open();
    return RowOf(q);
}

// The rating's questions as message boxes with the rating's own buttons.
int RatingMessage(QWidget* parent, const QString& text, const QString& caption,
                  rating::MessageIcon icon, const QStringList& buttons) {
    QMessageBox box(parent);
    box.setText(text);
    box.setWindowTitle(caption);
    switch (icon) {
        case rating::MessageIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case rating::MessageIcon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case rating::MessageIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case rating::MessageIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
    }
    QList<QAbstractButton*> added;
    // All buttons get the same role, so the answer is taken from the position in this list, which
    // follows the caller's order whatever order the platform shows them in.
    for (const QString& b : buttons) added << box.addButton(b, QMessageBox::AcceptRole);
    if (added.isEmpty())
        added << box.addButton(QMessageBox::Ok);
    box.exec();
    // When the box closes without one of the listed buttons, indexOf gives -1 and the answer falls
    // back to 0, the first button. Callers cannot tell the two apart.
    const int index = int(added.indexOf(box.clickedButton()));
    return index < 0 ? 0 : index;
}

}  // namespace ReviewParts

TrptReviewPart::TrptReviewPart(const QString& className, QWidget* owner)
    : TbaseReport(owner), m_className(className) {
    setObjectName(className);
    setWindowTitle(ReportCaption(className));
    // The dialogs are function members, so they can be replaced once the form is constructed; the
    // methods of this class show messages only through them.
    ShowInformation = [this](const QString& text) {
        QMessageBox::information(this, QStringLiteral("Information"), text);
    };
    AskYesNo = [this](const QString& text) {
        return QMessageBox::question(this, QStringLiteral("Confirm"), text,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    RatingDialog = [this](const QString& text, const QString& caption, rating::MessageIcon icon,
                          const QStringList& buttons) {
        return ReviewParts::RatingMessage(this, text, caption, icon, buttons);
    };
}

// Tells the user the reason itself, so a caller that gets false has no message to add.
bool TrptReviewPart::CheckPrerequisites(const QString& revKey) {
    const QString refusal = ReviewParts::Refusal(m_className, ReviewParts::ReviewRow(revKey));
    if (refusal.isEmpty())
        return true;
    ShowInformation(refusal);
    return false;
}

void TrptReviewPart::MarkPrinted() {
    if (const ReviewParts::PartMark* mark = ReviewParts::MarkOf(m_className)) {
        Database& db = dmRavloFrm->dbRavloData();
        // A column name cannot be a bound parameter, so it goes into the text after checkedColumn.
        // For the recommendations the result is "update REVIEW set S_RCMD = :PRINTED, S_RECEIPT =
        // :AGAIN where REVKEY = :REVKEY".
        QString sql = QStringLiteral("update REVIEW set %1 = :PRINTED")
                          .arg(db.checkedColumn(QStringLiteral("REVIEW"), mark->statusColumn));
        if (mark->recommendationsAgain)
            sql += QStringLiteral(", S_RCMD = :AGAIN");
        if (mark->receiptAgain)
            sql += QStringLiteral(", S_RECEIPT = :AGAIN");
        Params params{{QStringLiteral("PRINTED"), QStringLiteral("P")},
                      {QStringLiteral("REVKEY"), RevKey}};
        // AGAIN is bound only when the statement mentions it, which keeps parameters and
        // placeholders matched.
        if (mark->recommendationsAgain || mark->receiptAgain)
            params.insert(QStringLiteral("AGAIN"), QStringLiteral("N"));
        dmRavloFrm->ExecSQL(sql + QStringLiteral(" where REVKEY = :REVKEY"), params);
    }
    TbaseReport::MarkPrinted();
}

// Builds a new store on each call, with the settings loaded at that moment and the RatingDialog
// then in place, so a replaced dialog takes effect from the next call on.
RatingStore TrptReviewPart::Store() {
    return RatingStore(dmRavloFrm->dbRavloData(), rating::RatingSettings::load(), RatingDialog);
}

QVariantMap TrptReviewPart::CurrentRow() const {
    return ReviewParts::RowOf(*qyReport);
}

void TrptReviewPart::HideOptionsPage() {
    // Hiding the page, unlike removing it, leaves the indexes of the other pages as they are.
    PageControl->setTabVisible(PageControl->indexOf(tabOptions), false);
}
