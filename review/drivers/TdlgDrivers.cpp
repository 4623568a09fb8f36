/*
 * Builds the edit form for one driver row from two tables of controls and keeps the driver's note
 * beside it in a query of its own. FormShow opens the state list and embeds the note editor, but
 * the note is read only when the Notes page is entered, by the row's REVKEY and DRKEY. Saving goes
 * through ValidateRecord, which checks names and dates, brings SF into line and posts the note
 * last. Add Another, Cancel and closing the window each settle the note along with the base
 * dialog's own step, because closing the note query while it is editing writes it.
 */
#include "review/drivers/TdlgDrivers.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/data/TdmRavloFrm.h"
#include "app/notes/TMainForm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbComboBox.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbLookupComboBox.h"
#include "platform/ui/FieldLink.h"
#include "review/drivers/DriverRules.h"

namespace {

// The information page as data: label, field, kind, place.
enum class Kind { Edit, Date, Check, State, Type, Ssn };
// One control of a page. The name becomes the control's object name and, from its fourth character
// on, the name of its label: "dbeFName" gives "lblFName" and "dblcState" gives "lblcState".
struct Row {
    const char* name;
    const char* label;
    const char* field;
    Kind kind;
    int row, column;  // in the page's grid (two label/control pairs per line)
};
// The order here is also the tab order, whatever the grid places say: License Number (3, 1) stands
// before Owner-Operator (3, 0), so Tab goes there straight from License State. Rows 0 to 7 are
// used; buildControls puts the address group in row 8, so a longer table must move it.
const Row kRows[] = {
    {"dbeFName", "First Name", "FNAME", Kind::Edit, 0, 0},
    {"dbeLName", "Last Name", "LNAME", Kind::Edit, 0, 1},
    {"dtpDOB", "Date of Birth", "DOB", Kind::Date, 1, 0},
    {"dbeSSN", "SSN", "SSN", Kind::Ssn, 1, 1},
    {"dbcCDL", "CDL", "CDL", Kind::Check, 2, 0},
    {"dblcCDLState", "License State", "CDLSTATE", Kind::State, 2, 1},
    {"dbeCDLNum", "License Number", "CDLNUM", Kind::Edit, 3, 1},
    {"dbcOwner", "Owner-Operator", "OWNER", Kind::Check, 3, 0},
    {"dbcIntrastate", "Intra-state Only", "INTRASTATE", Kind::Check, 4, 0},
    {"dbcbDrType", "Employment Type", "DRTYPE", Kind::Type, 4, 1},
    {"dbcNotDriver", "Not a Driver", "NOT_DRIVER", Kind::Check, 5, 0},
    {"dbeJobDescription", "Job Description", "JOB_DESCRIPTION", Kind::Edit, 5, 1},
    {"dtpHireDate", "Date Hired", "HIREDATE", Kind::Date, 6, 0},
    {"dtpLeaveDate", "Date Left", "LEAVEDATE", Kind::Date, 6, 1},
    {"dtpRehire", "Date Rehired", "REHIRE", Kind::Date, 7, 0},
};
// These places count from 0 again because the address group has a grid of its own.
const Row kAddressRows[] = {
    {"dbeAddress1", "Address", "ADDRESS1", Kind::Edit, 0, 0},
    {"dbeAddress2", "", "ADDRESS2", Kind::Edit, 1, 0},
    {"dbeCity", "City", "CITY", Kind::Edit, 2, 0},
    {"dblcState", "State", "STATE", Kind::State, 2, 1},
    {"dbeZipCode", "Zip Code", "ZIPCODE", Kind::Edit, 3, 0},
};

// Keeps the digits and their order: "123-45-6789" gives "123456789", and text with nothing but
// dashes gives an empty string.
QString onlyDigits(const QString& s) {
    QString out;
    for (QChar c : s)
        if (c.isDigit())
            out += c;
    return out;
}

}  // namespace

TdlgDrivers::TdlgDrivers(QWidget* owner) : TbaseRavloDialog(owner) {
    setObjectName(QStringLiteral("dlgDrivers"));
    setWindowTitle(QStringLiteral("Driver"));
    setProperty("HelpContext", 83);
    Today = [] { return QDate::currentDate(); };
    Inform = [this](const QString& text) {
        QMessageBox::information(this, QApplication::applicationName(), text);
    };

    // AppDatabase is dereferenced at once, so it must be set before the dialog is made.
    Database& db = *AppDatabase;
    tbNotes = new Query(db,
                        QStringLiteral("select RevKey, Source, Source2, Label, Tag, memo\n"
                                       "from Note\n"
                                       "where RevKey = :REVKEY\n"
                                       "  and Source = 'DL'\n"
                                       "  and Source2 = :SOURCE2"),
                        this);
    tbNotes->setObjectName(QStringLiteral("tbNotes"));
    tbNotes->setInsertSql(QStringLiteral(
        "insert into NOTE (REVKEY, SOURCE, SOURCE2, LABEL, TAG, MEMO) values (:REVKEY, :SOURCE, "
        ":SOURCE2, :LABEL, :TAG, :MEMO)"));
    // The row is found by its old key values, and the key columns are not in the set list, so an
    // update can change a note's text but never move it to another driver.
    tbNotes->setModifySql(QStringLiteral(
        "update NOTE set LABEL = :LABEL, TAG = :TAG, MEMO = :MEMO where REVKEY = :OLD_REVKEY and "
        "SOURCE = :OLD_SOURCE and SOURCE2 = :OLD_SOURCE2"));
    // A new note takes its key from the parameters the query was opened with, so the inserted row
    // is one that the same select finds again.
    tbNotes->onNewRecord = [this](Dataset& n) {
        n.setValue(QStringLiteral("REVKEY"), tbNotes->param(QStringLiteral("REVKEY")));
        n.setValue(QStringLiteral("SOURCE"), QStringLiteral("DL"));
        n.setValue(QStringLiteral("SOURCE2"), tbNotes->param(QStringLiteral("SOURCE2")));
    };
    // Closing writes an edit in progress. Code that wants the typing dropped must therefore cancel
    // before it closes, as cancel() and closeEvent() do.
    tbNotes->beforeClose = [](Dataset& n) {
        if (n.isEditing()) {
            n.post();
            if (n.database())
                n.database()->commitRetaining();
        }
    };
    dsNotes = new DataSource(tbNotes, this);
    qyStates = new Query(db,
                         QStringLiteral("select State, StateName\n"
                                        "from States\n"
                                        "order by State"),
                         this);
    qyStates->setObjectName(QStringLiteral("qyStates"));
    dsStates = new DataSource(qyStates, this);

    // Comes after dsStates is made, since the state boxes are given that source while they are
    // built.
    buildControls();

    // Add Another and Cancel first look after the note.
    disconnect(acAdd, &QAction::triggered, this, nullptr);
    disconnect(acCancel, &QAction::triggered, this, nullptr);
    // The new slots call acAddExecute and acCancelExecute themselves. A connection of the same
    // action left on this dialog would run beside them, hence the disconnects first.
    connect(acAdd, &QAction::triggered, this, &TdlgDrivers::addAnother);
    connect(acCancel, &QAction::triggered, this, &TdlgDrivers::cancel);
}

void TdlgDrivers::buildControls() {
    auto* layout = new QVBoxLayout(ClientArea);
    pgcDriver = new QTabWidget(ClientArea);
    pgcDriver->setObjectName(QStringLiteral("pgcDriver"));
    layout->addWidget(pgcDriver);
    tabInformation = new QWidget;
    tabInformation->setObjectName(QStringLiteral("tabInformation"));
    tabNotes = new QWidget;
    tabNotes->setObjectName(QStringLiteral("tabNotes"));
    pgcDriver->addTab(tabInformation, QStringLiteral("Information"));
    pgcDriver->addTab(tabNotes, QStringLiteral("Notes"));
    // The signal also comes when code turns the page, not just on a click. The page is compared by
    // widget, so the order of the tabs may change freely.
    connect(pgcDriver, &QTabWidget::currentChanged, this, [this](int index) {
        if (pgcDriver->widget(index) == tabNotes)
            tabNotesEnter();
    });

    // Shared by both loops below, so the tab chain runs on from Date Rehired into the first
    // address line.
    QWidget* previous = nullptr;
    auto place = [&](QWidget* page, QGridLayout* grid, const Row& r) {
        QWidget* control = nullptr;
        switch (r.kind) {
            case Kind::Edit:
            case Kind::Ssn: {
                auto* e = new DbEdit(page);
                e->setDataSource(DialogDatasource);
                e->setDataField(QLatin1String(r.field));
                // The mask supplies the dashes: 123456789 is shown as 123-45-6789. FormShow
                // installs the setter that takes them out again.
                if (r.kind == Kind::Ssn)
                    e->setInputMask(QStringLiteral("999-99-9999;_"));
                control = e;
                break;
            }
            case Kind::Date: {
                auto* d = new DbDateEdit(page);
                d->setDataSource(DialogDatasource);
                d->setDataField(QLatin1String(r.field));
                control = d;
                break;
            }
            case Kind::Check: {
                // A check box carries its label as its own text, which is why no separate label is
                // made for it further down.
                auto* c = new DbCheckBox(QLatin1String(r.label), page);
                c->setDataSource(DialogDatasource);
                c->setDataField(QLatin1String(r.field));
                control = c;
                break;
            }
            case Kind::State: {
                auto* c = new DbLookupComboBox(page);
                // The list has no rows yet at this point; FormShow opens qyStates later.
                c->setListSource(dsStates, QStringLiteral("STATE"),
                                 QStringLiteral("STATE;STATENAME"));
                c->setDataSource(DialogDatasource);
                c->setDataField(QLatin1String(r.field));
                control = c;
                break;
            }
            case Kind::Type: {
                auto* c = new DbComboBox(page);
                // The two lists run in parallel: the third text, "Multi-employer driver", belongs
                // to the third code, "C". An entry added to one needs its partner at the same
                // place in the other. The empty first pair stands for no type.
                c->setItems({QString(), QStringLiteral("Single-employer driver"),
                             QStringLiteral("Multi-employer driver"),
                             QStringLiteral("Furnished by other motor carrier"),
                             QStringLiteral("Farm vehicle driver")},
                            {QString(), QStringLiteral("R"), QStringLiteral("C"),
                             QStringLiteral("O"), QStringLiteral("F")});
                c->setDataSource(DialogDatasource);
                c->setDataField(QLatin1String(r.field));
                control = c;
                break;
            }
        }
        control->setObjectName(QLatin1String(r.name));
        // An empty label, as for the second address line, makes no QLabel and leaves that grid
        // cell free.
        if (r.kind != Kind::Check && *r.label) {
            auto* label = new QLabel(QLatin1String(r.label), page);
            label->setObjectName(QStringLiteral("lbl") + QLatin1String(r.name).mid(3));
            label->setBuddy(control);
            // Each pair takes two grid columns: column 0 puts its label in 0 and its control in 1,
            // column 1 uses 2 and 3.
            grid->addWidget(label, r.row, r.column * 2);
        }
        grid->addWidget(control, r.row, r.column * 2 + 1);
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    };

    auto* grid = new QGridLayout(tabInformation);
    for (const Row& r : kRows) place(tabInformation, grid, r);
    auto* address = new QGroupBox(QStringLiteral("Address (if driver enforcement anticipated) "),
                                  tabInformation);
    address->setObjectName(QStringLiteral("gbAddress"));
    auto* addressGrid = new QGridLayout(address);
    for (const Row& r : kAddressRows) place(address, addressGrid, r);
    // Row 8 is the first free one below Date Rehired, and the span of four covers both label and
    // control pairs. The empty row 9 takes the spare height, so the controls stay together at the
    // top.
    grid->addWidget(address, 8, 0, 1, 4);
    grid->setRowStretch(9, 1);
    // FormShow adds the note editor to this layout through tabNotes->layout(), so it must exist by
    // then.
    new QVBoxLayout(tabNotes);
    resize(640, 480);
}

// Searches the field links below the dialog at any depth and returns the parent of the first
// match. The source is compared too, so a control bound to the note is not taken for one of the
// driver's. Case does not matter.
QWidget* TdlgDrivers::ControlFor(const QString& field) const {
    for (FieldLink* link : findChildren<FieldLink*>())
        if (link->fieldName().compare(field, Qt::CaseInsensitive) == 0 &&
            link->dataSource() == DialogDatasource)
            return qobject_cast<QWidget*>(link->parent());
    return nullptr;
}

void TdlgDrivers::FormShow() {
    TbaseRavloDialog::FormShow();
    qyStates->open();
    // The SSN is kept as its nine digits; the mask only shows the dashes.
    if (Dataset* ds = dataset())
        if (Field* ssn = ds->findField(QStringLiteral("SSN")))
            ssn->onSetText = [](Field& f, const QString& text) {
                // Text typed as 123-45-6789 is stored as 123456789. An emptied box stores null and
                // not an empty string.
                const QString digits = onlyDigits(text);
                f.setValue(digits.isEmpty() ? QVariant() : QVariant(digits));
            };
    frmNotes = new TMainForm(this, false, false);
    frmNotes->setObjectName(QStringLiteral("frmNotes"));
    frmNotes->EmbedIn(tabNotes);
    tabNotes->layout()->addWidget(frmNotes);
    // The editor is bound while tbNotes is still closed; its text arrives when tabNotesEnter opens
    // the query.
    frmNotes->Editor->setDataSource(dsNotes);
    frmNotes->Editor->setDataField(QStringLiteral("MEMO"));
    frmNotes->SetupRuler();
    setFlagDefaults();
    if (QWidget* first = ControlFor(QStringLiteral("FNAME")))
        first->setFocus();
}

// Gives "F" to those of the four flags that are null and leaves set ones alone. A row that is not
// being edited stays untouched. FormShow calls it for the first row and addAnother for each
// accepted new one.
void TdlgDrivers::setFlagDefaults() {
    Dataset* ds = dataset();
    if (!ds || !ds->isEditing())
        return;
    for (const char* f : {"OWNER", "INTRASTATE", "CDL", "NOT_DRIVER"})
        if (Field* field = ds->findField(QLatin1String(f)); field && field->isNull())
            field->setValue(QStringLiteral("F"));
}

void TdlgDrivers::tabNotesEnter() {
    Dataset* ds = dataset();
    if (!ds)
        return;
    // Back on the page of the note in hand: its typing waits for OK, it is
    // not written by reading the note again.
    if (tbNotes->isActive() &&
        tbNotes->param(QStringLiteral("REVKEY")) == ds->value(QStringLiteral("REVKEY")) &&
        tbNotes->param(QStringLiteral("SOURCE2")) == ds->value(QStringLiteral("DRKEY")))
        return;
    // The close posts an edit still open on an earlier note. The parameters change between close
    // and open, so that the select runs with the key of the driver now in hand.
    tbNotes->close();
    tbNotes->setParam(QStringLiteral("REVKEY"), ds->value(QStringLiteral("REVKEY")));
    tbNotes->setParam(QStringLiteral("SOURCE2"), ds->value(QStringLiteral("DRKEY")));
    tbNotes->open();
    // In view mode the note is only shown; without this return a driver with no note would get an
    // empty one appended.
    if (ViewOnly)
        return;
    // Either branch leaves tbNotes editing, the state that postNote, cancel and closeEvent test.
    // The append gets its key from onNewRecord.
    if (tbNotes->isEmpty())
        tbNotes->append();
    else
        tbNotes->edit();
}

// Does nothing when the Notes page was never entered or the dialog only views. The update comes
// before the post so that text still in the editor goes into the row that is written. Errors pass
// to the caller.
void TdlgDrivers::postNote() {
    if (tbNotes->isEditing()) {
        tbNotes->updateRecord();
        tbNotes->post();
        tbNotes->database()->commitRetaining();
    }
}

// Leaves the query inactive, which makes tabNotesEnter read again at its next call.
void TdlgDrivers::closeNote() {
    if (tbNotes->isActive())
        tbNotes->close();
}

// The note is posted after the checks, so a refused driver leaves it unwritten and still open for
// editing.
bool TdlgDrivers::ValidateRecord() {
    Dataset* ds = dataset();
    if (!ds)
        return true;
    // A missing or null field gives an invalid QDate, so CheckDriverRecord sees an empty date as
    // such.
    auto day = [ds](const char* f) {
        const Field* field = ds->findField(QLatin1String(f));
        return field ? field->value().toDateTime().date() : QDate();
    };
    const drivers::DateRefusal r =
        drivers::CheckDriverRecord(ds->value(QStringLiteral("FNAME")).toString(),
                                   ds->value(QStringLiteral("LNAME")).toString(), day("HIREDATE"),
                                   day("LEAVEDATE"), day("REHIRE"), Today());
    if (r.refused()) {
        Inform(r.message);
        // The page is turned first because a control on a hidden page cannot show the focus it is
        // given.
        if (QWidget* c = ControlFor(r.field)) {
            pgcDriver->setCurrentWidget(tabInformation);
            c->setFocus();
        }
        return false;
    }
    // SF follows from its present value and INTRASTATE. It is set only when the result differs, so
    // that an unchanged value is not written again.
    if (Field* sf = ds->findField(QStringLiteral("SF"))) {
        const QVariant after =
            drivers::SfAfterSave(sf->value(), ds->value(QStringLiteral("INTRASTATE")).toString());
        if (after != sf->value())
            sf->setValue(after);
    }
    // The note is written with its driver.
    postNote();
    return true;
}

// Posts the note first: if that fails, the error is shown and the driver stays in hand without
// acAddExecute being reached.
void TdlgDrivers::addAnother() {
    try {
        postNote();
    } catch (const RavloError& e) {
        FieldLink::showError(this, e);
        return;
    }
    Dataset* ds = dataset();
    const int before = ds ? ds->recordCount() : 0;
    acAddExecute();
    // acAddExecute reports no result here, so success is read from the dataset: it must be
    // inserting and its count must have moved, say from 4 to 5.
    if (!ds || ds->state() != Dataset::State::Insert || ds->recordCount() == before)
        return;  // refused: the same record stays
    // The open note belongs to the driver just left. Once it is closed, the Notes page reads by
    // the new driver's key.
    closeNote();
    pgcDriver->setCurrentWidget(tabInformation);
    setFlagDefaults();
}

// The note is cancelled before the base dialog's cancel, since a later close would otherwise post
// it.
void TdlgDrivers::cancel() {
    if (tbNotes->isEditing())
        tbNotes->cancel();
    acCancelExecute();
}

// The base class decides first. If it refuses the close, the note stays open and editing as it
// was.
void TdlgDrivers::closeEvent(QCloseEvent* event) {
    TbaseRavloDialog::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Left without OK (the title bar): the note's typing goes with the
    // driver's, it is not written by closing the note.
    if (modalResult() != mrOk && tbNotes->isEditing())
        tbNotes->cancel();
    // Closing can post and so can fail. The error is shown here because an exception must not
    // leave a Qt event handler.
    try {
        closeNote();
    } catch (const RavloError& e) {
        FieldLink::showError(this, e);
    }
}
