#include <QDir>
#include <QFileInfo>
#include <QTest>

// Every feature folder documents itself in a README.md beside its code: what
// it holds, its classes, its tables and its decisions. A feature folder is a
// subfolder of one of the library folders that holds sources, and the
// companion programs and the shipped schema.
class TestFeatureReadmes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyFeatureFolderHasReadme();

private:
    QDir m_root;
};

void TestFeatureReadmes::initTestCase() {
    // The test data folder is tests/data of the source tree.
    m_root = QDir(QStringLiteral(RAVLO_TEST_DATA_DIR "/../.."));
    QVERIFY2(m_root.exists(QStringLiteral("docs/ARCHITECTURE.md")),
             qPrintable(m_root.absolutePath() + QStringLiteral(" is not the source tree")));
}

void TestFeatureReadmes::everyFeatureFolderHasReadme() {
    QStringList folders{QStringLiteral("companions"), QStringLiteral("schema")};
    const QStringList libraries{QStringLiteral("platform"), QStringLiteral("app"),
                                QStringLiteral("review"),   QStringLiteral("worksheets"),
                                QStringLiteral("reports"),  QStringLiteral("exchange")};
    for (const QString& library : libraries) {
        const QDir dir(m_root.filePath(library));
        QVERIFY2(dir.exists(), qPrintable(library));
        for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            if (!QDir(dir.filePath(sub))
                     .entryList({QStringLiteral("*.cpp")}, QDir::Files)
                     .isEmpty())
                folders << library + QLatin1Char('/') + sub;
    }
    // A walk that misses a folder known to hold sources went wrong itself.
    QVERIFY2(folders.contains(QStringLiteral("platform/db")) &&
                 folders.contains(QStringLiteral("review/partb")),
             qPrintable(folders.join(QLatin1Char(' '))));

    QStringList missing;
    for (const QString& folder : folders) {
        const QFileInfo readme(m_root.filePath(folder + QStringLiteral("/README.md")));
        if (!readme.isFile() || readme.size() == 0)
            missing << folder;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("Feature folders without a README.md: ") +
                                           missing.join(QStringLiteral(", "))));
}

QTEST_GUILESS_MAIN(TestFeatureReadmes)
#include "tst_featurereadmes.moc"
