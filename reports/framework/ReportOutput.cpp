#include "reports/framework/ReportOutput.h"

#include <QGroupBox>
#include <QMessageBox>
#include <QRadioButton>
#include <QRegularExpression>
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

bool Attempt(const std::function<void()>& output, const std::function<void(const QString&)>& warn) {
    try {
        output();
    } catch (const DbError&) {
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

}  // namespace ReportOutput
