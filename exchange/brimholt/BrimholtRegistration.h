#pragma once

// Binds the carrier imports from Brimholt extracts and from the profile
// viewer's database: "acImportBrimholt", "acImportPelvo" and the new-review
// wizard's extract page.
void RegisterBrimholtImport();
