/*
 * Builds the About dialog once, in its constructor, from the program's icon, name and version and
 * one reading of the machine's memory. PhysicalMemory takes the figures from /proc/meminfo, and
 * MemoryText and LoadText turn them into the texts on the labels. The figures are not read again
 * while the box is open.
 */
#include "app/shell/TAboutBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QStyle>
#include <QVBoxLayout>

#include "app/data/RavloHelpers.h"

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));

    ProgramIcon = new QLabel(this);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    QIcon icon = QApplication::windowIcon();
    // A program without a window icon gets the style's computer icon in its place.
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    ProgramIcon->setPixmap(icon.pixmap(32, 32));
    ProductName = new QLabel(QGuiApplication::applicationDisplayName(), this);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    QFont big = ProductName->font();
    big.setBold(true);
    ProductName->setFont(big);
    Version = new QLabel(Versions().AppVersionText, this);
    Version->setObjectName(QStringLiteral("Version"));

    qint64 total = 0, available = 0;
    PhysicalMemory(total, available);
    PhysMem = new QLabel(MemoryText(total), this);
    PhysMem->setObjectName(QStringLiteral("PhysMem"));
    FreeRes = new QLabel(LoadText(total, available), this);
    FreeRes->setObjectName(QStringLiteral("FreeRes"));

    auto* grid = new QGridLayout;
    grid->addWidget(ProgramIcon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(ProductName, 0, 1, 1, 2);
    grid->addWidget(Version, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Physical memory:"), this), 2, 1);
    grid->addWidget(PhysMem, 2, 2, Qt::AlignRight);
    grid->addWidget(new QLabel(QStringLiteral("Memory in use:"), this), 3, 1);
    grid->addWidget(FreeRes, 3, 2, Qt::AlignRight);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

QString TAboutBox::MemoryText(qint64 totalKb) {
    // The machine's thousands separator; the C locale would show none.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return locale.toString(totalKb) + QStringLiteral(" KB");
}

QString TAboutBox::LoadText(qint64 totalKb, qint64 availableKb) {
    // Of 8000 KB with 2000 KB available, 6000 * 100 / 8000 gives "75 %"; fractions are cut off. An
    // unknown total of 0 shows 0 % instead of dividing by zero.
    const int load = totalKb > 0 ? int((totalKb - availableKb) * 100 / totalKb) : 0;
    return QString::asprintf("%d %%", load);
}

void TAboutBox::PhysicalMemory(qint64& totalKb, qint64& availableKb) {
    // Set first, so that a failed open or a missing line leaves 0 behind.
    totalKb = availableKb = 0;
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // simplified() shrinks the padding to single blanks: "MemTotal:   8000 kB" splits into
        // "MemTotal:", "8000" and "kB".
        const QList<QByteArray> parts = line.simplified().split(' ');
        // Passes over lines without a value, such as the empty piece after the last line break.
        if (parts.size() < 2)
            continue;
        if (parts[0] == "MemTotal:")
            totalKb = parts[1].toLongLong();
        else if (parts[0] == "MemAvailable:")
            availableKb = parts[1].toLongLong();
    }
}
