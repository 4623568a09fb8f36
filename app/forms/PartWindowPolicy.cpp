/*
 * Turns a failure into a false return: the user is told through FieldLink unless the work was
 * aborted, and the caller only branches on the result.
 */
#include "app/forms/PartWindowPolicy.h"

#include "platform/db/Dataset.h"
#include "platform/io/RavloError.h"
#include "platform/ui/FieldLink.h"

bool runOrShowError(QWidget* owner, const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const OperationAborted&) {
        // Whoever aborted (a conflict's Cancel) has told the user already.
    } catch (const RavloError& e) {
        // Caught ahead of std::exception, of which it is one kind, so it reaches showError
        // unconverted.
        FieldLink::showError(owner, e);
    } catch (const std::exception& e) {
        FieldLink::showError(owner, RavloError(QString::fromUtf8(e.what())));
    }
    return false;
}

bool PostOrKeep(Dataset& ds, QWidget* owner) {
    // A row not being edited has nothing to write, which counts as success.
    if (!ds.isEditing())
        return true;
    try {
        ds.post();
        return true;
    } catch (const OperationAborted&) {
        return false;
    } catch (const RavloError& e) {
        FieldLink::showError(owner, e);
        return false;
    }
}
