#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// The "System Error" dialog: tells the user that an error happened and lets
// them continue, terminate the program, or send the report to support and
// terminate. The details (message, system details, usage log, call stack and
// the user's comments) are hidden until "Show Details".
class TdlgErrorMsg : public QDialog {
    Q_OBJECT
public:
    // Dialog results: Terminate and Continue as the Yes/No of a message box.
    enum Result { Terminate = 6, Continue = 7, SendToSupport = 100 };

    explicit TdlgErrorMsg(QWidget* parent = nullptr);

    struct Report {
        QString message;
        QStringList appInfo;
        QStringList memInfo;
        QStringList osInfo;
        QStringList callStack;
        QStringList usageLog;
        QString recipient;
        QString subject;
    };
    void SetReport(const Report& report);

public slots:
    void reject() override;  // Esc means Continue

private:
    bool detailsShown() const;
    void ShowDetails(bool show);
    void SendToSupportClick();
    // The mail body "Send to Support" sends.
    QString SupportBody() const;
    // Builds the "Usage Log" tree: one root "Control History"; form lines under
    // the root, control lines under the form before them, action lines under
    // the root, any other line left out.
    static void FillUsageTree(QTreeWidget* tree, const QStringList& lines);

    Report m_report;
    QTabWidget* m_pages;
    QPlainTextEdit* m_mDetails;
    QTreeWidget* m_tvDetails;
    QTreeWidget* m_tvUsageLog;
    QPlainTextEdit* m_mCallStack;
    QPlainTextEdit* m_mComments;
    QPushButton* m_btnDetails;
};
