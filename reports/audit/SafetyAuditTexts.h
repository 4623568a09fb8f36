#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>

// The rules of the safety audit reports that turn stored codes into printed
// text, as plain functions on row maps (column names in upper case).
namespace AuditTexts {

// The question's category line: prefix by FACTOR, ORDER_, " - Section # ",
// SECTION and the critical or acute mark.
QString CategoryLine(const QVariantMap& question);
// "1" Yes, "0" No, "2" N/A, anything else a blank.
QString AnswerWord(const QString& answer);
// The security contact answer: as AnswerWord, but an unknown code prints as stored.
QString ScrAnswerWord(const QString& answer);
// New-entrant audits (sub-types "N" and "R") mark a bad answer.
bool MarksBadAnswers(const QString& subType);
bool ShowsAsterisk(const QString& subType, const QString& answer, const QString& badAnswer);
// Which texts of a question print for the language box's text.
struct QuestionLanguages {
    bool english;
    bool spanish;
};
QuestionLanguages QuestionTexts(const QString& languageText);
extern const QString kHazmatNote;
// The summary note: empty once a hazardous-material question printed.
QString HazmatNote(bool hazmatQuestionPrinted);

// "45" when UNFIT_RULE starts with 1, 2 or 3, else "60".
QString NoticeDays(const QString& unfitRule);

enum class ResultChoice { NewEntrantFailed, PermanentAuthority, Adequate };
// Which result sentence prints; the notice prints only for NewEntrantFailed.
ResultChoice ChooseResult(const QVariantMap& review, const QString& overallStatus);
QString ResultSentence(ResultChoice choice, bool spanish);
// The corrective-action notice with the office row's values (FA_NAME,
// SC_NAME, SC_ADDRESS, SC_CITY, SC_STATE, SC_ZIP, ADDRESS, CITY, STATE, ZIP)
// and the days, lines joined by CR LF.
QString Notice(const QVariantMap& office, const QString& days, bool spanish);

// The scoring of an audit result, computed from the REVIEW row once.
class SafetyAuditScore {
public:
    explicit SafetyAuditScore(const QVariantMap& review);

    enum Column { Critical, Acute, Performance, Points, Status };
    // Rows 0-5 are factors 1-6, row 6 the sum; five columns. A cell without
    // a value is "-".
    using Table = std::array<std::array<QString, 5>, 7>;
    Table Cells(bool spanish) const;

    static QString StatusWord(const QString& status, bool spanish);
    // 4.5, 3, 0.
    static QString PointsText(float points);

    int CriticalCount(int factor) const { return m_critical[factor - 1]; }
    int AcuteCount(int factor) const { return m_acute[factor - 1]; }
    float FactorPoints(int factor) const { return m_points[factor - 1]; }
    int TotalCritical() const { return m_totalCritical; }
    int TotalAcute() const { return m_totalAcute; }
    float TotalPoints() const { return m_totalPoints; }
    QString FactorStatus(int factor) const { return m_status[factor - 1]; }
    QString OutOfServiceStatus() const { return m_oosStatus; }
    QString OutOfServiceText() const { return m_oosText; }
    QString AccidentText() const { return m_accidentText; }
    QString OverallStatus() const { return m_overall; }
    QString FailedText() const { return m_failedText; }
    bool ShowsFactor5() const { return m_showFactor5; }

private:
    std::array<int, 5> m_critical{}, m_acute{};
    std::array<float, 5> m_points{};
    std::array<QString, 6> m_status;
    int m_totalCritical = 0, m_totalAcute = 0;
    float m_totalPoints = 0;
    QString m_oosStatus, m_oosText, m_accidentText, m_overall, m_failedText;
    bool m_showFactor5 = false;
};

}  // namespace AuditTexts
