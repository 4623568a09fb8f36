#pragma once

#include <QList>
#include <QVariantMap>

#include "app/forms/TbaseForm.h"

class DataSource;
class Database;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class Table;
class TMainForm;
class TSpellCheckServices;

// Checks the spelling of every free text of one review: the text columns that
// SPELL_CHECK names are listed, the user unticks what to leave out, and each
// row of the review in each ticked column goes through the spell check.
class TdlgSpellCheckReview : public TbaseForm {
    Q_OBJECT
public:
    // One SPELL_CHECK row; selected is the list's tick, never stored.
    struct Item {
        bool selected = true;
        QString tableName, columnName, description, filterKey, filterValue, rtf;
        int order = 0;
    };

    explicit TdlgSpellCheckReview(QWidget* owner = nullptr);
    ~TdlgSpellCheckReview() override;

    // Prepares the dialog for the review and shows it modally.
    void CheckReview(const QString& revKey);
    // The preparation without the modal run (tests, the gallery).
    void Prepare(const QString& revKey);
    // The equality filter of an item's rows: RevKey and, when the item has a
    // filter column, that column's value.
    static QVariantMap ItemFilter(const QString& revKey, const Item& item);
    // The progress bar's position after done of total items.
    static int Progress(int done, int total);

    // Items whose table or column the database does not have: left unchecked.
    const QStringList& SkippedItems() const { return m_skipped; }

    // The service that checks a text; the program's own unless a test sets one.
    TSpellCheckServices* Speller = nullptr;

private:
    // Checks every row of the review in each ticked column.
    void RunSpellCheck();
    // The equality filter of the current item's rows.
    QVariantMap ItemFilter() const;
    void acOkExecute();
    void acCancelExecute();

    QStackedWidget* pcPages;
    QWidget *tsItems, *tsProgress, *pnlEditor;
    QTableWidget* grdItems;
    QLabel *lblItemCaption, *lblItem;
    QProgressBar* ProgressBar;
    QPushButton *btnOk, *btnCancel;
    QAction *acOk, *acCancel;
    TMainForm* frmNotes = nullptr;
    Table* tbItem;
    DataSource* dsItem;

    void loadItems();
    void checkItem(const Item& item);
    QString m_revKey;
    QList<Item> m_items;
    int m_current = -1;
    QStringList m_skipped;
};
