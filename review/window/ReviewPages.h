#pragma once

#include <initializer_list>

class QTabWidget;
class QVBoxLayout;
class QWidget;

// One tab of a review part window's page control: where the page goes, its
// object name, caption and help context (0: none of its own).
struct ReviewPageSpec {
    QWidget** page;
    const char* name;
    const char* caption;
    int helpContext = 0;
};

// The part window's page control named name, with tabs 30 pixels high and
// its pages in order, added to outer; without outer it fills the window.
QTabWidget* BuildReviewPages(QWidget* window, QVBoxLayout* outer, const char* name,
                             std::initializer_list<ReviewPageSpec> pages);
