#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// Progress of a script run: "Statements Processed:" n " of " total, a gauge
// and Cancel.
class TdlgProgress : public QDialog {
    Q_OBJECT
public:
    explicit TdlgProgress(QWidget* parent = nullptr);
    void setStep(int number, int total);
    bool cancelled() const { return m_cancelled; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLabel* m_counter;
    QProgressBar* m_gauge;
    bool m_cancelled = false;
};
