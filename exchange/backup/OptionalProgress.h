#pragma once

#include <QApplication>
#include <memory>

#include "app/forms/TfrmProgress.h"

// The shared progress window of the exchange engines, shown only when asked
// and where there is a window system (never in the companion programs).
class OptionalProgress {
public:
    explicit OptionalProgress(bool show) {
        if (show && qobject_cast<QApplication*>(QCoreApplication::instance()))
            m_form = std::make_unique<TfrmProgress>();
    }
    void start(int max, const QString& caption, const QString& message) {
        if (m_form)
            m_form->Start(max, caption, message);
    }
    void message(const QString& text) {
        if (m_form)
            m_form->SetMessage(text);
    }
    void step() {
        if (m_form)
            m_form->StepIt();
    }

private:
    std::unique_ptr<TfrmProgress> m_form;
};
