#include "platform/ui/DbLabel.h"

DbLabel::DbLabel(QWidget* parent) : DbControl<QLabel>(parent, false) {
    setTextFormat(Qt::PlainText);
    link()->setReadOnly(true);
}
