#pragma once

#include "app/forms/TbaseForm.h"

class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

// The kinds of a status log message.
enum TMessageKind { mkInformation = 0, mkSuccess = 1, mkError = 2, mkDetail = 3 };

// "Upload Status": the log the upload services write into, embedded in the
// upload dialog or shown on its own. The current message stands above a
// progress bar; every message goes into the list with its kind's icon.
class TdlgUploadStatus : public TbaseForm {
    Q_OBJECT
public:
    explicit TdlgUploadStatus(QWidget* owner = nullptr);

    // Adds a list row, updates the current message (information and success
    // show the text, an error "There were errors...", a detail nothing) and
    // lets the window repaint.
    void AddMessage(const QString& text, int kind);
    // The progress bar's value (0 to 100).
    void SetProgress(int value);
    int Progress() const;
    // Makes the log a borderless child filling panel, and shown.
    void EmbedIn(QWidget* panel);
    bool IsEmbedded() const { return m_embedded; }
    // The layout the services use when embedded: no "Close" and "Details",
    // the message group on top, the list filling the rest.
    void UseEmbeddedLayout();

    // The texts of the list, in order (for callers that report them).
    QStringList Messages() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowExpanded();
    void ShowCollapsed();
    void btnMoreClick();

    QGroupBox* GroupBox1;
    QLabel* lblMessage;
    QProgressBar* ProgressBar1;
    QFrame* Bevel1;
    QTreeWidget* lvMessages;
    QPushButton* btnMore;
    QPushButton* btnClose;

    bool m_embedded = false;
};
