/*
 * Assembles the shared window frame and looks after the notes shown inside it. BuildWorksheetFrame
 * creates the bar, title and page stack, and pages added later are shown by setting the title and
 * the current page together. On the notes side, WorksheetNotes makes a writable query,
 * EmbedNotesEditor binds an editor to its MEMO column through a data source, and EditWorksheetNote
 * brings the opened query into editing.
 */
#include "worksheets/common/WorksheetFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/data/SharedRows.h"
#include "app/notes/TMainForm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/TExplorerBar.h"

namespace wks {

QWidget* AddStackPage(QStackedWidget* stack, const char* name) {
    auto* page = new QWidget(stack);
    page->setObjectName(QLatin1String(name));
    // Constructing the layout with the page as parent installs it, which is why page->layout() is
    // valid on the next line.
    new QVBoxLayout(page);
    page->layout()->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(page);
    return page;
}

void TWorksheetFrame::ShowPage(QWidget* page, const QString& title) const {
    pnlTitle->setText(title);
    pcWorksheet->setCurrentWidget(page);
}

TWorksheetFrame BuildWorksheetFrame(QWidget* window, int barWidth, int titleGrowth) {
    TWorksheetFrame f;
    f.ExplorerBar = new TExplorerBar(window);
    f.ExplorerBar->setObjectName(QStringLiteral("ExplorerBar"));
    f.ExplorerBar->setFixedWidth(barWidth);
    f.pnlTitle = new QLabel(window);
    f.pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    QFont font = f.pnlTitle->font();
    font.setBold(true);
    // The growth is added to the label's own size: a 9 point font with a growth of 4 becomes 13
    // points.
    font.setPointSize(font.pointSize() + titleGrowth);
    f.pnlTitle->setFont(font);
    f.pnlTitle->setMinimumHeight(30);
    f.pcWorksheet = new QStackedWidget(window);
    f.pcWorksheet->setObjectName(QStringLiteral("pcWorksheet"));

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(2);
    right->addWidget(f.pnlTitle);
    right->addWidget(f.pcWorksheet, 1);
    auto* main = new QHBoxLayout(window);
    main->setContentsMargins(2, 2, 2, 2);
    main->addWidget(f.ExplorerBar);
    main->addLayout(right, 1);
    return f;
}

void MakeNoteWritable(Query* notes) {
    notes->setInsertSql(QStringLiteral(
        "insert into NOTE (REVKEY, SOURCE, LABEL, TAG, MEMO, SOURCE2) values (:REVKEY, :SOURCE, "
        ":LABEL, :TAG, :MEMO, :SOURCE2)"));
    // REVKEY, SOURCE and SOURCE2 select the row by their OLD_ parameters and are not in the set
    // list, so saving a note never moves it to another record.
    notes->setModifySql(QStringLiteral(
        "update NOTE set LABEL = :LABEL, TAG = :TAG, MEMO = :MEMO where REVKEY = :OLD_REVKEY and "
        "SOURCE = :OLD_SOURCE and SOURCE2 = :OLD_SOURCE2"));
}

Query* WorksheetNotes(Database& db, const QString& source, std::function<QString()> revKey,
                      QObject* owner) {
    auto* q = new Query(db,
                        QStringLiteral("select RevKey, Source, Label, Tag, memo, Source2 from Note "
                                       "where RevKey = :REVKEY and Source = :SOURCE"),
                        owner);
    q->setObjectName(QStringLiteral("tbNotes"));
    // Only SOURCE is set here; REVKEY must be given before the query is opened.
    q->setParam(QStringLiteral("SOURCE"), source);
    MakeNoteWritable(q);
    // revKey is called for each new note, not once now, so a note takes the review key that holds
    // at that moment.
    q->onNewRecord = [source, revKey = std::move(revKey)](Dataset& n) {
        n.setValue(QStringLiteral("REVKEY"), revKey());
        n.setValue(QStringLiteral("SOURCE"), source);
        // SOURCE2 needs a value because the update statement matches it with "=", which a null
        // never satisfies in SQL.
        n.setValue(QStringLiteral("SOURCE2"), QStringLiteral("X"));
    };
    return q;
}

TMainForm* EmbedNotesEditor(QWidget* owner, QWidget* page, DataSource* source, const char* name,
                            bool asMdiChild) {
    auto* editor = new TMainForm(owner, asMdiChild, false);
    editor->setObjectName(QLatin1String(name));
    editor->EmbedIn(page);
    editor->Editor->setDataSource(source);
    editor->Editor->setDataField(QStringLiteral("MEMO"));
    editor->SetupRuler();
    return editor;
}

// The query must already be open. A pending insert is posted first so that the test for an empty
// set and the edit below work on a stored row.
void EditWorksheetNote(Query* notes) {
    if (notes->state() == Dataset::State::Insert)
        notes->post();
    // Written on every close: added now, it is committed at once, so that
    // another user opening the same note reads it.
    if (notes->isEmpty())
        AddCommittedRow(*notes);
    // Tested again because the step above may have added the row; edit() is called only when there
    // is one.
    if (!notes->isEmpty())
        notes->edit();
}

}  // namespace wks
