#pragma once

#include <QHash>
#include <QString>
#include <functional>

#include "app/forms/TbasePartForm.h"

class DataSource;
class Dataset;
class Table;
class DbGrid;
class DbMemo;
class QComboBox;
class QPushButton;
class QTabWidget;
class QToolButton;

// The review's recommendations: the standard and the custom list to choose
// from and the review's chosen recommendations (RCMDDATA), with a group and
// a language filter. Every choice, edit and addition passes through
// TdlgRcmdEdit.
class TfrmRcmd : public TbasePartForm {
    Q_OBJECT
public:
    explicit TfrmRcmd(QWidget* owner = nullptr);

    bool SaveAndValidate() override;
    bool SaveAndValidateQuietly() override;

    // The dialogs the window asks through (replaced by tests).
    std::function<int(Dataset* dataSet, const QString& revKey, const QString& rcmdKey,
                      const QString& group, int kind, int mode)>
        EditRecommendation;
    std::function<bool(const QString& text)> Confirm;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RefreshSelectedMarks();
    void UpdatePage();
    void ApplyFilter(Dataset* list);

    void FormShow();
    void cbGroupsFilterChange();
    void dbgStdRcmdDblClick();
    void dbgCustRcmdDblClick();
    void dbgSelRcmdDblClick();
    void dbgSelRcmdKeyPress();
    void dbgTitleButtonClick(DbGrid* grid, int column);
    void btnAddClick();
    void btnDeleteClick();
    void btnSearchClick();
    void btnTopClick();
    void btnBottomClick();

    Dataset* CurrentList() const { return m_currentList; }

    QTabWidget* pgcRcmd;
    QWidget *tsStandard, *tsCustom, *tsSelected;
    DbGrid *dbgStdRcmd, *dbgCustRcmd, *dbgSelRcmd;
    DbMemo *DBMemo1, *DBMemo2;
    QToolButton *btnSearch, *btnTop, *btnBottom;
    QComboBox *cbGroupsFilter, *cbLanguage;
    QPushButton *btnAdd, *btnDelete;

    void openDialog(Dataset* list, int kind, int mode, const QString& key);
    // Opens the current row of a standard or custom list: to take it off the
    // review when it is chosen, to edit it otherwise.
    void chooseFrom(Table* list, int kind);
    QString group() const;

    Dataset* m_currentList = nullptr;
    bool m_firstShow = true;
    QHash<Dataset*, QString> m_indexNames;  // the sort last chosen per list
};
