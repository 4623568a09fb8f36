#pragma once

#include <functional>

class Dataset;
class QWidget;

// How the review's part windows (and what they open: pages, pickers, record
// editors) meet a failure: every handler of theirs runs through
// runOrShowError, and every write of a row they edit through PostOrKeep.
// A failure is told in a plain message over the window and goes no further:
// it is never a System Error (no report dialog, no Terminate, no EXCEPTIONS
// row); a lost connection is told once, as wherever a field meets it
// (FieldLink::showError). Compare the
// lists' runOrReportError (app/browse), which hands a failure to the
// application's error handler.

// Runs work; a std::exception it raises (a RavloError, a database error
// among them) is shown with its own text in a plain message box over owner
// (FieldLink::showError: an OK box, said once, held back while another box is
// up) and goes no further; an aborted operation (OperationAborted: whoever
// aborted has told the user) is not told again. Returns false when work
// failed.
bool runOrShowError(QWidget* owner, const std::function<void()>& work);

// Posts the row. When the database refuses, the error is shown and the edit
// stays as typed (on screen and pending), so the next save tries again; the
// user's typing is never lost (an aborted post is not told again). Returns
// whether the post succeeded.
bool PostOrKeep(Dataset& ds, QWidget* owner);
