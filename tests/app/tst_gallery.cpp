#include <QtTest>

#include "Gallery.h"
#include "ReviewFixture.h"
#include "app/admin/AdminLists.h"
#include "app/admin/TdlgCountries.h"
#include "app/admin/TdlgDocument.h"
#include "app/admin/TdlgFieldAdministrator.h"
#include "app/admin/TdlgQordaLocation.h"
#include "app/admin/TdlgUsers.h"
#include "app/browse/TbaseRavloBrowse.h"
#include "app/data/TdmRavloFrm.h"
#include "app/data/TdmRavloMain.h"
#include "app/prefs/TfrmPref.h"
#include "platform/db/Dataset.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"

// Every window of the shell, opened on the shared review fixture.
class TestAppGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void windows_data();
    void windows();

private:
    // A record dialog over a dataset of the data module, in edit mode.
    template <class D>
    QWidget* dialog(Query* dataset, const char* locateField = nullptr, const char* value = nullptr);
    std::unique_ptr<ReviewFixture> m_db;
    std::unique_ptr<TdmRavloMain> m_module;
    std::unique_ptr<IniFile> m_ini;
    QList<QPointer<QWidget>> m_windows;
};

void TestAppGallery::initTestCase() {
    m_db = std::make_unique<ReviewFixture>();
    ProgramFolder::setPath(m_db->folder());
    AppDatabase = &m_db->db();
    m_module = std::make_unique<TdmRavloMain>(m_db->db());
    m_ini = std::make_unique<IniFile>(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
}

void TestAppGallery::cleanup() {
    for (const QPointer<QWidget>& w : std::as_const(m_windows)) delete w.data();
    m_windows.clear();
}

void TestAppGallery::cleanupTestCase() {
    m_module.reset();
    AppDatabase = nullptr;
}

template <class D>
QWidget* TestAppGallery::dialog(Query* dataset, const char* locateField, const char* value) {
    if (!dataset->isActive())
        dataset->open();
    if (locateField)
        dataset->locate(QLatin1String(locateField), QLatin1String(value));
    auto* dlg = new D(nullptr);
    dlg->PrepareRecord(dataset, TbaseRavloDialog::dmEdit, m_module.get());
    dlg->show();
    return dlg;
}

void TestAppGallery::windows_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<std::function<QWidget*()>>("open");
    auto list = [](TbaseRavloBrowse* (*opener)(QWidget*, QObject*)) {
        return std::function<QWidget*()>([opener] { return opener(nullptr, nullptr); });
    };
    QTest::newRow("TfrmPref") << "TfrmPref"
                              << "Preferences" << std::function<QWidget*()>([this] {
                                     auto* pref = new TfrmPref(nullptr, m_db->db(),
                                                               QStringLiteral("VA1234"));
                                     pref->LoadSettings(*m_ini);
                                     pref->show();
                                     return pref;
                                 });
    QTest::newRow("TbrwUsers") << "TbrwUsers"
                               << "Users" << list(&OpenUsersList);
    QTest::newRow("brwLocations") << "TbaseRavloBrowse_Locations"
                                  << "QORDA Office Locations" << list(&OpenLocationsList);
    QTest::newRow("brwAdministrators")
        << "TbaseRavloBrowse_FieldAdministrators"
        << "Field Administrators" << list(&OpenFieldAdministratorsList);
    QTest::newRow("brwDocuments") << "TbaseRavloBrowse_Documents"
                                  << "Documents" << list(&OpenDocumentsList);
    QTest::newRow("TbrwCountries") << "TbrwCountries"
                                   << "Countries" << list(&OpenCountriesList);
    QTest::newRow("TdlgUsers") << "TdlgUsers"
                               << "Edit User record" << std::function<QWidget*()>([this] {
                                      return dialog<TdlgUsers>(m_module->qyUsers, "SICODE",
                                                               "VA1234");
                                  });
    QTest::newRow("TdlgQordaLocation")
        << "TdlgQordaLocation"
        << "Edit QORDA Location record" << std::function<QWidget*()>([this] {
               return dialog<TdlgQordaLocation>(m_module->qyQordaLocations);
           });
    QTest::newRow("TdlgFieldAdministrator")
        << "TdlgFieldAdministrator"
        << "Edit Edit name and address of Field Administrator record"
        << std::function<QWidget*()>(
               [this] { return dialog<TdlgFieldAdministrator>(m_module->qyFieldAdministrators); });
    QTest::newRow("TdlgDocument") << "TdlgDocument"
                                  << "Edit Document record" << std::function<QWidget*()>([this] {
                                         return dialog<TdlgDocument>(m_module->qyDocuments);
                                     });
    QTest::newRow("TdlgCountries")
        << "TdlgCountries"
        << "Edit Country Commonality record" << std::function<QWidget*()>([this] {
               return dialog<TdlgCountries>(m_module->qyCountries, "COUNTRY_NAME", "Canada");
           });
}

void TestAppGallery::windows() {
    QFETCH(QString, className);
    QFETCH(QString, caption);
    QFETCH(std::function<QWidget*()>, open);
    Gallery::row(className, caption, [&] {
        QWidget* w = open();
        m_windows << w;
        return w;
    });
}

QTEST_MAIN(TestAppGallery)
#include "tst_gallery.moc"
