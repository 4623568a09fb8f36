#pragma once

#include "reports/review/TrptReviewPart.h"

class QComboBox;
class QGroupBox;
class ReportMemo;

// "Part B - Questions & Answers" of a safety audit: every answered question
// with its category, its English and/or Spanish text, the answer (marked with
// "*" where a new-entrant audit answered it badly) and the comment.
class TrptSafetyAudit : public TrptReviewPart {
    Q_OBJECT
public:
    explicit TrptSafetyAudit(QWidget* owner = nullptr);
    // Prints in `language`, a text of the Options page's language list (as
    // the combined review PDF repeats the last printing's choice).
    void SetLanguage(const QString& language);

    bool CheckPrerequisites(const QString& revKey) override;

    // "English", "Spanish" or "Both English and Spanish".

protected:
    void PrepareData() override;
    void ApplyOutput() override;
    void showEvent(QShowEvent* event) override;

private:
    QGroupBox* gbLanguage;
    QComboBox* cbLanguage;
    void DetailBandBeforePrint();

    QString m_subType;
    bool m_hazmatQuestion = false;
    ReportLabel *lbLegend, *lbCategory, *lbAnswer, *lbAsterisk;
    ReportMemo *mmEnglish, *mmSpanish, *mmComment, *mmHazmatNote;
};
