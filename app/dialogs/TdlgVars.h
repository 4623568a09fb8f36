#pragma once

#include <QDialog>

class QTableWidget;

// "Script Variables": one row per variable, its name and the value to use.
// The result holds "name=value" lines; Cancel leaves it empty.
class TdlgVars : public QDialog {
    Q_OBJECT
public:
    explicit TdlgVars(QWidget* parent = nullptr);
    void setVariables(const QStringList& variables);
    const QStringList& result() const { return m_result; }

private:
    QTableWidget* m_grid;
    QStringList m_result;
};
