#pragma once

#include <QMetaType>

#include "app/forms/TbaseMdiChildForm.h"
#include "platform/db/DbTypes.h"

class Database;
class DataSource;
class QBoxLayout;
class DbGrid;
class Query;
class QLabel;
class QSplitter;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

// The review key a carrier node of the upload error tree stands for.
struct TRevData {
    QString RevKey;
};
Q_DECLARE_METATYPE(TRevData)

// The upload errors of table UPLOAD_ERRORS by carrier and day: a tree at the
// left (all errors, one node per review, one per day under it) and the chosen
// node's errors in a grid. Both viewers, the MDI window and the dialog, are
// this form with their own buttons. Carriers are told apart by review key,
// so two carriers of one name keep their own nodes; errors of reviews that
// are gone stand under "(unknown carrier)".
class TbaseUploadErrors : public TbaseMdiChildForm {
    Q_OBJECT
public:
    TbaseUploadErrors(QWidget* owner, bool asMdiChild, Database* db);

    // Reads the table again and shows all errors.
    void LoadTree();
    void ShowForm() override;

    // The caption of a day's node: two-digit month and day and the year,
    // with the locale's date separator.
    static QString DateCaption(const QDate& date);

protected:
    // Writes the shown errors to "uploaderrors.htm" and shows its preview.
    void PrintErrors();
    // Asks, then deletes the errors of the selected node, and reads again.
    void DeleteErrors();
    // Title of the carrier column in the all-errors view.
    virtual QString CarrierColumnTitle() const = 0;
    // Where the viewer puts its buttons (above the status bar).
    QBoxLayout* ButtonRow() const { return m_buttons; }
    void closeEvent(QCloseEvent* event) override;

private:
    // Shows the errors of the selected node (nothing when none is selected).
    void tvReviewsClick();
    void showDetail(const QString& where, const Params& params, bool carrier, bool date,
                    const QString& caption);
    void execute(const QString& sql, const Params& params);

    static const QString kUnknownCarrier;  // "(unknown carrier)"

    QTreeWidget* tvReviews;
    QLabel* pnlCaption;
    DbGrid* grdErrors;
    Query* qyDetail;
    Query* qySummary;
    DataSource* dsDetail;
    QStatusBar* StatusBar;
    QLabel* pnlCarriers;
    QLabel* pnlItems;
    QSplitter* Splitter;
    Database& m_db;
    QBoxLayout* m_buttons;
};
