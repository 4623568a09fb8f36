#include "app/admin/TbrwCountries.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/io/RavloError.h"

TbrwCountries::TbrwCountries(QWidget* owner, bool asMdiChild, bool useMaximized)
    : TbaseRavloBrowse(owner, asMdiChild, useMaximized) {
    setWindowTitle(QStringLiteral("Countries"));
}

void TbrwCountries::BrowseGridDblClick() {
    Dataset* ds = BrowseDataset();
    if (TitleAreaPressed || !ds || !ds->isActive() || ds->isEmpty())
        return;
    ds->edit();
    Field* used = ds->fieldByName(QStringLiteral("COMMONLY_USED"));
    used->setValue(used->asString() == QLatin1String("Y") ? QStringLiteral("N")
                                                          : QStringLiteral("Y"));
    try {
        ds->post();
    } catch (const RavloError&) {
        // A flag that cannot be written stays as it was.
        ds->cancel();
        return;
    }
    if (Database* db = ds->database(); db && db->defaultTransaction().isActive())
        db->commitRetaining();
}
