#pragma once

#include <functional>
#include <memory>

#include "app/forms/TbaseMdiChildForm.h"
#include "review/local/TLocDefFile.h"

class QTabWidget;
class QToolBar;
class Table;

// The installation's own fields of a review, laid out on pages built from the
// definition files of the program folder; each value is checked against its
// definition and stored in LOCALLY_DEFINED_DATA, one row per review and field.
class TfrmLocal : public TbaseMdiChildForm {
    Q_OBJECT
public:
    explicit TfrmLocal(QWidget* owner, bool asMdiChild = true, bool useMaximized = true);
    ~TfrmLocal() override;

    // Opens the review's values, builds the pages from the files of folder and
    // shows the window. File errors propagate.
    void OpenLocalFields(const QString& revKey, const QString& folder);

    // The value a control stands for: "1"/"0" for a check box, a date as
    // "mm/dd/yyyy", else the text; trimmed. Null widget kinds give an empty text.
    static QString ControlValue(QWidget* control);

    // Shows a refusal (an error box with OK); tests replace it.
    std::function<void(const QString&)> ShowError;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum CloseMode { cmNone, cmSave, cmCancel };

    void BuildPages();
    void CreateFieldEditor(QWidget* page, const TLocDefField& field);
    // Checks text against the definition of fieldNumber; a refusal switches to
    // the field's page, shows the reason and gives false.
    bool ValidateFieldValue(const QString& text, int fieldNumber);
    // Stores every control's value in creation order; false (focus on the
    // control) at the first refused value, the ones before it stored.
    bool SaveValues();
    // "Save & Close" and "Cancel".
    void acSaveExecute();
    void acCloseExecute();
    void loadValue(QWidget* editor, int fieldNumber);
    Table* table() const;

    QTabWidget* pcLocalPages;
    QToolBar* ToolBar;
    QAction *acSave, *acClose, *acPrint;

    std::unique_ptr<TLocDefFile> m_defs;
    QList<QWidget*> m_editors;
    QString m_revKey;
    QString m_folder;
    CloseMode m_closeMode = cmNone;
};
