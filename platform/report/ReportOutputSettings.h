#pragma once

#include <QString>

// Where a report goes, chosen by the device's name.
struct ReportOutputSettings {
    enum class Duplex { None, Horizontal, Vertical };
    // "Screen", "Printer", "PDFFile", "GraphicFile", "HTMLFile", "RTFFile",
    // "TextFile", "ExcelFile", "QuattroFile", "LotusFile".
    QString deviceType = QStringLiteral("Screen");
    QString fileName;  // file devices
    QString printerName;
    // "Printer" writes a PDF file here instead of printing, when set.
    QString printerFile;
    int copies = 1;
    Duplex duplex = Duplex::None;
    QString pageList;  // printer only: "1,3-5"; empty prints every page
    bool showPrintDialog = true;
};
