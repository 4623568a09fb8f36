#pragma once

#include <QDate>
#include <QDialog>
#include <functional>

class QDateEdit;
class QPushButton;

// "Adjust Review Period": the first and last day of one month's review
// period. OK is enabled only for From <= To within the limits; a To later
// than today is refused when OK is pressed.
class TfrmAdjPeriod : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAdjPeriod(QWidget* parent = nullptr);

    QDate From() const;
    QDate To() const;
    void SetFrom(const QDate& d);
    void SetTo(const QDate& d);
    // Limits; a null or invalid date leaves a limit as it is.
    void SetMinFrom(const QDate& d);
    void SetMaxFrom(const QDate& d);
    void SetMinTo(const QDate& d);
    void SetMaxTo(const QDate& d);
    bool OkEnabled() const;

    // Shows an error box (tests replace it).
    std::function<void(const QString&)> ShowError;
    std::function<QDate()> Today = [] { return QDate::currentDate(); };

    QDateEdit *dtpFrom, *dtpTo;
    QPushButton *btnOK, *btnCancel;

    void accept() override;

private:
    void updateOk();
    void checkLimits(QDateEdit* picker);
    QDate m_minFrom{1900, 1, 1}, m_minTo{1900, 1, 1}, m_maxFrom{9999, 12, 31},
        m_maxTo{9999, 12, 31};
};
