#pragma once

#include <QDialog>

#include "platform/report/ReportDevice.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;

// The print dialog: the printer, the pages, the copies and the sides of a
// job, among the printers the print server has just listed. It asks the
// print server nothing itself.
class PrintJobDialog : public QDialog {
    Q_OBJECT
public:
    // pageCount: the pages there are (0 when not known, as a text
    // document's); currentPage: the page shown, offered as a choice (0: none).
    PrintJobDialog(const PrintJob& job, int pageCount, int currentPage, QWidget* parent = nullptr);

    // The job as chosen (its paper is that of the job it was made with).
    PrintJob chosen() const;

    // Shows the dialog for job and takes what was chosen; a printer other
    // than the job's is then described by the print server for paper
    // (jobForPrinter, while the windows paint). False when the user cancelled;
    // throws as jobForPrinter does.
    static bool ask(QWidget* parent, PrintJob& job, const QPageSize& paper, int pageCount = 0,
                    int currentPage = 0);

private:
    PrintJob m_job;
    int m_currentPage;
    QComboBox* cbPrinter;
    QRadioButton* rbAllPages;
    QRadioButton* rbCurrentPage;
    QRadioButton* rbPageRange;
    QSpinBox* seFromPage;
    QSpinBox* seToPage;
    QSpinBox* seCopies;
    QCheckBox* cbCollate;
    QComboBox* cbSides;
};
