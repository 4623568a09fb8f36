#pragma once

#include <QStringList>
#include <functional>
#include <memory>

#include "AppDataModule.h"
#include "ReviewFixture.h"

class QWidget;
class TbaseReport;
class TdlgBaseReport;
class TrptReviewPart;

// What the report tests share: the sample reviews with the program's data
// module, the messages the reports give instead of showing them, and a fixed
// print time so that golden texts stay the same.
class ReportSession {
public:
    ReportSession();
    Database& db() { return m_app.db(); }
    QString folder() const { return m_fixture.folder(); }
    QStringList messages;

    // Warnings go to messages; the report prints at 12/01/2026 09:30.
    void prepare(TbaseReport& r);
    // As above; information and rating dialogs go to messages too, and
    // questions are answered "No".
    void prepare(TrptReviewPart& r);
    // A report of class T, prepared.
    template <class T>
    std::unique_ptr<T> make() {
        auto r = std::make_unique<T>();
        prepare(*r);
        return r;
    }
    // Runs the report for key from its dialog as a user does: `choose` sets
    // the output in the shown dialog (reaching its controls by name), then OK
    // is clicked, and Cancel when OK left the dialog open. Returns whether
    // the report ran.
    using Choice = std::function<void(QWidget& dialog)>;
    static bool runFromDialog(TbaseReport& r, const QString& key, const Choice& choose);
    static bool runFromDialog(TdlgBaseReport& r, const Choice& choose);
    // A choice: the output goes to the PDF file `file`.
    static Choice toPdfFile(const QString& file);

    // Fails the running test with what is wrong unless text holds lines in
    // this order and none of absent (an empty text names the messages).
    void check(const QString& text, const QStringList& lines, const QStringList& absent);

private:
    ReviewFixture m_fixture;
    AppDataModule m_app;
};
