/*
 * Builds a form page whose controls are bound to columns of the dsCTFR source, and keeps some of
 * them enabled or disabled according to the row's own data. The constructor lays out five areas on
 * one grid and connects the two engineering check boxes to handlers. Those handlers read the
 * values back through the shared CtfrState, not from the boxes. Opening a row calls the same
 * handlers directly, so a loaded row and a user's click lead to the same enabled state.
 */
#include "review/ctfr/CtfrGeneralPage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <tuple>

#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbDateEdit.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/DbRadioGroup.h"
#include "platform/ui/FieldLink.h"
#include "review/ctfr/CtfrWidgets.h"

// The handlers use widgets created at different points in here, gbPENDRELEngineer among the last,
// so neither handler may run before the constructor has finished. A widget that a handler needs
// must be kept in a member; the others can stay local, as their parents own them.
CtfrGeneralPage::CtfrGeneralPage(CtfrState& state, QWidget* parent)
    : CtfrPage(state, "tabGeneral", parent) {
    using namespace ctfr::ui;
    DataSource* dsCTFR = m_state.dsCTFR;
    auto* grid = new QGridLayout(this);
    QGroupBox* eng = group(this, "gbEngAnalysis", QStringLiteral("Engineering Analysis "));
    auto* engGrid = new QGridLayout(eng);
    dbcbEngAnal = check(eng, QStringLiteral("dbcbEngAnal"), QStringLiteral("Conducted:"), dsCTFR,
                        QStringLiteral("ENGANAL"));
    dbcbEngVer = check(eng, QStringLiteral("dbcbEngVer"), QStringLiteral("Verified:"), dsCTFR,
                       QStringLiteral("ENGVER"));
    dbeEngBeg =
        bound<DbDateEdit>(eng, QStringLiteral("dbeEngBeg"), dsCTFR, QStringLiteral("ENGA_BEG"));
    dbeEngEnd =
        bound<DbDateEdit>(eng, QStringLiteral("dbeEngEnd"), dsCTFR, QStringLiteral("ENGA_END"));
    dbeEngVer =
        bound<DbDateEdit>(eng, QStringLiteral("dbeEngVer"), dsCTFR, QStringLiteral("ENGVERD"));
    // The box stands as high as its row (its mark still centred): the row is
    // read from it, as Tab starts there.
    dbcbEngAnal->setSizePolicy(dbcbEngAnal->sizePolicy().horizontalPolicy(),
                               QSizePolicy::Preferred);
    engGrid->addWidget(dbcbEngAnal, 0, 0);
    engGrid->addWidget(label(eng, QStringLiteral("Date Started:"), dbeEngBeg), 0, 1);
    engGrid->addWidget(dbeEngBeg, 0, 2);
    engGrid->addWidget(label(eng, QStringLiteral("Date Completed:"), dbeEngEnd), 0, 3);
    engGrid->addWidget(dbeEngEnd, 0, 4);
    engGrid->addWidget(dbcbEngVer, 1, 0);
    engGrid->addWidget(label(eng, QStringLiteral("Date Verified:"), dbeEngVer), 1, 1);
    engGrid->addWidget(dbeEngVer, 1, 2);
    // Tab reads the box row by row, as it shows.
    setTabOrder(dbcbEngAnal, dbeEngBeg);
    // Each call places its second widget straight after its first, so the chain has to be set from
    // front to back. A new field needs its own link here, because creation order puts both check
    // boxes ahead of the dates.
    setTabOrder(dbeEngBeg, dbeEngEnd);
    setTabOrder(dbeEngEnd, dbcbEngVer);
    setTabOrder(dbcbEngVer, dbeEngVer);
    // The handler runs only if flushShowingErrors returns true. It takes its answer from m_state,
    // so the box's new value has to be delivered before it looks; after a failed flush the
    // dependent controls stay as they were.
    connect(dbcbEngAnal, &DbCheckBox::valueChanged, this, [this] {
        if (dbcbEngAnal->link()->flushShowingErrors())
            handled([this] { dbcbEngAnalClick(); });
    });
    connect(dbcbEngVer, &DbCheckBox::valueChanged, this, [this] {
        if (dbcbEngVer->link()->flushShowingErrors())
            handled([this] { dbcbEngVerClick(); });
    });
    grid->addWidget(eng, 0, 0, 1, 2);

    cbRemote = check(this, QStringLiteral("cbRemote"),
                     QStringLiteral("Inspections, Tests or Repairs at remote locations"), dsCTFR,
                     QStringLiteral("REMOTE"));
    cbReference = check(this, QStringLiteral("cbReference"),
                        QStringLiteral("Appropriate Reference Materials Available"), dsCTFR,
                        QStringLiteral("REFERENCE"));
    grid->addWidget(cbRemote, 1, 0);
    grid->addWidget(cbReference, 1, 1);

    QGroupBox* reg = group(this, "gbRegistration", QStringLiteral("Registration "));
    auto* regGrid = new QGridLayout(reg);
    QWidget* submitted = answer(reg, QStringLiteral("rgRegSub"), dsCTFR, QStringLiteral("REG_SUB"));
    QWidget* updated = answer(reg, QStringLiteral("rgRegUpd"), dsCTFR, QStringLiteral("REG_UPD"));
    regGrid->addWidget(label(reg, QStringLiteral("Letter submitted on file?"), submitted), 0, 0);
    regGrid->addWidget(submitted, 0, 1);
    regGrid->addWidget(label(reg, QStringLiteral("Information Updated?"), updated), 1, 0);
    regGrid->addWidget(updated, 1, 1);
    grid->addWidget(reg, 2, 0, 1, 2);

    gbPENDRELEngineer = group(this, "gbPENDRELEngineer", QStringLiteral("PENDREL Engineer "));
    auto* form = new QGridLayout(gbPENDRELEngineer);
    // Each entry gives caption, object name, column and the length passed to edit. Adding an entry
    // adds a row without further layout code.
    const std::tuple<const char*, const char*, const char*, int> engineer[] = {
        {"Last Name:", "dbeAssEngName", "ENG_LAST", 30},
        {"First Name:", "dbeEngFirst", "ENG_FIRST", 20},
        {"Agency Name:", "dbeAgencyName", "ENG_AGENCY", 50},
        {"Phone:", "dbeEngPhone", "ENG_PHONE", 13},
        {"E-mail Address:", "dbeAssEngMail", "ENG_EMAIL", 80}};
    int row = 0;
    for (const auto& [text, name, field, length] : engineer) {
        DbEdit* e = edit(gbPENDRELEngineer, name, dsCTFR, field, length);
        form->addWidget(label(gbPENDRELEngineer, QLatin1String(text), e), row, 0);
        // The row number advances here, after the label has used it: "Last Name:" and its field
        // share row 0, "First Name:" and its field row 1.
        form->addWidget(e, row++, 1);
    }
    grid->addWidget(gbPENDRELEngineer, 3, 0);

    QGroupBox* person =
        group(this, "gbPerRes", QStringLiteral(" Person responsible for compliance "));
    auto* personGrid = new QGridLayout(person);
    DbEdit* name = edit(person, "dbePerRes", dsCTFR, "PERRESPN", 50);
    DbEdit* title = edit(person, "dbePerResTitle", dsCTFR, "PERRESPT", 30);
    personGrid->addWidget(label(person, QStringLiteral("Name:"), name), 0, 0);
    personGrid->addWidget(name, 0, 1);
    personGrid->addWidget(label(person, QStringLiteral("Title:"), title), 1, 0);
    personGrid->addWidget(title, 1, 1);
    // This group has two lines beside the engineer's five; top alignment keeps it from being
    // stretched to their height.
    grid->addWidget(person, 3, 1, Qt::AlignTop);
    grid->setRowStretch(4, 1);
}

// Neither handler depends on a change signal here, so the enabled states are right even if the new
// row holds the same values as the last.
void CtfrGeneralPage::opened() {
    dbcbEngAnalClick();
    dbcbEngVerClick();
}

// Besides enabling controls this emits openPagesChanged, so opening a row announces it as well as
// a click. Disabling the group box disables the five engineer fields inside it. No column is
// cleared here when the analysis is switched off.
void CtfrGeneralPage::dbcbEngAnalClick() {
    const bool conducted = m_state.EngineeringConducted();
    emit m_state.openPagesChanged();
    gbPENDRELEngineer->setEnabled(conducted);
    dbeEngBeg->setEnabled(conducted);
    dbeEngEnd->setEnabled(conducted);
}

// Just the exact text "1" opens the date; empty or any other text closes it. The conducted flag
// plays no part.
void CtfrGeneralPage::dbcbEngVerClick() {
    dbeEngVer->setEnabled(m_state.CtfrText(QStringLiteral("ENGVER")) == QLatin1String("1"));
}
