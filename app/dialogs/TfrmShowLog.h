#pragma once

#include <QDialog>

class QPlainTextEdit;

// "Execution Log": the statements of a script run that failed.
class TfrmShowLog : public QDialog {
    Q_OBJECT
public:
    explicit TfrmShowLog(QWidget* parent = nullptr);
    void setLog(const QStringList& lines);

private:
    QPlainTextEdit* m_memo;
};
