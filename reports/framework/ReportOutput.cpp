/*
 * Supplies the controls and helpers with which a report chooses where its output goes and runs it.
 * MakeOutputGroup creates three radio buttons and hands them back through its reference
 * parameters; ChooseDevice and ChosenDevice then translate between those buttons and the numbers 1
 * for screen, 2 for printer and 3 for file. Attempt runs the output and turns certain failures
 * into a warning.
 */
#include "reports/framework/ReportOutput.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include "platform/db/DbError.h"
#include "platform/io/ProgramFolder.h"

namespace ReportOutput {

QString SettingsFileName() {
    return ProgramFolder::file(QStringLiteral("Ravlo.ini"));
}

int ChosenDevice(const QRadioButton* screen, const QRadioButton* printer,
                 const QRadioButton* file) {
    if (screen->isChecked())
        return 1;
    if (printer->isChecked())
        return 2;
    return file->isChecked() ? 3 : 0;
}

// Any other value, such as the 0 that ChosenDevice returns when nothing is checked, leaves the
// buttons as they are.
void ChooseDevice(int value, QRadioButton* screen, QRadioButton* printer, QRadioButton* file) {
    QRadioButton* chosen = value == 1 ? screen : value == 2 ? printer : value == 3 ? file : nullptr;
    if (chosen)
        chosen->setChecked(true);
}

QString WithoutQuotes(const QString& fileName) {
    return QString(fileName).remove(QLatin1Char('"'));
}

bool IsFileNameSafeKey(const QString& revKey) {
    static const QRegularExpression safe(QStringLiteral("^[0-9A-Z]{1,13}$"));
    return safe.match(revKey).hasMatch();
}

void ShowWarning(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, QStringLiteral("Warning"), text);
}

// False means that warn has already received the message, so the caller need not report it again.
bool Attempt(const std::function<void()>& output, const std::function<void(const QString&)>& warn) {
    try {
        output();
    } catch (const DbError&) {
        // This handler must stay ahead of the RavloError one, so that a database error reaches the
        // caller instead of becoming a warning, even where DbError derives from RavloError.
        throw;
    } catch (const RavloError& e) {
        warn(e.message());
        return false;
    }
    return true;
}

QGroupBox* MakeOutputGroup(QWidget* parent, QRadioButton*& screen, QRadioButton*& printer,
                           QRadioButton*& file, const std::function<void()>& changed) {
    auto* group = new QGroupBox(QStringLiteral("Output to "), parent);
    group->setObjectName(QStringLiteral("gbOutputTo"));
    auto* layout = new QVBoxLayout(group);
    auto option = [&](const char* name, const QString& text) {
        auto* rb = new QRadioButton(text, group);
        rb->setObjectName(QLatin1String(name));
        layout->addWidget(rb);
        // Moving from one button to another toggles both; testing the new state runs the callback
        // once, for the button just checked.
        if (changed)
            QObject::connect(rb, &QRadioButton::toggled, group, [changed](bool on) {
                if (on)
                    changed();
            });
        return rb;
    };
    screen = option("rbScreen", QStringLiteral("Screen"));
    printer = option("rbPrinter", QStringLiteral("Printer"));
    file = option("rbFile", QStringLiteral("File"));
    return group;
}

QLineEdit* MakeFileNameEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("edFilename"));
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
        // The text with the margins and the cursor a line edit keeps
        // beside it, inside its frame.
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(
                                                  QStyle::PM_DefaultFrameWidth, &option, edit)
                                            : 0;
        const QMargins margins = edit->textMargins();
        // A text 100 pixels wide with no text margins asks for 105 here, before the style adds its
        // frame.
        const QSize line(edit->fontMetrics().horizontalAdvance(text) + 2 * 2 + 1 + margins.left() +
                             margins.right(),
                         edit->fontMetrics().height());
        const int need =
            edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, line, edit).width();
        // The minimum follows the text as it grows and shrinks but stops at kFileNameRoom, so a
        // very long name cannot keep widening the form.
        edit->setMinimumWidth(std::min(need, kFileNameRoom));
    });
    return edit;
}

}  // namespace ReportOutput
