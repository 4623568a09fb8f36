#pragma once

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTest>

#include "Controls.h"
#include "worksheets/questions/TAnswerListQuestion.h"

// The question panels of a questions control as a user meets them: a panel
// found by the key of its question, its answer box, boxes and fields by the
// names the panel gives them ("<panel>_AnswerComboBox", "<panel>_ViolDate",
// ...). A missing part fails the test at the caller's line.
namespace QuestionPanels {

// The answer-list panel of question `key` inside `control` (a questions
// control, or a window holding one), or null.
template <class Panel = TAnswerListQuestion>
Panel* panel(const QObject* control, const QString& key) {
    if (!control)
        return nullptr;
    for (Panel* p : control->findChildren<Panel*>())
        if (p->KeyQuestion == key)
            return p;
    return nullptr;
}

// The panels `control` holds now.
inline int count(const QObject* control) {
    return control ? int(control->findChildren<TDBQuestion*>().size()) : 0;
}

// A part of the panel, named "<panel>_<suffix>".
template <class T>
T* part(const QWidget* panel, const char* suffix, const char* file = __builtin_FILE(),
        int line = __builtin_LINE()) {
    if (!panel) {
        QTest::qFail("no panel", file, line);
        return nullptr;
    }
    return Controls::find<T>(panel, panel->objectName() + QLatin1Char('_') + QLatin1String(suffix),
                             file, line);
}

inline QComboBox* answerBox(const QWidget* panel, const char* file = __builtin_FILE(),
                            int line = __builtin_LINE()) {
    return part<QComboBox>(panel, "AnswerComboBox", file, line);
}

// The answers the panel's box offers, in order.
inline QStringList offered(const QWidget* panel) {
    QStringList items;
    if (QComboBox* box = answerBox(panel))
        for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// Picks answer `row` from the panel's list, as a user does.
inline bool answerRow(const QWidget* panel, int row, const char* file = __builtin_FILE(),
                      int line = __builtin_LINE()) {
    QComboBox* box = answerBox(panel, file, line);
    return box && row >= 0 && row < box->count() && Controls::choose(box, row);
}

// Picks the answer whose text is `text`; false when it is not offered.
inline bool answer(const QWidget* panel, const QString& text, const char* file = __builtin_FILE(),
                   int line = __builtin_LINE()) {
    QComboBox* box = answerBox(panel, file, line);
    return box && answerRow(panel, box->findText(text, Qt::MatchExactly), file, line);
}

// Types `date` into the date field (MMddyyyy into its mask), or empties it
// for an invalid date, as a user does; the field is not left.
inline void typeDate(QLineEdit* field, const QDate& date) {
    if (!field)
        return;
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    if (date.isValid())
        QTest::keyClicks(field, date.toString(QStringLiteral("MMddyyyy")));
    else
        QTest::keyClick(field, Qt::Key_Backspace);
}

// Whether the violation box ("_ViolGroupBox") or the other box ("_GroupBox")
// shows.
inline bool violationShown(const QWidget* panel) {
    auto* box = part<QGroupBox>(panel, "ViolGroupBox");
    return box && !box->isHidden();
}
inline bool otherShown(const QWidget* panel) {
    auto* box = part<QGroupBox>(panel, "GroupBox");
    return box && !box->isHidden();
}

}  // namespace QuestionPanels
