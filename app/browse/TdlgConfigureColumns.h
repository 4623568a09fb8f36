#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class TBrowseToolBar;
class TwwDBgridEx;

// The column chooser of a list window: which fields are grid columns, whether
// the columns are sized proportionally, and how the two tool bars show their
// captions. It changes the grid and the tool bars in place; the list window
// stores the result when it closes. Made by its caller (the owner), it frees
// itself when it closes.
class TdlgConfigureColumns : public QDialog {
    Q_OBJECT
public:
    explicit TdlgConfigureColumns(QWidget* owner = nullptr);

    // Fills the dialog from the grid (a list window's grid) and the tool bars
    // and shows it modally; OK applies the choice. Returns the dialog's result.
    int Execute(TwwDBgridEx* grid, TBrowseToolBar* editBar, TBrowseToolBar* optionBar);

    // Execute's first half, for callers that show the dialog themselves; OK
    // applies the choice. hiddenFields: fields never offered (compared without
    // regard to case).
    void Fill(TwwDBgridEx* grid, TBrowseToolBar* editBar, TBrowseToolBar* optionBar,
              const QStringList& hiddenFields);

private:
    void btnOkClick();

    QCheckBox* cbShowCaptions;
    QRadioButton* rbTop;
    QRadioButton* rbRight;
    QCheckBox* cbAutosize;
    QListWidget* clbColumns;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    TwwDBgridEx* m_grid = nullptr;
    TBrowseToolBar* m_editBar = nullptr;
    TBrowseToolBar* m_optionBar = nullptr;
};
