#include "review/partc/PartCShared.h"

#include <QLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/notes/TMainForm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Table.h"
#include "platform/ui/DbEdit.h"

namespace partc {

TMainForm* EmbedPlainNotes(QWidget* page, DataSource* source, int helpContext) {
    auto* notes = new TMainForm(page, true, false);
    notes->setObjectName(QStringLiteral("frmNotes"));
    notes->EmbedIn(page);
    if (!page->layout())
        new QVBoxLayout(page);
    page->layout()->setContentsMargins(0, 0, 0, 0);
    page->layout()->addWidget(notes);
    notes->MakePlainTextEditor();
    notes->Editor->setDataSource(source);
    notes->Editor->setDataField(QStringLiteral("MEMO"));
    notes->SetupRuler();
    notes->setProperty("HelpContext", helpContext);
    notes->Editor->setProperty("HelpContext", helpContext);
    return notes;
}

bool EnsureMemoRow(Dataset& memo, const QString& revKey) {
    if (!memo.isActive() || !memo.isEmpty() || revKey.isEmpty())
        return false;
    memo.append();
    memo.setValue(QStringLiteral("REVKEY"), revKey);
    memo.post();
    return true;
}

void EditMemoAsPlainText(Dataset& memo, const QString& templateText) {
    if (!memo.isActive() || memo.isEmpty())
        return;
    memo.edit();
    Field* text = memo.fieldByName(QStringLiteral("MEMO"));
    const QString stored = text->asString();
    if (stored.isEmpty() && !templateText.isEmpty())
        text->setValue(templateText);
    else if (stored.startsWith(QLatin1String("{\\rtf")))
        text->setValue(RtfToPlainText(stored));
}

void MarkPrintedChanged(Dataset& review, const QString& statusColumn) {
    if (!review.isActive() || review.isEmpty() ||
        review.fieldByName(statusColumn)->asString() != u"P")
        return;
    review.edit();
    review.setValue(statusColumn, QStringLiteral("C"));
    SafePost(review);
}

QTabWidget* MakePages(QWidget* window, const char* name) {
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* pages = new QTabWidget(window);
    pages->setObjectName(QLatin1String(name));
    pages->setStyleSheet(QStringLiteral("QTabBar::tab { height: 30px; }"));
    outer->addWidget(pages);
    return pages;
}

QWidget* AddPage(QTabWidget* pages, const char* name, const char* caption) {
    auto* w = new QWidget(pages);
    w->setObjectName(QLatin1String(name));
    pages->addTab(w, QLatin1String(caption));
    return w;
}

DbEdit* ReviewEdit(QWidget* parent, const char* name, const char* field) {
    auto* e = new DbEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDataSource(dmRavloFrm->dsReview);
    if (*field)
        e->setDataField(QLatin1String(field));
    return e;
}

void UpperCaseEdit(DbEdit* edit) {
    if (!edit->property("upperCase").isValid())
        edit->setProperty("upperCase", true);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        if (!edit->property("upperCase").toBool() || text == text.toUpper())
            return;
        const int at = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(at);
    });
}

void PostReviewAndMemo() {
    for (Dataset* ds : {static_cast<Dataset*>(dmRavloFrm->tblReview),
                        static_cast<Dataset*>(dmRavloFrm->tblMemo)})
        if (ds->isActive() && ds->isEditing())
            ds->post();
}

}  // namespace partc
