#pragma once

#include <QWidget>

class QTextBrowser;

// A window that shows the HTML topics of one help folder, with back, forward
// and contents buttons. Links to other topics of the folder are followed (by
// click, or Tab and Enter); web links open in the desktop's browser; Esc
// closes the window.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(const QString& helpFolder, const QString& contentsTopic,
                        QWidget* parent = nullptr);

    // Shows a topic file of the help folder (a missing one shows the contents).
    void showTopic(const QString& topic);
    QString currentTopic() const;
    QTextBrowser* browser() const { return m_browser; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString m_folder;
    QString m_contents;
    QTextBrowser* m_browser;
};
