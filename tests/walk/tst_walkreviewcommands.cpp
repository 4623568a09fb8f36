#include <QAction>
#include <QTest>

#include "SampleWorksheets.h"
#include "Walk.h"
#include "WindowExits.h"
#include "WindowWalk.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "review/window/TfrmMdiReview.h"

// Every window the review window's commands open (the worksheets, the lists,
// the notes, the reports, the checks and the change of type), walked page by
// page with every command each offers and every window those bring up.
class TestWalkReviewCommands : public QObject {
    Q_OBJECT
private slots:
    void commands();
};

namespace {

// The review a command of the review window is walked on: the sample review
// that fills the worksheet it opens, else the first sample review whose
// window offers it.
QString reviewFor(const QString& command, const QList<WindowWalk::SampleReview>& reviews,
                  const std::function<bool(const QString& revKey)>& offers) {
    using namespace SampleWorksheets;
    for (const ReviewWorksheetCommand& c : kReviewWorksheetCommands)
        if (command == QLatin1String(c.action))
            for (const Sheet* sheet : {&kDrug, &kDQ, &kHours, &kHHG, &kAccident, &kHM})
                if (qstrcmp(sheet->cls, c.worksheetClass) == 0)
                    return sheet->revKey;
    for (const WindowWalk::SampleReview& r : reviews)
        if (r.type != u"Z" && offers(r.revKey))
            return r.revKey;
    return {};
}

}  // namespace

void TestWalkReviewCommands::commands() {
    WindowExits::Shell shell;
    // The sample streets hold signs that the investigator's settings allow.
    IniFile(ProgramFolder::file(QStringLiteral("Ravlo.ini")))
        .writeString(QStringLiteral("General"), QStringLiteral("CHR_ADDR"),
                     QStringLiteral("'.,#-/&"));
    Walk::Faults faults;
    // The new review wizard comes up here for a change of type, without the
    // folder page the main window's New Review shows.
    faults.partly = {QStringLiteral("TwizStartNewReview")};
    Walk::Figures figures;
    Walk::Walker walker(faults, figures);
    const QList<WindowWalk::SampleReview> reviews = WindowWalk::sampleReviews(shell.db());
    const auto open = [&shell](const QString& revKey) -> TfrmMdiReview* {
        if (frmMdiReview && frmMdiReview->RevKey == revKey)
            return frmMdiReview;
        QApplication::setActiveWindow(&shell.main());
        WindowWalk::catchWindows([&] { shell.openReview(revKey); }, [](QWidget*) {});
        QApplication::setActiveWindow(&shell.main());
        return frmMdiReview && frmMdiReview->RevKey == revKey ? frmMdiReview : nullptr;
    };
    // The review window's commands, as its first sample review has them.
    QStringList names;
    {
        TfrmMdiReview* first = open(reviews.first().revKey);
        QVERIFY(first);
        for (QAction* a : first->actions())
            if (!WindowWalk::leavesWindow(a->objectName()) && !Walk::isEditCommand(a) &&
                a->objectName() != u"acSpellCheck")
                names << a->objectName();
    }
    for (const QString& command : std::as_const(names)) {
        const QString revKey = reviewFor(command, reviews, [&](const QString& key) {
            TfrmMdiReview* r = open(key);
            return r && r->action(command) && r->action(command)->isEnabled();
        });
        if (revKey.isEmpty())
            continue;
        TfrmMdiReview* review = open(revKey);
        QVERIFY2(review, qPrintable(revKey));
        QAction* a = review->action(command);
        if (!a || !a->isEnabled())
            continue;
        walker.runCommand(QStringLiteral("TfrmMdiReview"), review,
                          WindowWalk::Command{a, command, review}, 0);
    }
    shell.closeReview();
    figures.print("the windows of the review window's commands");
    faults.verify();
}

QTEST_MAIN(TestWalkReviewCommands)
#include "tst_walkreviewcommands.moc"
