/*
 * Edits the trip dates of a driver's answers in a grid that sits on an updatable query. build()
 * chains Query, DataSource and DbGrid once; shown() then points the query at the current review
 * and driver each time the page appears. StoreDates() is the one way from the grid to the
 * database, shared by canLeave(), shown() and the callback given to the HoursState, and its false
 * result stops whichever of the page's own steps asked for it.
 */
#include "worksheets/hours/HoursTripDatesPage.h"

#include <QApplication>
#include <QVBoxLayout>

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/io/RavloError.h"
#include "platform/ui/DbGrid.h"
#include "worksheets/hours/TDriverHours.h"

HoursTripDatesPage::HoursTripDatesPage(HoursState& state, QWidget* parent)
    : HoursPage(state, "tsViolDates", parent) {
    build();
    // The callback captures this, so the page must still exist whenever the state runs it.
    m_state.AddPendingEdits([this] { return StoreDates(); });
}

bool HoursTripDatesPage::canLeave() {
    return StoreDates();
}

bool HoursTripDatesPage::StoreDates() {
    // A cell still being edited gives its text to the row first.
    QWidget* focus = QApplication::focusWidget();
    // Cell editors are children of the viewport, so focus on the grid itself commits nothing.
    // commitData is a protected slot of the view, hence the call by name.
    if (focus && wwDBGrid1->viewport()->isAncestorOf(focus))
        QMetaObject::invokeMethod(wwDBGrid1, "commitData", Q_ARG(QWidget*, focus));
    // Tested only after the editor's text has reached the row, since that text may be the only
    // change there is.
    if (!qyDQTripDates->isActive() || !qyDQTripDates->isEditing())
        return true;
    // Post and commit share one try, so a failure of either is reported and returns false.
    try {
        qyDQTripDates->post();
        m_state.database().commitRetaining();
    } catch (const RavloError& e) {
        ask(QMessageBox::Critical,
            QStringLiteral("The trip date could not be stored; it is kept as typed.\r\n\r\n%1")
                .arg(e.message()),
            QMessageBox::Ok);
        return false;
    }
    return true;
}

void HoursTripDatesPage::build() {
    Database& d = m_state.database();
    // The condition on vkey undoes the left join to the answer list: an answer appears only when
    // its question and answer code match an entry that has a vKey.
    qyDQTripDates = new Query(
        d,
        QStringLiteral(
            "select A.RevKey, A.DrKey, A.KeyQuestion, A.Answer, A.TripDate,\n"
            "  Q.Question, L.AnswerDescription, L.vKey\nfrom DQWorksheet_Answers A\n"
            "  left join DQWorksheet_Questions Q on (A.KeyQuestion = Q.KeyQuestion)\n"
            "  left join DQWorksheet_AnswerList L on (A.KeyQuestion = L.KeyQuestion and "
            "A.Answer = L.AnswerCode)\nwhere not l.vkey is null\n  and a.Revkey = :REVKEY\n"
            "  and a.DrKey = :DRKEY"),
        this);
    qyDQTripDates->setObjectName(QStringLiteral("qyDQTripDates"));
    // The select joins three tables, but the write statements touch DQWorksheet_Answers alone. The
    // row is found by its OLD_ keys, the question among them.
    qyDQTripDates->setModifySql(QStringLiteral(
        "update DQWorksheet_Answers\nset\n  REVKEY = :REVKEY,\n  DRKEY = :DRKEY,\n  TRIPDATE = "
        ":TRIPDATE\nwhere\n  REVKEY = :OLD_REVKEY and\n  DRKEY = :OLD_DRKEY and\n  KEYQUESTION = "
        ":OLD_KEYQUESTION"));
    qyDQTripDates->setInsertSql(QStringLiteral(
        "insert into DQWorksheet_Answers\n  (REVKEY, DRKEY, TRIPDATE)\nvalues\n  (:REVKEY, :DRKEY, "
        ":TRIPDATE)"));
    qyDQTripDates->setDeleteSql(QStringLiteral(
        "delete from DQWorksheet_Answers\nwhere\n  REVKEY = :OLD_REVKEY and\n  DRKEY = :OLD_DRKEY "
        "and\n  KEYQUESTION = :OLD_KEYQUESTION"));
    dsDQTripDates = new DataSource(qyDQTripDates, this);
    wwDBGrid1 = new DbGrid(this);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setDataSource(dsDQTripDates);
    // The question and answer texts come from the joined tables and no write statement stores
    // them, so only the trip date stays editable.
    DbGridColumn question{QStringLiteral("QUESTION"), QStringLiteral("Question"), 44 * 7};
    question.readOnly = true;
    DbGridColumn answer{QStringLiteral("ANSWERDESCRIPTION"), QStringLiteral("Answer"), 36 * 7};
    answer.readOnly = true;
    wwDBGrid1->setColumns(
        {question, answer, {QStringLiteral("TRIPDATE"), QStringLiteral("Trip Date"), 19 * 7}});
    (new QVBoxLayout(this))->addWidget(wwDBGrid1);
}

void HoursTripDatesPage::shown() {
    this->setEnabled(m_state.DriverLoaded());
    if (!StoreDates())
        return;
    // Reached only with nothing left to store; closing the query earlier would drop a refused date
    // that the user still has to correct.
    qyDQTripDates->close();
    qyDQTripDates->setParam(QStringLiteral("REVKEY"), m_state.ReviewKey());
    qyDQTripDates->setParam(QStringLiteral("DRKEY"), m_state.Hours->DrKey);
    qyDQTripDates->open();
}
