#pragma once

#include <QDialog>

class QLabel;

// The about box of the notes editor: the program's icon and name, its
// version, the machine's physical memory and how much of it is in use.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QLabel *ProgramIcon, *ProductName, *Version, *PhysMem, *FreeRes;

    // "8,123,456 KB" and "42 %" from the machine's memory figures in KB.
    static QString MemoryText(qint64 totalKb);
    static QString LoadText(qint64 totalKb, qint64 availableKb);
    // Total and available physical memory in KB; both 0 when unknown.
    static void PhysicalMemory(qint64& totalKb, qint64& availableKb);
};
