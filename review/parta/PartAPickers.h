#pragma once

#include "app/forms/TbaseForm.h"
#include "review/parta/PartAStore.h"

class QListWidget;
class QPushButton;
class QTableWidget;

// The modal pickers of Part A. Each writes its choice straight into the
// review's child table.

// A picker asks for no close button; where the window manager shows one
// anyway, its close keeps the choice, as OK does (a failure to store keeps
// the picker open, said why, except once the program closes: the failure is
// logged and the picker goes).
class TfrmCarrClass : public TbaseForm {
    Q_OBJECT
public:
    explicit TfrmCarrClass(QWidget* owner = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void btnOkClick();

    QListWidget* ListBox1;
    QPushButton* btnOk;
    QStringList m_codes;
    bool m_stored = false;  // the choice was stored (by OK)
};

class TfrmSelCargo : public TbaseForm {
    Q_OBJECT
public:
    explicit TfrmSelCargo(QWidget* owner = nullptr);
    // Selects the items the review's PTACARGO holds.
    void LoadSelection();
    // The captions of the selected items, in the list's order.
    QStringList SelectedCaptions() const;

protected:
    void showEvent(QShowEvent* event) override;
    // Keeps the choice, as OK does, also when closed by the title bar.
    void closeEvent(QCloseEvent* event) override;

private:
    void bbOkClick();

    QListWidget* LBCargo;
    QPushButton* bbOk;
    bool m_stored = false;  // this showing's choice was stored (by OK)
};

class TfrmHMEdit : public TbaseForm {
    Q_OBJECT
public:
    explicit TfrmHMEdit(QWidget* owner = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Checks the grid's marks and, when they pass, stores them in PTAHM.
    // False (message shown) when a row is refused.
    bool Accept();
    void load();
    // The review's marks as the grid holds them.
    QList<PartAStore::HmCategoryMarks> marks() const;

    QTableWidget* wwDBGrid1;
    QPushButton* BitBtn1;
    bool m_accepted = false;
};

class TdlgSelectItems : public TbaseForm {
    Q_OBJECT
public:
    explicit TdlgSelectItems(QWidget* owner = nullptr);
    // Shows the reference rows the review lacks and inserts the chosen ones.
    // The names must be one of PartAStore::SelectItemsSources().
    void Execute(const QString& refTable, const QString& dataTable, const QString& refKey,
                 const QString& dataKey, const QString& displayField, const QString& revKey,
                 const QString& caption = QStringLiteral("Select Items"), int helpTopic = 0);
    // Prepares the dialog as Execute does, without showing it.
    void Prepare(const QString& refTable, const QString& dataTable, const QString& refKey,
                 const QString& dataKey, const QString& displayField, const QString& revKey,
                 const QString& caption, int helpTopic);

private:
    void acOkExecute();

    QTableWidget* SelectGrid;
    QPushButton *btnOk, *btnCancel;
    QString m_ref, m_data, m_refKey, m_dataKey, m_display, m_revKey;
};
