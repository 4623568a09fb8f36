#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QPointer>

class Dataset;
class DbGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Finds a row of a list by the start of a field's text, without regard to
// case. Made with new: it frees itself when it closes. It opens on the value
// to find, and gives the focus to the list it searched when it closes (where
// the list shows), so that the keys act on the row found.
class TdlgLocate : public QDialog {
    Q_OBJECT
public:
    // Offers the fields the grid shows, by their column titles, sorted: every
    // list's Search offers what its user sees, never a hidden column.
    TdlgLocate(DbGrid* grid, const QString& fieldName, QWidget* owner = nullptr);

    // (title, field name) of the columns grid shows, sorted by title; a
    // column without a title (a tick column) is not offered.
    static QList<QPair<QString, QString>> FieldsOf(const DbGrid& grid);
    // A column title as the field list shows it, its lines joined.
    static QString TitleOnOneLine(const QString& title);

    // "Find Next" is the default button (Enter searches on from the row found).
    void UseFindNext();

    // Where the focus goes when the dialog closes: the list searched, when it
    // shows and can take the focus; null when it cannot (a list on a page not
    // shown), and the focus stays where it was before the search.
    QWidget* FocusOnClose() const;
    void done(int result) override;

private:
    // Moves to the first (or, with fromNext, the next after the current) row
    // whose field text starts with value; false and no move when none does.
    bool Find(const QString& fieldName, const QString& value, bool fromNext);

    QComboBox* cbField;
    QLineEdit* edValue;
    QPushButton* btnFirst;
    QPushButton* btnNext;
    QPushButton* btnClose;
    QLabel* lbResult;

    void build(const QList<QPair<QString, QString>>& fields, const QString& fieldName);
    void search(bool fromNext);
    Dataset* m_ds;
    QPointer<DbGrid> m_grid;
};
