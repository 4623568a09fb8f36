#pragma once

#include <functional>
#include <memory>

#include "app/forms/TbaseForm.h"
#include "reports/framework/ReportHeader.h"

class DataSource;
class QDateTime;
class IniFile;
class Query;
class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class Report;
class ReportBand;
class ReportBarCode;
class ReportDatasetCursor;
class ReportImage;
class ReportLabel;
class ReportShape;
class ReportSystemVariable;
class TQelPrinterComboBox;
class Dataset;

// The base of every report of one review: the output dialog (screen, printer
// or file), the band report with the review header and footer, and the order
// in which a run calls the operations a report overrides.
//
// A report derives, sets its caption (which is also its settings section and
// default file name) and its title, adds its elements to Report's bands and
// overrides:
//   PrepareData       sets qyReport's SQL and parameters for RevKey;
//   ApplyOutput       calls the base, then sets HeaderItems (and its own
//                     title, sub-title and band settings);
//   HasData           only with an emptiness test of its own;
//   LoadSettings      only with options of its own (calls the base first);
//   CheckPrerequisites when it can refuse to run (shows why, returns false);
//   MarkPrinted       left alone: a required part derives from
//                     TrptReviewPart, whose override sets its status column
//                     from the class's row of ReviewParts::Marks() (S_RCMD
//                     or S_RECEIPT back to "N" where the row says so), then
//                     calls the base, which refreshes tblReview.
// reports/framework/README.md shows a small report.
//
// The caller owns the form: Execute and the dialog never free it.
class TbaseReport : public TbaseForm {
    Q_OBJECT
public:
    explicit TbaseReport(QWidget* owner = nullptr);
    ~TbaseReport() override;

    // --- State the callers set and read -------------------------------------
    QString RevKey;
    // The registration's Required flag as passed to Execute; kept, not read.
    bool Required = false;
    // True when the last Execute did not run the report from the dialog
    // (Cancel, or the window closed any way but OK).
    bool Cancelled = false;
    // REVIEW status column of the report (set by the selector); empty otherwise.
    QString StatusField;
    // Report title (set by the selector); when empty after printing it is
    // taken from ReportTitle.
    QString Title;

    // Shows a warning; a message box unless a test replaces it.
    std::function<void(const QString& text)> ShowWarning;

    // --- Entry points -----------------------------------------------------
    // Runs the report for a review: with showDialog the user chooses the
    // output and OK runs it; without, it runs at once to the screen (toScreen)
    // or the printer. Returns whether it ran (printed, previewed or written).
    virtual bool Execute(const QString& revKey, bool showDialog, bool toScreen, bool required);
    // The dialog as Execute opens it for revKey (the saved choices, the
    // settings page reset, the screen or the printer chosen), not yet shown.
    void Prepare(const QString& revKey, bool toScreen);
    // True unless the report cannot run for revKey; a refusal shows its reason.
    virtual bool CheckPrerequisites(const QString& revKey);
    virtual bool CanExecute() { return true; }

    // Writes the report as "PDF/<revKey>_<suffix>.pdf" of the program folder,
    // on a form that was only constructed. suffix comes back as the file name
    // (without folder). Returns whether a file was written: not when the key
    // cannot be part of a file name, the review is missing, there is no data
    // or the file could not be written (each is shown).
    bool SavePdfCopy(const QString& revKey, QString& suffix);
    // True when the last SavePdfCopy stopped on an error (shown), such as a
    // file that could not be written, rather than on having nothing to print.
    bool PdfFailed = false;
    // Prints to "PDF/" + fileName of the program folder; no page count, no
    // printed mark. Throws RavloError when the file cannot be written.
    virtual void PrintToPdf(const QString& fileName);
    // Prints to a graphic file (full path); throws as PrintToPdf.
    virtual void PrintToGraphic(const QString& fileName);
    // Print to the screen or the printer without the dialog, header or page count.
    virtual void PreviewNow();
    virtual void PrintNow();

    // Fixes the printed date and time (the time of printing when not set),
    // so that a printed text can be compared with a kept one.
    void SetPrintDateTime(const QDateTime& at);
    // The report's bands and the pages of its last printing, to read.
    const ::Report& Layout() const { return *Report; }
    // The rows the report lists for revKey: its query prepared and opened.
    Query& OpenData(const QString& revKey);

protected:
    THeaderItems HeaderItems() const { return m_headerItems; }
    // Assigning re-runs FillHeader.
    void setHeaderItems(THeaderItems items);

    // --- Operations a run calls (see the class comment) -------------------
    // PrepareData, ApplyOutput, print, page count, printed mark. Returns
    // whether the report printed.
    virtual bool RunReport();
    virtual void ApplyOutput();
    virtual void PrepareData() {}
    virtual bool HasData();
    virtual void LoadSettings();
    virtual void SaveSettings();
    virtual void FillHeader();
    virtual void MarkPrinted();

    // --- Dialog -----------------------------------------------------------
    QTabWidget* PageControl;
    QWidget *tabSettings, *tabOptions;
    QGroupBox* gbOutputTo;
    QRadioButton *rbScreen, *rbPrinter, *rbFile;
    QStackedWidget* stSettings;
    QGroupBox *gbScreenSettings, *gbPrinterSettings, *gbFileSettings;
    TQelPrinterComboBox* cbPrinters;
    QSpinBox* seCopies;
    QComboBox* cbDuplex;
    QLineEdit* edPage;
    QComboBox* cbFileType;
    QLineEdit* edFilename;
    QToolButton* btnBrowse;
    QPushButton *btnOk, *btnCancel;
    QAction *acOk, *acCancel;

    // --- Data and layout --------------------------------------------------
    Query* qyReport;
    DataSource* dsReport;
    // The bands walk the dataset of dsReport (qyReport unless a report points
    // dsReport at another).
    std::unique_ptr<ReportDatasetCursor> pipeReport;
    std::unique_ptr<::Report> Report;
    // The page header band and its elements.
    ReportBand* HeaderBand;
    ReportShape *CarrierInfoBox, *HeaderBox;
    ReportImage* NVRLogo;
    ReportLabel *ReportTitle, *ReportSubTitle, *CarrierName, *lbNVRTitle, *NAVRONumber,
        *lbRevDateTitle, *ReviewDate, *lbTrackingNumber, *TrackingNumber, *lbStateTitle,
        *StateNumber, *Disclaimer;
    // The page footer band.
    ReportSystemVariable *PrintDateTime, *PageDescription;
    ReportLabel* VersionLabel;
    ReportBarCode* ppBarCode1;

    // "Ravlo.ini", open while a run needs it.
    std::unique_ptr<IniFile> SettingsFile;

    // Sets the review's status column to "P" (and, with recommendationsAgain,
    // S_RCMD to "N") in one statement: the printed mark of a required part.
    void MarkStatusPrinted(const QString& statusColumn, bool recommendationsAgain);
    // Runs before every rendering: hands the page list to the printer.
    virtual void ReportBeforePrint();

    void ChangeOutput();
    void acOkExecute();
    // Whether the last OK printed the report (not refused, no data or a
    // failed output).
    bool OkRan() const { return m_ran; }
    void acCancelExecute();
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildDialog();
    void buildBands();
    // "Ravlo.ini", opened when first needed.
    IniFile& settings();
    // "PDF" of the program folder, where the PDF copies go.
    static QString pdfFolder();
    // The settings page as every run starts it: "PDF File", the program
    // folder + caption + ".pdf", no duplex, all pages, screen settings shown.
    void ResetSettingsPage();
    // The header's edition lines: the public edition's disclaimer without a
    // logo, or the agency's logo (when one is set) without a disclaimer.
    void ApplyEditionHeader();
    // The preparing and printing part of SavePdfCopy.
    bool GeneratePdf(const QString& suffix, QString& fileName);
    // RunReport and GeneratePdf up to the test for data; false when the review
    // is missing.
    bool prepareRun();
    // Prints on the device already chosen; an output that cannot be written
    // is shown and gives false.
    bool printReport();
    void selectDevice(const QString& device);
    // PreviewNow and PrintNow: no dialog, header or page count.
    void printDirect(const QString& device);
    void browseOutputFile();

    THeaderItems m_headerItems;
    Dataset* m_pipeDataset = nullptr;
    bool m_ran = false;
    bool m_outputFailed = false;
};
