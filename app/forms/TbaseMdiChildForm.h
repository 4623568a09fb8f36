#pragma once

#include <QAction>
#include <QMdiSubWindow>
#include <QPointer>
#include <memory>

#include "app/forms/TbaseForm.h"

class IniFile;
class QActionGroup;
class QMdiArea;
class QMenu;

// A window that is an MDI child of the main window, a modal window, or a
// part embedded in another window. Its placement is read from "Ravlo.ini"
// under the caption it was given first (normally by its constructor); as an
// MDI child it keeps an entry in the main window's Window menu.
//
// Deriving: construct with (owner, asMdiChild, useMaximized), set the caption
// in the constructor, build the window, then the caller either calls
// ShowForm() or embeds it with EmbedIn(parent).
class TbaseMdiChildForm : public TbaseForm {
    Q_OBJECT
public:
    TbaseMdiChildForm(QWidget* owner, bool asMdiChild, bool useMaximized);
    ~TbaseMdiChildForm() override;

    // Set by the main window when it is made: its MDI area and its Window menu.
    static void setMdiArea(QMdiArea* area);
    static QMdiArea* mdiArea();
    static void setWindowMenu(QMenu* menu);
    static QMenu* windowMenu();

    // Places the window inside parent, borderless and filling it.
    virtual void EmbedIn(QWidget* parent);
    // Applies the stored placement and shows the window: an MDI child in the
    // main window's MDI area, otherwise modally. Nothing for an embedded window.
    virtual void ShowForm();

    IniFile* PlacementIni() const;
    QString PlacementSection() const { return m_section; }
    bool AsMdiChild() const { return m_asMdiChild; }
    bool UseMaximized() const { return m_useMaximized; }
    bool IsEmbedded() const { return m_embedded; }
    // The window's entry in the Window menu; null until ShowForm made it.
    QAction* WindowItem() const { return m_windowItem; }
    // The MDI frame around the window; null unless it is an MDI child.
    QMdiSubWindow* subWindow() const { return m_subWindow; }

    // Writes the window's Left, Top, Width and Height under section (the
    // placement section when empty), for windows that keep their rectangle.
    void SavePlacement(const QString& section = {});

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The window became the active MDI child: its menu entry is checked.
    virtual void FormActivate();
    void WindowItemClick();

private:
    QWidget* frame() const;
    mutable std::unique_ptr<IniFile> m_ini;
    QString m_section;
    bool m_asMdiChild;
    bool m_useMaximized;
    bool m_embedded = false;
    QPointer<QAction> m_windowItem;
    QPointer<QMdiSubWindow> m_subWindow;
};
