#pragma once

#include "app/browse/TbaseRavloBrowse.h"

#include <functional>

// The review's table of violations (VIOLATIONS_DISCOVERED over the shared
// qyViolationsDiscovered): filled once from the worksheets by "Get Worksheet
// Violations" (F10), offered only while the table is empty, and kept by hand
// afterwards from the violations of Part B.
class TbrwViolationsDiscovered : public TbaseRavloBrowse {
    Q_OBJECT
public:
    explicit TbrwViolationsDiscovered(QWidget* owner = nullptr, bool asMdiChild = true,
                                      bool useMaximized = true);

    // Opens the list on the review's rows.
    void OpenReview(const QString& revKey);
    void InitBrowse() override;
    // The base's delete; the compile is offered again when the table is empty.
    void acDeleteExecute() override;

    // Asks OK/Cancel before the compile, shows errors (tests replace them).
    std::function<bool(const QString&)> Confirm;
    std::function<void(const QString&)> ShowError;
    // Runs after each compile step (tests fail it on purpose).
    std::function<void(int)> AfterCompileStep;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void acGetViolationsExecute();
    void acAddExecute();
    void acEditExecute();
    // Offers or withdraws the compile (button and F10).
    void SetCompileOffered(bool on);

    QString RevKey;
    QAction* acGetViolations;
    QWidget* tbGetViolations = nullptr;
};

// Registers the list as the review window's "TbrwViolationsDiscovered" target.
void RegisterViolationsDiscovered();
