#pragma once

#include <QWidget>

// One page of a multi-page window. The page builds and owns its controls and
// handles their signals; what the pages of a window share lives in a state
// object of the window's own. The window never calls a concrete page: its
// PageNavigator drives every page through these steps.
class WindowPage : public QWidget {
    Q_OBJECT
public:
    explicit WindowPage(const char* name, QWidget* parent = nullptr);

    // The window has opened its data: the page fills what stays the same for
    // the whole opening.
    virtual void opened() {}
    // The user chose the page's command, the page shown having agreed to be
    // left (it may be this page): the page readies itself before it is
    // shown, or says no and the window stays where it is.
    virtual bool chosen() { return true; }
    // The page has become the one shown.
    virtual void shown() {}
    // Whether the user may leave the page; a page that refuses says why.
    virtual bool canLeave() { return true; }
    // The page is no longer the one shown (it agreed to be left).
    virtual void left() {}
    // The window closes: the page lets go of what it opened. Told once.
    virtual void closing() {}

    // Whether its window shows this page now.
    bool isCurrent() const;
};

// Gives control and every control inside it the help topic helpContext; a
// date field (DbDateEdit) and what it holds take the topic on entering dates.
void SetHelpContextTree(QWidget* control, int helpContext);
