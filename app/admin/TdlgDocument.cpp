#include "app/admin/TdlgDocument.h"

#include <QFormLayout>

#include "app/admin/AdminDialogRows.h"

TdlgDocument::TdlgDocument(QWidget* owner) : TbaseRavloDialog(owner) {
    setObjectName(QStringLiteral("dlgDocument"));
    setWindowTitle(QStringLiteral("Document"));
    AddDialogRows(ClientArea, DialogDatasource, new QFormLayout(ClientArea),
                  {{"", "DOCUMENT_TEXT", TDialogRow::Memo}});
}
