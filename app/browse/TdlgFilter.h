#pragma once

#include <QDialog>
#include <QMap>

class Dataset;
class DbGrid;
class QPushButton;
class QTableWidget;

// Filters a list by field values through the dataset's filter. A value
// matches a field's whole text without regard to case; "%" stands for any
// run of characters.
class TdlgFilter : public QDialog {
    Q_OBJECT
public:
    // Offers every field the dataset shows.
    explicit TdlgFilter(Dataset* dataset, QWidget* owner = nullptr);
    // Offers the columns the grid shows, by their titles: a field the list
    // keeps out of sight (a password) is no filter.
    explicit TdlgFilter(DbGrid* grid, QWidget* owner = nullptr);

    // Filters the dataset by the given field values (none: no filter).
    static void ApplyFilter(Dataset* dataset, const QMap<QString, QString>& values);
    // True when text matches the pattern with "%" as wildcard.
    static bool Matches(const QString& text, const QString& pattern);

private:
    QTableWidget* tblValues;
    QPushButton* btnOk;
    QPushButton* btnClear;
    QPushButton* btnCancel;

    // fields: (caption, field name) of each row.
    void build(const QList<QPair<QString, QString>>& fields);
    void apply(bool clear);
    Dataset* m_ds;
};
