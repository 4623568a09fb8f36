/*
 * Gives the upload error window its Print, Delete and Close actions, each with a tool button and
 * an Alt shortcut, and connects them to methods inherited from TbaseUploadErrors.
 */
#include "exchange/upload/TfrmZoltaUploadErrors.h"

#include <QAction>
#include <QBoxLayout>
#include <QToolButton>

TfrmZoltaUploadErrors::TfrmZoltaUploadErrors(QWidget* owner, Database* db, bool asMdiChild)
    : TbaseUploadErrors(owner, asMdiChild, db) {
    setObjectName(QStringLiteral("frmZoltaUploadErrors"));
    const auto action = [this](const char* name, const QString& text, int key) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(QKeySequence(Qt::ALT | key));
        // The shortcut works only while the focus is in this window or its children, so that other
        // open windows can use the same keys.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        auto* b = new QToolButton(this);
        // Drops the "ac" prefix: "acPrint" names the button "tbPrint".
        b->setObjectName(QStringLiteral("tb") + QLatin1String(name).mid(2));
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        ButtonRow()->addWidget(b);
        return a;
    };
    acPrint = action("acPrint", QStringLiteral("&Print"), Qt::Key_P);
    acDelete = action("acDelete", QStringLiteral("&Delete"), Qt::Key_D);
    // Alt+C is passed again into the list below, because setShortcuts replaces the shortcut set
    // here.
    acClose = action("acClose", QStringLiteral("&Close"), Qt::Key_C);
    // Escape leaves it as it leaves the other list windows.
    acClose->setShortcuts({acClose->shortcut(), QKeySequence(Qt::Key_Escape)});
    ButtonRow()->addStretch(1);
    connect(acPrint, &QAction::triggered, this, &TfrmZoltaUploadErrors::PrintErrors);
    connect(acDelete, &QAction::triggered, this, &TfrmZoltaUploadErrors::DeleteErrors);
    connect(acClose, &QAction::triggered, this, [this] { close(); });
}

QString TfrmZoltaUploadErrors::CarrierColumnTitle() const {
    return QStringLiteral("Company Name");
}
