/*
 * Puts a centred label, worded with the tab caption, where a part's own form would be. The part
 * class is only kept for PartClass() to return, and the empty SaveData override means a save
 * request reaching this form writes nothing.
 */
#include "review/window/TfrmPartNotBuilt.h"

#include <QLabel>
#include <QVBoxLayout>

TfrmPartNotBuilt::TfrmPartNotBuilt(QWidget* owner, const QString& partClass,
                                   const QString& tabCaption)
    : TbasePartForm(owner, false, true), m_partClass(partClass) {
    setObjectName(QStringLiteral("frmPartNotBuilt"));
    setWindowTitle(tabCaption);
    lblNotBuilt =
        new QLabel(QStringLiteral("%1 is not available in this version of the program.\n"
                                  "Nothing can be entered here, and nothing of this part is saved.")
                       .arg(tabCaption),
                   this);
    lblNotBuilt->setObjectName(QStringLiteral("lblNotBuilt"));
    lblNotBuilt->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblNotBuilt);
}

void TfrmPartNotBuilt::SaveData(bool reopen) {
    Q_UNUSED(reopen);
}
