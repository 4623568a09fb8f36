/*
 * Builds the Misc page and keeps it in step with the current review row. Most controls are bound
 * to a column of dsReview, while the scope buttons and the follow-up box are loaded and stored by
 * hand through PLACE and UNFIT_FOLL. The constructor creates the controls, opened() loads the
 * scope and settles the follow-up box, and shown() fills in a default location. The hand-made
 * writes go through SafeEdit, setValue and m_state.post(), and the two click handlers set their
 * control back from the row when the post is refused.
 */
#include "review/parta/PartAMiscPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/PartWindowPolicy.h"
#include "app/forms/TfrmMsgBtns.h"
#include "app/rules/ReviewRules.h"
#include "platform/db/Table.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DbComboBox.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbLookupComboBox.h"
#include "review/parta/PartAHelpers.h"
#include "review/parta/PartAState.h"

// The bound one-line edits of the page: control, label name, label, column,
// maximum length, upper case, grid row and column.
struct PartAMiscPage::Tables {
    // The pointer to member lets one loop in build() create an edit and store it in the right
    // field of the page. The col value is the label's column and the edit takes col + 1, so two
    // entries on one row must be two columns apart: Person #1 fills columns 0 and 1, its Title
    // columns 2 and 3.
    struct EditSpec {
        DbEdit* PartAMiscPage::*member;
        const char* name;
        const char* labelName;
        const char* label;
        const char* column;
        int maxLength;
        bool upper;
        int row, col;
    };
    using P = PartAMiscPage;
    static constexpr EditSpec kEdits[] = {
        {&P::dbePerson1, "dbePerson1", "Label30", "Person #1:", "PERSON1", 50, false, 0, 0},
        {&P::dbeTitle1, "dbeTitle1", "Label31", "Title", "TITLE1", 30, false, 0, 2},
        {&P::dbePerson2, "dbePerson2", "Label32", "Person #2:", "PERSON2", 50, false, 1, 0},
        {&P::dbeTitle2, "dbeTitle2", "Label33", "Title", "TITLE2", 30, false, 1, 2},
        {&P::dbeTerr, "dbeTerr", "Label34", "Territory:", "TERR", 2, true, 4, 0},
        {&P::dbeRevenue, "dbeRevenue", "Label35", "Gross Revenue:", "REVENUE", 11, false, 5, 0},
    };
};

// The controls must exist before anything is set on them, so build() runs first. The scope group
// is then hidden for review type "A".
PartAMiscPage::PartAMiscPage(PartAState& state, QWidget* parent)
    : WindowPage("tsMisc", parent), m_state(state) {
    build();
    const QString type = PartAState::revType();
    rgPlace->setVisible(type != QLatin1String("A"));
}

void PartAMiscPage::opened() {
    // The positions in this list are also the ids of the scope buttons: "P" gives 0 and "T" gives
    // 1. Other text in PLACE leaves the buttons as they are. Checking a button from code does not
    // emit idClicked, so placeClicked() and its notice do not run here.
    const int place =
        IndexOfString({QStringLiteral("P"), QStringLiteral("T")}, PartAState::text("PLACE"));
    if (place >= 0)
        rgPlaceButtons->button(place)->setChecked(true);
    // Clearing a mark that no longer applies is the program's write.
    m_state.KeepProgramWrites([this] { showFollowUp(); });
    // The box is hidden after showFollowUp() has run, so a mark that does not fit the row's
    // REVTYPE is cleared even where the user never sees the box.
    const QString type = PartAState::revType();
    if (type == QLatin1String("F") || type == QLatin1String("H") || type == QLatin1String("K"))
        cbFollowUp->hide();
}

// What fill() changes is wrapped as the program's own write, since showing the page can put a
// default into the row without the user typing anything.
void PartAMiscPage::shown() {
    m_state.ProgramWrite([this] { fill(); });
}

// Creates the controls from top to bottom and joins them in tab order at the end. The order
// matters in places: an edit must be stored in its field before a handler is attached to it, and
// the tab chain needs all its controls.
void PartAMiscPage::build() {
    TdmRavloFrm& dm = *dmRavloFrm;
    auto* grid = new QGridLayout(this);
    gbSIInfo = new QGroupBox(QStringLiteral(" Safety Investigator Information "), this);
    gbSIInfo->setObjectName(QStringLiteral("gbSIInfo"));
    auto* si = new QGridLayout(gbSIInfo);
    // The three investigator lookups share the list in dsSiLog and differ only in their name and
    // in the review column they are bound to.
    auto siLookup = [&](const char* name, const char* column) {
        auto* c = new DbLookupComboBox(gbSIInfo);
        c->setObjectName(QLatin1String(name));
        c->setDataSource(dm.dsReview);
        c->setDataField(QLatin1String(column));
        c->setListSource(dm.dsSiLog, QStringLiteral("SICODE"), QStringLiteral("SICODE;LNAME"));
        return c;
    };
    cbSiNum = siLookup("cbSiNum", "SINUM");
    cbAsi1 = siLookup("cbAsi1", "ASI");
    cbAsi2 = siLookup("cbAsi2", "ASI2");
    // Leaving an assistant's code writes the row (the principal's code does not).
    for (DbLookupComboBox* c : {cbAsi1, cbAsi2})
        ControlEvents::on(m_state.window(), c).focusOut([this, c] {
            // The pointer is captured by value because the handler runs long after the loop
            // variable has gone.
            runOrShowError(m_state.window(), [this, c] { m_state.ControlLeft(c); });
        });
    dbeSILName = new DbEdit(gbSIInfo);
    dbeSILName->setObjectName(QStringLiteral("dbeSILName"));
    dbeSILName->setDataSource(dm.dsReview);
    dbeSILName->setDataField(QStringLiteral("SI_LNAME"));
    ControlEvents::on(m_state.window(), dbeSILName).focusOut([this] {
        runOrShowError(m_state.window(), [this] { m_state.ControlLeft(dbeSILName); });
    });
    const auto caption = [&](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QLatin1String(text), gbSIInfo);
        l->setBuddy(buddy);  // the caption a refusal names
        return l;
    };
    si->addWidget(caption("Principal SI Code:", cbSiNum), 0, 0);
    si->addWidget(cbSiNum, 0, 1);
    si->addWidget(caption("Principal SI Last Name:", dbeSILName), 0, 2);
    si->addWidget(dbeSILName, 0, 3);
    si->addWidget(caption("Assistant SI Code(s):", cbAsi1), 1, 0);
    // The second code shares the row's caption.
    cbAsi2->setAccessibleName(QStringLiteral("Second Assistant SI Code"));
    si->addWidget(cbAsi1, 1, 1);
    si->addWidget(cbAsi2, 1, 2);
    grid->addWidget(gbSIInfo, 0, 0, 1, 4);

    auto* people = new QGridLayout;
    for (const Tables::EditSpec& s : Tables::kEdits) {
        auto* e = new DbEdit(this);
        e->setObjectName(QLatin1String(s.name));
        e->setDataSource(dm.dsReview);
        e->setDataField(QLatin1String(s.column));
        e->setMaxLength(s.maxLength);
        e->setUpperCase(s.upper);
        auto* label = new QLabel(QLatin1String(s.label), this);
        label->setObjectName(QLatin1String(s.labelName));
        label->setBuddy(e);  // a refused value names this caption
        people->addWidget(label, s.row, s.col);
        people->addWidget(e, s.row, s.col + 1);
        // From here on the page's own field points at the new edit. The dbeTerr handler below
        // relies on this, so it has to stay after the loop.
        this->*(s.member) = e;
    }
    ControlEvents::on(m_state.window(), dbeTerr).focusOut([this] {
        runOrShowError(m_state.window(), [this] { m_state.ControlLeft(dbeTerr); });
    });
    grid->addLayout(people, 1, 0, 1, 4);

    cbFollowUp = new QCheckBox(
        QStringLiteral("This is a follow up review to a  45/60 day shut-down."), this);
    cbFollowUp->setObjectName(QStringLiteral("cbFollowUp"));
    // The clicked signal comes from the user and not from setChecked(), so loading or resetting
    // the box elsewhere on this page does not write the row again.
    connect(cbFollowUp, &QCheckBox::clicked, this,
            [this] { runOrShowError(m_state.window(), [this] { followUpClicked(); }); });
    grid->addWidget(cbFollowUp, 2, 0, 1, 4);

    rgPlace = new QGroupBox(QStringLiteral(" Scope of Review/Audit"), this);
    rgPlace->setObjectName(QStringLiteral("rgPlace"));
    rgPlaceButtons = new QButtonGroup(this);
    auto* pl = new QVBoxLayout(rgPlace);
    // The ids follow the order of the captions, and the rest of the page depends on that: 0 is
    // stored as "P" and 1 as "T". Swapping the captions without changing those mappings would
    // store the wrong scope.
    int id = 0;
    for (const char* caption :
         {"Entire Operation (Principal Place of Business)", "Terminal or Division"}) {
        auto* b = new QRadioButton(QLatin1String(caption), rgPlace);
        b->setObjectName(QStringLiteral("rgPlace%1").arg(id));
        rgPlaceButtons->addButton(b, id++);
        pl->addWidget(b);
    }
    connect(rgPlaceButtons, &QButtonGroup::idClicked, this,
            [this](int i) { runOrShowError(m_state.window(), [this, i] { placeClicked(i); }); });
    grid->addWidget(rgPlace, 3, 0, 1, 2);

    auto* location = new QGroupBox(QStringLiteral("Location of Review/Audit"), this);
    location->setObjectName(QStringLiteral("gbLocation"));
    auto* ll = new QVBoxLayout(location);
    cbxLocation = new DbComboBox(location);
    cbxLocation->setObjectName(QStringLiteral("cbxLocation"));
    // The two lists run in parallel, so each text must keep the same position as its code.
    QStringList texts, codes;
    for (const auto& l : parta::LocationCodes()) {
        texts << l.first;
        codes << l.second;
    }
    cbxLocation->setItems(texts, codes);
    cbxLocation->setDataSource(dm.dsReview);
    cbxLocation->setDataField(QStringLiteral("LOCATION"));
    cbxLocation->setAccessibleName(location->title());
    ll->addWidget(cbxLocation);
    grid->addWidget(location, 3, 2, 1, 2);
    // Territory and revenue rows came from the table above (rows 4 and 5 of it).
    auto* dates = new QGroupBox(QStringLiteral("Date Report Signed "), this);
    dates->setObjectName(QStringLiteral("gbRevDate"));
    auto* dl = new QVBoxLayout(dates);
    dpRevDate = new DbDateEdit(dates);
    dpRevDate->setObjectName(QStringLiteral("dpRevDate"));
    dpRevDate->setDataSource(dm.dsReview);
    dpRevDate->setDataField(QStringLiteral("REVDATE"));
    dpRevDate->setAccessibleName(QStringLiteral("Date Report Signed"));
    // Part A's date limit: a report is signed at the latest a week after
    // Today, asked each time the date is checked, so that a window left open
    // past midnight takes the new day.
    dpRevDate->setMaximumDate([this] { return parta::LatestReportSignedDate(m_state.Today()); });
    // The date is written when the pointer leaves it.
    ControlEvents::on(m_state.window(), dpRevDate).leave([this] { m_state.post(); });
    dl->addWidget(dpRevDate);
    grid->addWidget(dates, 4, 2, 1, 2);
    auto* fyLabel = new QLabel(QStringLiteral("Fiscal Year Ending:"), this);
    fyLabel->setObjectName(QStringLiteral("Label36"));
    dtFiscalYearEnd = new DbDateEdit(this);
    dtFiscalYearEnd->setObjectName(QStringLiteral("dtFiscalYearEnd"));
    dtFiscalYearEnd->setDataSource(dm.dsReview);
    dtFiscalYearEnd->setDataField(QStringLiteral("FYEND"));
    fyLabel->setBuddy(dtFiscalYearEnd);  // a refused date names this caption
    grid->addWidget(fyLabel, 5, 2);
    grid->addWidget(dtFiscalYearEnd, 5, 3);
    // The row below the last controls takes the spare height, which keeps the groups together at
    // the top of a tall window.
    grid->setRowStretch(6, 1);
    // The way the page reads: the people with their Territory and Gross
    // Revenue (drawn under them), then the scope, the location and the dates.
    QWidget* order[] = {cbSiNum,    dbeSILName, cbAsi1,      cbAsi2,    dbePerson1,
                        dbeTitle1,  dbePerson2, dbeTitle2,   dbeTerr,   dbeRevenue,
                        cbFollowUp, rgPlace,    cbxLocation, dpRevDate, dtFiscalYearEnd};
    // Each call links one control to the one before it, so the fifteen entries need fourteen
    // calls, made from first to last.
    for (size_t k = 1; k < std::size(order); ++k) setTabOrder(order[k - 1], order[k]);
}

// There are three outcomes. For REVTYPE "A" the box is hidden and UNFIT_FOLL is left alone. For
// "C", "G" or "J" with an interstate carrier the box is enabled and shows the stored mark. In the
// remaining cases it is unchecked and disabled, and the stored mark is blanked.
void PartAMiscPage::showFollowUp() {
    const QString type = PartAState::text("REVTYPE");
    if (type == QLatin1String("A")) {
        cbFollowUp->hide();
        return;
    }
    const bool rated =
        type == QLatin1String("C") || type == QLatin1String("G") || type == QLatin1String("J");
    if (rated && IsInterstateCarrierReview(ReviewOperations::fromDataset(PartAState::review()))) {
        cbFollowUp->setChecked(PartAState::text("UNFIT_FOLL") == QLatin1String("1"));
        cbFollowUp->setEnabled(true);
        cbFollowUp->setToolTip(
            QStringLiteral("Mark if this review is being conducted to verify a "
                           "carrier's\rcompliance status within 45/60 days "
                           "of an unsatisfactory review."));
        return;
    }
    cbFollowUp->setChecked(false);
    cbFollowUp->setEnabled(false);
    // A single space stands for a mark that does not apply, as distinct from the "0" written when
    // the user clears the box. The row is edited and posted only if it holds something else.
    if (PartAState::text("UNFIT_FOLL") != QLatin1String(" ")) {
        SafeEdit(PartAState::review());
        PartAState::review().setValue(QStringLiteral("UNFIT_FOLL"), QStringLiteral(" "));
        m_state.post();
    }
}

// Stores "1" or "0" at once, without waiting for the page to be left. When the post is refused,
// the box is set from the row again so that it does not show a mark that was not stored.
void PartAMiscPage::followUpClicked() {
    SafeEdit(PartAState::review());
    PartAState::review().setValue(QStringLiteral("UNFIT_FOLL"), cbFollowUp->isChecked()
                                                                    ? QStringLiteral("1")
                                                                    : QStringLiteral("0"));
    if (!m_state.post())
        cbFollowUp->setChecked(PartAState::text("UNFIT_FOLL") == QLatin1String("1"));
}

// A terminal review first shows a notice with a single OK button. Its result is not used, so the
// scope is written however the notice is closed.
void PartAMiscPage::placeClicked(int index) {
    const bool terminal = index == 1;
    if (terminal) {
        QString note = QStringLiteral(
            "NOTE:  Vehicle, driver, financial, and event numbers called for in this "
            "\rreview/audit only apply "
            "to vehicles and drivers under control of the specific \rterminal or division being "
            "audited.   "
            "Answer all questions just for the \rspecific terminal or division being audited.");
        if (PartAState::text("REVTYPE") == QLatin1String("A"))
            note += QStringLiteral(
                "\r\rA Terminal Audit will not be scored in order to grant OP 1 Authority.");
        ShowButtonsDialog(m_state.window(), note, QStringLiteral("Information"), 1,
                          MsgIcon::Warning, {QStringLiteral("OK")});
    }
    SafeEdit(PartAState::review());
    PartAState::review().setValue(QStringLiteral("PLACE"),
                                  terminal ? QStringLiteral("T") : QStringLiteral("P"));
    // The rating is cleared in the same edit as the scope, so one post carries both. Going back to
    // the entire operation sets PLACE to "P" but does not bring the earlier rating back.
    if (terminal)
        PartAState::review().setValue(QStringLiteral("P_RATING"),
                                      QVariant());  // a terminal review is not rated
    // The click has already moved the selection, so after a refused post the button matching the
    // row's PLACE is checked again.
    if (!m_state.post()) {
        const int place =
            IndexOfString({QStringLiteral("P"), QStringLiteral("T")}, PartAState::text("PLACE"));
        if (place >= 0)
            rgPlaceButtons->button(place)->setChecked(true);
    }
}

void PartAMiscPage::fill() {
    // Trimming turns the single space of a mark that does not apply into empty text, which leaves
    // the box unchecked, as "0" does.
    cbFollowUp->setChecked(PartAState::text("UNFIT_FOLL").trimmed() == QLatin1String("1"));
    // Only an empty location gets the default, so a code already chosen is kept. The default is
    // the "Location" setting, with "A" passed as its fallback.
    if (PartAState::text("LOCATION").isEmpty()) {
        SafeEdit(PartAState::review());
        PartAState::review().setValue(
            QStringLiteral("LOCATION"),
            GeneralSetting(QStringLiteral("Location"), QStringLiteral("A")));
        m_state.post();
    }
    // The investigator controls are disabled on every showing, so code that enables them earlier
    // does not last past the next one.
    EnableChildControls(gbSIInfo, false);
}
