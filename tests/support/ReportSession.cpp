/*
 * Readies reports for tests and drives their dialogs without a person. The prepare overloads swap
 * a report's message callbacks for ones that append to messages, and check passes that same list
 * on when it compares a report's text. Each runFromDialog arms a timer before calling the blocking
 * Execute, so the choice and the button clicks happen inside the dialog's own event loop.
 */
#include "ReportSession.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "Controls.h"
#include "PdfText.h"
#include "platform/report/Report.h"
#include "reports/framework/TbaseReport.h"
#include "reports/framework/TdlgBaseReport.h"
#include "reports/review/TrptReviewPart.h"

ReportSession::ReportSession() : m_app(m_fixture) {}

void ReportSession::prepare(TbaseReport& r) {
    // The callback holds this session by pointer, so the session must outlive any use of the
    // report that could warn.
    r.ShowWarning = [this](const QString& t) { messages << t; };
    r.SetPrintDateTime(QDateTime(QDate(2026, 12, 1), QTime(9, 30)));
}

void ReportSession::prepare(TrptReviewPart& r) {
    // The cast selects the base overload; without it this function would call itself without end.
    prepare(static_cast<TbaseReport&>(r));
    r.ShowInformation = [this](const QString& t) { messages << t; };
    r.AskYesNo = [this](const QString& t) {
        messages << t;
        return false;
    };
    r.RatingDialog = [this](const QString& t, const QString&, rating::MessageIcon,
                            const QStringList&) {
        messages << t;
        return 0;
    };
}

namespace {

// Once `dialog` shows (run modally), applies `choose` and clicks OK; clicks
// Cancel when OK left the dialog open, so that a refusal cannot hang the test.
void chooseThenOk(QWidget* dialog, const ReportSession::Choice& choose) {
    // Has no parent: it deletes itself on the first tick that finds the dialog visible or already
    // destroyed.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QPointer<QWidget> window(dialog);
    QObject::connect(timer, &QTimer::timeout, [timer, window, choose] {
        if (window && !window->isVisible())
            return;
        // Stopped before choose runs, since clicks and typing can process events and another tick
        // would apply the choice a second time.
        timer->stop();
        timer->deleteLater();
        if (!window)
            return;
        choose(*window);
        for (const char* button : {"btnOk", "btnCancel"})
            if (auto* b = window->findChild<QPushButton*>(QLatin1String(button));
                b && window->isVisible())
                Controls::click(b);
    });
    timer->start();
}

}  // namespace

bool ReportSession::runFromDialog(TbaseReport& r, const QString& key, const Choice& choose) {
    chooseThenOk(&r, choose);
    return r.Execute(key, true, true, false);
}

bool ReportSession::runFromDialog(TdlgBaseReport& r, const Choice& choose) {
    chooseThenOk(&r, choose);
    return r.Execute(true, true);
}

ReportSession::Choice ReportSession::toPdfFile(const QString& file) {
    return [file](QWidget& dialog) {
        auto* toFile = dialog.findChild<QRadioButton*>(QStringLiteral("rbFile"));
        auto* type = dialog.findChild<QComboBox*>(QStringLiteral("cbFileType"));
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("edFilename"));
        if (!toFile || !type || !name) {
            QTest::qFail("the report dialog lacks rbFile, cbFileType or edFilename", __FILE__,
                         __LINE__);
            // Leaves only this lambda: chooseThenOk still goes on to click the buttons, so the
            // dialog closes.
            return;
        }
        Controls::click(toFile);
        const int pdf = type->findText(QStringLiteral("PDF File"));
        if (type->currentIndex() != pdf)
            Controls::choose(type, pdf);
        Controls::typeInto(name, file);
        if (file.isEmpty())
            QTest::keyClick(name, Qt::Key_Delete);  // no name: what was there goes
    };
}

void ReportSession::check(const QString& text, const QStringList& lines,
                          const QStringList& absent) {
    const QString problem = PdfText::Problem(text, lines, absent, messages);
    // On failure QVERIFY2 returns from check alone, so the calling test carries on with its next
    // line.
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}
