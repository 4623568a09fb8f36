/*
 * Shows logged upload errors as a tree of reviews and days beside a grid, and lets the user delete
 * or print them. LoadTree() builds the tree from the summary query and selects the root; from then
 * on the selected node decides which rows showDetail() reads, which ones DeleteErrors() removes
 * and what PrintErrors() writes. A node's depth tells its meaning: the root stands for all errors,
 * its children for review keys, and their children for days. Derived forms supply the carrier
 * column's title, so nothing may be loaded before construction has finished.
 */
#include "exchange/upload/TbaseUploadErrors.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeWidget>

#include "app/browse/BrowseHtmlExport.h"
#include "app/browse/TdlgHtmlPrint.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramClosing.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/RavloError.h"
#include "platform/ui/DbGrid.h"

namespace {

// The left join keeps errors whose review is gone; their CarrierName is null. The text ends in a
// line break so that a where clause or kOrder can follow directly.
const QString kSelect = QStringLiteral(
    "select u.RevKey, r.Name_ as CarrierName, u.ErrorDate, u.ErrorText\n"
    "from Upload_Errors u\n"
    "     left Join Review r on u.RevKey = r.RevKey\n");
// The numbers are positions in kSelect's column list: carrier name, then error date with the
// newest first. Reordering those columns changes the sort.
const QString kOrder = QStringLiteral("order by 2, 3 desc");
const QString kAllCaption = QStringLiteral("  All upload errors");
const QString kStore = QStringLiteral("UploadErrors");

// Carrier nodes hold a TRevData under KeyRole and day nodes a QDate under DateRole.
enum Role { KeyRole = Qt::UserRole, DateRole = Qt::UserRole + 1 };

// A given database wins over the program-wide one. With neither, the constructor fails here, since
// m_db is a reference and must be bound to something.
Database& programDatabase(Database* db) {
    if (db)
        return *db;
    if (!AppDatabase)
        throw RavloError(QStringLiteral("The upload errors have no open database."));
    return *AppDatabase;
}

}  // namespace

const QString TbaseUploadErrors::kUnknownCarrier = QStringLiteral("(unknown carrier)");

TbaseUploadErrors::TbaseUploadErrors(QWidget* owner, bool asMdiChild, Database* db)
    : TbaseMdiChildForm(owner, asMdiChild, /*useMaximized=*/asMdiChild), m_db(programDatabase(db)) {
    setWindowTitle(QStringLiteral("ZOLTA Upload Errors"));
    setProperty("HelpContext", 318);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 0);
    m_buttons = new QHBoxLayout;
    main->addLayout(m_buttons);

    Splitter = new QSplitter(this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    tvReviews = new QTreeWidget(Splitter);
    tvReviews->setObjectName(QStringLiteral("tvReviews"));
    tvReviews->setHeaderLabels({QStringLiteral("Reviews/Audits")});
    auto* right = new QWidget(Splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    pnlCaption = new QLabel(kAllCaption, right);
    pnlCaption->setObjectName(QStringLiteral("pnlCaption"));
    pnlCaption->setFrameShape(QFrame::Panel);
    pnlCaption->setFrameShadow(QFrame::Raised);
    QFont bold = pnlCaption->font();
    bold.setBold(true);
    pnlCaption->setFont(bold);
    grdErrors = new DbGrid(right);
    grdErrors->setObjectName(QStringLiteral("grdErrors"));
    grdErrors->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdErrors->setWordWrap(true);
    grdErrors->verticalHeader()->hide();
    // Errors are read whole: the columns share the width, rows grow with their text.
    grdErrors->setProportionalColumns(true);
    grdErrors->setReadOnly(true);
    rightLayout->addWidget(pnlCaption);
    rightLayout->addWidget(grdErrors, 1);
    // The grid side takes the extra width when the window grows, so the tree keeps its own.
    Splitter->setStretchFactor(1, 1);
    main->addWidget(Splitter, 1);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    pnlCarriers = new QLabel(StatusBar);
    pnlCarriers->setObjectName(QStringLiteral("pnlCarriers"));
    pnlCarriers->setFixedWidth(205);
    pnlItems = new QLabel(StatusBar);
    pnlItems->setObjectName(QStringLiteral("pnlItems"));
    StatusBar->addWidget(pnlCarriers);
    StatusBar->addWidget(pnlItems, 1);
    main->addWidget(StatusBar);

    qyDetail = new Query(m_db, kSelect + kOrder, this);
    qyDetail->setObjectName(QStringLiteral("qyDetail"));
    // Sorting by name and then by key keeps the rows of one review together even when two reviews
    // share a name, which LoadTree() relies on. ErrorDate may carry a time, so distinct can still
    // return several rows for one day.
    qySummary = new Query(m_db,
                          QStringLiteral("select distinct u.RevKey, r.Name_ as CarrierName, "
                                         "u.ErrorDate\n"
                                         "from Upload_Errors u\n"
                                         "     left Join Review r on u.RevKey = r.RevKey\n"
                                         "order by 2, 1, 3 desc"),
                          this);
    qySummary->setObjectName(QStringLiteral("qySummary"));
    dsDetail = new DataSource(qyDetail, this);
    dsDetail->setObjectName(QStringLiteral("dsDetail"));
    grdErrors->setDataSource(dsDetail);

    // A click on the node that is already current changes nothing in the tree but still reads its
    // errors again. Moving by keyboard is covered by the second connection.
    connect(tvReviews, &QTreeWidget::itemClicked, this, [this] { tvReviewsClick(); });
    connect(tvReviews, &QTreeWidget::currentItemChanged, this, [this] { tvReviewsClick(); });
    // The left pane's width from the last accepted close, or 220 when none is stored.
    const int treeWidth = IniFile(ProgramFolder::file(QStringLiteral("Ravlo.ini")))
                              .readInteger(kStore, QStringLiteral("Form.TreeWidth"), 220);
    Splitter->setSizes({treeWidth, 560});
    resize(800, 460);
}

// Loading waits until here because it ends in showDetail(), which calls the pure virtual
// CarrierColumnTitle(); that must not happen while this class is still being constructed.
void TbaseUploadErrors::ShowForm() {
    TbaseMdiChildForm::ShowForm();
    LoadTree();
}

QString TbaseUploadErrors::DateCaption(const QDate& date) {
    if (!date.isValid())
        return QStringLiteral("(no date)");
    // The separator of the locale's short date format.
    QString separator = QStringLiteral("/");
    // Takes the first character that is neither letter nor blank. A short format of "dd.MM.yy"
    // yields ".", so June 5 2024 becomes "06.05.2024": the separator follows the locale, but the
    // order stays month, day, year.
    for (QChar c : QLocale().dateFormat(QLocale::ShortFormat))
        if (!c.isLetter() && !c.isSpace()) {
            separator = c;
            break;
        }
    return date.toString(QStringLiteral("MM") + separator + QStringLiteral("dd") + separator +
                         QStringLiteral("yyyy"));
}

void TbaseUploadErrors::LoadTree() {
    // Clearing and filling would otherwise fire currentItemChanged and query the details for
    // half-built nodes.
    const QSignalBlocker block(tvReviews);
    tvReviews->clear();
    qyDetail->close();
    qyDetail->setSql(kSelect + kOrder);
    qyDetail->open();
    qySummary->close();
    qySummary->open();

    auto* root = new QTreeWidgetItem(tvReviews, QStringList{QStringLiteral("Reviews/Audits")});
    QTreeWidgetItem* carrier = nullptr;
    QString lastKey;
    QDate lastDate;
    int carriers = 0;
    for (int row = 0; row < qySummary->rowCount(); ++row) {
        qySummary->moveToRow(row);
        const QString key = qySummary->value(QStringLiteral("REVKEY")).toString();
        const QVariant dateValue = qySummary->value(QStringLiteral("ERRORDATE"));
        const QDate date = dateValue.toDateTime().date();
        // A new key starts a new node. The test for a missing carrier covers a first row whose key
        // is empty and so equals the fresh lastKey.
        if (!carrier || key != lastKey) {
            QString name = qySummary->value(QStringLiteral("CARRIERNAME")).toString();
            if (qySummary->value(QStringLiteral("CARRIERNAME")).isNull())
                name = kUnknownCarrier;
            carrier = new QTreeWidgetItem(root, QStringList{name});
            carrier->setData(0, KeyRole, QVariant::fromValue(TRevData{key}));
            lastKey = key;
            lastDate = QDate(1, 1, 1);  // no day added yet
            ++carriers;
        }
        // Rows arrive with the newest date first, so times of one day are neighbours and share a
        // node: 14:30 and 09:10 on June 5 add it once. An undated error has an invalid date, which
        // differs from the marker and gets a node of its own.
        if (date != lastDate || carrier->childCount() == 0) {
            auto* day = new QTreeWidgetItem(carrier, QStringList{DateCaption(date)});
            day->setData(0, DateRole, date);
            lastDate = date;
        }
    }
    // Counts review keys, so two reviews with the same carrier name count as two.
    pnlCarriers->setText(QString::number(carriers) + QStringLiteral(" Carriers"));
    pnlItems->setText(QString::number(qyDetail->rowCount()) + QStringLiteral(" error item(s)"));
    root->setExpanded(true);
    tvReviews->setCurrentItem(root);
    // Called by hand because the blocker is still active and holds back the signal from
    // setCurrentItem().
    tvReviewsClick();
}

// The where text must be empty or end in a blank, since kOrder is appended to it directly. The two
// flags leave out columns whose value is the same for the whole selection, as the caption already
// names it.
void TbaseUploadErrors::showDetail(const QString& where, const Params& params, bool carrier,
                                   bool date, const QString& caption) {
    // The query is closed before its text changes, and the parameters are set after the new text
    // because they belong to it.
    qyDetail->close();
    qyDetail->setSql(kSelect + where + kOrder);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        qyDetail->setParam(it.key(), it.value());
    qyDetail->open();
    qyDetail->last();
    QList<DbGridColumn> columns;
    if (carrier)
        columns.append({QStringLiteral("CARRIERNAME"), CarrierColumnTitle(), 27 * 8});
    if (date)
        columns.append({QStringLiteral("ERRORDATE"), QStringLiteral("Error Date"), 16 * 8});
    // With proportional columns these widths act as shares: 216, 128 and 384 when all three
    // columns show.
    columns.append({QStringLiteral("ERRORTEXT"), QStringLiteral("Error Description"), 48 * 8});
    grdErrors->setColumns(columns);
    pnlCaption->setText(caption);
    pnlItems->setText(QString::number(qyDetail->rowCount()) + QStringLiteral(" error item(s)"));
}

void TbaseUploadErrors::tvReviewsClick() {
    QTreeWidgetItem* item = tvReviews->currentItem();
    if (!item)
        return;
    if (!item->parent()) {
        showDetail(QString(), {}, true, true, kAllCaption);
        return;
    }
    // A node with a grandparent is a day, so its parent is the carrier; otherwise the node itself
    // is the carrier.
    QTreeWidgetItem* carrier = item->parent()->parent() ? item->parent() : item;
    const QString key = carrier->data(0, KeyRole).value<TRevData>().RevKey;
    const QString name = carrier->text(0);
    if (carrier == item) {
        showDetail(QStringLiteral("where u.RevKey = :REVKEY "), {{QStringLiteral("REVKEY"), key}},
                   false, true, QStringLiteral("  All upload errors for ") + name);
        return;
    }
    const QDate date = item->data(0, DateRole).toDate();
    // The "(no date)" node holds an invalid date. It needs "is null", because a comparison with a
    // null column never matches.
    if (!date.isValid()) {
        showDetail(QStringLiteral("where u.RevKey = :REVKEY and u.ErrorDate is null "),
                   {{QStringLiteral("REVKEY"), key}}, false, false,
                   QStringLiteral("  All upload errors for ") + name + QStringLiteral(" on ") +
                       item->text(0));
        return;
    }
    // The half-open range catches every time of the day: for June 5 it runs from June 5 00:00 up
    // to, but not including, June 6 00:00.
    showDetail(
        QStringLiteral("where u.RevKey = :REVKEY and u.ErrorDate >= :DAY "
                       "and u.ErrorDate < :NEXTDAY "),
        {{QStringLiteral("REVKEY"), key},
         {QStringLiteral("DAY"), QDateTime(date, QTime(0, 0))},
         {QStringLiteral("NEXTDAY"), QDateTime(date.addDays(1), QTime(0, 0))}},
        false, false,
        QStringLiteral("  All upload errors for ") + name + QStringLiteral(" on ") + item->text(0));
}

// When the form works on the data module's own database, the statement goes through that module's
// ExecSQL(). Any other database is written and committed here.
void TbaseUploadErrors::execute(const QString& sql, const Params& params) {
    if (dmRavloFrm && &dmRavloFrm->dbRavloData() == &m_db) {
        dmRavloFrm->ExecSQL(sql, params);
        return;
    }
    m_db.execute(sql, params);
    m_db.commitRetaining();
}

// The node is resolved to all, carrier or day just as in tvReviewsClick(). The two must stay in
// step, or the rows deleted would differ from the rows shown.
void TbaseUploadErrors::DeleteErrors() {
    QTreeWidgetItem* item = tvReviews->currentItem();
    if (!item) {
        QMessageBox::information(this, windowTitle(),
                                 QStringLiteral("You must select something to delete."),
                                 QMessageBox::Ok);
        return;
    }
    const auto ask = [this](const QString& text) {
        return QMessageBox::question(this, windowTitle(), text,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    if (!item->parent()) {
        if (ask(QStringLiteral("Delete all log errors?")))
            execute(QStringLiteral("Delete from Upload_Errors"), {});
        // The tree is read again whatever the answer, so the selection returns to the root even
        // after "No".
        LoadTree();
        return;
    }
    QTreeWidgetItem* carrier = item->parent()->parent() ? item->parent() : item;
    const QString key = carrier->data(0, KeyRole).value<TRevData>().RevKey;
    const QString name = carrier->text(0);
    if (carrier == item) {
        // The name is only for the question; the delete goes by review key, so another review of
        // the same name keeps its errors.
        if (ask(QStringLiteral("Delete all log errors for ") + name + QLatin1Char('?')))
            execute(QStringLiteral("Delete from Upload_Errors where revkey = :K"),
                    {{QStringLiteral("K"), key}});
    } else {
        const QDate date = item->data(0, DateRole).toDate();
        if (ask(QStringLiteral("Delete all log errors for ") + name + QStringLiteral(" on ") +
                item->text(0) + QLatin1Char('?'))) {
            // The same day range as in the grid's query, with undated errors handled apart because
            // no range can match a null date.
            if (date.isValid())
                execute(QStringLiteral("Delete from Upload_Errors where revkey = :K and "
                                       "errordate >= :DAY and errordate < :NEXTDAY"),
                        {{QStringLiteral("K"), key},
                         {QStringLiteral("DAY"), QDateTime(date, QTime(0, 0))},
                         {QStringLiteral("NEXTDAY"), QDateTime(date.addDays(1), QTime(0, 0))}});
            else
                execute(QStringLiteral(
                            "Delete from Upload_Errors where revkey = :K and errordate is null"),
                        {{QStringLiteral("K"), key}});
        }
    }
    LoadTree();
}

// Prints what the grid shows: its caption, columns and the rows of qyDetail. The file name is
// fixed, so each print replaces the previous page. If writing fails, the user gets a warning and
// no preview opens.
void TbaseUploadErrors::PrintErrors() {
    const QString file = ProgramFolder::file(QStringLiteral("uploaderrors.htm"));
    try {
        WriteBrowseHtml(file, pnlCaption->text().trimmed(), *qyDetail, grdErrors->columns());
    } catch (const std::exception& e) {
        QMessageBox::warning(this, windowTitle(), QString::fromUtf8(e.what()), QMessageBox::Ok);
        return;
    }
    auto* preview = new TdlgHtmlPrint(this);
    preview->ShowFile(file);
}

void TbaseUploadErrors::closeEvent(QCloseEvent* event) {
    // The width is stored before the base class handles the event, and only while the event is
    // still accepted.
    if (event->isAccepted() && !Splitter->sizes().isEmpty())
        StoreOnClosing(QStringLiteral("The width of the error tree"), [this] {
            IniFile(ProgramFolder::file(QStringLiteral("Ravlo.ini")))
                .writeInteger(kStore, QStringLiteral("Form.TreeWidth"), Splitter->sizes().value(0));
        });
    TbaseMdiChildForm::closeEvent(event);
}
