#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// A folder edit with a browse button. folderChosen fires when a folder is
// picked with the button or typed and confirmed with Enter.
class TDirectoryEdit : public QWidget {
    Q_OBJECT
public:
    explicit TDirectoryEdit(QWidget* parent = nullptr);
    QString text() const;
    void setText(const QString& folder);
    QLineEdit* edit() const { return m_edit; }
    QToolButton* browseButton() const { return m_browse; }

signals:
    void folderChosen(const QString& folder);

private:
    void browse();
    QLineEdit* m_edit;
    QToolButton* m_browse;
};
