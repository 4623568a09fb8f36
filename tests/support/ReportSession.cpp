#include "ReportSession.h"

#include <QTest>

#include "PdfText.h"
#include "platform/report/Report.h"
#include "reports/framework/TbaseReport.h"
#include "reports/review/TrptReviewPart.h"

ReportSession::ReportSession() : m_app(m_fixture) {}

void ReportSession::prepare(TbaseReport& r) {
    r.ShowWarning = [this](const QString& t) { messages << t; };
    r.Report->setPrintDateTime(QDateTime(QDate(2026, 12, 1), QTime(9, 30)));
}

void ReportSession::prepare(TrptReviewPart& r) {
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

void ReportSession::check(const QString& text, const QStringList& lines,
                          const QStringList& absent) {
    const QString problem = PdfText::Problem(text, lines, absent, messages);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}
