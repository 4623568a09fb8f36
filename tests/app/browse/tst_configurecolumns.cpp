#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "app/browse/TBrowseToolBar.h"
#include "app/browse/TdlgConfigureColumns.h"
#include "app/browse/TwwDBgridEx.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"

namespace {

QStringList columnFields(const TwwDBgridEx& grid) {
    QStringList out;
    for (const DbGridColumn& c : grid.gridColumns()) out << c.fieldName;
    return out;
}

QStringList itemTexts(const QListWidget* list, bool checkedOnly = false) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (!checkedOnly || list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->text();
    return out;
}

}  // namespace

class TestConfigureColumns : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void hiddenFieldsNeverOffered();
    void checkingInsertsAtItemPlace();
    void sameLabelActsOnFirstField();
    void autosizeAndCaptions();

private:
    std::unique_ptr<MemTable> m_table;
    std::unique_ptr<DataSource> m_source;
    std::unique_ptr<TwwDBgridEx> m_grid;
    std::unique_ptr<TBrowseToolBar> m_edit, m_option;
    QPointer<TdlgConfigureColumns> m_dlg;
};

void TestConfigureColumns::init() {
    m_table = std::make_unique<MemTable>();
    for (const char* name : {"CODE", "NAME", "CITY", "STATE", "ALIAS"})
        m_table->addField(name, ColumnType::Text, 10);
    m_table->open();
    m_table->appendRecord({"1", "Acme", "Boston", "MA", "A"});
    m_source = std::make_unique<DataSource>(m_table.get());
    m_grid = std::make_unique<TwwDBgridEx>();
    m_grid->resize(500, 200);
    m_grid->setDataSource(m_source.get());
    m_grid->setGridColumns({{"NAME", {}, 110}, {"STATE", {}, 40}});
    m_edit = std::make_unique<TBrowseToolBar>("EditToolbar");
    m_option = std::make_unique<TBrowseToolBar>("OptionToolbar");
    for (TBrowseToolBar* bar : {m_edit.get(), m_option.get()}) {
        bar->addAction(new QAction("Search", bar));
        bar->addAction(new QAction("Filter", bar));
        bar->setShowCaptions(true);
    }
    m_dlg = new TdlgConfigureColumns;
}

void TestConfigureColumns::cleanup() {
    delete m_dlg.data();
    m_grid.reset();
    m_edit.reset();
    m_option.reset();
    m_source.reset();
    m_table.reset();
}

void TestConfigureColumns::hiddenFieldsNeverOffered() {
    m_dlg->Fill(m_grid.get(), m_edit.get(), m_option.get(), {"code", "Alias"});
    QCOMPARE(itemTexts(m_dlg->clbColumns), QStringList({"NAME", "CITY", "STATE"}));
    QCOMPARE(itemTexts(m_dlg->clbColumns, true), QStringList({"NAME", "STATE"}));
    // The grid's columns are made visible; a field without one keeps its state.
    m_table->fieldByName("CITY")->setVisible(false);
    m_table->fieldByName("NAME")->setVisible(false);
    m_dlg->Fill(m_grid.get(), m_edit.get(), m_option.get(), {});
    QVERIFY(m_table->fieldByName("NAME")->isVisible());
    QVERIFY(!m_table->fieldByName("CITY")->isVisible());
    QCOMPARE(m_dlg->cbAutosize->isChecked(), true);
    QCOMPARE(m_dlg->cbShowCaptions->isChecked(), true);
    QVERIFY(m_dlg->rbTop->isChecked());
}

void TestConfigureColumns::checkingInsertsAtItemPlace() {
    m_grid->setProportionalColumns(false);
    m_grid->SetColumnWidth("STATE", 120);  // wider than its title and size need
    m_dlg->Fill(m_grid.get(), m_edit.get(), m_option.get(), {});
    // Items: CODE, NAME, CITY, STATE, ALIAS.
    m_dlg->clbColumns->item(2)->setCheckState(Qt::Checked);  // CITY at place 2
    m_dlg->clbColumns->item(4)->setCheckState(Qt::Checked);  // ALIAS past the end
    m_dlg->btnOkClick();
    QCOMPARE(columnFields(*m_grid), QStringList({"NAME", "STATE", "CITY", "ALIAS"}));
    QCOMPARE(m_grid->GetColumnWidth("STATE"), 120);
    QCOMPARE(m_grid->GetColumnWidth("NAME"), 110);

    m_dlg->Fill(m_grid.get(), m_edit.get(), m_option.get(), {});
    m_dlg->clbColumns->item(1)->setCheckState(Qt::Unchecked);  // NAME goes
    m_dlg->clbColumns->item(0)->setCheckState(Qt::Checked);    // CODE first
    m_dlg->btnOkClick();
    QCOMPARE(columnFields(*m_grid), QStringList({"CODE", "STATE", "CITY", "ALIAS"}));
    QVERIFY(!m_table->fieldByName("NAME")->isVisible());
    QCOMPARE(m_grid->datasetModel()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("CODE"));
}

void TestConfigureColumns::sameLabelActsOnFirstField() {
    m_table->fieldByName("CITY")->setDisplayLabel("Place");
    m_table->fieldByName("STATE")->setDisplayLabel("Place");
    m_dlg->Fill(m_grid.get(), m_edit.get(), m_option.get(), {});
    QCOMPARE(itemTexts(m_dlg->clbColumns),
             QStringList({"CODE", "NAME", "Place", "Place", "ALIAS"}));
    // The second "Place" item is the last word on CITY; STATE is left alone.
    m_dlg->clbColumns->item(2)->setCheckState(Qt::Unchecked);
    m_dlg->clbColumns->item(3)->setCheckState(Qt::Checked);
    m_dlg->btnOkClick();
    QCOMPARE(columnFields(*m_grid), QStringList({"NAME", "STATE", "CITY"}));
}

void TestConfigureColumns::autosizeAndCaptions() {
    m_dlg->Fill(m_grid.get(), m_edit.get(), m_option.get(), {});
    m_dlg->cbAutosize->setChecked(false);
    m_dlg->cbShowCaptions->setChecked(false);
    m_dlg->rbRight->setChecked(true);
    m_dlg->btnOkClick();
    QVERIFY(!m_grid->ProportionalColumns());
    QCOMPARE(m_grid->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    for (TBrowseToolBar* bar : {m_edit.get(), m_option.get()}) {
        QCOMPARE(bar->ShowCaptions(), false);
        QCOMPARE(bar->List(), true);  // kept although captions are off
        QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
        auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(bar->actions().first()));
        QCOMPARE(b->size(), QSize(28, 27));
    }
    m_dlg->Fill(m_grid.get(), m_edit.get(), m_option.get(), {});
    QVERIFY(!m_dlg->cbAutosize->isChecked());
    QVERIFY(m_dlg->rbRight->isChecked());
    m_dlg->cbShowCaptions->setChecked(true);
    m_dlg->cbAutosize->setChecked(true);
    m_dlg->btnOkClick();
    QCOMPARE(m_edit->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    // Proportional columns still keep their titles: a grid too narrow for
    // them scrolls.
    QCOMPARE(m_grid->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

QTEST_MAIN(TestConfigureColumns)
#include "tst_configurecolumns.moc"
