#pragma once

#include <QList>
#include <QPair>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTextBrowser;

// The topic files (*.htm, *.html) of a help folder, by name.
QStringList HelpTopicFiles(const QString& helpFolder);

// A window that shows the HTML topics of one help folder, with back, forward
// and contents buttons and a search over the text of every topic. Links to
// other topics of the folder are followed (by click, or Tab and Enter); web
// links open in the desktop's browser; Esc closes the window.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(const QString& helpFolder, const QString& contentsTopic,
                        QWidget* parent = nullptr);

    // Shows a topic file of the help folder, optionally at a section
    // ("Topic.htm#section"); a missing file shows the contents.
    void showTopic(const QString& topic);
    QString currentTopic() const;
    QTextBrowser* browser() const { return m_browser; }

    // The topics whose text holds every word of the text (case ignored), as
    // file names in the order of their titles; the result list shows them.
    QStringList search(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Page {
        QString file, title, text;
    };
    void loadPages();
    void openResult(int row);
    // Scrolls the shown page so that the section starts at the top of the
    // window, giving the page room below its end where it needs it.
    void showSection(const QString& section);

    QString m_folder;
    QString m_contents;
    QTextBrowser* m_browser;
    QLineEdit* m_search;
    QListWidget* m_results;
    QList<Page> m_pages;
    bool m_pagesLoaded = false;
    QString m_section;  // the section kept at the top while the page is laid out again
};
