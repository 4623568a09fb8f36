#pragma once

#include <QToolBar>

// A tool bar that never hides a command behind its extension button ("»"):
// the least room it takes is the room all its buttons need, so the layout it
// stands in, and its window, make that room.
class WholeToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit WholeToolBar(QWidget* parent = nullptr) : QToolBar(parent) {}
    QSize minimumSizeHint() const override { return sizeHint(); }
};
