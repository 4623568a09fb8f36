#pragma once

#include <QComboBox>
#include <QList>
#include <QPixmap>

enum TIconSize { tiSmallIcon, tiLargeIcon };

// One installed printer as the combo box lists it.
struct TPrinterInfo {
    QString printerName;
    QString driverName;
    QString comment;
    QString location;
    int status = 0;
    bool remote = false;
    // Position in the system's printer list.
    int printerIndex = -1;
    QPixmap icon;
};

// Owner-drawn list of the installed printers, each with a local or network printer icon. The
// system's default printer is selected after every fill.
class TQelPrinterComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TQelPrinterComboBox(QWidget* parent = nullptr);

    TIconSize iconSize() const { return m_iconSize; }
    // Keeps the selected item where it still exists, else selects the first.
    void setIconSize(TIconSize value);

    // Reloads the printers from the system (off the GUI thread, see
    // PrintServer::readPrinters).
    void fillPrinters();
    // Why the last fill read no list (the user cancelled the wait for the
    // print server), as the user reads it; empty when the list was read.
    QString listFailure() const { return m_failure; }
    // Reloads from the given printers; the entry whose printerIndex is currentIndex is selected.
    void loadPrinters(const QList<TPrinterInfo>& printers, int currentIndex);

    int printerCount() const { return m_printers.size(); }
    // The entry of an item; an index outside the list is an error.
    const TPrinterInfo& printerInfo(int index) const;

    QPixmap localIcon() const { return m_localIcon; }
    QPixmap networkIcon() const { return m_networkIcon; }
    // The larger of the text height and the icon height.
    int itemHeight() const;

    void showPopup() override;

signals:
    // The selection changed: picked by the user or set by a fill.
    void change();
    void dropDown();

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void loadIcons();

    TIconSize m_iconSize = tiSmallIcon;
    QString m_failure;
    QList<TPrinterInfo> m_printers;
    QPixmap m_localIcon;
    QPixmap m_networkIcon;
};
