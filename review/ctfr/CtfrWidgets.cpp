/*
 * Creates the controls and layouts the pages are put together from. Bound controls all go through
 * bound, which names them and ties them to a source and field; questionRows stacks label and
 * answer pairs, and twoParts lays out a whole page. Qt parents own what is created, so callers
 * keep plain pointers and delete nothing. Connecting signals is left to the caller.
 */
#include "review/ctfr/CtfrWidgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbRadioGroup.h"
#include "platform/ui/TThemedButton.h"
#include "platform/ui/TThemedPanel.h"
#include "review/ctfr/CtfrRules.h"

namespace ctfr::ui {

DbEdit* edit(QWidget* parent, const char* name, DataSource* source, const char* field,
             int maxLength) {
    auto* e = bound<DbEdit>(parent, QLatin1String(name), source, QLatin1String(field));
    e->setMaxLength(maxLength);
    return e;
}

DbCheckBox* check(QWidget* parent, const QString& name, const QString& caption, DataSource* source,
                  const QString& field) {
    auto* c = bound<DbCheckBox>(parent, name, source, field);
    c->setText(caption);
    c->setCheckedValues(QStringLiteral("1"));
    c->setUncheckedValues(QStringLiteral("0"));
    return c;
}

DbRadioGroup* answer(QWidget* parent, const QString& name, DataSource* source,
                     const QString& field) {
    auto* rg = bound<DbRadioGroup>(parent, name, source, field);
    // A widget holds one layout at a time, so the group's own must go before the horizontal row
    // can be installed; the items are set after that.
    delete rg->layout();
    auto* row = new QHBoxLayout(rg);
    row->setContentsMargins(4, 0, 4, 0);
    rg->setFlat(true);
    rg->setItems(ctfr::AnswerCaptions(), ctfr::AnswerValues());
    return rg;
}

QGroupBox* group(QWidget* parent, const char* name, const QString& title) {
    auto* g = new QGroupBox(title, parent);
    g->setObjectName(QLatin1String(name));
    return g;
}

QLabel* label(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

QLabel* label(QWidget* parent, const QString& text, QWidget* buddy) {
    QLabel* l = label(parent, text);
    l->setBuddy(buddy);
    return l;
}

// Numbers follow the answers, not the grid: with prefix "rg", firstAnswer 5 and three questions,
// rows 0 to 2 hold rg5 to rg7 over ANSW5 to ANSW7. The box must not have a layout yet.
void questionRows(QGroupBox* box, DataSource* source, const QStringList& questions, int firstAnswer,
                  const QString& prefix) {
    auto* grid = new QGridLayout(box);
    for (int i = 0; i < questions.size(); ++i) {
        const int n = firstAnswer + i;
        // Made before its label, because the label takes it as buddy.
        QWidget* a =
            answer(box, prefix + QString::number(n), source, QStringLiteral("ANSW%1").arg(n));
        grid->addWidget(label(box, questions[i], a), i, 0);
        grid->addWidget(a, i, 1);
    }
    // Spare width goes to the question text, leaving the answers in a narrow column.
    grid->setColumnStretch(0, 1);
}

// Each array must hold two entries, and index i ties button, part and tab together. The page must
// come without a layout.
TwoParts twoParts(QWidget* page, const char* const buttonNames[2], const QString buttonCaptions[2],
                  const char* controlName, const char* const partNames[2],
                  const QString partCaptions[2]) {
    TwoParts t;
    auto* column = new QVBoxLayout(page);
    auto* panel = new TThemedPanel(page);
    panel->setButtonAlignment(baHorizontal);
    panel->setFixedHeight(34);
    t.pages = new QTabWidget(page);
    t.pages->setObjectName(QLatin1String(controlName));
    for (int i = 0; i < 2; ++i) {
        auto* b = new TThemedButton(panel);
        b->setObjectName(QLatin1String(buttonNames[i]));
        b->setCaption(buttonCaptions[i]);
        b->setButtonLayout(blGlyphLeft);
        b->setMember(true);
        // Wide enough for the caption plus 40 pixels: a caption of 100 gives a button of 140 by
        // 28, inside the bar's fixed height of 34.
        b->resize(b->fontMetrics().horizontalAdvance(buttonCaptions[i]) + 40, 28);
        t.buttons[i] = b;
        t.parts[i] = new QWidget(t.pages);
        t.parts[i]->setObjectName(QLatin1String(partNames[i]));
        t.pages->addTab(t.parts[i], partCaptions[i]);
    }
    // Agrees with the tab widget, which shows the first tab added.
    t.buttons[0]->setChecked(true);
    column->addWidget(panel);
    column->addWidget(t.pages, 1);
    return t;
}

void hideTabs(QTabWidget* pages) {
    // Only the bar goes; the pages can still be switched with setCurrentIndex.
    pages->tabBar()->hide();
    pages->tabBar()->setFocusPolicy(Qt::NoFocus);
}

}  // namespace ctfr::ui
