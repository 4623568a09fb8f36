#pragma once

#include <QDialog>

#include "platform/report/ReportDocument.h"

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;

// The screen device: finished pages one at a time, with zoom, page
// navigation and printing.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(const ReportDocument& doc, QWidget* parent = nullptr);

    int page() const { return m_page; }  // from 1
    void setPage(int page);
    // 1.0 is 100 %.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // Zoom so that a whole page or its width fits the window.
    void fitWholePage();
    void fitPageWidth();
    // Opens the print dialog and prints the pages chosen there.
    void printPages();

private:
    void render();
    void zoomChosen(int index);

    const ReportDocument& m_doc;
    int m_page = 1;
    double m_zoom = 1.0;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_canvas = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_ofPages = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QToolButton *m_first = nullptr, *m_prior = nullptr, *m_next = nullptr, *m_last = nullptr;
};
