/*
 * Keeps a flat list of thirteen columns that its header sorts. The constructor wires header clicks
 * to columnClicked(), which takes the rows out of the widget, orders them with the comparison from
 * the hours rules and puts them back. m_sort carries the order from one click to the next and
 * drives both the comparison and the arrow in the header.
 */
#include "worksheets/hours/HoursViolListPage.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/ui/ViewFocusMark.h"
#include "worksheets/hours/HoursRules.h"

HoursViolListPage::HoursViolListPage(HoursState& state, QWidget* parent)
    : HoursPage(state, "tsViolList", parent) {
    lvViolList = new QTreeWidget(this);
    lvViolList->setObjectName(QStringLiteral("lvViolList"));
    lvViolList->setRootIsDecorated(false);
    ViewFocusMark::install(lvViolList);
    lvViolList->setHeaderLabels(
        {QStringLiteral("Date"), QStringLiteral("On Duty"), QStringLiteral("F/S"),
         QStringLiteral("10 Hr (Old)"), QStringLiteral("10/11 Hr"), QStringLiteral("15 Hr (Old)"),
         QStringLiteral("14/15 Hr"), QStringLiteral("60/70 Hr (Old)"), QStringLiteral("70/80 Hr"),
         QStringLiteral("No RODS"), QStringLiteral("DVIR"), QStringLiteral("Form & Manner"),
         QStringLiteral("False")});
    connect(lvViolList->header(), &QHeaderView::sectionClicked, this,
            &HoursViolListPage::columnClicked);
    (new QVBoxLayout(this))->addWidget(lvViolList);
}

void HoursViolListPage::opened() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const double scale = screen ? screen->geometry().width() / 800.0 : 1.0;
    // A 1920 pixel wide screen gives a scale of 2.4, halved to 1.2, so a 100 pixel column becomes
    // 120. The factor is applied to the present widths, so a second call would scale them again.
    for (int c = 0; c < lvViolList->columnCount(); ++c)
        lvViolList->setColumnWidth(c, int(std::lround(lvViolList->columnWidth(c) * scale / 2)));
}

void HoursViolListPage::columnClicked(int column) {
    // Odd states mean descending here, so the numbering in NextViolListSort must keep to that.
    m_sort = hours::NextViolListSort(m_sort, column);
    const bool descending = m_sort % 2;
    QList<QTreeWidgetItem*> items;
    while (lvViolList->topLevelItemCount() > 0) items << lvViolList->takeTopLevelItem(0);
    // The comparison takes the first column as caption and the rest as subItems, so column 1 is
    // subItems[0].
    auto toItem = [](const QTreeWidgetItem* t) {
        hours::ViolListItem v;
        v.caption = t->text(0);
        for (int c = 1; c < t->columnCount(); ++c) v.subItems << t->text(c);
        return v;
    };
    const int state = m_sort;
    // The sort is stable: rows that compare equal keep the order they had before the click.
    std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const hours::ViolListItem x = toItem(a), y = toItem(b);
        return hours::CompareViolListItems(&x, &y, state) < 0;
    });
    lvViolList->addTopLevelItems(items);
    lvViolList->header()->setSortIndicatorShown(true);
    lvViolList->header()->setSortIndicator(column,
                                           descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}
