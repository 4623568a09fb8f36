#pragma once

// Binds the main window's upload commands: "acExportZOLTA" (the upload
// dialog) and "acZoltaUploadErrors" (the upload error window).
void RegisterUploadCommands();
