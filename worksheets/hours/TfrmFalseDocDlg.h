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

    // Runs the dialog for a document: title in and out, and its time (none
    // when "No time on doc." is checked). run shows the dialog modally
    // (tests replace it). True for OK.
    static bool Execute(QWidget* owner, Database& db, QString& title, TDHFalseDoc& doc,
                        const std::function<bool(TfrmFalseDocDlg&)>& run = {});

    // Asks before a title leaves the list (tests replace it).
    std::function<bool(const QString&)> ConfirmDelete;

protected:
    void done(int result) override;

private:
    void btnAddDocClick();
    void btnDeleteDocClick();
    void selectionChanged();

    QString SelectedTitle;
    // The key the next title stored takes.
    int NextKey = 1;
    QLabel *lblDirect, *lblTime;
    QTreeWidget* lvDocList;
    QTimeEdit* dtpTime;
    QCheckBox* cbxNoTime;
    QPushButton *btnAddDoc, *btnDeleteDoc, *btnOK, *btnCancel;
    Database& m_db;
};
