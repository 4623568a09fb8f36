/*
 * Builds the two-page dialog for one shipping paper and binds its controls to the record of
 * DialogDatasource. The constructor makes the widgets, the three answer grids and the signal
 * handlers, but reads nothing itself. FormShow then makes the note, fills the hazard class list
 * and gives unset marks an "F" before the base class runs, and applies the review's operation
 * marks last. ValidateRecord refuses a record without a number, a shipping name or an employee.
 * The note is opened when its page is chosen and closed before the base class handles closing.
 */
#include "worksheets/hm/TdlgHMShippingPaper.h"

#include <QAction>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/data/TdmRavloFrm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbLookupComboBox.h"
#include "worksheets/common/BoundRows.h"
#include "worksheets/common/RecordNote.h"
#include "worksheets/hm/THMAnswerGrid.h"

namespace {
// Mark columns that FormShow sets to "F" where they are null. The names are used both to read and
// to write the record, so each must be a column of the bound dataset.
const char* kMarks[] = {"HAZARDOUS_WASTE_MANIFEST",
                        "NVR_E",
                        "LIMITED_QUANTITY",
                        "RQ",
                        "RADIOACTIVE_MATERIAL",
                        "ANHYDROUS_AMMONIA",
                        "LPG",
                        "TECHNICAL_NAME",
                        "POISON",
                        "PIH",
                        "HOT"};
}

TdlgHMShippingPaper::TdlgHMShippingPaper(QWidget* owner) : TdlgHMRecord(owner, true) {
    setObjectName(QStringLiteral("dlgHMShippingPaper"));
    setWindowTitle(QStringLiteral("Shipping Paper"));
    setProperty("HelpContext", 130);
    pgcPaper = new QTabWidget(ClientArea);
    pgcPaper->setObjectName(QStringLiteral("pgcPaper"));
    tsInformation = new QWidget;
    tsInformation->setObjectName(QStringLiteral("tsInformation"));
    tsNotes = new QWidget;
    tsNotes->setObjectName(QStringLiteral("tsNotes"));
    // The notes page gets only an empty layout here; FormShow embeds the note in it once there is
    // a dataset with a database.
    new QVBoxLayout(tsNotes);
    pgcPaper->addTab(tsInformation, QStringLiteral("Information"));
    pgcPaper->addTab(tsNotes, QStringLiteral("Notes"));
    (new QVBoxLayout(ClientArea))->addWidget(pgcPaper);

    auto* gbPaper = new QGroupBox(QStringLiteral("Shipping Paper Information"), tsInformation);
    gbPaper->setObjectName(QStringLiteral("gbShippingPaperInformation"));
    auto* paperForm = new QFormLayout(gbPaper);
    // The editors come back in the order of the list, so a[0] is the number and a[1] the name. The
    // casts are not checked at run time: a row moved in the list must be moved in the assignments
    // too.
    const QList<QWidget*> a =
        AddBoundRows(gbPaper, paperForm, DialogDatasource,
                     {{"edShippingPaperNumber", "Shipping Paper Number", "SHIPPING_PAPER_NUMBER"},
                      {"edShippingName", "Proper Shipping Name", "SHIPPING_NAME"}});
    edShippingPaperNumber = static_cast<DbEdit*>(a[0]);
    edShippingName = static_cast<DbEdit*>(a[1]);
    Database* db = AppDatabase;
    // Only set up here. FormShow closes and opens it at each showing, so the list is read afresh
    // in the order of CODE_ORDER.
    qyHMLookup = new Query(*db, QStringLiteral("select TEXT from HMREF order by CODE_ORDER"), this);
    qyHMLookup->setObjectName(QStringLiteral("qyHMLookup"));
    qyHMLookup->afterOpen = [](Dataset& d) {
        if (Field* f = d.findField(QStringLiteral("TEXT")))
            f->setDisplayLabel(QStringLiteral("Description"));
    };
    lcbHazardClass = new DbLookupComboBox(gbPaper);
    lcbHazardClass->setObjectName(QStringLiteral("lcbHazardClass"));
    lcbHazardClass->setDataSource(DialogDatasource);
    lcbHazardClass->setDataField(QStringLiteral("HAZARD_CLASS"));
    paperForm->addRow(QStringLiteral("Hazard Class"), lcbHazardClass);
    // The hazard class is a lookup box added by hand, so the bound rows are made in two batches to
    // keep it between the shipping name and the packing group. The indexes into b start again at
    // 0.
    const QList<QWidget*> b =
        AddBoundRows(gbPaper, paperForm, DialogDatasource,
                     {{"edPackingGroup", "Packing Group", "PACKING_GROUP"},
                      {"edQuantity", "Quantity", "QUANTITY", TBoundRow::Number},
                      {"edIdentificationNumber", "Identification Number", "IDENTIFICATION_NUMBER"},
                      {"cbHazardousWaste", "Hazardous Waste Manifest", "HAZARDOUS_WASTE_MANIFEST",
                       TBoundRow::Check}});
    edPackingGroup = static_cast<DbEdit*>(b[0]);
    edQuantity = static_cast<DbEdit*>(b[1]);
    edIdentificationNumber = static_cast<DbEdit*>(b[2]);
    cbHazardousWaste = static_cast<DbCheckBox*>(b[3]);

    // Puts one answer grid in a titled group box. The box is named after the grid without its
    // first three letters: "grdShipper" gives "gbShipper". Each call goes through addGrid, so the
    // order of the calls below sets the order of Grids.
    auto grid = [this](const QString& caption, const char* name, const QString& category) {
        auto* g = new QGroupBox(caption, tsInformation);
        g->setObjectName(QStringLiteral("gb") + QLatin1String(name).mid(3));
        THMAnswerGrid* grid = addGrid(category, g, name, 76);
        (new QVBoxLayout(g))->addWidget(grid->Grid);
        return std::pair{g, grid};
    };
    // Rows are made shipper, carrier, missing; the missing grid is shown first.
    auto [gbShipper, shipper] = grid(QStringLiteral("Shipper Violation Information"), "grdShipper",
                                     QStringLiteral("Shipping Paper - Shipper"));
    auto [gbCarrier, carrier] = grid(QStringLiteral("Carrier Violation Information"), "grdCarrier",
                                     QStringLiteral("Shipping Paper - Carrier"));
    auto [gbMissing, missing] = grid(QStringLiteral("Missing Additional Description"), "grdMissing",
                                     QStringLiteral("Missing"));
    grdShipper = shipper;
    grdCarrier = carrier;
    grdMissing = missing;

    auto* gbEmployee = new QGroupBox(QStringLiteral("HM Employee Information"), tsInformation);
    gbEmployee->setObjectName(QStringLiteral("gbHMEmployeeInformation"));
    auto* employeeForm = new QFormLayout(gbEmployee);
    lcbEmployee = new DbLookupComboBox(gbEmployee);
    lcbEmployee->setObjectName(QStringLiteral("lcbEmployee"));
    lcbEmployee->setDataSource(DialogDatasource);
    lcbEmployee->setDataField(QStringLiteral("DRKEY"));
    employeeForm->addRow(QStringLiteral("Name"), lcbEmployee);
    dtViolationDate = static_cast<DbDateEdit*>(
        AddBoundRows(gbEmployee, employeeForm, DialogDatasource,
                     {{"dtViolationDate", "Violation Date", "VIOLATION_DATE", TBoundRow::Date}})
            .first());

    auto* left = new QVBoxLayout;
    left->addWidget(gbPaper);
    left->addWidget(gbEmployee);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(gbMissing);
    right->addWidget(gbShipper);
    right->addWidget(gbCarrier);
    // Only the right column has a stretch factor, so extra width goes to the answer grids and the
    // entry fields keep theirs.
    auto* page = new QHBoxLayout(tsInformation);
    page->addLayout(left);
    page->addLayout(right, 1);

    // A changed hazard class goes through the same path as a chosen employee, which makes the
    // answer rows and reopens the grids. Without an employee there is nobody to make rows for, so
    // the change waits until one is chosen.
    connect(lcbHazardClass, &DbLookupComboBox::valueChanged, this, [this] {
        if (!lcbEmployee->value().toString().isEmpty())
            EmployeeChosen();
    });
    // The review and record keys are read when the page is shown, not when the dialog is made, so
    // the note belongs to the record current at that moment. Note is null until FormShow has made
    // it.
    connect(pgcPaper, &QTabWidget::currentChanged, this, [this](int index) {
        Dataset* d = dataset();
        if (pgcPaper->widget(index) == tsNotes && Note && d)
            Note->Open(d->value(QStringLiteral("REVKEY")).toString(), QString::number(RecordKey()));
    });
    // A manifest mark that already has a value is kept; only a null one becomes "F", and only
    // while the record is being edited. The dialog then goes back to the first page for the next
    // entry.
    connect(acAdd, &QAction::triggered, this, [this] {
        if (Dataset* d = dataset();
            d && d->isEditing() && d->value(QStringLiteral("HAZARDOUS_WASTE_MANIFEST")).isNull())
            d->setValue(QStringLiteral("HAZARDOUS_WASTE_MANIFEST"), QStringLiteral("F"));
        pgcPaper->setCurrentWidget(tsInformation);
    });
    resize(980, 600);
}

void TdlgHMShippingPaper::FormShow() {
    Dataset* d = dataset();
    // Made at the first showing that has a database and kept for later ones, so the page never
    // gets a second editor.
    if (d && d->database() && !Note) {
        Note = new RecordNote(*d->database(), QStringLiteral("SP"), this);
        Note->EmbedIn(tsNotes);
    }
    qyHMLookup->close();
    qyHMLookup->open();
    auto* hazards = new DataSource(qyHMLookup, this);
    // TEXT serves as both key and display column, so HAZARD_CLASS holds the description itself and
    // not a code.
    lcbHazardClass->setListSource(hazards, QStringLiteral("TEXT"), QStringLiteral("TEXT"));
    // A record that is not being edited is left as it is, nulls included, because setting a value
    // would need an edit.
    if (d && d->isEditing())
        for (const char* f : kMarks)
            if (d->value(QLatin1String(f)).isNull())
                d->setValue(QLatin1String(f), QStringLiteral("F"));
    TdlgHMRecord::FormShow();
    // Comes after the base class, so that the closed, reopened or disabled state of the two grids
    // is the final one.
    ApplyOperationCheck();
}

// Handles the carrier and shipper grids one by one. With ops.carrier true and ops.shipper false,
// the carrier grid is just enabled, while the shipper answers of this record are cleared and their
// grid disabled. The missing-description grid depends on neither mark and is not touched.
void TdlgHMShippingPaper::ApplyOperationCheck() {
    Dataset* d = dataset();
    if (!d || !d->database())
        return;
    Database& db = *d->database();
    const QString rev = d->value(QStringLiteral("REVKEY")).toString();
    const hm::Operations ops = hm::store::ReadOperations(db, rev);
    for (auto [grid, on] :
         {std::pair{grdCarrier, ops.carrier}, std::pair{grdShipper, ops.shipper}}) {
        if (!on) {
            // The grid is closed while its rows are changed outside it and reopened after the
            // commit; otherwise it would go on showing the answers it read before.
            grid->Close();
            hm::store::ClearRecordAnswers(db, rev, grid->Category,
                                          {"KEY_SHIPPING_PAPER", RecordKey()});
            db.commitRetaining();
            grid->Open(rev, d->value(QStringLiteral("DRKEY")).toString(), RecordKey());
        }
        grid->setGridEnabled(on);
    }
}

// Checks in form order and stops at the first failure, so one message appears at a time. A field
// counts as empty when it is null or only blanks: "   " is trimmed to "" and refused. Without a
// dataset nothing can be saved, so the result is false.
bool TdlgHMShippingPaper::ValidateRecord() {
    Dataset* d = dataset();
    if (!d)
        return false;
    auto empty = [d](const char* f) {
        return d->value(QLatin1String(f)).toString().trimmed().isEmpty();
    };
    // Returns false so that a check can return the call directly. The page is switched before the
    // focus is set, because the controls checked are on the Information page and could not show
    // the focus while it is hidden.
    auto refuse = [this](const std::function<void(const QString&)>& box, const QString& text,
                         QWidget* focus) {
        box(text);
        pgcPaper->setCurrentWidget(tsInformation);
        focus->setFocus();
        return false;
    };
    if (empty("SHIPPING_PAPER_NUMBER"))
        return refuse(Inform, QStringLiteral("Shipping Paper Number is required."),
                      edShippingPaperNumber);
    if (empty("SHIPPING_NAME"))
        return refuse(Inform, QStringLiteral("Proper Shipping Name is required."), edShippingName);
    if (empty("DRKEY"))
        return refuse(Warn, QStringLiteral("A Driver is required."), lcbEmployee);
    return true;
}

// The note is closed first, while the dialog and its record still exist. Note is null when the
// dialog was never shown with a database.
void TdlgHMShippingPaper::closeEvent(QCloseEvent* event) {
    if (Note)
        Note->Close();
    TdlgHMRecord::closeEvent(event);
}
