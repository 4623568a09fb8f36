#pragma once

#include <array>

#include "reports/review/PartLayout.h"
#include "reports/review/TrptReviewPart.h"

class QComboBox;
class ReportMemo;
class ReportSubReport;

// "Part B - Proposed Result" (also "Scoring Report"): the audit's score factor
// by factor, PASS or FAIL, and for a failed new-entrant audit the corrective
// action and appeal notice, in English, Spanish or both.
class TrptSAResult : public TrptReviewPart {
    Q_OBJECT
public:
    explicit TrptSAResult(QWidget* owner = nullptr);
    ~TrptSAResult() override;
    // Prints in `language`, a text of the Options page's language list (as
    // the combined review PDF repeats the last printing's choice).
    void SetLanguage(const QString& language);

    // Replaces the message that names a missing scoring document (tests).
    std::function<void(const QString& text)> ShowMissingDocument;

protected:
    void PrepareData() override;
    void ApplyOutput() override;
    void LoadSettings() override;
    void showEvent(QShowEvent* event) override;

private:
    // Entries "English" E, "Spanish" S, "Both English and Spanish" B (item data).
    QComboBox* cbxLanguage;
    // The stored letter of the language box; empty when nothing is chosen.
    QString LanguageLetter() const;

    // [Reports] of "Ravlo.ini".
    QString SC_KEY, OfficeState;
    bool SpanishReports = true;

    // Offices for the notice (service centre and agency office).
    Query* qyMerge;

    struct ScorePage {
        ReportSubReport* page = nullptr;
        ReportSubReport* notice = nullptr;
        std::array<std::array<ReportLabel*, 5>, 7> cells{};
        ReportLabel* result = nullptr;
        ReportMemo* explanation = nullptr;
        ReportMemo* sentence = nullptr;
        ReportMemo* noticeText = nullptr;
    };
    void buildPage(ScorePage& page, bool spanish);
    void fillPage(ScorePage& page, bool spanish);
    // The language box's default when it holds no value: [Reports] SpanishReports.
    void chooseDefaultLanguage();

    ScorePage m_english, m_spanish;
    std::unique_ptr<class ReportDatasetCursor> m_mergeCursor;
    QString m_days;
    QVariantMap m_review;
};
