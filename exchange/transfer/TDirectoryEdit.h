#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// A folder edit with a browse button. folderChosen fires when a folder is
// picked with the button or typed and confirmed with Enter. Enter then goes on
// to the window's default button, unless setEnterOnlyChooses(true).
class TDirectoryEdit : public QWidget {
    Q_OBJECT
public:
    explicit TDirectoryEdit(QWidget* parent = nullptr);
    QString text() const;
    void setText(const QString& folder);
    QLineEdit* edit() const { return m_edit; }
    QToolButton* browseButton() const { return m_browse; }
    // Enter in the edit only chooses the folder (a dialog embedded in a page
    // whose owner has its own way forward).
    void setEnterOnlyChooses(bool on) { m_enterOnlyChooses = on; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void folderChosen(const QString& folder);

private:
    void browse();
    QLineEdit* m_edit;
    QToolButton* m_browse;
    bool m_enterOnlyChooses = false;
};
