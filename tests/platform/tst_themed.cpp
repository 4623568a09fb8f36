/*
 * Checks a family of themed widgets against fixed numbers: a button panel's layout and check
 * state, glyph transparency, a panel mixed with its parent's picture, and a printer list. A test
 * with several cases comes as a pair: the _data slot fills a table, and the slot of the same name
 * runs once per row, fetches the values, builds widgets from them and compares. The widgets are
 * made afresh in each test, so no test relies on another having run. Only two tests show a window;
 * the others call the layout, click or painting methods directly.
 */
#include <QPainter>
#include <QPrinterInfo>
#include <QSignalSpy>
#include <QTest>

#include "platform/io/RavloError.h"
#include "platform/ui/ComponentOwner.h"
#include "platform/ui/TQelPrinterComboBox.h"
#include "platform/ui/TThemedButton.h"
#include "platform/ui/TThemedPanel.h"
#include "platform/ui/TTransparentPanel.h"
#include "platform/ui/ThemePainting.h"

using Ints = QList<int>;

// QTest finds the tests through the private slots. A slot ending in _data is not a test of its
// own, so its name must match its test exactly or the rows are never used.
class TestThemed : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void alignmentChangeWaitsForResize();
    void addButtonNamesAndClears();
    void clickToggles_data();
    void clickToggles();
    void checkingIsExclusivePerOwnerAndGroup();
    void vetoKeepsStateButClicks();
    void getButtonOutOfRange();
    void transparentGlyph_data();
    void transparentGlyph();
    void mix_data();
    void mix();
    void transparentPanelShowsParent_data();
    void transparentPanelShowsParent();
    void gradientDirection_data();
    void gradientDirection();
    void printerComboWithoutPrinters();
    void printerComboSelectsDefault();
};

// Makes bare buttons through the constructor rather than addButton(), so the caller sets
// membership and group itself. The panel is the Qt parent and deletes them; the returned pointers
// are not to be deleted.
static QList<TThemedButton*> makeButtons(TThemedPanel& panel, int count) {
    QList<TThemedButton*> result;
    for (int i = 0; i < count; ++i) {
        auto* b = new TThemedButton(&panel);
        // A new child widget counts as hidden until it is shown, and a hidden button gets no room
        // in the layout.
        b->show();
        result.append(b);
    }
    return result;
}

void TestThemed::layout_data() {
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("autoWidth");
    // The alignment travels as int and is cast back in layout(); -1 also fills the geometry lists
    // at the hidden button's place.
    QTest::addColumn<int>("hidden");  // index of a hidden button, -1 none
    QTest::addColumn<Ints>("lefts");
    QTest::addColumn<Ints>("tops");
    QTest::addColumn<Ints>("widths");
    QTest::addColumn<Ints>("heights");
    // Panel 300 x 60, buttons made 75 x 25.
    QTest::newRow("horizontal auto width")
        << int(baHorizontal) << true << -1 << Ints{3, 77, 151, 225} << Ints{3, 3, 3, 3}
        << Ints{71, 71, 71, 71} << Ints{54, 54, 54, 54};
    // Without auto width each button keeps its 75 and the step is 75 + 3 = 78. The last one ends
    // at 237 + 75 = 312, past the panel's 300: the buttons are neither shrunk nor wrapped.
    QTest::newRow("horizontal own width")
        << int(baHorizontal) << false << -1 << Ints{3, 81, 159, 237} << Ints{3, 3, 3, 3}
        << Ints{75, 75, 75, 75} << Ints{54, 54, 54, 54};
    // The hidden button still counts for the shared width but takes no room.
    QTest::newRow("horizontal hidden")
        << int(baHorizontal) << true << 1 << Ints{3, -1, 77, 151} << Ints{3, -1, 3, 3}
        << Ints{71, -1, 71, 71} << Ints{54, -1, 54, 54};
    // Stacked buttons take the panel's width and keep their own height, so the step is 25 + 3 =
    // 28.
    QTest::newRow("vertical") << int(baVertical) << false << -1 << Ints{3, 3, 3, 3}
                              << Ints{3, 31, 59, 87} << Ints{293, 293, 293, 293}
                              << Ints{25, 25, 25, 25};
    // Auto width is on here and changes nothing: it matters for a horizontal row only. The button
    // after the hidden one moves up from 87 to 59.
    QTest::newRow("vertical hidden")
        << int(baVertical) << true << 2 << Ints{3, 3, -1, 3} << Ints{3, 31, -1, 59}
        << Ints{293, 293, -1, 293} << Ints{25, 25, -1, 25};
}

void TestThemed::layout() {
    QFETCH(int, alignment);
    QFETCH(bool, autoWidth);
    QFETCH(int, hidden);
    QFETCH(Ints, lefts);
    QFETCH(Ints, tops);
    QFETCH(Ints, widths);
    QFETCH(Ints, heights);
    // The form is declared before the panel so that the panel is destroyed first and leaves its
    // parent. The other way round the form would delete an object that lives on the stack. The
    // form is never shown, so isVisible() is false for all the buttons and the layout has to go by
    // their own hidden state.
    QWidget form;
    TThemedPanel panel(&form);
    panel.setButtonAlignment(TButtonAlignment(alignment));
    panel.setAutoWidth(autoWidth);
    const auto buttons = makeButtons(panel, 4);
    if (hidden >= 0)
        buttons[hidden]->hide();
    panel.resize(300, 60);
    // Qt holds back the resize event of a widget that is not visible, so the layout is asked for
    // directly.
    panel.arrangeButtons();
    for (int i = 0; i < buttons.size(); ++i) {
        if (i == hidden)
            continue;
        QCOMPARE(buttons[i]->geometry(), QRect(lefts[i], tops[i], widths[i], heights[i]));
    }
}

void TestThemed::alignmentChangeWaitsForResize() {
    QWidget form;
    TThemedPanel panel(&form);
    panel.resize(300, 60);
    const auto buttons = makeButtons(panel, 2);
    // Nothing has called arrangeButtons() yet: adding and showing the buttons is enough to lay
    // them out, vertically by default.
    const QRect vertical = buttons[1]->geometry();
    QCOMPARE(vertical, QRect(3, 31, 293, 25));
    panel.setButtonAlignment(baHorizontal);
    QCOMPARE(buttons[1]->geometry(), vertical);
    panel.arrangeButtons();
    // Auto width is off by default, so the buttons keep the 293 the vertical layout gave them; the
    // second one starts at 3 + 293 + 3 = 299, almost wholly outside the panel.
    QCOMPARE(buttons[1]->geometry(), QRect(3 + 293 + 3, 3, 293, 54));
}

void TestThemed::addButtonNamesAndClears() {
    QWidget form;
    TThemedPanel panel(&form);
    panel.setObjectName("pnlParts");
    int clicks = 0;
    const QList<QPixmap> images{QPixmap(16, 16), QPixmap(24, 24)};
    // The last argument picks the picture: index 1 is the 24 x 24 one, which effectiveGlyph()
    // confirms below.
    TThemedButton* first = panel.addButton(
        "Part A", images, [&clicks] { ++clicks; }, 1);
    TThemedButton* second = panel.addButton("Part B", images, nullptr, 0);
    // The number appended to the panel's name starts at 2 for an empty panel, and starts there
    // again after clearButtons().
    QCOMPARE(first->objectName(), QString("pnlPartsButton2"));
    QCOMPARE(second->objectName(), QString("pnlPartsButton3"));
    QVERIFY(first->isMember());
    QCOMPARE(first->caption(), QString("Part A"));
    QCOMPARE(first->effectiveGlyph().size(), QSize(24, 24));
    QCOMPARE(panel.buttonCount(), 2);
    QCOMPARE(panel.getButton(1), second);
    first->click();
    QCOMPARE(clicks, 1);
    QVERIFY(first->checked());

    panel.clearButtons();
    QCOMPARE(panel.buttonCount(), 0);
    QCOMPARE(panel.selected(), nullptr);
    QCOMPARE(panel.addButton("Again", {}, nullptr, -1)->objectName(), QString("pnlPartsButton2"));
}

void TestThemed::clickToggles_data() {
    QTest::addColumn<bool>("member");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("checked");
    QTest::newRow("member once") << true << 1 << true;
    // A member can be unchecked by clicking it again, so a group may end with no button checked.
    QTest::newRow("member twice unchecks") << true << 2 << false;
    QTest::newRow("not a member") << false << 1 << true;
}

void TestThemed::clickToggles() {
    QFETCH(bool, member);
    QFETCH(int, clicks);
    QFETCH(bool, checked);
    QWidget form;
    TThemedPanel panel(&form);
    panel.resize(200, 100);
    auto* button = makeButtons(panel, 1).first();
    button->setMember(member);
    QSignalSpy clicked(button, &TThemedButton::clicked);
    form.show();
    // Real mouse events are sent here, unlike the click() calls of other tests, so the button's
    // own press and release handling is covered.
    for (int i = 0; i < clicks; ++i) QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->checked(), checked);
    QCOMPARE(clicked.count(), clicks);
    // The panel names the button last set, whatever its state.
    QCOMPARE(panel.selected(), button);
}

void TestThemed::checkingIsExclusivePerOwnerAndGroup() {
    QWidget form;
    TThemedPanel panel(&form);
    TThemedPanel otherPanel(&form);
    const auto buttons = makeButtons(panel, 4);
    const auto others = makeButtons(otherPanel, 1);
    // A form embedded in this window keeps its buttons to itself.
    QWidget embedded(&form);
    // The mark makes the embedded widget an owner of its own. Without it the search for an owner
    // would go on to the outer form, and inner would share a group with the rest.
    ComponentOwner::markAsForm(&embedded);
    TThemedPanel embeddedPanel(&embedded);
    auto* inner = makeButtons(embeddedPanel, 1).first();
    for (auto* b : buttons + others + QList<TThemedButton*>{inner}) b->setMember(true);
    buttons[3]->setGroupIndex(1);

    inner->setChecked(true);
    buttons[3]->setChecked(true);
    others[0]->setChecked(true);
    buttons[0]->setChecked(true);
    QVERIFY(buttons[0]->checked());
    QVERIFY2(!others[0]->checked(), "same owner and group on another panel");
    QVERIFY2(buttons[3]->checked(), "another group index");
    QVERIFY2(inner->checked(), "another owner");
    // The other panel still names its button although a check elsewhere has just unchecked it:
    // selected() must not be read as the checked button.
    QCOMPARE(otherPanel.selected(), others[0]);
    QCOMPARE(panel.selected(), buttons[0]);

    // Two checked buttons of the group (set while they were not members) are both unchecked.
    buttons[1]->setMember(false);
    // Membership counts for the button being checked, not for those being cleared. As non-members
    // these two can be checked beside buttons[0], yet a member of the same group index clears them
    // later.
    buttons[2]->setMember(false);
    buttons[1]->setChecked(true);
    buttons[2]->setChecked(true);
    QVERIFY(buttons[0]->checked());
    // buttons[3] is still checked from its time in group 1. Moving it to group 0, the default
    // index, and checking it again must leave it as the only checked one there.
    buttons[3]->setGroupIndex(0);
    buttons[3]->setChecked(true);
    QVERIFY(buttons[3]->checked());
    QVERIFY(!buttons[0]->checked());
    QVERIFY(!buttons[1]->checked());
    QVERIFY(!buttons[2]->checked());
}

void TestThemed::vetoKeepsStateButClicks() {
    QWidget form;
    TThemedPanel panel(&form);
    TThemedButton* a = panel.addButton("A", {}, nullptr, -1);
    TThemedButton* b = panel.addButton("B", {}, nullptr, -1);
    a->setChecked(true);
    bool allow = false;
    QList<TThemedButton*> seen;
    // Set after a was checked, so the handler sees only the clicks on b. It reads allow by
    // reference, which lets the second click pass without a new handler. A failed check in here
    // leaves the lambda, not the test.
    panel.setOnChange([&](TThemedPanel* p, TThemedButton* oldSelected, TThemedButton* selected,
                          bool& allowChange) {
        QCOMPARE(p, &panel);
        seen = {oldSelected, selected};
        QVERIFY(allowChange);
        allowChange = allow;
    });
    QSignalSpy clicked(b, &TThemedButton::clicked);
    b->click();
    QCOMPARE(seen, (QList<TThemedButton*>{a, b}));
    QVERIFY(a->checked());
    QVERIFY(!b->checked());
    QCOMPARE(panel.selected(), a);
    // A refused change stops the check and the selection, but the click is still reported.
    QCOMPARE(clicked.count(), 1);

    allow = true;
    b->click();
    QVERIFY(!a->checked());
    QVERIFY(b->checked());
    QCOMPARE(panel.selected(), b);
}

void TestThemed::getButtonOutOfRange() {
    QWidget form;
    TThemedPanel panel(&form);
    QCOMPARE(panel.getButton(0), nullptr);
    const auto buttons = makeButtons(panel, 2);
    // Both ends are covered: with two buttons the valid indexes are 0 and 1, so -1 and 2 give
    // null, as does 0 on an empty panel.
    QCOMPARE(panel.getButton(-1), nullptr);
    QCOMPARE(panel.getButton(2), nullptr);
    QCOMPARE(panel.getButton(0), buttons[0]);
}

void TestThemed::transparentGlyph_data() {
    QTest::addColumn<bool>("withAlpha");
    // The key is a point, not a colour: the pixel found there names the colour to clear. Row 15 is
    // the last of the 16, so (0, 16) names no pixel and nothing is cleared.
    QTest::addColumn<QPoint>("key");
    QTest::addColumn<bool>("cornerClear");
    QTest::addColumn<bool>("centreClear");
    QTest::newRow("bottom-left key") << false << QPoint(0, 15) << true << false;
    QTest::newRow("key outside the picture") << false << QPoint(0, 16) << false << false;
    QTest::newRow("own alpha kept") << true << QPoint(0, 15) << false << false;
}

void TestThemed::transparentGlyph() {
    QFETCH(bool, withAlpha);
    QFETCH(QPoint, key);
    QFETCH(bool, cornerClear);
    QFETCH(bool, centreClear);
    QImage picture(16, 16, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    picture.setPixelColor(8, 8, Qt::blue);
    // One pixel that is really transparent is needed, as the conversion to a pixmap may drop an
    // alpha channel in which all pixels are opaque.
    if (withAlpha)
        picture.setPixelColor(15, 0, Qt::transparent);
    const QPixmap glyph = ThemePainting::transparentGlyph(QPixmap::fromImage(picture), key);
    QImage shown(16, 16, QImage::Format_RGB32);
    shown.fill(Qt::white);
    // Drawn over white, a cleared pixel shows as white. The temporary painter ends with this
    // statement, so the image can be read right after it.
    QPainter(&shown).drawPixmap(0, 0, glyph);
    QCOMPARE(shown.pixelColor(0, 0) == QColor(Qt::white), cornerClear);
    QCOMPARE(shown.pixelColor(8, 8) == QColor(Qt::white), centreClear);
}

void TestThemed::mix_data() {
    QTest::addColumn<int>("content");
    QTest::addColumn<int>("background");
    QTest::addColumn<int>("opacity");
    QTest::addColumn<int>("expected");
    QTest::newRow("none") << 200 << 10 << 0 << 200;
    QTest::newRow("all") << 200 << 10 << 100 << 10;
    // The opacity is the background's share in percent: 200 + (0 - 200) * 45 / 100 = 110.
    QTest::newRow("default share") << 200 << 0 << 45 << 110;
    QTest::newRow("rounds down going up") << 0 << 255 << 33 << 84;
    // Truncation toward zero: 255 - 84.15 gives 171, not 170.
    QTest::newRow("rounds up going down") << 255 << 0 << 33 << 171;
}

void TestThemed::mix() {
    QFETCH(int, content);
    QFETCH(int, background);
    QFETCH(int, opacity);
    QFETCH(int, expected);
    QImage front(1, 1, QImage::Format_RGB32);
    front.fill(qRgb(content, content / 2, 255 - content));
    QImage back(1, 1, QImage::Format_RGB32);
    back.fill(qRgb(background, background, background));
    const QRgb result = TTransparentPanel::mix(front, back, opacity).pixel(0, 0);
    QCOMPARE(qRed(result), expected);
    // The green channel starts from another value, so it checks the same integer formula on a
    // second number. In the last row 127 + (0 - 127) * 33 / 100 gives 127 - 41 = 86.
    const int g = content / 2;
    QCOMPARE(qGreen(result), g + (background - g) * opacity / 100);
}

void TestThemed::transparentPanelShowsParent_data() {
    QTest::addColumn<bool>("parentIsWindow");
    QTest::addColumn<int>("opacity");
    QTest::addColumn<QColor>("expected");
    for (bool window : {true, false}) {
        const char* where = window ? "on a window" : "in a frame";
        QTest::addRow("%s, 0", where) << window << 0 << QColor(0, 0, 200);
        QTest::addRow("%s, 100", where) << window << 100 << QColor(200, 0, 0);
        // Red is 0 + 200 * 45 / 100 = 90 and blue is 200 - 90 = 110.
        QTest::addRow("%s, 45", where) << window << 45 << QColor(90, 0, 110);
        // Beyond the range is kept at the whole parent's picture.
        QTest::addRow("%s, 150", where) << window << 150 << QColor(200, 0, 0);
    }
}

void TestThemed::transparentPanelShowsParent() {
    QFETCH(bool, parentIsWindow);
    QFETCH(int, opacity);
    QFETCH(QColor, expected);
    QWidget form;
    form.resize(200, 200);
    QWidget frame(&form);
    frame.setGeometry(10, 10, 180, 180);
    QWidget* host = parentIsWindow ? &form : &frame;
    QPalette red;
    red.setColor(QPalette::Window, QColor(200, 0, 0));
    host->setPalette(red);
    // A child widget does not paint its background unless told to; without this the frame would
    // have no red to show through.
    host->setAutoFillBackground(true);
    TTransparentPanel panel(host);
    panel.setGeometry(20, 20, 60, 40);
    panel.setColor(QColor(0, 0, 200));
    // Both gradient ends are the same colour, so the expected value does not depend on the point
    // sampled, here the middle of the 60 x 40 panel.
    panel.setGradientColor(QColor(0, 0, 200));
    panel.setOpacity(opacity);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(panel.composed().pixelColor(30, 20), expected);
}

void TestThemed::gradientDirection_data() {
    QTest::addColumn<int>("direction");
    QTest::addColumn<QPoint>("darkAt");
    QTest::addColumn<QPoint>("lightAt");
    // The gradient runs from the colour (black) to the gradient colour (white) in the named
    // direction. The points lie on the first and last column or row of a 100 x 40 panel.
    QTest::newRow("left to right") << int(fdLeftToRight) << QPoint(0, 20) << QPoint(99, 20);
    QTest::newRow("right to left") << int(fdRightToLeft) << QPoint(99, 20) << QPoint(0, 20);
    QTest::newRow("top to bottom") << int(fdTopToBottom) << QPoint(50, 0) << QPoint(50, 39);
    QTest::newRow("bottom to top") << int(fdBottomToTop) << QPoint(50, 39) << QPoint(50, 0);
}

void TestThemed::gradientDirection() {
    QFETCH(int, direction);
    QFETCH(QPoint, darkAt);
    QFETCH(QPoint, lightAt);
    TTransparentPanel panel;
    panel.resize(100, 40);
    panel.setColor(Qt::black);
    panel.setGradientColor(Qt::white);
    panel.setGradientDirection(TFillDirection(direction));
    const QImage image = panel.content();
    // The outermost pixels need not be pure black or white, hence the margins of 10 grey levels.
    QVERIFY(qGray(image.pixel(darkAt)) < 10);
    QVERIFY(qGray(image.pixel(lightAt)) > 245);
}

void TestThemed::printerComboWithoutPrinters() {
    // The combo lists the machine's own printers when it is made, so the empty case can only be
    // tested where there are none.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("this machine has printers");
    TQelPrinterComboBox combo;
    QSignalSpy changed(&combo, &TQelPrinterComboBox::change);
    QCOMPARE(combo.count(), 0);
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(combo.currentText(), QString());
    QCOMPARE(combo.localIcon().size(), QSize(16, 16));
    try {
        combo.printerInfo(0);
        // QFAIL returns from the test, so it is not caught by the handler below.
        QFAIL("no error");
    } catch (const RavloError& e) {
        QCOMPARE(e.message(), QString("List index out of bounds (0)"));
    }
    combo.setIconSize(tiLargeIcon);
    QCOMPARE(combo.localIcon().size(), QSize(32, 32));
    QCOMPARE(combo.itemHeight(), 32);
    QCOMPARE(combo.currentIndex(), -1);
    // The change signal also reports a new icon size, even with nothing selected; setting the same
    // size again stays silent.
    QCOMPARE(changed.count(), 1);
    combo.setIconSize(tiLargeIcon);
    QCOMPARE(changed.count(), 1);
    combo.resize(200, 30);
    // Painting has to cope with an empty list and no current item.
    QVERIFY(!combo.grab().isNull());
}

void TestThemed::printerComboSelectsDefault() {
    TQelPrinterComboBox combo;
    TPrinterInfo office;
    office.printerName = "Office";
    office.printerIndex = 0;
    TPrinterInfo shared;
    shared.printerName = "Shared";
    shared.remote = true;
    shared.printerIndex = 1;
    QSignalSpy changed(&combo, &TQelPrinterComboBox::change);
    // The second argument is the default printer to select. Loading replaces whatever the
    // constructor found, so the count is exactly 2, and it signals one change, not one per
    // printer.
    combo.loadPrinters({office, shared}, 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(combo.count(), 2);
    QCOMPARE(combo.currentText(), QString("Shared"));
    // The icon follows the remote flag: the shared printer gets the network icon, the other the
    // local one.
    QCOMPARE(combo.printerInfo(1).icon.toImage(), combo.networkIcon().toImage());
    QCOMPARE(combo.printerInfo(0).icon.toImage(), combo.localIcon().toImage());
    try {
        combo.printerInfo(2);
        QFAIL("no error");
    } catch (const RavloError& e) {
        QCOMPARE(e.message(), QString("List index out of bounds (2)"));
    }
    // A default outside the list selects nothing rather than falling back to the first printer.
    combo.loadPrinters({office, shared}, 7);
    QCOMPARE(combo.currentIndex(), -1);
}

// Widgets need the QApplication this macro creates. As the Q_OBJECT class is declared in a .cpp,
// its moc output has to be included after it.
QTEST_MAIN(TestThemed)
#include "tst_themed.moc"
