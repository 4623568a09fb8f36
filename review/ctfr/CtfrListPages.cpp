/*
 * Builds the embedded browse lists of two pages from specs that hold names, keys and factories.
 * The constructors lay out only the empty hosts; the lists and their datasets are made in
 * opened(), and a later opening finds the first pointer set and returns. makeCtfrList turns one
 * CtfrListSpec into a list, and needs a host that already has a layout. The personnel page keeps
 * its lists in one array, with the button tag as index, and shows one of them at a time.
 */
#include "review/ctfr/CtfrListPages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/browse/TbaseRavloBrowse.h"
#include "app/browse/TwwDBgridEx.h"
#include "review/ctfr/TbrwCtfrEngineers.h"
#include "review/ctfr/TdlgCtfrEngInfo.h"
#include "review/ctfr/TdlgCtfrEngineers.h"
#include "review/ctfr/TdlgCtfrPersonnel.h"
#include "review/ctfr/TdmCTFR.h"
#include "review/drivers/TCheckMarkDelegate.h"

namespace {

// One embedded list: its name, help topic, caption, delete table, keys,
// hidden and flag columns, record dialog and dataset of TdmCTFR.
struct CtfrListSpec {
    const char* name;
    int help;
    const char* caption;
    const char* deleteTable;
    QStringList keys, hidden, checks;
    TbaseRavloBrowse::TRecordDialogClass dialog;
    const char* dataset;
};

// Makes the list described by spec in host (whose layout takes it).
TbaseRavloBrowse* makeCtfrList(const CtfrListSpec& spec, QWidget* host) {
    // The object name also picks the class: "brwEngineers" gets its own subclass, any other name
    // the plain browse. Renaming that spec would therefore change the behaviour of the list, not
    // just its label.
    TbaseRavloBrowse* list = QLatin1String(spec.name) == QLatin1String("brwEngineers")
                                 ? new TbrwCtfrEngineers(host)
                                 : new TbaseRavloBrowse(host, false, false);
    list->setObjectName(QLatin1String(spec.name));
    list->setWindowTitle(QLatin1String(spec.caption));
    list->setProperty("HelpContext", spec.help);
    list->DeleteTable = QLatin1String(spec.deleteTable);
    list->KeyFields = spec.keys;
    list->HiddenFields = spec.hidden;
    list->EmbedIn(host);
    host->layout()->addWidget(list);
    // Comes last of the set-up, when the delete table, keys and hidden fields are known and the
    // list sits in the layout. The factory is handed an owner and makes a new TdmCTFR, so lists do
    // not share a cursor or an edit state.
    list->ShowWithDialog(
        spec.dialog, [](QObject* owner) -> QObject* { return new TdmCTFR(owner); },
        QLatin1String(spec.dataset));
    // A grid does not own its item delegate, so the list is made its parent and frees it. With no
    // flag columns the grid keeps the delegate it already has.
    if (!spec.checks.isEmpty())
        list->BrowseGrid->setItemDelegate(new TCheckMarkDelegate(spec.checks, list));
    return list;
}

}  // namespace

// ---- Personnel -------------------------------------------------------------------------

CtfrPersonnelPage::CtfrPersonnelPage(CtfrState& state, QWidget* parent)
    : CtfrPage(state, "tabPersonnel", parent) {
    auto* row = new QHBoxLayout(this);
    auto* buttons = new QVBoxLayout;
    const char* captions[] = {"Registered Inspectors", "Authorized Inspectors", "Engineers",
                              "Other Personnel"};
    const char* names[] = {"btnRegistered", "btnAuthorized", "btnEngineers", "btnOtherPers"};
    // The tag is both the position in these two arrays and the index into lists, so the captions,
    // names and specs must stay in the same order: tag 2 is "Engineers" here and brwEngineers in
    // opened().
    for (int tag = 0; tag < 4; ++tag) {
        auto* b = new QPushButton(QLatin1String(captions[tag]), this);
        b->setObjectName(QLatin1String(names[tag]));
        b->setProperty("Tag", tag);
        connect(b, &QPushButton::clicked, this,
                [this, tag] { handled([this, tag] { PersonnelButtonClick(tag); }); });
        buttons->addWidget(b);
    }
    buttons->addStretch();
    row->addLayout(buttons);
    pnlPersonnel = new QWidget(this);
    pnlPersonnel->setObjectName(QStringLiteral("pnlPersonnel"));
    auto* column = new QVBoxLayout(pnlPersonnel);
    column->setContentsMargins(0, 0, 0, 0);
    row->addWidget(pnlPersonnel, 1);
}

void CtfrPersonnelPage::opened() {
    if (lists[0])
        return;
    using Dialog = TbaseRavloBrowse::TRecordDialogClass;
    const QStringList riChecks{"QUALIFIED", "INSP_V", "INSP_I",   "INSP_K",   "INSP_L",  "INSP_T",
                               "INSP_M",    "INSP_P", "INSP_REP", "INSP_MOD", "INSP_MAN"};
    // The order fixes the index of each list, which must match the button tags. A record dialog is
    // made through its factory, so no dialog exists until a list asks for one.
    const CtfrListSpec specs[] = {
        {"brwRegistered",
         59,
         "Registered Inspectors",
         "CTFR_RI",
         {"REVKEY", "NAME_"},
         {"REVKEY"},
         riChecks,
         Dialog([](QWidget* o) -> TbaseRavloDialog* { return new TdlgCtfrRegistered(o); }),
         "qyCTFR_RI"},
        {"brwAuthorized",
         59,
         "Authorized Inspectors",
         "CTFR_AI",
         {"REVKEY", "NAME_"},
         {"REVKEY"},
         {},
         Dialog([](QWidget* o) -> TbaseRavloDialog* { return new TdlgCtfrAuthorized(o); }),
         "qyCTFR_AI"},
        {"brwEngineers",
         59,
         "Design Certifying Engineers",
         "CTFRDCE",
         {"REVKEY", "KEY_CTFRDCE"},
         {"REVKEY", "KEY_CTFRDCE"},
         {"DCE_EXP", "DCE_INHSE"},
         Dialog([](QWidget* o) -> TbaseRavloDialog* { return new TdlgCtfrEngineers(o); }),
         "qyCTFRDCE"},
        {"brwOtherPers",
         59,
         "Other Personnel",
         "CTFRPers",
         {"REVKEY", "NAME_"},
         {"REVKEY", "POSITION_"},
         {},
         Dialog([](QWidget* o) -> TbaseRavloDialog* { return new TdlgCtfrOtherPersonnel(o); }),
         "qyCTFRPers"},
    };
    // All four start hidden in the same panel; without this they would share its column at once.
    // The call after the loop then shows the first.
    for (int i = 0; i < 4; ++i) {
        lists[i] = makeCtfrList(specs[i], pnlPersonnel);
        lists[i]->hide();
    }
    PersonnelButtonClick(0);
}

void CtfrPersonnelPage::PersonnelButtonClick(int tag) {
    // A button pressed before opened() has run finds a null entry and does nothing.
    if (tag < 0 || tag > 3 || !lists[tag])
        return;
    // CurrentList is a QPointer, so it is null at the first call and also if the list has been
    // destroyed. Pressing the button of the list on show hides it and shows it again, which leaves
    // it visible.
    if (CurrentList)
        CurrentList->hide();
    CurrentList = lists[tag];
    CurrentList->show();
}

// ---- Engineering ------------------------------------------------------------------------

CtfrEngineeringPage::CtfrEngineeringPage(CtfrState& state, QWidget* parent)
    : CtfrPage(state, "tabEngineering", parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
}

void CtfrEngineeringPage::opened() {
    if (brwEngInfo)
        return;
    // The page itself is the host, so the list goes into the column layout made in the
    // constructor.
    brwEngInfo =
        makeCtfrList({"brwEngInfo",
                      52,
                      "Engineering Info",
                      "CTFRENG",
                      {"REVKEY", "DESIGN_NUM"},
                      {"REVKEY"},
                      {},
                      [](QWidget* o) -> TbaseRavloDialog* { return new TdlgCtfrEngInfo(o); },
                      "qyCTFREng"},
                     this);
}
