#pragma once

#include <QWidget>

class QLabel;

// The logo window shown while the program starts; the main window frees it
// when it is first shown.
class TdlgLogoSplash : public QWidget {
    Q_OBJECT
public:
    explicit TdlgLogoSplash(QWidget* parent = nullptr);
    QLabel* picture() const { return m_picture; }
    QLabel* publicLabel() const { return m_label; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void centreOnScreen();
    QLabel* m_picture = nullptr;
    QLabel* m_label = nullptr;
};

extern TdlgLogoSplash* dlgLogoSplash;
