/*
 * Shows and maintains the testing-period rows of one REVKEY, as a window or embedded in another
 * widget. BuildTestingPeriods creates a row for each period label plus a yearly average and a
 * status row; RecalcTesting reads them, hands them to drug::RecalcTesting and writes back what
 * changed. Moving to another cell starts that recalculation. PeriodCount must be set first, since
 * both methods do nothing while it is 0. The Building and m_recalculating flags keep the record
 * moves made by this code from starting another recalculation.
 */
#include "worksheets/drug/TdlgTestingCalculator.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "app/data/SharedRows.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/ViewFocusMark.h"
#include "worksheets/drug/DrugRules.h"

namespace {

// The order must match the cells arrays in RecalcTesting, which pair values with these names by
// index, and the loops there count to 6. AVERAGEDRIVERS at index 1 goes with averageDrivers, for
// example.
const char* kColumns[] = {"ACTUALDRIVERS",   "AVERAGEDRIVERS", "REQUIREDDRUG",
                          "REQUIREDALCOHOL", "ACTUALDRUG",     "ACTUALALCOHOL"};

// The calculator's colours: peach for the computed columns, orange and bold
// for the yearly average, the button face for the status row (with Pass in
// green and Fail in red), navy for a highlighted white cell.
class TestingDelegate : public QStyledItemDelegate {
public:
    explicit TestingDelegate(DbGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        DatasetModel* model = m_grid->datasetModel();
        Dataset* ds = model->dataset();
        Field* periodField = ds ? ds->findField(QStringLiteral("TESTINGPERIOD")) : nullptr;
        Field* f = model->fieldAt(index.column());
        const QString period =
            periodField ? ds->valueAt(index.row(), periodField).toString() : QString();
        const QString name = f ? f->name() : QString();
        QColor back = Qt::white;
        bool bold = false;
        // The row decides before the column does: REQUIREDDRUG is peach in a period row, but
        // orange in the yearly average and button-coloured in the status row.
        if (period == drug::kYearlyAvg) {
            back = QColor(255, 163, 117);
            bold = true;
        } else if (period == drug::kStatus) {
            back = m_grid->palette().color(QPalette::Button);
        } else if (name == u"TESTINGPERIOD" || name == u"AVERAGEDRIVERS" ||
                   name == u"REQUIREDDRUG" || name == u"REQUIREDALCOHOL") {
            back = QColor(255, 207, 185);
        }
        const bool highlighted = option.state & QStyle::State_Selected;
        QColor text = Qt::black;
        // Only a cell that is still white turns navy, so a coloured cell keeps its colour when
        // highlighted.
        if (highlighted && back == QColor(Qt::white)) {
            back = QColor(0, 0, 128);
            text = Qt::white;
        }
        QString shown = index.data(Qt::DisplayRole).toString();
        // In the status row 1 is shown as Pass and -1 as Fail; null or another number leaves the
        // cell blank. The name test also keeps a null f away from valueAt, as name is empty then.
        if (period == drug::kStatus && (name == u"ACTUALDRUG" || name == u"ACTUALALCOHOL")) {
            const QVariant v = ds->valueAt(index.row(), f);
            shown.clear();
            if (!v.isNull() && v.toDouble() == 1.0) {
                shown = QStringLiteral("Pass");
                text = Qt::darkGreen;
            } else if (!v.isNull() && v.toDouble() == -1.0) {
                shown = QStringLiteral("Fail");
                text = Qt::red;
            }
        }
        p->save();
        p->fillRect(option.rect, back);
        QFont font = option.font;
        font.setBold(bold);
        p->setFont(font);
        p->setPen(text);
        // The text area loses 1 pixel at the left and top and 2 at the right, so a cell of 100 by
        // 20 leaves 97 by 19.
        p->drawText(option.rect.adjusted(1, 1, -2, 0), Qt::AlignLeft | Qt::AlignTop, shown);
        p->restore();
        ViewFocusMark::paintCell(p, option);
    }

private:
    DbGrid* m_grid;
};

// Whole numbers with thousands separators; nothing for zero or no value.
QString wholeNumberText(const Field& f) {
    const QVariant v = f.value();
    if (v.isNull() || v.toDouble() == 0.0)
        return {};
    return QLocale::system().toString(qRound64(v.toDouble()));
}

}  // namespace

TdlgTestingCalculator::TdlgTestingCalculator(QWidget* owner, Database& db, const QString& revKey)
    : TbaseForm(owner), m_db(db), m_revKey(revKey) {
    setObjectName(QStringLiteral("dlgTestingCalculator"));
    setWindowTitle(QStringLiteral("Testing Calculator"));
    setProperty("HelpContext", 91);
    qyTesting = new Query(db,
                          QStringLiteral("select * from DrugWks_Testing Where RevKey = :REVKEY "
                                         "order by ROW_ORDER"),
                          this);
    qyTesting->setObjectName(QStringLiteral("qyTesting"));
    const QStringList keys{QStringLiteral("REVKEY"), QStringLiteral("TESTINGPERIOD")};
    QStringList columns = keys;
    for (const char* c : kColumns) columns << QLatin1String(c);
    // REVKEY and the period label together identify a row, so the labels under one REVKEY have to
    // differ.
    qyTesting->setWriteBack(QStringLiteral("DRUGWKS_TESTING"), keys, columns, Query::KeysUnchanged);
    // The row's place in the list comes from the table's trigger.
    qyTesting->setInsertSql(qyTesting->insertSql() + QStringLiteral(" returning ROW_ORDER"));
    // The parameter is set before each open, so a close and an open are enough to read the rows
    // again.
    qyTesting->beforeOpen = [this](Dataset& ds) {
        ds.setParam(QStringLiteral("REVKEY"), m_revKey);
    };
    qyTesting->afterOpen = [](Dataset& ds) {
        for (const char* c : {"ACTUALDRUG", "ACTUALALCOHOL"})
            if (Field* f = ds.findField(QLatin1String(c)))
                f->onGetText = wholeNumberText;
    };
    dsTesting = new DataSource(qyTesting, this);

    grdTesting = new DbGrid(this);
    grdTesting->setObjectName(QStringLiteral("grdTesting"));
    grdTesting->setDataSource(dsTesting);
    const int w = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Widths are counted in digits: with a 0 that is 8 pixels wide, 20 * w gives 160 and 14 * w
    // gives 112. AVERAGEDRIVERS has no column here, though it is still calculated and stored.
    grdTesting->setColumns(
        {{QStringLiteral("TESTINGPERIOD"), QStringLiteral("Testing Period"), 20 * w, true},
         {QStringLiteral("ACTUALDRIVERS"), QStringLiteral("Actual Drivers"), 14 * w},
         {QStringLiteral("REQUIREDDRUG"), QStringLiteral("Required Drug"), 14 * w, true},
         {QStringLiteral("REQUIREDALCOHOL"), QStringLiteral("Required Alcohol"), 14 * w, true},
         {QStringLiteral("ACTUALDRUG"), QStringLiteral("Actual Drug"), 14 * w},
         {QStringLiteral("ACTUALALCOHOL"), QStringLiteral("Actual Alcohol"), 14 * w}});
    grdTesting->setItemDelegate(new TestingDelegate(grdTesting));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(grdTesting, 1);
    l->addWidget(btnClose, 0, Qt::AlignRight);
    connect(grdTesting->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TdlgTestingCalculator::currentCellChanged);
    Warn = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    Today = [] { return QDate::currentDate(); };
    resize(640, 360);
}

void TdlgTestingCalculator::EmbedIn(QWidget* group) {
    // Qt::Widget drops the window flags, so the form becomes a plain child of group. In Qt
    // setParent also hides the widget, which is why it is shown again below.
    setParent(group, Qt::Widget);
    if (!group->layout())
        new QVBoxLayout(group);
    group->layout()->addWidget(this);
    btnClose->hide();
    move(0, 0);
    setVisible(true);
    Embedded = true;
}

void TdlgTestingCalculator::BuildTestingPeriods(bool rebuild) {
    if (PeriodCount == 0)
        return;
    // The flag goes back to its old value on every way out, a thrown error included. While it is
    // set, currentCellChanged and RecalcTesting return at once, so half-built rows are not
    // calculated.
    const QScopedValueRollback<bool> building(Building, true);
    if (!qyTesting->isActive())
        qyTesting->open();
    if (!qyTesting->isEmpty()) {
        if (!rebuild)
            return;
        m_db.execute(QStringLiteral("delete from DrugWks_Testing where RevKey = :REVKEY"),
                     {{QStringLiteral("REVKEY"), m_revKey}});
        // The delete went straight to the database, so the open dataset has to be read again to
        // lose the old rows.
        qyTesting->close();
        qyTesting->open();
    }
    QStringList labels = drug::PeriodLabels(PeriodCount, Today().year());
    labels << drug::kYearlyAvg << drug::kStatus;
    qyTesting->disableControls();
    // Committed at once; when another user adds the periods meanwhile,
    // theirs are the rows.
    const bool added = AddMissingRows(m_db, [&] {
        for (const QString& label : labels) {
            qyTesting->append();
            qyTesting->setValue(QStringLiteral("REVKEY"), m_revKey);
            qyTesting->setValue(QStringLiteral("TESTINGPERIOD"), label);
            try {
                qyTesting->post();
            } catch (...) {
                // The failed row is dropped from the dataset before the error goes on to
                // AddMissingRows.
                qyTesting->cancel();
                throw;
            }
        }
    });
    if (!added) {
        qyTesting->close();
        qyTesting->open();
    }
    qyTesting->enableControls();
    qyTesting->first();
}

void TdlgTestingCalculator::currentCellChanged() {
    // RecalcTesting moves through the records, which can move the grid's current cell and lead
    // back here; the flags break that loop.
    if (Building || m_recalculating)
        return;
    RecalcTesting();
}

void TdlgTestingCalculator::RecalcTesting() {
    if (Building || PeriodCount == 0)
        return;
    const QScopedValueRollback<bool> recalculating(m_recalculating, true);
    if (!qyTesting->isActive())
        qyTesting->open();
    // A value still being edited is posted first, so it is part of the rows read below.
    if (qyTesting->isEditing())
        qyTesting->post();
    const int remembered = qyTesting->recNo();
    qyTesting->disableControls();
    QList<drug::TestingRow> rows;
    for (qyTesting->first(); !qyTesting->eof(); qyTesting->next()) {
        drug::TestingRow r;
        r.period = qyTesting->value(QStringLiteral("TESTINGPERIOD")).toString();
        QVariant* cells[] = {&r.actualDrivers,   &r.averageDrivers, &r.requiredDrug,
                             &r.requiredAlcohol, &r.actualDrug,     &r.actualAlcohol};
        for (int i = 0; i < 6; ++i) *cells[i] = qyTesting->value(QLatin1String(kColumns[i]));
        rows << r;
    }
    const drug::TestingOutcome outcome = drug::RecalcTesting(rows, PeriodCount);
    int i = 0;
    // Results are matched to records by position, so drug::RecalcTesting must return the rows in
    // the order it was given them.
    for (qyTesting->first(); !qyTesting->eof() && i < outcome.rows.size(); qyTesting->next(), ++i) {
        const drug::TestingRow& r = outcome.rows[i];
        const QVariant cells[] = {r.actualDrivers,   r.averageDrivers, r.requiredDrug,
                                  r.requiredAlcohol, r.actualDrug,     r.actualAlcohol};
        bool changed = false;
        for (int c = 0; c < 6; ++c) {
            const QVariant old = qyTesting->value(QLatin1String(kColumns[c]));
            // Null and 0 count as different: null replaced by 0 is a change, while null by null or
            // 12 by 12 is not. A row without a change is not posted.
            if (old.isNull() != cells[c].isNull() ||
                (!old.isNull() && old.toDouble() != cells[c].toDouble()))
                changed = true;
        }
        if (!changed)
            continue;
        qyTesting->edit();
        for (int c = 0; c < 6; ++c) qyTesting->setValue(QLatin1String(kColumns[c]), cells[c]);
        qyTesting->post();
    }
    qyTesting->enableControls();
    if (remembered > 0)
        qyTesting->setRecNo(remembered);
    // The grid is live and back on the remembered row by now. The flag m_recalculating is still
    // set, so a cell change while a warning is up does not start another run.
    for (const QString& w : outcome.warnings) Warn(w);
    m_db.commitRetaining();
}
