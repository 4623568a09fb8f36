#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// What the review list and the start page do to one review, shared so that
// both refuse and open the same way.
namespace ReviewActions {

constexpr const char* kAlreadyOpen =
    "A Review/Audit is already open.  Please close it before trying to open another one.";

// True when a review window shows a review other than revKey (an empty key:
// any review): the caller must refuse and leave CurrentRevKey alone.
bool OtherReviewOpen(const QString& revKey = {});

// Creates the review window (maximised MDI child of the main window) and
// opens the key.
void OpenReviewWindow(const QString& revKey);

// Sets CurrentRevKey and opens the report selector for the review with its
// type letter, sub-type letter ("Z" when empty) and INCLUDE_SCR. False when
// no report selector is registered.
bool PrintReports(const QString& revKey, QWidget* owner);

// Opens the review spell check for the key; false when none is registered.
bool SpellCheck(const QString& revKey, QWidget* owner);

// Deletes the review's ".pdf" and ".zip" files of folder: names that begin
// with the key. A key holding anything but digits and capital letters
// deletes nothing. Returns the names deleted.
QStringList DeleteReviewFiles(const QString& folder, const QString& revKey);

}  // namespace ReviewActions
