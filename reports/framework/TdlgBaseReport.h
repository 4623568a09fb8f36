#pragma once

#include <functional>
#include <memory>

#include "app/forms/TbaseForm.h"

class DataSource;
class QDateTime;
class IniFile;
class Query;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class Report;
class ReportDatasetCursor;
class ReportImage;
class ReportLabel;
class ReportSystemVariable;

// The base of a report that belongs to no review (the safety audit status):
// the same output dialog as TbaseReport with copies and more file types, a
// plain header ("Report Title" and a picture) and a footer with the print
// date and the version, and no review header, page count or printed mark.
// A descendant sets its caption, fills qyReport in PrepareData, adds its
// elements to ppReport and handles btnSelectFolder (SelectFolder).
// The caller owns the form: Execute and the dialog never free it.
class TdlgBaseReport : public TbaseForm {
    Q_OBJECT
public:
    explicit TdlgBaseReport(QWidget* owner = nullptr);
    ~TdlgBaseReport() override;

    // Shows a warning; a message box unless a test replaces it.
    std::function<void(const QString& text)> ShowWarning;
    // True when the last Execute with the dialog ended any way but OK.
    bool Cancelled = false;

    // Runs with the dialog (OK runs) or at once to the screen or printer.
    // Returns whether the report ran.
    virtual bool Execute(bool showDialog, bool toScreen);
    // The dialog as Execute opens it (the saved choices, the settings page,
    // the screen or the printer chosen), not yet shown.
    void Prepare(bool toScreen);
    // Prints without the dialog; fileName is a full path. Output errors throw
    // RavloError.
    virtual void PrintToPdf(const QString& fileName);
    virtual void PreviewNow();
    virtual void PrintNow();

    // Fixes the printed date and time (the time of printing when not set),
    // so that a printed text can be compared with a kept one.
    void SetPrintDateTime(const QDateTime& at);
    // The report's bands and the pages of its last printing, to read.
    const ::Report& Layout() const { return *ppReport; }

protected:
    // Returns whether the report printed (not when qyReport has no rows).
    virtual bool RunReport();
    virtual void ApplyOutput();
    virtual void PrepareData() {}
    virtual void LoadSettings();
    virtual void SaveSettings();

    QTabWidget* PageControl1;
    QWidget *tabSettings, *tabOptions;
    QGroupBox *gbOutputTo, *gbFileSettings;
    QRadioButton *rbScreen, *rbPrinter, *rbFile;
    QSpinBox* seCopies;
    QComboBox* cbFileType;
    QLineEdit* edFilename;
    QPushButton *btnSelectFolder, *btnOk, *btnCancel;

    Query* qyReport;
    DataSource* dsReport;
    std::unique_ptr<ReportDatasetCursor> pipeReport;
    std::unique_ptr<::Report> ppReport;
    ReportImage* ppImage;
    ReportLabel* ppTitle;  // "Report Title" until the descendant names it
    ReportSystemVariable* ppPrintDate;
    ReportLabel* pplVers;

    std::unique_ptr<IniFile> SettingsFile;

    void ChangeOutput();
    void btnOkClick();
    // The folder button; the descendant chooses what it means.
    virtual void SelectFolder() {}
    // Whether the choices forbid a run; a descendant that refuses says why
    // itself. OK then leaves the dialog open so the choice can be mended.
    virtual bool RefuseRun() { return false; }
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildDialog();
    void buildBands();
    IniFile& settings();
    bool print();
    // PrintToPdf, PreviewNow and PrintNow: no dialog.
    void printDirect(const QString& device, const QString& fileName);

    bool m_ran = false;
    bool m_outputFailed = false;
};
