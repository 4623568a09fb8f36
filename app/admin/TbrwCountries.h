#pragma once

#include "app/browse/TbaseRavloBrowse.h"

// The countries list. A double click flips whether the country is commonly
// used, without opening the record dialog.
class TbrwCountries : public TbaseRavloBrowse {
    Q_OBJECT
public:
    TbrwCountries(QWidget* owner, bool asMdiChild, bool useMaximized);
    void BrowseGridDblClick() override;
};
