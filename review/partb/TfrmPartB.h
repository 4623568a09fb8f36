#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "app/forms/TbasePartForm.h"

class DataSource;
class Dataset;
class DbGrid;
class DbMemo;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class Table;

// Part B of every review type but the safety audit: the federal, state and
// custom catalogues to pick violations from, the review's chosen violations
// (VIOLDATA) and the review's "No violation discovered" flag. It works on the
// data module's shared tables; each violation is edited in TfrmPartBDet.
class TfrmPartB : public TbasePartForm {
    Q_OBJECT
public:
    explicit TfrmPartB(QWidget* owner = nullptr);
    ~TfrmPartB() override;

    bool SaveAndValidate() override;
    bool SaveAndValidateQuietly() override;
    void SaveData(bool reopen) override;
    // Makes the selected violation the key names (the joined VKEY, SOURCE and
    // FEDSTATE of a validation finding) the current one.
    void LocateRecord(const QStringList& keyFields, const QVariantList& keyValues) override;

    // The dialogs the window asks through (replaced by tests): the editor of
    // one violation, the three-button choice, yes/no-style confirmations and
    // information messages.
    std::function<int(QWidget*, bool isNew)> EditViolation;
    std::function<int(const QString& text, const QString& caption, const QStringList& buttons)>
        ButtonsDialog;
    std::function<bool(const QString& text)> Confirm;
    std::function<void(const QString& text)> Inform;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdateNoViolationBox();
    void RefreshListTags();
    void FillStateList();
    void SetPageTools();
    void ApplyListFilter(Dataset* list);

    // Handlers.
    void FormShow();
    void pgcPartBChange();
    void dbGridFDblClick(DbGrid* grid);
    void dbGridSelDblClick();
    void dbGridFTitleButtonClick(DbGrid* grid, int column);
    void btnSearchClick();
    void btnTopClick();
    void btnBottomClick();
    void cbGroupsFilterChange();
    void cbListChange();
    void btnAddClick();
    void btnDeleteClick();
    void bbFedStClick();
    void cbNoViolationClick();

    Dataset* CurrentList() const { return m_currentList; }
    QString ChosenState() const { return m_state; }
    QString SortField() const { return m_sortField; }

    QTabWidget* pgcPartB;
    QWidget *tsFederal, *tsState, *tsCustom, *tsSelected;
    DbGrid *dbGridF, *dbGridS, *dbGridC, *wwDBGrid1;
    DbMemo *DBMemo1, *DBMemo2, *DBMemo4;
    QToolButton *btnSearch, *btnTop, *btnBottom;
    QComboBox *cbGroupsFilter, *cbList;
    QLabel* lblState;
    QPushButton *btnAdd, *btnDelete, *bbFedSt;
    QCheckBox* cbNoViolation;

    void buildPage(QWidget* page, DbGrid*& grid, DbMemo** memo, const char* gridName,
                   const char* memoName, DataSource* source);
    void loadSelectedLayout();
    void saveSelectedLayout();
    void markCritical();
    void positionListOf(const QString& source);
    // The rows the three catalogue lists stand on (by key), and the tags
    // refreshed with the lists put back on them.
    struct ListPlaces {
        QString us, st, stState, cm;
    };
    ListPlaces placesOfLists() const;
    void refreshListsAt(const ListPlaces& places);
    // The review's violations were written by another window (a worksheet's
    // synchronisation): the ticks and the no-violation box follow.
    void violationsChangedElsewhere();
    void removeViolation(qint64 mark);
    Table& viol() const;
    Table& review() const;
    QString group() const;

    Dataset* m_currentList = nullptr;
    QString m_state;
    QString m_sortField;
    bool m_firstShow = true;
    bool m_loaded = false;
};
