#pragma once

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;

// The progress window of long operations that run on the GUI thread. Its
// caller makes it, calls Start, steps it and deletes it; the user cannot close
// it. Each step hands pending events to the platform so the program stays alive.
class TfrmProgress : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProgress(QWidget* parent = nullptr);

    void Start(int max, const QString& caption, const QString& message);
    void StepIt();
    void StepWithMessage(const QString& text);
    void SetMessage(const QString& text);
    void SetMax(int n);
    int GetPosition() const;
    void SetPosition(int n);

    QLabel* lblMessage() const { return m_lblMessage; }
    QProgressBar* ProgressBar1() const { return m_bar; }

public slots:
    void reject() override {}  // Esc does not close it

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showPosition();
    void paintNowOrSoon(QWidget* what);

    QLabel* m_lblMessage;
    QLabel* m_lblMin;
    QLabel* m_lblMax;
    QLabel* m_lblCurrent;
    QProgressBar* m_bar;
    QElapsedTimer m_painted;
};
