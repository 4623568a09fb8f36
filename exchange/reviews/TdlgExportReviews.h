#pragma once

#include "exchange/transfer/TbaseDataTransferDialog.h"

class QActionGroup;

// "Export Reviews/Audits": the reviews not yet exported (or, in the Previous
// view, those that were), filtered by status; OK writes the ticked reviews
// into a transfer archive named after the time in the chosen folder and marks
// them exported.
class TdlgExportReviews : public TbaseDataTransferDialog {
    Q_OBJECT
public:
    explicit TdlgExportReviews(QWidget* owner = nullptr, Database* db = nullptr);

    // The archive the last Transfer wrote (empty until one did).
    QString ArchiveName;

protected:
    // The e-mail export builds on these.
    void Transfer() override;
    void LoadSettings() override;
    void SaveSettings() override;
    // The ticked reviews' keys and carrier names, in grid order.
    QStringList SelectedKeys();
    QStringList SelectedNames();
    // False, after naming them, when a ticked review has a key that no
    // transfer archive carries: nothing is written, the ticks stay.
    bool KeysTravel();

private:
    // The list's status text for an S_COMPLETE value.
    static QString ExportStatusText(const QString& sComplete);
    // Chooses a status of the menu (reviewtransfer::StatusFilter).
    void ChooseStatus(int filter);
    void ApplyFilter(int view) override;
    void MoveBackToAvailable(Dataset& ds) override;

    QToolButton* sbStatus;  // drop-down with the status menu, "All" at start
    QMenu* pmStatus;
    QActionGroup* agStatus;
};
