#pragma once

// Binds the main window's review transfer commands: "acExportRavloXML",
// "acExportEmail" and "acImportRavloXML".
void RegisterReviewTransferCommands();
