/*
 * Builds the engineering record dialog from a table of rows and checks the design number before a
 * save. The constructor turns each row into a bound edit or combo box, named so that it can be
 * found again, and adds it to the base class's form. ValidateRecord runs the base checks first,
 * then requires a design number and, for a new record, one the review doesn't have yet.
 */
#include "review/ctfr/TdlgCtfrEngInfo.h"

#include <QFormLayout>

#include "app/data/RavloGlobals.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DbComboBox.h"
#include "platform/ui/DbEdit.h"
#include "review/ctfr/CtfrStore.h"

namespace {
// One row of the dialog: label, control name, column, maximum length (0: the
// column's), hint; a list of "text=value" items makes a choice.
struct Row {
    const char* label;
    const char* name;
    const char* field;
    int maxLength = 0;
    const char* hint = "";
    QStringList items = {};
    bool freeEntry = false;
};

// Without "=" an entry is both the text shown and the value stored.
const QStringList kSpecs{"MC 331", "MC 330",  "MC 338",  "MC 306", "MC 307",
                         "MC 312", "NVR 406", "NVR 407", "NVR 412"};
}  // namespace

TdlgCtfrEngInfo::TdlgCtfrEngInfo(QWidget* owner)
    : TdlgCtfrBase(owner, "dlgCtfrEngInfo", QStringLiteral("Engineering Info"), 52) {
    // The order of the rows is both the order on the form and the tab order. Control names must be
    // unique, since the design number edit is looked up by name afterwards.
    const Row rows[] = {
        {"Manufacturer Design #:", "dbeDesNum", "DESIGN_NUM", 18},
        {"Manufacturing Job #:", "dbeJobNum", "JOB_NUM", 18},
        {"Spec. #:", "dbcbSpecNum", "SPEC_NUM", 12, "", kSpecs, true},
        {"MAWP:", "dbeMAWP", "MAWP", 6, "Maximum Allowable Working Pressure"},
        {"Nominal Capacity:", "dbeNomCap", "NOM_CAP", 5},
        {"Maximum Lading Density:", "dbeMaxDens", "MAXDENS", 5},
        {"Shell Material:", "dbeShlMat", "SHL_MAT", 17},
        {"Head Material:", "dbeHeadMat", "HEAD_MAT", 5},
        {"Min Shell Thickness:", "dbeMinShl", "MIN_SHL", 5},
        {"Min Head Thickness:", "dbeMinHead", "MIN_HEAD", 4},
        {"Design Type:",
         "dbcbDsgnType",
         "DSGN_TYPE",
         0,
         "",
         {"Semi-Trailer=S", "Full Trailer=F", "Tank Truck=T"}},
        {"Design Style:",
         "dbcbDsgnStyle",
         "DSGN_STYLE",
         0,
         "",
         {"Circular=C", "Elliptical=E", "Conical=N", "Double-Conical=D", "Semi-Rectangular=R",
          "Other=O"}},
        {"Other Style:", "dbeDsgnStOt", "DSGN_ST_OT", 22},
        {"Number of Compartments:", "dbeNumCmprt", "NUM_CMPRT", 2},
        {"Overturn Protection Type:",
         "dbcbOverPro",
         "OVER_PRO",
         0,
         "",
         {"Tombstone=T", "Box=B", "Staple=S", "Staple with Gussets=G", "Continuous rails=R",
          "Other=O"}},
        {"Other Description:", "dbeOvrProOt", "OVR_PRO_OT", 22},
    };
    QWidget* previous = nullptr;
    for (const Row& r : rows) {
        QWidget* control;
        // A row with items becomes a combo box, one without becomes an edit.
        if (!r.items.isEmpty()) {
            auto* combo = new DbComboBox(ClientArea);
            QStringList texts, values;
            for (const QString& item : r.items) {
                texts << item.section(QLatin1Char('='), 0, 0);
                // "Semi-Trailer=S" shows "Semi-Trailer" and stores "S"; "MC 331" has no "=" and
                // stores itself.
                values << (item.contains(QLatin1Char('=')) ? item.section(QLatin1Char('='), 1)
                                                           : item);
            }
            combo->setItems(texts, values);
            // Of the choices only Spec. # accepts typed text; the coded ones are limited to their
            // list.
            combo->setEditable(r.freeEntry);
            combo->setDataSource(DialogDatasource);
            combo->setDataField(QLatin1String(r.field));
            control = combo;
        } else {
            auto* edit = new DbEdit(ClientArea);
            if (r.maxLength > 0)
                edit->setMaxLength(r.maxLength);
            edit->setDataSource(DialogDatasource);
            edit->setDataField(QLatin1String(r.field));
            control = edit;
        }
        control->setObjectName(QLatin1String(r.name));
        if (*r.hint)
            control->setToolTip(QLatin1String(r.hint));
        Form->addRow(QLatin1String(r.label), control);
        // Chains each control to the one before; the first has none to follow.
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }
    // Kept so that a refusal can point at this control; it works only while the table holds this
    // name with no items.
    dbeDesNum = findChild<DbEdit*>(QStringLiteral("dbeDesNum"));
}

bool TdlgCtfrEngInfo::ValidateRecord() {
    if (!TdlgCtfrBase::ValidateRecord())
        return false;
    // Stays empty without a dataset, and the !design.isEmpty() test below then stops before
    // dataset() is dereferenced.
    const QString design =
        dataset() ? dataset()->value(QStringLiteral("DESIGN_NUM")).toString() : QString();
    bool ok = true;
    // A number of spaces only counts as missing.
    if (design.trimmed().isEmpty())
        ok = Refuse(QStringLiteral("A Manufacturer Design # is required."), dbeDesNum);
    // Only a new record is tested: an edited one keeps its own number.
    if (DialogMode == dmAdd && !design.isEmpty() && dataset()->database() &&
        CtfrStore::DesignNumberExists(*dataset()->database(), CurrentRevKey, design))
        ok = Refuse(QStringLiteral("The Manufacturer Design # already exists."), dbeDesNum);
    return ok;
}
