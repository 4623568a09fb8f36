#pragma once

#include <QEvent>

// A message posted to the main window, keeping the numbers the windows have
// always used: 1024 brings the program to the front, 1124 tells it that an
// administration list closed (wParam 1 to 5 names the list).
class ShellMessage : public QEvent {
public:
    static constexpr int BringToFront = 1024;
    static constexpr int AdminListClosed = 1124;

    ShellMessage(int message, int wParam) : QEvent(QEvent::Type(message)), m_wParam(wParam) {}
    int message() const { return int(type()); }
    int wParam() const { return m_wParam; }

private:
    int m_wParam;
};
