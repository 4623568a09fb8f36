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
    // The page has become the one shown.
    virtual void shown() {}
    // Whether the user may leave the page; a page that refuses says why.
    virtual bool canLeave() { return true; }
    // The page is no longer the one shown (it agreed to be left).
    virtual void left() {}
    // The window closes: the page lets go of what it opened.
    virtual void closing() {}

    // Whether its window shows this page now.
    bool isCurrent() const;
};
