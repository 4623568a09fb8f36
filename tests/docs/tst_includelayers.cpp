#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// The layers include one way (platform < app < review < worksheets < reports
// < exchange; program, companions, schema, tests and bench on top), and the
// subfolders of one layer include each other without a cycle, so that each
// folder can be read, changed and tested with only what lies below it. The
// files at the top of a layer folder are units of their own: its hooks lie
// below its subfolders, its registration function above them.
class TestIncludeLayers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void findsUpwardIncludesAndCycles();
    void treeKeepsItsLayers();

private:
    QDir m_root;
};

namespace {

using Sources = QMap<QString, QString>;  // path from the source tree's root -> text

const QStringList& Layers() {
    static const QStringList layers{
        QStringLiteral("platform"),   QStringLiteral("app"),        QStringLiteral("review"),
        QStringLiteral("worksheets"), QStringLiteral("reports"),    QStringLiteral("exchange"),
        QStringLiteral("program"),    QStringLiteral("companions"), QStringLiteral("schema"),
        QStringLiteral("resources"),  QStringLiteral("tests"),      QStringLiteral("bench")};
    return layers;
}

// The rank of the folder a path lies in; -1 outside the layers. Everything
// above exchange shares the top rank.
int Rank(const QString& path) {
    const int i = int(Layers().indexOf(path.section(QLatin1Char('/'), 0, 0)));
    return i < 0 ? -1 : std::min(i, 6);
}

// The unit a file of a library layer belongs to within its layer: its
// subfolder, or, for a file at the top of the layer folder, the file itself
// (without extension). Empty for files above the libraries.
QString Unit(const QString& path) {
    if (Rank(path) < 0 || Rank(path) > 5)
        return {};
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() > 2)
        return parts[0] + QLatin1Char('/') + parts[1];
    return parts[0] + QLatin1Char('/') + parts.last().section(QLatin1Char('.'), 0, 0);
}

struct Include {
    QString file;
    int line = 0;
    QString target;
    QString where() const {
        return file + QLatin1Char(':') + QString::number(line) + QStringLiteral(" includes ") +
               target;
    }
};

QList<Include> IncludesOf(const QString& file, const QString& text) {
    static const QRegularExpression include(
        QStringLiteral(R"(^\s*#\s*include\s*["<]([^">]+)[">])"));
    QList<Include> out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = include.match(lines[i]);
        if (m.hasMatch() && Rank(m.captured(1)) >= 0 && m.captured(1).contains(QLatin1Char('/')))
            out.append({file, i + 1, m.captured(1)});
    }
    return out;
}

// Every fault of the sources: each include of a higher layer, and each cycle
// among the units of one layer, shown as the includes that close it.
QStringList LayerFaults(const Sources& sources) {
    QStringList faults;
    // unit -> unit it includes -> one include that does so
    QMap<QString, QMap<QString, Include>> edges;
    for (auto it = sources.begin(); it != sources.end(); ++it) {
        for (const Include& inc : IncludesOf(it.key(), it.value())) {
            const int from = Rank(inc.file), to = Rank(inc.target);
            if (from < 0)
                continue;
            if (to > from) {
                faults << inc.where() + QStringLiteral(" (") +
                              inc.target.section(QLatin1Char('/'), 0, 0) +
                              QStringLiteral(" lies above ") +
                              inc.file.section(QLatin1Char('/'), 0, 0) + QLatin1Char(')');
                continue;
            }
            const QString a = Unit(inc.file), b = Unit(inc.target);
            if (to == from && !a.isEmpty() && a != b && !edges[a].contains(b))
                edges[a].insert(b, inc);
        }
    }
    // A cycle through a unit is the shortest way back to it; each cycle is
    // reported once, from its first unit in name order.
    QSet<QString> reported;
    for (auto it = edges.begin(); it != edges.end(); ++it) {
        const QString start = it.key();
        QHash<QString, QString> cameFrom;
        QList<QString> queue{start};
        bool closed = false;
        QString last;
        for (qsizetype q = 0; q < queue.size() && !closed; ++q) {
            const QString u = queue[q];
            for (auto e = edges[u].begin(); e != edges[u].end(); ++e) {
                if (e.key() == start) {
                    closed = true;
                    last = u;
                    break;
                }
                if (!cameFrom.contains(e.key())) {
                    cameFrom.insert(e.key(), u);
                    queue << e.key();
                }
            }
        }
        if (!closed)
            continue;
        QStringList path{start};
        for (QString u = last; u != start; u = cameFrom.value(u)) path.insert(1, u);
        QStringList sorted = path;
        sorted.sort();
        if (reported.contains(sorted.join(QLatin1Char(' '))))
            continue;
        reported.insert(sorted.join(QLatin1Char(' ')));
        QStringList steps;
        for (qsizetype i = 0; i < path.size(); ++i)
            steps << QStringLiteral("    ") +
                         edges[path[i]].value(path[(i + 1) % path.size()]).where();
        faults << QStringLiteral("cycle ") + path.join(QStringLiteral(" -> ")) +
                      QStringLiteral(" -> ") + start + QLatin1Char('\n') +
                      steps.join(QLatin1Char('\n'));
    }
    return faults;
}

}  // namespace

void TestIncludeLayers::initTestCase() {
    // The test data folder is tests/data of the source tree.
    m_root = QDir(QStringLiteral(RAVLO_TEST_DATA_DIR "/../.."));
    QVERIFY2(m_root.exists(QStringLiteral("docs/ARCHITECTURE.md")),
             qPrintable(m_root.absolutePath() + QStringLiteral(" is not the source tree")));
}

void TestIncludeLayers::findsUpwardIncludesAndCycles() {
    const Sources tree{
        {"platform/io/Paths.cpp", "#include \"platform/io/Paths.h\"\n#include \"app/data/A.h\""},
        {"app/data/A.cpp",
         "#include \"app/data/A.h\"\n#include <QString>\n"
         "#include \"app/shell/Main.h\""},
        {"app/shell/Main.cpp",
         "// #include \"review/Hooks.h\" is not an include\n"
         "#include \"app/data/A.h\""},
        // The top of a layer: hooks below the subfolders, registration above.
        {"review/Hooks.cpp", "#include \"review/Hooks.h\"\n#include \"app/shell/Main.h\""},
        {"review/Registration.cpp",
         "#include \"review/window/Window.h\"\n"
         "#include \"review/list/List.h\""},
        {"review/window/Window.cpp",
         "#include \"review/Hooks.h\"\n"
         "#include \"review/local/Local.h\""},
        {"review/local/Local.cpp", "#include \"review/drivers/Drivers.h\""},
        {"review/drivers/Drivers.cpp", "#include \"review/window/Window.h\""},
        {"review/list/List.cpp",
         "#include \"review/Hooks.h\"\n#include \"review/window/Window.h\""},
        {"tests/review/tst_list.cpp", "#include \"exchange/Registration.h\""},
    };
    const QStringList faults = LayerFaults(tree);
    const QStringList expected{
        "cycle app/data -> app/shell -> app/data\n"
        "    app/data/A.cpp:3 includes app/shell/Main.h\n"
        "    app/shell/Main.cpp:2 includes app/data/A.h",
        "cycle review/drivers -> review/window -> review/local -> review/drivers\n"
        "    review/drivers/Drivers.cpp:1 includes review/window/Window.h\n"
        "    review/window/Window.cpp:2 includes review/local/Local.h\n"
        "    review/local/Local.cpp:1 includes review/drivers/Drivers.h",
        "platform/io/Paths.cpp:2 includes app/data/A.h (app lies above platform)",
    };
    QStringList sorted = faults;
    sorted.sort();
    QCOMPARE(sorted, expected);
}

void TestIncludeLayers::treeKeepsItsLayers() {
    Sources sources;
    for (const QString& top : Layers()) {
        QDirIterator it(m_root.filePath(top), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
            sources.insert(m_root.relativeFilePath(f.fileName()), QString::fromUtf8(f.readAll()));
        }
    }
    // A walk that found nothing would prove nothing.
    QVERIFY2(sources.contains(QStringLiteral("review/window/TfrmMdiReview.cpp")),
             qPrintable(QString::number(sources.size()) + QStringLiteral(" files read")));
    const QStringList faults = LayerFaults(sources);
    // Each in full: the test's own message is cut short.
    for (const QString& fault : std::as_const(faults)) qWarning().noquote() << fault;
    QVERIFY2(faults.isEmpty(),
             qPrintable(QString::number(faults.size()) +
                        QStringLiteral(" includes against the layers (listed above); a lower "
                                       "folder reaches a higher one through a hook it owns, see "
                                       "docs/ARCHITECTURE.md")));
}

QTEST_GUILESS_MAIN(TestIncludeLayers)
#include "tst_includelayers.moc"
