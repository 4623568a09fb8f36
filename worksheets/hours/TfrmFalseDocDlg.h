#pragma once

#include <QDialog>
#include <functional>

#include "worksheets/hours/TFalseHours.h"

class Database;
class QCheckBox;
class QLabel;
class QPushButton;
class QTimeEdit;
class QTreeWidget;
class QTreeWidgetItem;

// "False Documents": picks a document title from the permanent list
// FALSE_DOCUMENTS (titles added here are stored when the dialog closes,
// deletions at once) and the time the document shows.
class TfrmFalseDocDlg : public QDialog {
    Q_OBJECT
public:
    TfrmFalseDocDlg(QWidget* owner, Database& db);

    QString SelectedTitle;
    int NextKey = 1;

    // Runs the dialog for a document: title in and out, and its time (none
    // when "No time on doc." is checked). run shows the dialog modally
    // (tests replace it). True for OK.
    static bool Execute(QWidget* owner, Database& db, QString& title, TDHFalseDoc& doc,
                        const std::function<bool(TfrmFalseDocDlg&)>& run = {});

    void btnAddDocClick();
    void btnDeleteDocClick();
    // Asks before a title leaves the list (tests replace it).
    std::function<bool(const QString&)> ConfirmDelete;

    QLabel *lblDirect, *lblTime;
    QTreeWidget* lvDocList;
    QTimeEdit* dtpTime;
    QCheckBox* cbxNoTime;
    QPushButton *btnAddDoc, *btnDeleteDoc, *btnOK, *btnCancel;

    void done(int result) override;

private:
    void selectionChanged();
    Database& m_db;
};
