#pragma once

#include <QDialog>

class Dataset;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Finds a row of a list by the start of a field's text, without regard to
// case; any field of the dataset can be searched.
class TdlgLocate : public QDialog {
    Q_OBJECT
public:
    TdlgLocate(Dataset* dataset, const QString& fieldName, QWidget* owner = nullptr);

    // Moves to the first (or, with fromNext, the next after the current) row
    // whose field text starts with value; false and no move when none does.
    bool Find(const QString& fieldName, const QString& value, bool fromNext);

    QComboBox* cbField;
    QLineEdit* edValue;
    QPushButton* btnFirst;
    QPushButton* btnNext;
    QPushButton* btnClose;
    QLabel* lbResult;

private:
    void search(bool fromNext);
    Dataset* m_ds;
};
