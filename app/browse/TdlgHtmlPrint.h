#pragma once

#include <QDialog>

struct PrintJob;
class QPushButton;
class QTextBrowser;

// The print preview of a list: shows an HTML file and prints it on the
// default printer without a print dialog. Made by its caller (the owner), it
// frees itself when it closes.
class TdlgHtmlPrint : public QDialog {
    Q_OBJECT
public:
    explicit TdlgHtmlPrint(QWidget* owner = nullptr);

    // Loads fileName and shows the window modally.
    int ShowFile(const QString& fileName);
    // Loads fileName without showing the window.
    void LoadFile(const QString& fileName);

    // Prints the shown document for job, on US Letter.
    void PrintTo(PrintJob job) const;

    // The message shown when no printer is installed.
    static QString NoPrinterText();

private:
    // Prints the shown document on the default printer and closes the window.
    // Without a printer the user is told so and the window stays open.
    void btnOkClick();

    QTextBrowser* WebBrowser;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};
