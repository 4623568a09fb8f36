#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class Database;
class Query;

// Severity of a validation finding, as the dialog shows it.
enum TValidationSeverity : quint8 {
    vsFatal = 0,    // "Fatal": the section is incomplete
    vsWarning = 1,  // "Warning": shown only while "Show warnings" is ticked
    vsStatus = 2,   // "Status": the overall result line
    vsSpacer = 3,   // an empty row before the status line
    vsInfo = 4,     // "Info"
};

// The section bits of a validation run. 32 is not used.
enum TReviewSection : quint8 {
    rsPartA = 1,  // Part A and the inactivation request (S_A)
    rsPartB = 2,  // Part B, or the audit questions for review type A (S_B)
    rsRcmd = 4,   // recommendations (S_RCMD)
    rsPartC = 8,  // Part C (S_C)
    rsCtfr = 16,  // cargo tank facility review (S_CTFR)
    rsScr = 64,   // SCR questions (S_SCR)
    rsAll = 95,
};

// One finding of a validation run.
struct TValidationMessage {
    QString Section;  // e.g. "Part A, Identification", "Part B", "Part SCR"
    QString Text;
    quint8 Severity = vsFatal;
    // The part window's control to correct; null when none, or when controls
    // were not looked up (ShowUI false, or no review window open).
    QPointer<QObject> Control;
    QString KeyField;  // field of the record the finding is about, or empty
    QString KeyValue;
};

// The validation module: checks the chosen sections of one review, writes
// each checked section's status column, recomputes the overall status
// S_COMPLETE (and S_UPLOADED) and collects the findings; Validate shows them
// in TdlgValidationErrors while ShowResults is set.
//
// The checks of each section are plugged in with RegisterSectionCheck (from
// the folder's registration function). A check reads the module's datasets
// (opened for its bit), adds findings with AddMessage/AddKeyedMessage, points
// them at part-window controls with FindControl, and returns whether its
// section passed; the module then applies the section status rule. A section
// whose check is not registered keeps its status and gets one Info finding
// saying so.
class TdmValidateReviews : public QObject {
    Q_OBJECT
public:
    explicit TdmValidateReviews(Database& db, QObject* parent = nullptr);
    ~TdmValidateReviews() override;

    // State of the current run.
    quint8 Sections = 0;
    QString RevKey;
    QList<TValidationMessage> Messages;
    bool ShowUI = false;
    QChar RevTypeLetter;     // first letter of REVTYPE; null when empty
    QChar RevSubTypeLetter;  // first letter of REVTYPE2; null when empty
    // Whether Validate shows the dialog. The review window clears it while
    // it switches tabs, runs reports or closes.
    bool ShowResults = true;
    int FatalCount = 0;
    int WarningCount = 0;
    // Set by a section's check when the section does not apply to the
    // review: its status column is then left as it is.
    bool KeepSectionStatus = false;

    // Checks the sections (bits of TReviewSection) of the review; true when
    // every selected section passed. Pending edits of every dataset are
    // posted and committed first, so the checks see what the windows hold.
    bool Validate(const QString& revKey, bool showUI, quint8 sections);
    // The same run without touching the dialog.
    bool ValidateQuiet(const QString& revKey, bool showUI, quint8 sections);
    // Recomputes S_COMPLETE and S_UPLOADED of the review of the current run
    // (empty key) or of revKey (then controls are not looked up), and adds
    // the "all complete" status line when nothing Fatal was found.
    void UpdateReviewStatus(const QString& revKey = {});
    void AddMessage(const QString& section, const QString& text, quint8 severity,
                    QObject* control = nullptr);
    void AddKeyedMessage(const QString& section, const QString& text, quint8 severity,
                         QObject* control, const QString& keyField, const QString& keyValue);
    // The open review window's part control of that name (case ignored);
    // null unless ShowUI is set and a review window is open.
    QObject* FindControl(const QString& name) const;

    // How findings reach the open review window, which fills this in: the
    // part control of a name (null when there is none or no window is open),
    // whether the window is the active one, so that "Correct" can go to it,
    // and the step that shows the part window holding a control (a finding of
    // another part than the one shown).
    struct ReviewWindowAccess {
        std::function<QObject*(const QString& name)> findControl;
        std::function<bool()> inFront;
        std::function<void(QWidget* control)> showPartOf;
    };
    static ReviewWindowAccess& ReviewWindow();
    // Format of case and prosecution numbers ("OH-2025-0042-US-007").
    bool IsValidCaseNumber(const QString& text) const;
    // Opens qyReview, qyAddresses, the datasets of the selected bits and
    // qySAData for the review, and reads its type letters.
    void OpenReviewData(const QString& revKey);

    // Datasets of a run (parameter REVKEY), opened per section bit.
    Query* qyReview;        // the REVIEW row; posting writes its status columns
    Query* qyAddresses;     // types 1-5, with TYPE_DESCRIPTION and STATE_REQUIRED
    Query* qySAData;        // every run
    Query* qyCtfr;          // bit 16 (and bit 1)
    Query* qyCtfrAct;       // bit 16: activities with MFG, ASSEMBLY, REPAIR or INSPECT "Y"
    Query* qyCTFRDCE;       // bit 16
    Query* qyTankRef;       // bit 16: TANKREF rows with NOTMA "1"
    Query* qyViolData;      // bit 2: opened by its check, after the critical marks
    Query* qyAnswers;       // bit 64: QUESTIONS with the review's ANSWERS
    Query* qyPtaHmCarr;     // bit 1: PTAHM carried, with PERMIT_REQUIRED
    Query* qyPtaHmShip;     // bit 1: PTAHM shipped
    Query* qyPtaCargo;      // bit 1
    Query* qyPtaClass;      // bit 1
    Query* qyHmTank;        // bit 1: VEHICLE_DATA types 4 and 5
    Query* qyTotalPower;    // bit 1: TOTAL over types other than 3 and 5
    Query* qyTotalUnits_S;  // bit 1: TOTAL over types 7, 11, 13
    Query* qyTotalUnits_M;  // bit 1: TOTAL over types 8, 12, 14
    Query* qyStates;        // bit 8: every STATES row
    Query* qyRcmdData;      // bit 4: NUM, the review's recommendations
    Query* qySARef;         // every SAREF row; opened by the audit question checks

    Database& database() const { return m_db; }

    // A section's check; returns whether the section passed.
    using SectionCheck = std::function<bool(TdmValidateReviews& module)>;
    // Plugs in the check of one section bit (a later registration replaces it).
    static void RegisterSectionCheck(quint8 bit, SectionCheck check);
    static bool HasSectionCheck(quint8 bit);
    // Forgets every check (tests).
    static void ClearSectionChecks();

    // Writes the focused control's edit, posts every dataset of db that is
    // being edited and commits-retaining: what the windows hold becomes
    // visible to other datasets without reopening any of them.
    static void PostPendingEdits(Database& db);

    // The status column and the finding label of a section bit; empty for
    // an unknown bit.
    static QString StatusColumn(quint8 bit);
    static QString SectionLabel(quint8 bit);

private:
    bool run(const QString& revKey, bool showUI, quint8 sections);
    bool runSection(quint8 bit);
    void showResults();
    Database& m_db;
};

// The program's one validation module, made on first use on the main data
// module's database (and freed with it).
TdmValidateReviews& dmValidateReviews();

// Pure form of the case number check: isState tells whether two letters are
// a STATES.State; currentYear bounds the year.
bool IsValidCaseNumberText(const QString& text, const std::function<bool(const QString&)>& isState,
                           int currentYear);
