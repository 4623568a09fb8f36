/*
 * Validates one review section by section and turns what the checks report into status columns, an
 * overall status and a list of findings. A run stores its arguments in the module, posts pending
 * edits, opens the queries for the chosen bits, calls the check registered for each section and
 * finally recomputes the overall status. The checks are shared by all module instances, while
 * queries, findings and counters belong to one instance and are reused by its next run. The order
 * matters: the queries are opened after the commit, and the overall status is computed from the
 * section columns posted before it.
 */
#include "review/validation/TdmValidateReviews.h"

#include <QDate>
#include <QHash>

#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Database.h"
#include "platform/db/DatasetRegistry.h"
#include "platform/db/Query.h"
#include "platform/io/RavloError.h"
#include "review/validation/ReviewStatus.h"
#include "review/validation/TdlgValidationErrors.h"

namespace {

// The review key travels as a long text, so that a malformed key is simply
// not found instead of overflowing the column's width.
const QString kKey = QStringLiteral("cast(:REVKEY as varchar(255))");

struct SectionInfo {
    quint8 bit;
    const char* column;
    const char* label;
};

// The sections in the order a run checks them.
constexpr SectionInfo kSections[] = {
    {rsPartA, "S_A", "Part A"}, {rsPartB, "S_B", "Part B"}, {rsRcmd, "S_RCMD", "Recommendations"},
    {rsPartC, "S_C", "Part C"}, {rsCtfr, "S_CTFR", "CTFR"}, {rsScr, "S_SCR", "Part SCR"},
};

// The map is a function-local static, built on the first call, so a check can be registered from a
// static initialiser whatever the order in which source files are initialised.
QHash<quint8, TdmValidateReviews::SectionCheck>& checks() {
    static QHash<quint8, TdmValidateReviews::SectionCheck> c;
    return c;
}

QChar firstLetter(const QVariant& v) {
    const QString s = v.toString();
    return s.isEmpty() ? QChar() : s.at(0);
}

// Closing first makes the query run again, so rows posted by other datasets since the last open
// are read. The parameter is set only where the SQL names it: qyTankRef and qyStates have no
// REVKEY.
void reopen(Query* q, const QString& revKey) {
    q->close();
    if (q->paramNames().contains(QStringLiteral("REVKEY")))
        q->setParam(QStringLiteral("REVKEY"), revKey);
    q->open();
}

}  // namespace

// Only creates the queries and gives them their SQL; none is opened here. Each is created with the
// module as its parent, and its object name matches the member that holds it.
TdmValidateReviews::TdmValidateReviews(Database& db, QObject* parent) : QObject(parent), m_db(db) {
    setObjectName(QStringLiteral("dmValidateReviews"));
    auto make = [this](const char* name, const QString& sql) {
        auto* q = new Query(m_db, sql, this);
        q->setObjectName(QLatin1String(name));
        return q;
    };
    qyReview = make("qyReview", QStringLiteral("select * from REVIEW where REVKEY = %1").arg(kKey));
    // The checks write status columns only: the part windows may hold the
    // same row, and their posts write only what they changed.
    qyReview->setModifySql(QStringLiteral(
        "update REVIEW set S_A = :S_A, S_B = :S_B, S_C = :S_C, S_RCMD = :S_RCMD, "
        "S_CTFR = :S_CTFR, S_SCR = :S_SCR, S_EXPL = :S_EXPL, S_COMPLETE = :S_COMPLETE, "
        "S_UPLOADED = :S_UPLOADED where REVKEY = :OLD_REVKEY"));
    qyAddresses =
        make("qyAddresses",
             QStringLiteral("select a.*, t.TYPE_DESCRIPTION, c.STATE_REQUIRED from ADDRESSES a "
                            "left join ADDRESS_TYPES t on t.KEY_ADDRESS_TYPE = a.KEY_ADDRESS_TYPE "
                            "left join ISO_COUNTRIES c on c.ISO_CODE_ALPHA2 = a.COUNTRY "
                            "where a.REVKEY = %1 and a.KEY_ADDRESS_TYPE between 1 and 5 "
                            "order by a.KEY_ADDRESS_TYPE, a.KEY_ADDRESS")
                 .arg(kKey));
    qySAData = make("qySAData", QStringLiteral("select * from SADATA where REVKEY = %1").arg(kKey));
    qyCtfr = make("qyCtfr", QStringLiteral("select * from CTFR where REVKEY = %1").arg(kKey));
    qyCtfrAct = make("qyCtfrAct",
                     QStringLiteral("select * from CTFRACT where REVKEY = %1 and (MFG = 'Y' or "
                                    "ASSEMBLY = 'Y' or REPAIR = 'Y' or INSPECT = 'Y')")
                         .arg(kKey));
    qyCTFRDCE =
        make("qyCTFRDCE", QStringLiteral("select * from CTFRDCE where REVKEY = %1").arg(kKey));
    qyTankRef = make("qyTankRef", QStringLiteral("select * from TANKREF where NOTMA = '1'"));
    // In a fixed order, so that one review's findings always read the same.
    qyViolData = make("qyViolData", QStringLiteral("select * from VIOLDATA where REVKEY = %1 "
                                                   "order by VKEY, SOURCE, FEDSTATE")
                                        .arg(kKey));
    // The questions the review's SCR window lists: those with an answer row of
    // the review, so that the findings number them as the window does.
    qyAnswers = make("qyAnswers",
                     QStringLiteral("select q.*, a.REVKEY, a.ANSWER, a.COMMENTS from ANSWERS a "
                                    "join QUESTIONS q on q.KEY_QUESTION = a.KEY_QUESTION "
                                    "where a.REVKEY = %1 order by q.SEQUENCE_NUMBER")
                         .arg(kKey));
    // A PTAHM row marked 'B' is returned by both queries, one marked 'C' or 'S' by just one of
    // them. The left join keeps rows whose code is not in HMREF; PERMIT_REQUIRED is then null.
    const QString hm = QStringLiteral(
        "select p.*, h.PERMIT_REQUIRED from PTAHM p left join HMREF h on h.CODE = p.HMCODE "
        "where p.REVKEY = %1 and p.HMCARRSHIP in (%2)");
    qyPtaHmCarr = make("qyPtaHmCarr", hm.arg(kKey, QStringLiteral("'C', 'B'")));
    qyPtaHmShip = make("qyPtaHmShip", hm.arg(kKey, QStringLiteral("'S', 'B'")));
    qyPtaCargo =
        make("qyPtaCargo", QStringLiteral("select * from PTACARGO where REVKEY = %1").arg(kKey));
    qyPtaClass =
        make("qyPtaClass", QStringLiteral("select * from PTACLASS where REVKEY = %1").arg(kKey));
    qyHmTank = make("qyHmTank", QStringLiteral("select * from VEHICLE_DATA where REVKEY = %1 and "
                                               "KEY_VEHICLE_TYPE in (4, 5)")
                                    .arg(kKey));
    // The coalesce calls keep one null count from making the whole row's sum null: 2 owned, null
    // term-leased and 1 trip-leased count as 3. With no matching vehicle rows the query still
    // returns one row, whose TOTAL is null rather than 0.
    const QString total = QStringLiteral(
        "select sum(coalesce(OWNED, 0) + coalesce(TERM_LEASED, 0) + coalesce(TRIP_LEASED, 0)) "
        "as TOTAL from VEHICLE_DATA where REVKEY = %1 and %2");
    qyTotalPower =
        make("qyTotalPower", total.arg(kKey, QStringLiteral("KEY_VEHICLE_TYPE not in (3, 5)")));
    qyTotalUnits_S =
        make("qyTotalUnits_S", total.arg(kKey, QStringLiteral("KEY_VEHICLE_TYPE in (7, 11, 13)")));
    qyTotalUnits_M =
        make("qyTotalUnits_M", total.arg(kKey, QStringLiteral("KEY_VEHICLE_TYPE in (8, 12, 14)")));
    qyStates = make("qyStates", QStringLiteral("select * from STATES order by STATE"));
    // Only this review's recommendations count.
    qyRcmdData = make(
        "qyRcmdData",
        QStringLiteral("select count(REVKEY) as NUM from RCMDDATA where REVKEY = %1").arg(kKey));
    // Every question, also inactive ones: the audit question checks choose the set.
    qySARef = make("qySARef", QStringLiteral("select * from SAREF order by FACTOR, ORDER_"));
}

TdmValidateReviews::~TdmValidateReviews() = default;

void TdmValidateReviews::RegisterSectionCheck(quint8 bit, SectionCheck check) {
    checks().insert(bit, std::move(check));
}

bool TdmValidateReviews::HasSectionCheck(quint8 bit) {
    return checks().contains(bit);
}

void TdmValidateReviews::ClearSectionChecks() {
    checks().clear();
}

// Matches a single bit exactly, so a combination such as 3 (Part A with Part B) also gives an
// empty name.
QString TdmValidateReviews::StatusColumn(quint8 bit) {
    for (const SectionInfo& s : kSections)
        if (s.bit == bit)
            return QLatin1String(s.column);
    return {};
}

QString TdmValidateReviews::SectionLabel(quint8 bit) {
    for (const SectionInfo& s : kSections)
        if (s.bit == bit)
            return QLatin1String(s.label);
    return {};
}

void TdmValidateReviews::PostPendingEdits(Database& db) {
    // This comes before the loop because text still held in the focused control would otherwise
    // miss the posting and the commit.
    FlushActiveControl();
    for (Dataset* ds : DatasetRegistry::of(db).datasets())
        if (ds->isEditing())
            ds->post();
    db.commitRetaining();
}

// The dialog is filled whether the run passed or failed. If the run throws, for instance because
// the key is not found, the dialog is not touched.
bool TdmValidateReviews::Validate(const QString& revKey, bool showUI, quint8 sections) {
    const bool passed = run(revKey, showUI, sections);
    if (ShowResults)
        showResults();
    return passed;
}

bool TdmValidateReviews::ValidateQuiet(const QString& revKey, bool showUI, quint8 sections) {
    return run(revKey, showUI, sections);
}

bool TdmValidateReviews::run(const QString& revKey, bool showUI, quint8 sections) {
    // Stored before anything is opened or checked: OpenReviewData picks its queries from Sections,
    // FindControl depends on ShowUI, and the status update works on RevKey.
    RevKey = revKey;
    Sections = sections;
    ShowUI = showUI;
    FatalCount = 0;
    WarningCount = 0;
    // The checks read the database, so what the windows hold is posted and
    // committed first. The connection stays: reopening every dataset would
    // move the part windows off their records.
    PostPendingEdits(m_db);

    OpenReviewData(revKey);
    Messages.clear();
    bool passed = true;
    // runSection stands on the left of && so that it is called even after an earlier failure;
    // swapped, the first failed section would stop the later checks and their findings would be
    // lost. With sections = 5, Part A is checked and then Recommendations. A bit without a table
    // entry, such as 32, is passed over.
    for (const SectionInfo& s : kSections)
        if (sections & s.bit)
            passed = runSection(s.bit) && passed;
    // Has to follow the loop, since it reads qyReview again and derives S_COMPLETE from the
    // columns that runSection has just posted.
    UpdateReviewStatus();
    m_db.commitRetaining();
    return passed;
}

bool TdmValidateReviews::runSection(quint8 bit) {
    const auto check = checks().value(bit);
    // A section without a check counts as passed, so a run can return true although that section
    // was not examined.
    if (!check) {
        AddMessage(SectionLabel(bit),
                   QStringLiteral("The checks of this section are not available."), vsInfo);
        return true;
    }
    // Cleared before each check, so that the flag set by one section does not also keep the status
    // of the next.
    KeepSectionStatus = false;
    const bool passed = check(*this);
    if (KeepSectionStatus)
        return passed;
    const QString column = StatusColumn(bit);
    // The new status depends on the old one as well as on the result, so the column is read from
    // the open row before it is overwritten. If the check throws, this point is not reached and
    // the column keeps its value.
    qyReview->edit();
    qyReview->setValue(column,
                       ReviewStatus::AfterCheck(qyReview->value(column).toString(), passed));
    qyReview->post();
    return passed;
}

void TdmValidateReviews::OpenReviewData(const QString& revKey) {
    reopen(qyReview, revKey);
    // A missing review ends the run here, before a section is checked or a status column is
    // written.
    if (qyReview->isEmpty())
        throw RavloError(QStringLiteral("Cannot find Review/Audit. Invalid RevKey.\rRevKey = ") +
                         revKey);
    RevTypeLetter = firstLetter(qyReview->value(QStringLiteral("REVTYPE")));
    RevSubTypeLetter = firstLetter(qyReview->value(QStringLiteral("REVTYPE2")));
    reopen(qyAddresses, revKey);
    // With Sections = 5, for example, the loop below opens the eight Part A queries and
    // qyRcmdData. It does not open the queries of unselected bits. Part B has no entry because its
    // check opens qyViolData itself.
    const QList<std::pair<quint8, QList<Query*>>> perBit = {
        {rsPartA,
         {qyPtaHmCarr, qyPtaHmShip, qyPtaCargo, qyPtaClass, qyHmTank, qyTotalPower, qyTotalUnits_S,
          qyTotalUnits_M}},
        {rsRcmd, {qyRcmdData}},
        {rsPartC, {qyStates}},
        {rsCtfr, {qyCtfr, qyCtfrAct, qyCTFRDCE, qyTankRef}},
        {rsScr, {qyAnswers}},
    };
    for (const auto& [bit, datasets] : perBit)
        if (Sections & bit)
            for (Query* q : datasets) reopen(q, revKey);
    if ((Sections & rsPartA) && !(Sections & rsCtfr) && !qyCtfr->isActive())
        reopen(qyCtfr, revKey);
    reopen(qySAData, revKey);
}

// Given a key, the module switches to that review: RevKey and both type letters are replaced and
// stay so after the call. Without a key, RevKey must already have been set by a run. A key that is
// not found throws.
void TdmValidateReviews::UpdateReviewStatus(const QString& revKey) {
    if (!revKey.isEmpty()) {
        ShowUI = false;
        RevKey = revKey;
        reopen(qyReview, revKey);
        RevTypeLetter = firstLetter(qyReview->value(QStringLiteral("REVTYPE")));
        RevSubTypeLetter = firstLetter(qyReview->value(QStringLiteral("REVTYPE2")));
    }
    reopen(qyReview, RevKey);
    if (qyReview->isEmpty())
        throw RavloError(QStringLiteral("Cannot find Review/Audit. Invalid RevKey.\rRevKey = ") +
                         RevKey);
    auto text = [this](const char* column) {
        return qyReview->value(QLatin1String(column)).toString();
    };
    // The values are passed by position, and the order differs from the update statement: S_RCMD
    // comes before S_C here. S_EXPL takes part in the overall status although no entry of
    // kSections writes it.
    const ReviewStatus::SectionColumns columns{text("S_A"),  text("S_B"),    text("S_RCMD"),
                                               text("S_C"),  text("S_CTFR"), text("S_EXPL"),
                                               text("S_SCR")};
    const bool uploaded = !qyReview->fieldByName(QStringLiteral("S_UPLOADED"))->isNull();
    const ReviewStatus::Overall overall =
        ReviewStatus::Compute(text("REVTYPE"), text("REVTYPE2"), columns, uploaded);
    qyReview->edit();
    // S_UPLOADED is set to null only when Compute asks for it; otherwise the post writes back the
    // value that was read.
    if (overall.clearUploaded)
        qyReview->setValue(QStringLiteral("S_UPLOADED"), QVariant());
    qyReview->setValue(QStringLiteral("S_COMPLETE"), overall.sComplete);
    qyReview->post();
    m_db.commitRetaining();
    // Warnings do not matter here: a run with 0 Fatal and 3 Warning findings still ends with the
    // status line. The two messages added here change neither counter.
    if (FatalCount == 0) {
        AddMessage(QStringLiteral(" "), QStringLiteral("  "), vsSpacer);
        AddMessage(QString(), QStringLiteral("All Required data is complete, No errors found."),
                   vsStatus);
    }
}

void TdmValidateReviews::AddMessage(const QString& section, const QString& text, quint8 severity,
                                    QObject* control) {
    AddKeyedMessage(section, text, severity, control, QString(), QString());
}

// Findings are appended and counted only here; AddMessage comes through this method too. Status,
// spacer and Info messages are not counted. The control is kept in a QPointer, so when it is
// destroyed later the finding stays and its control becomes null.
void TdmValidateReviews::AddKeyedMessage(const QString& section, const QString& text,
                                         quint8 severity, QObject* control, const QString& keyField,
                                         const QString& keyValue) {
    Messages.append(TValidationMessage{section, text, severity, control, keyField, keyValue});
    if (severity == vsFatal)
        ++FatalCount;
    else if (severity == vsWarning)
        ++WarningCount;
}

QObject* TdmValidateReviews::FindControl(const QString& name) const {
    const ReviewWindowAccess& window = ReviewWindow();
    // The condition groups as (ShowUI && findControl) ? call : null. The callback is tested
    // because calling an empty std::function throws std::bad_function_call.
    return ShowUI && window.findControl ? window.findControl(name) : nullptr;
}

// One object shared by the whole program; its functions are empty until a window assigns them, so
// callers test them before use.
TdmValidateReviews::ReviewWindowAccess& TdmValidateReviews::ReviewWindow() {
    static ReviewWindowAccess access;
    return access;
}

// "OH-2025-0042-US-007" passes like this: 19 characters, "OH" accepted by isState, hyphens at
// indexes 2 and 7, "2025", "0042" and "007" in the numeric positions, and "US" at index 13.
bool IsValidCaseNumberText(const QString& text, const std::function<bool(const QString&)>& isState,
                           int currentYear) {
    // The fixed length is checked first, so that every index used below exists.
    if (text.size() != 19)
        return false;
    // Characters from..to (1-based) hold digits, "-" and "." only.
    auto numeric = [&text](int from, int to) {
        for (int i = from; i <= to; ++i) {
            const QChar c = text.at(i - 1);
            if (!c.isDigit() && c != u'-' && c != u'.')
                return false;
        }
        return true;
    };
    if (!isState(text.mid(0, 2)) || text.at(2) != u'-' || text.at(7) != u'-')
        return false;
    if (!numeric(4, 7) || !numeric(9, 12) || !numeric(17, 19))
        return false;
    // The numeric test also lets "-" and "." through, so "20.5" gets this far and is rejected
    // because toInt fails. With currentYear 2025 the accepted years are 1980 to 2026.
    bool ok = false;
    const int year = text.mid(3, 4).toInt(&ok);
    if (!ok || year < 1980 || year > currentYear + 1)
        return false;
    const QString agency = text.mid(13, 2);
    return agency == u"US" || isState(agency);
}

// Here isState is a lookup in STATES, so one call runs at most two queries, and a text of the
// wrong length runs none.
bool TdmValidateReviews::IsValidCaseNumber(const QString& text) const {
    return IsValidCaseNumberText(
        text,
        [this](const QString& state) {
            return m_db.exists(
                QStringLiteral("select 1 from STATES where STATE = cast(:S as varchar(255))"),
                {{QStringLiteral("S"), state}});
        },
        QDate::currentDate().year());
}

void TdmValidateReviews::showResults() {
    TdlgValidationErrors& dlg = dlgValidationErrors();
    // The order is needed: Clear drops the findings of the previous run, AddItem collects the new
    // ones, and Fill builds the visible rows from them.
    dlg.Clear();
    for (const TValidationMessage& m : std::as_const(Messages)) dlg.AddItem(this, m);
    dlg.Fill();
    dlg.SetSummary(FatalCount, WarningCount);
    const ReviewWindowAccess& window = ReviewWindow();
    // Correct needs controls that were looked up and a review window that reports itself in front;
    // without that callback it is disabled.
    dlg.SetCorrectEnabled(ShowUI && window.inFront && window.inFront());
    dlg.ShowResults();
}

// The module is looked up among the direct children of dmRavloFrm rather than kept in a static
// pointer, so no pointer outlives its data module and a new data module gets its own. Passing
// dmRavloFrm as parent lets later calls find the same object.
TdmValidateReviews& dmValidateReviews() {
    if (!dmRavloFrm)
        throw RavloError(QStringLiteral("Unable to start the validation service."));
    // A child of the data module: it goes before the connection it works on.
    if (auto* module =
            dmRavloFrm->findChild<TdmValidateReviews*>(QString(), Qt::FindDirectChildrenOnly))
        return *module;
    return *new TdmValidateReviews(dmRavloFrm->dbRavloData(), dmRavloFrm);
}
