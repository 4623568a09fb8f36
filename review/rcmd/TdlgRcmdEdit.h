#pragma once

#include <QString>
#include <functional>

#include "app/forms/TbaseForm.h"

class Dataset;
class DataSource;
class DbComboBox;
class DbEdit;
class DbMemo;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The dialog through which every choice, removal, edit and addition of a
// recommendation passes. It edits the current row of the list it is given:
// the standard list (kind 0), the custom list (kind 2) or the review's
// recommendations (kind 3), in mode 0 add, 1 edit or 2 remove. Every action
// commits at once; the dialog frees itself when it closes.
class TdlgRcmdEdit : public TbaseForm {
    Q_OBJECT
public:
    enum Kind { kStandard = 0, kCustom = 2, kSelected = 3 };
    enum Mode { mAdd = 0, mEdit = 1, mRemove = 2 };

    explicit TdlgRcmdEdit(QWidget* owner = nullptr);

    // Prepare, then shows the dialog modally; mrOk or mrCancel.
    static int Execute(QWidget* owner, Dataset* dataSet, const QString& revKey,
                       const QString& rcmdKey, const QString& groupFilter, int kind, int mode);
    // Everything Execute does before showing: the caption, the kind's layout,
    // the row put into edit or appended, the group lookups.
    void Prepare(Dataset* dataSet, const QString& revKey, const QString& rcmdKey,
                 const QString& groupFilter, int kind, int mode);
    // The key the recommendation has or will be given.
    QString RcmdKey() const { return m_rcmdKey; }

    // How the dialog tells the user something (replaced by tests).
    static std::function<void(QWidget*, const QString&)>& InformHook();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ApplyKind(int kind);
    void AddToReview();
    void RemoveFromReview();
    void AddToCustom();

    void btnOkClick();
    void btnCancelClick();
    void cbxPermClick();

    DataSource* dsRcmd;
    QLabel *lblShortDescription, *lblFullDescription;
    DbEdit* dbeShortDescription;
    DbMemo* dbmFullDescription;
    QGroupBox* gbCategories;
    DbComboBox *dblPrimaryGroup, *dblSecondaryGroup;
    QCheckBox* cbxPerm;
    QPushButton *btnOk, *btnCancel;

    Dataset* list() const;
    void inform(const QString& text);
    void markPrinted();

    QString m_revKey, m_rcmdKey, m_loadedText;
    int m_kind = kStandard;
    int m_mode = mEdit;
};
