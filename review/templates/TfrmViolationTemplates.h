#pragma once

#include <QColor>
#include <QStyledItemDelegate>
#include <functional>

#include "app/forms/TbaseForm.h"
#include "app/forms/TbaseMdiChildForm.h"

class DataSource;
class Database;
class Dataset;
class DbGrid;
class Query;
class QLabel;
class QStatusBar;
class QTabWidget;
class QToolBar;

// The rules from which closing a worksheet derives a review's violations
// (VIOLATIONTEMPLATES), with their example templates, in one list.
class TfrmViolationTemplates : public TbaseMdiChildForm {
    Q_OBJECT
public:
    explicit TfrmViolationTemplates(QWidget* owner);
    ~TfrmViolationTemplates() override;

    // Places the window over the main window's client area, opens the list
    // and counts it.
    void FormCreate();

    // The background and text colour of a cell that is not highlighted.
    struct CellColors {
        QColor background;
        QColor text;  // invalid: the grid's own
    };
    static CellColors wwDBGrid1CalcCellColors(const QString& fieldName, const QString& value);

    // Opens the record dialog; tests replace it (the dialog runs modally).
    std::function<void(Dataset*)> EditRow;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ToolButton1Click();  // Exit
    void btnEditClick();
    void btnAddClick();
    void btnDeleteClick();
    void ToolButton3Click();  // Go Top
    void ToolButton4Click();  // Go Bottom
    void updateCount();

    Query* qyTemplates;
    DataSource* dsTemplates;
    DbGrid* wwDBGrid1;
    QToolBar* ToolBar1;
    QStatusBar* StatusBar1;
    QAction *acExit, *acEdit, *acAdd, *acDelete, *acTop, *acBottom;
};

// The record dialog of one template row, bound to the list's dataset.
class TdlgViolationTemplates : public TbaseForm {
    Q_OBJECT
public:
    explicit TdlgViolationTemplates(QWidget* owner = nullptr);

    // Binds dsEdit to dataset and shows the dialog modally.
    void ShowForDataset(Dataset* dataset);
    // Binds and puts the row into edit state without the modal run.
    void Prepare(Dataset* dataset);

    // Asks OK or Cancel; tests replace it.
    std::function<bool(const QString&)> Confirm;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Posts the row and closes. A table or column name that the database does
    // not have is named first and stored only when the user agrees.
    void btnCloseClick();
    // The names of the row that the schema does not have, as messages.
    static QStringList UnknownNames(Database& db, const Dataset& row);

    DataSource* dsEdit;
    QTabWidget* pcExamples;
    bool m_posted = false;
};

// Paints the list's cells in the colours of wwDBGrid1CalcCellColors.
class TTemplateCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
