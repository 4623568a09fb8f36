#pragma once

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantList>

#include "app/forms/TbaseMdiChildForm.h"

class DataSource;
class Dataset;
class QLineEdit;

// The base of the review's part windows: the protocol by which the review
// window loads, saves and validates a part and reaches its records and
// controls. A part window is made with asMdiChild false, embedded in the
// review window, opened (OpenPartData), saved (SaveData) and freed with the
// review.
//
// Deriving: make the part's datasets as children of the window (new
// Table(db, "X", this)), so that PartDataSets finds them; override
// SaveAndValidate (and SaveAndValidateQuietly) to run the part's checks
// after SaveData(true), and the other operations where the part needs more.
class TbasePartForm : public TbaseMdiChildForm {
    Q_OBJECT
public:
    explicit TbasePartForm(QWidget* owner, bool asMdiChild = false, bool useMaximized = true);

    // Makes the focused control write its pending edit.
    virtual void LeaveActiveControl();
    // Gives the keyboard to the part's first field as Tab meets them (a text
    // that takes typing, a box or choice bound to a field, a grid whose cells
    // edit): a part shown opens there. A part without one keeps the focus.
    void FocusFirstField();
    // The window's own control or component (dataset, action ...) of that
    // name, compared without regard to case; null when it has none.
    virtual QObject* FindPartComponent(const QString& name);
    // Shows the record with these key values; the base does nothing.
    virtual void LocateRecord(const QStringList& keyFields, const QVariantList& keyValues);
    // SaveData(true), then true. Parts check their section here.
    virtual bool SaveAndValidate();
    // As SaveAndValidate, without asking the user anything.
    virtual bool SaveAndValidateQuietly();
    // Writes pending edits of every part dataset, commits-retaining the main
    // transaction, closes the datasets and, with reopen, opens them again. A
    // failing post reaches the caller before anything is committed or closed.
    virtual void SaveData(bool reopen);
    // Opens the part's data once the window is placed; the base does nothing.
    virtual void OpenPartData();

    // The review's rows that this part keeps and another part shows too: by
    // table, the source of the row. The review window hands each to the
    // other parts (UseSharedRow) once every part is open, so that one
    // dataset holds the row; the base keeps none.
    virtual QHash<QString, DataSource*> SharedRows() const { return {}; }
    // Another part keeps the review's row of table: this part shows and
    // edits it through source, posting what was typed there with its own
    // saves; its keeper reopens it. The base shows none.
    virtual void UseSharedRow(const QString& table, DataSource* source) {
        Q_UNUSED(table);
        Q_UNUSED(source);
    }

    void SetSectionCode(const QString& code) { SectionCode = code; }
    QString SectionCode;

    // Every dataset that is a direct child of the window, in creation order.
    QList<Dataset*> PartDataSets() const;

    // An edit out of sight that can take the focus away from a control.
    QLineEdit* edToggleFocus;

protected:
    // Runs when edToggleFocus changes; the base does nothing.
    virtual void DataModified() {}
};
