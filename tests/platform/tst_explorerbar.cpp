/*
 * Builds explorer bars from real widgets and checks how groups are stacked and sized, how they
 * collapse and come back, how a single label is selected across the whole bar, and how hover and
 * colour settings show. Most tests start from a fixture that has already shown the bar and let its
 * layout settle, then drive it with mouse clicks, direct click() calls or sent events and read
 * geometry, state and signals. Where layout work may still be waiting in the event loop, settle()
 * runs before anything is measured.
 */
#include <QAction>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTest>

#include "platform/ui/TExplorerBar.h"
#include "platform/ui/TExplorerGroup.h"
#include "platform/ui/TExplorerGroupLabel.h"
#include "platform/ui/TGroupTitleBar.h"
#include "platform/ui/ThemePainting.h"

using Ints = QList<int>;

// A shown window with a bar 200 wide holding groups with the given numbers of labels.
struct BarFixture {
    // Owns the bar, its groups and their labels through Qt's parent links, so the pointers below
    // are good only as long as the fixture lives.
    QWidget form;
    TExplorerBar* bar;
    QList<TExplorerGroup*> groups;
    // The labels of all groups in one run: with counts {2, 1}, labels[0] and labels[1] belong to
    // the first group and labels[2] to the second.
    QList<TExplorerGroupLabel*> labels;

    explicit BarFixture(const Ints& labelCounts) {
        form.resize(200, 400);
        bar = new TExplorerBar(&form);
        bar->setGeometry(0, 0, 200, 400);
        for (int count : labelCounts) {
            auto* group = new TExplorerGroup(bar);
            group->setTitle(QString("Group %1").arg(groups.size()));
            groups.append(group);
            for (int i = 0; i < count; ++i) labels.append(new TExplorerGroupLabel(group));
        }
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        settle();
    }
    void settle() {
        // Two passes, so that work posted while the first one runs is also done before a test
        // measures.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

// Qt Test runs the private slots in the order declared here; a slot ending in _data supplies the
// rows for the slot of the same name, which then runs once per row.
class TestExplorerBar : public QObject {
    Q_OBJECT
private slots:
    void placesGroupsAndLabels_data();
    void placesGroupsAndLabels();
    void untitledGroupIsNumbered();
    void collapseRestoresRealHeight();
    void titleBarClickToggles();
    void selectionIsOnePerBar();
    void labelClickActivatesPageOrAction();
    void labelCopiesAction();
    void hoverComesAndGoes();
    void plainBarColour_data();
    void plainBarColour();
};

void TestExplorerBar::placesGroupsAndLabels_data() {
    QTest::addColumn<Ints>("labelCounts");
    QTest::addColumn<int>("hidden");  // group index, -1 none
    QTest::addColumn<int>("border");
    QTest::addColumn<int>("gap");
    QTest::addColumn<Ints>("tops");
    QTest::addColumn<Ints>("heights");
    // Height of an auto-sized group: title 25 + 5, then 18 per label, then 3.
    QTest::newRow("defaults") << Ints{2, 0, 1} << -1 << 5 << 5 << Ints{5, 79, 117}
                              << Ints{69, 33, 51};
    // The border sets the side margins and the gap the vertical spacing, above the first group
    // too: tops are 8 and 8 + 51 + 8 = 67.
    QTest::newRow("wider margins") << Ints{1, 1} << -1 << 10 << 8 << Ints{8, 67} << Ints{51, 51};
    // A hidden group takes no room: the third sits at 5 + 51 + 5 = 61, where a visible second one
    // would push it to 61 + 87 + 5 = 153. The -1 is never compared.
    QTest::newRow("hidden group") << Ints{1, 3, 1} << 1 << 5 << 5 << Ints{5, -1, 61}
                                  << Ints{51, 87, 51};
}

void TestExplorerBar::placesGroupsAndLabels() {
    QFETCH(Ints, labelCounts);
    QFETCH(int, hidden);
    QFETCH(int, border);
    QFETCH(int, gap);
    QFETCH(Ints, tops);
    QFETCH(Ints, heights);
    BarFixture f(labelCounts);
    f.bar->setPanelBorderWidth(border);
    f.bar->setPanelGapHeight(gap);
    if (hidden >= 0)
        f.groups[hidden]->hide();
    f.settle();
    for (int i = 0; i < f.groups.size(); ++i) {
        TExplorerGroup* g = f.groups[i];
        // Compared before the skip, because a hidden group is still given its height: 25 + 5 + 3 *
        // 18 + 3 = 87.
        QCOMPARE(g->height(), heights[i]);
        if (i == hidden)
            continue;
        QCOMPARE(g->geometry(), QRect(border, tops[i], 200 - 2 * border, heights[i]));
        QCOMPARE(g->titleBar()->geometry(), QRect(0, 0, g->width(), 25));
        // Labels start 5 below the title bar and advance by 18, which is 16 of label and 2 of
        // space. With a border of 5 the group is 190 wide and its labels 180.
        int y = 30;
        for (auto* label : g->findChildren<TExplorerGroupLabel*>()) {
            QCOMPARE(label->geometry(), QRect(5, y, g->width() - 10, 16));
            y += 18;
        }
    }
}

void TestExplorerBar::untitledGroupIsNumbered() {
    QWidget form;
    auto* bar = new TExplorerBar(&form);    // component 0
    auto* first = new TExplorerGroup(bar);  // 1
    first->setTitle("Sections");
    new TExplorerGroupLabel(first);          // 2
    new TExplorerGroupLabel(first);          // 3
    auto* second = new TExplorerGroup(bar);  // 4
    second->setTitle("Tools");
    new TExplorerGroupLabel(second);           // 5
    auto* untitled = new TExplorerGroup(bar);  // 6: the seventh component
    // The form is never shown, so arranging is requested directly. It gives the untitled group its
    // number and must leave titles already set alone.
    bar->arrangeGroups();
    QCOMPARE(untitled->title(), QString("Explorer Panel 6"));
    QCOMPARE(first->title(), QString("Sections"));
}

void TestExplorerBar::collapseRestoresRealHeight() {
    BarFixture f({1, 2});
    TExplorerGroup* fixed = f.groups[0];
    fixed->setAutoSize(false);
    fixed->setExpandedHeight(80);
    // Goes past the 80 set just before, so the collapse has to remember the height the group
    // really had.
    fixed->resize(fixed->width(), 120);
    fixed->setExpanded(false);
    QCOMPARE(fixed->height(), 25);
    QCOMPARE(fixed->expandedHeight(), 120);
    // Collapsing again must not lose the height to return to.
    fixed->setExpanded(false);
    QCOMPARE(fixed->expandedHeight(), 120);
    // The next group has moved up without a settle() in between: gap, title bar, gap.
    QCOMPARE(f.groups[1]->y(), 5 + 25 + 5);
    fixed->setExpanded(true);
    f.settle();
    QCOMPARE(fixed->height(), 120);
    QCOMPARE(f.groups[1]->y(), 5 + 120 + 5);

    TExplorerGroup* sized = f.groups[1];
    sized->setExpanded(false);
    QCOMPARE(sized->height(), 25);
    // The auto-sized group comes back to the height its two labels need, 69.
    sized->setExpanded(true);
    QCOMPARE(sized->height(), 25 + 5 + 2 * 18 + 3);
}

void TestExplorerBar::titleBarClickToggles() {
    BarFixture f({2, 1});
    TGroupTitleBar* title = f.groups[0]->titleBar();
    QTest::mouseClick(title, Qt::LeftButton);
    QVERIFY(!f.groups[0]->expanded());
    // The title bar keeps an expanded state of its own, which has to follow the group's.
    QVERIFY(!title->expanded());
    QCOMPARE(f.groups[0]->height(), 25);
    QCOMPARE(f.groups[1]->y(), 35);
    QTest::mouseClick(title, Qt::LeftButton);
    QVERIFY(f.groups[0]->expanded());
    QCOMPARE(f.groups[0]->height(), 69);
}

void TestExplorerBar::selectionIsOnePerBar() {
    BarFixture f({2, 1});
    QSignalSpy changed(f.bar, &TExplorerBar::changeLabel);
    TExplorerGroupLabel* a = f.labels[0];
    TExplorerGroupLabel* other = f.labels[2];
    QTest::mouseClick(a, Qt::LeftButton);
    QVERIFY(a->selected());
    QCOMPARE(f.bar->selectedLabel(), a);
    // This label is in the other group, so the selection has to cross groups: the old label loses
    // it and the signal carries the new one.
    other->click();
    QVERIFY(!a->selected());
    QVERIFY(other->selected());
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().first().value<TExplorerGroupLabel*>(), other);
    // Clicking the selected label again keeps it selected.
    other->click();
    QVERIFY(other->selected());
    QCOMPARE(f.bar->selectedLabel(), other);

    TExplorerGroupLabel* plain = f.labels[1];
    // With this off a click moves no selection, neither onto this label nor away from the one that
    // has it.
    plain->setSetAsSelected(false);
    plain->click();
    QVERIFY(!plain->selected());
    QVERIFY(other->selected());

    // Selecting is turned on again, so that being disabled is the one thing left to stop the
    // click.
    plain->setSetAsSelected(true);
    plain->setEnabled(false);
    plain->click();
    QVERIFY(!plain->selected());
}

void TestExplorerBar::labelClickActivatesPageOrAction() {
    BarFixture f({2});
    // Declared after the fixture and so destroyed before it: the tabs have left the form by the
    // time the form deletes its children.
    QTabWidget tabs(&f.form);
    auto* first = new QWidget;
    auto* second = new QWidget;
    tabs.addTab(first, "One");
    tabs.addTab(second, "Two");
    QAction action("Print");
    QSignalSpy triggered(&action, &QAction::triggered);

    TExplorerGroupLabel* pageLink = f.labels[0];
    // The label is given just the page, and the tab widget holding it must turn to it. With an
    // action set as well the page wins: the action stays untriggered, while clicked is still
    // emitted once.
    pageLink->setTabSheet(second);
    pageLink->setAction(&action);
    QSignalSpy clicked(pageLink, &TExplorerGroupLabel::clicked);
    pageLink->click();
    QCOMPARE(tabs.currentWidget(), second);
    QCOMPARE(triggered.count(), 0);
    QCOMPARE(clicked.count(), 1);

    TExplorerGroupLabel* actionLink = f.labels[1];
    actionLink->setSetAsSelected(false);
    actionLink->setAction(&action);
    actionLink->click();
    // Without a page the action runs, even though this label never takes the selection.
    QCOMPARE(triggered.count(), 1);
    QVERIFY(!actionLink->selected());
}

void TestExplorerBar::labelCopiesAction() {
    QAction action("&Print");
    action.setToolTip("Print the report");
    action.setShortcut(QKeySequence("Ctrl+P"));
    TExplorerGroupLabel label;
    label.setAction(&action);
    // The caption keeps the action's ampersand, and the tool tip gains the shortcut in brackets.
    QCOMPARE(label.caption(), QString("&Print"));
    QCOMPARE(label.toolTip(), QString("Print the report (Ctrl+P)"));
}

// Hands the widget an enter or leave event directly, so the result does not hang on where the real
// pointer is. sendEvent returns after the event is handled and takes no ownership, so events on
// the stack will do.
static void sendHover(QWidget* w, bool enter) {
    if (enter) {
        QEnterEvent event(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(w, &event);
    } else {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(w, &event);
    }
}

void TestExplorerBar::hoverComesAndGoes() {
    BarFixture f({1});
    TGroupTitleBar* title = f.groups[0]->titleBar();
    // Read before the hover, as the colour the title must return to.
    const QColor normal = title->palette().color(QPalette::Highlight);
    sendHover(title, true);
    QVERIFY(title->isHot());
    QCOMPARE(title->textColor(), ThemePainting::gradientActiveCaption());
    QCOMPARE(title->cursor().shape(), Qt::PointingHandCursor);
    sendHover(title, false);
    QVERIFY(!title->isHot());
    QCOMPARE(title->textColor(), normal);

    TExplorerGroupLabel* label = f.labels[0];
    const QColor linkColour = label->palette().color(QPalette::Highlight);
    sendHover(label, true);
    QVERIFY(label->isUnderlined());
    QCOMPARE(label->fontColor(), ThemePainting::gradientActiveCaption());
    sendHover(label, false);
    QVERIFY(!label->isUnderlined());
    QCOMPARE(label->fontColor(), linkColour);
}

void TestExplorerBar::plainBarColour_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("buttonFace");
    QTest::newRow("caption text colour becomes button face")
        << ThemePainting::inactiveCaptionText() << true;
    QTest::newRow("other colours stay") << QColor(Qt::darkGreen) << false;
}

void TestExplorerBar::plainBarColour() {
    QFETCH(QColor, color);
    QFETCH(bool, buttonFace);
    // setStyle takes no ownership; declared before the bar, the style outlives it.
    std::unique_ptr<QStyle> classic(QStyleFactory::create("Windows"));
    TExplorerBar bar;
    bar.setStyle(classic.get());
    bar.resize(100, 100);
    bar.setColor(color);
    // grab() paints the bar without showing it. The bar has no groups, so this point near the top
    // shows its background.
    const QColor shown = bar.grab().toImage().pixelColor(50, 2);
    QCOMPARE(shown, buttonFace ? bar.palette().color(QPalette::Button) : color);
}

QTEST_MAIN(TestExplorerBar)
#include "tst_explorerbar.moc"
