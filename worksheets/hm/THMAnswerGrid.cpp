/*
 * Shows the answers of one category for one record and employee, and turns a mouse press into a
 * stored toggle. Open binds the parameters and runs the query, the data source feeds the grid, and
 * an event filter on the grid's viewport passes presses to PressAt, which edits and posts the row.
 * Close must run before the rows are changed elsewhere, as it posts an open edit first.
 */
#include "worksheets/hm/THMAnswerGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbGrid.h"

THMAnswerGrid::THMAnswerGrid(Database& db, const QString& category, const char* recordColumn,
                             QWidget* parent, const char* gridName, int questionWidth)
    : QObject(parent), Category(category) {
    // REVKEY, KEYQUESTION, DRKEY and the record column are selected although not shown: the update
    // below identifies the row by them.
    qyAnswers = new Query(
        db,
        QStringLiteral("select a.REVKEY, a.KEYQUESTION, a.DRKEY, a.%1, a.ANSWER, q.QUESTION from "
                       "HMWKS_ANSWERS a join HMWKS_QUESTIONS q on q.KEYQUESTION = a.KEYQUESTION "
                       "where a.REVKEY = :REVKEY and a.DRKEY = :DRKEY and a.%1 = :RECORDKEY and "
                       "q.CATEGORY = :CATEGORY order by a.KEYQUESTION")
            .arg(QLatin1String(recordColumn)),
        this);
    qyAnswers->setObjectName(QLatin1String(gridName) + QStringLiteral("Answers"));
    // Writes ANSWER alone, since QUESTION comes from the joined table. The last marker sits inside
    // a parameter name, so for KEY_TRAINING it reads :OLD_KEY_TRAINING.
    qyAnswers->setModifySql(
        QStringLiteral("update HMWKS_ANSWERS set ANSWER = :ANSWER where REVKEY = :OLD_REVKEY and "
                       "KEYQUESTION = :OLD_KEYQUESTION and DRKEY = :OLD_DRKEY and %1 = :OLD_%1")
            .arg(QLatin1String(recordColumn)));
    dsAnswers = new DataSource(qyAnswers, this);
    // The grid belongs to the parent widget, while the query and data source belong to this
    // object.
    Grid = new DbGrid(parent);
    Grid->setObjectName(QLatin1String(gridName));
    Grid->setDataSource(dsAnswers);
    const int ch = Grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    Grid->setColumns({DbGridColumn{QStringLiteral("QUESTION"), QStringLiteral("Question"),
                                   questionWidth * ch, true},
                      DbGridColumn{QStringLiteral("ANSWER"), QStringLiteral("*"), 4 * ch, true}});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The question takes the room the answer column leaves.
    Grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // A scroll area such as this grid receives its mouse events on the viewport, so a filter on
    // the grid itself would miss them.
    Grid->viewport()->installEventFilter(this);
}

void THMAnswerGrid::Open(const QString& revKey, const QString& drKey, int recordKey) {
    // Stores an edit of the previous record before the parameters point to another one.
    Close();
    qyAnswers->setParam(QStringLiteral("REVKEY"), revKey);
    qyAnswers->setParam(QStringLiteral("DRKEY"), drKey);
    qyAnswers->setParam(QStringLiteral("RECORDKEY"), recordKey);
    qyAnswers->setParam(QStringLiteral("CATEGORY"), Category);
    qyAnswers->open();
}

void THMAnswerGrid::Close() {
    if (!qyAnswers->isActive())
        return;
    if (qyAnswers->isEditing())
        qyAnswers->post();
    qyAnswers->close();
}

void THMAnswerGrid::PressAt(int row, int x) {
    // Both bounds are inclusive: 500 still toggles, 501 does not.
    if (x < 0 || x > 500 || !qyAnswers->isActive() || row < 0 || row >= qyAnswers->rowCount())
        return;
    // Grid rows count from 0 and record numbers from 1, so row 0 is record 1. Any value other than
    // "T", null included, then becomes "T".
    qyAnswers->setRecNo(row + 1);
    const bool on = qyAnswers->value(QStringLiteral("ANSWER")).toString() == QLatin1String("T");
    qyAnswers->edit();
    qyAnswers->setValue(QStringLiteral("ANSWER"), on ? QStringLiteral("F") : QStringLiteral("T"));
    qyAnswers->post();
}

void THMAnswerGrid::setGridEnabled(bool on) {
    Grid->setEnabled(on);
    QPalette p = Grid->palette();
    p.setColor(QPalette::Base,
               on ? QColor(Qt::white) : QApplication::palette().color(QPalette::Button));
    Grid->setPalette(p);
}

bool THMAnswerGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Grid->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* me = static_cast<QMouseEvent*>(event);
        const int row = Grid->rowAt(int(me->position().y()));
        if (row >= 0)
            PressAt(row, int(me->position().x()));
        // Consumes the press even below the last row, where rowAt gives -1 and nothing toggles, so
        // the grid's own press handling does not run.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
