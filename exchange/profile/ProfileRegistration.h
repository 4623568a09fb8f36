#pragma once

// Binds the carrier profile import: the main window's command
// "acImportXMLProfile", the new-review wizard's profile page and the profile
// quick view of the start page.
void RegisterProfileImport();
