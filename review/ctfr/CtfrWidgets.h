#pragma once

#include <QString>
#include <QStringList>

class DataSource;
class DbCheckBox;
class DbEdit;
class DbRadioGroup;
class QGroupBox;
class QLabel;
class QTabWidget;
class QWidget;
class TThemedButton;

// Small builders shared by the pages of the cargo tank facility window: a
// control bound to a field of a source and named, the answer rows, captions
// that name the control a refused value belongs to, and the two-part pages.
namespace ctfr::ui {

template <class W>
W* bound(QWidget* parent, const QString& name, DataSource* source, const QString& field) {
    auto* w = new W(parent);
    w->setObjectName(name);
    w->setDataSource(source);
    w->setDataField(field);
    return w;
}

DbEdit* edit(QWidget* parent, const char* name, DataSource* source, const char* field,
             int maxLength);
// A box storing "1" when ticked and "0" when not.
DbCheckBox* check(QWidget* parent, const QString& name, const QString& caption, DataSource* source,
                  const QString& field);
// An "N/A / Yes / No" answer in one line.
DbRadioGroup* answer(QWidget* parent, const QString& name, DataSource* source,
                     const QString& field);
QGroupBox* group(QWidget* parent, const char* name, const QString& title);
QLabel* label(QWidget* parent, const QString& text);
// A caption beside a bound control: a value the control refuses is told by
// this caption.
QLabel* label(QWidget* parent, const QString& text, QWidget* buddy);
// Question rows: the question's label and its answer, named prefix + answer
// number, over ANSW<firstAnswer> and on.
void questionRows(QGroupBox* box, DataSource* source, const QStringList& questions, int firstAnswer,
                  const QString& prefix);

// A page in two parts: a themed two-button bar above an inner page control
// whose tabs the page hides once it is first shown.
struct TwoParts {
    TThemedButton* buttons[2];
    QTabWidget* pages;
    QWidget* parts[2];
};
TwoParts twoParts(QWidget* page, const char* const buttonNames[2], const QString buttonCaptions[2],
                  const char* controlName, const char* const partNames[2],
                  const QString partCaptions[2]);
// The buttons beside the parts choose them; a hidden tab bar left able to
// take the focus would swallow Tab.
void hideTabs(QTabWidget* pages);

}  // namespace ctfr::ui
