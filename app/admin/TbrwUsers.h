#pragma once

#include "app/browse/TbaseRavloBrowse.h"

// The users list. Its delete refuses the whole selection when it holds the
// built-in user.
class TbrwUsers : public TbaseRavloBrowse {
    Q_OBJECT
public:
    TbrwUsers(QWidget* owner, bool asMdiChild, bool useMaximized);
    void acDeleteExecute() override;
};
