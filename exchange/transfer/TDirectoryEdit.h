#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// A folder edit with a browse button. folderChosen fires when a folder is
// picked with the button, confirmed with Enter, or typed and left (Tab, a
// click elsewhere) changed since the folder last chosen or set: what the box
// shows is the folder its window works on. Enter only chooses the folder; it
// never goes on to the window's default button.
class TDirectoryEdit : public QWidget {
    Q_OBJECT
public:
    explicit TDirectoryEdit(QWidget* parent = nullptr);
    QString text() const;
    // Shows folder as the chosen one (no folderChosen: the caller that sets
    // it reads it).
    void setText(const QString& folder);
    QLineEdit* edit() const { return m_edit; }
    QToolButton* browseButton() const { return m_browse; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void folderChosen(const QString& folder);

private:
    void browse();
    void choose();
    QLineEdit* m_edit;
    QToolButton* m_browse;
    QString m_chosen;
};
