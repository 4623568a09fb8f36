#pragma once

class QObject;
class QWidget;
class TbaseRavloBrowse;

// The main window's "Custom Violations" list: a maximised MDI child of owner
// over the custom violations of the main data module; notifyWindow hears
// (code 3) when it closes.
TbaseRavloBrowse* OpenCustomViolationsList(QWidget* owner, QObject* notifyWindow);

// The violation template window as an MDI child of owner.
class TfrmViolationTemplates;
TfrmViolationTemplates* OpenViolationTemplates(QWidget* owner);
