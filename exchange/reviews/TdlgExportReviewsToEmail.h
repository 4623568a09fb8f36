#pragma once

#include "exchange/reviews/TdlgExportReviews.h"

class QLineEdit;
class QPlainTextEdit;
class QTabBar;

// "Export Reviews/Audits to Email": the export list with a recipient in
// place of the folder and a page for comments; OK writes the archive into the
// working folder and mails it. The reviews are marked exported and the
// archive is deleted only after a good send; a failed send keeps the archive
// and names it.
class TdlgExportReviewsToEmail : public TdlgExportReviews {
    Q_OBJECT
public:
    explicit TdlgExportReviewsToEmail(QWidget* owner = nullptr, Database* db = nullptr);

private:
    void Transfer() override;
    void LoadSettings() override;
    void SaveSettings() override;
    void showTab(int index);

    QLineEdit* edEmailTo;
    QTabBar* TabSet;  // "Select Reviews" / "Email Comments"
    QPlainTextEdit* CommentsMemo;
};
