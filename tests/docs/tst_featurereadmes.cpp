#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// Every feature folder documents itself in a README.md beside its code: what
// it holds, its classes, its tables and its decisions. A feature folder is a
// subfolder of one of the library folders that holds sources, and the
// companion programs and the shipped schema.
//
// The "Tables" line of a README is what a developer reads to find every
// reader of a table before changing it, so it is compared with the tables the
// folder's code names.
//
// docs/ARCHITECTURE.md is the map a new developer reads first; a name it
// gives that the code no longer has sends the reader nowhere. Every
// `backticked` span of the map outside fenced blocks is taken as:
// - a path when it is letters, digits, "_", "-" and "." in parts joined by
//   "/" (platform/ui/WindowPage.h, reports/framework/): the file or folder
//   must exist, or, named without its extension, its .h or .cpp;
// - a code name when it is an identifier or a qualified one (Class::member),
//   optionally followed by "()": every part must occur as a word in a
//   source, CMake, SQL or script file of the tree (not in a README, which
//   would let the map vouch for itself) or be such a file's name without its
//   extension (a program: tst_x, bench_x), and a qualified name must stand
//   there as written or its member must be a word of a file that defines
//   the scope (class, struct, namespace or enum; a forward declaration does
//   not count);
// - anything else (a data file's name such as Ravlo.ini, a value, a pattern
//   with <placeholders>, a call with arguments, a command line) is text and
//   is not checked.
// Fenced blocks are sketches of a shape and are not checked either.
class TestFeatureReadmes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyFeatureFolderHasReadme();
    void recognisesTableNames_data();
    void recognisesTableNames();
    void tablesLineMatchesCode();
    void classifiesMapSpans_data();
    void classifiesMapSpans();
    void mapNamesExistInTree();

private:
    QStringList featureFolders() const;
    QDir m_root;
};

namespace {

// Table and view names of the shipped database (upper case; true for a
// view). Only these count as table names, so no other word ever matches.
using KnownNames = QMap<QString, bool>;

KnownNames SchemaNames(const QDir& schema) {
    static const QRegularExpression create(
        QStringLiteral(
            R"(\bcreate\s+(?:or\s+alter\s+)?(table|view)\s+"?([A-Za-z_][A-Za-z0-9_$]*))"),
        QRegularExpression::CaseInsensitiveOption);
    KnownNames names;
    for (const QString& name : schema.entryList({QStringLiteral("*.sql")}, QDir::Files)) {
        QFile f(schema.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto it = create.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            names.insert(m.captured(2).toUpper(),
                         m.captured(1).compare(QLatin1String("view"), Qt::CaseInsensitive) == 0);
        }
    }
    return names;
}

// A string literal of C++ source (adjacent literals joined, as the compiler
// joins them), and whether it is the first argument of a call whose name
// speaks of a field (setDataField, fieldByName, ...): such a literal names a
// column, even when a table has the same name.
struct Literal {
    QString text;
    bool fieldArgument = false;
};

bool isIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

QList<Literal> StringLiterals(const QString& src) {
    static const QRegularExpression fieldCall(QStringLiteral(
        R"([Ff]ield[A-Za-z_]*\s*\(\s*(?:(?:QStringLiteral|QLatin1String|QLatin1StringView|QString)\s*\(\s*)?(?:u8|u|U|L)?$)"));
    static const QRegularExpression prefix(QStringLiteral(R"re(^(?:u8|u|U|L)?(R?)")re"));
    QList<Literal> out;
    bool joinable = false;  // only blanks and comments since the last literal
    auto add = [&](const QString& text, qsizetype start) {
        if (joinable && !out.isEmpty()) {
            out.last().text += text;
        } else {
            const qsizetype from = std::max<qsizetype>(0, start - 80);
            out.append({text, fieldCall.match(src.mid(from, start - from)).hasMatch()});
        }
        joinable = true;
    };
    const qsizetype n = src.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = src.at(i);
        if (src.mid(i, 2) == u"//") {
            const qsizetype end = src.indexOf(u'\n', i);
            i = end < 0 ? n : end;
            continue;
        }
        if (src.mid(i, 2) == u"/*") {
            const qsizetype end = src.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        const bool afterIdent = i > 0 && isIdentChar(src.at(i - 1));
        if (c == u'\'') {
            // A digit separator (10'000) or a character literal.
            if (i > 0 && src.at(i - 1).isDigit() && i + 1 < n && src.at(i + 1).isLetterOrNumber()) {
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            while (j < n && src.at(j) != u'\'') j += src.at(j) == u'\\' ? 2 : 1;
            i = j + 1;
            joinable = false;
            continue;
        }
        const QRegularExpressionMatch p =
            afterIdent ? QRegularExpressionMatch() : prefix.match(src.mid(i, 4));
        if (p.hasMatch()) {
            const qsizetype open = i + p.capturedLength();
            if (!p.captured(1).isEmpty()) {  // R"delimiter( ... )delimiter"
                const qsizetype paren = src.indexOf(u'(', open);
                const QString close =
                    QLatin1Char(')') + src.mid(open, paren - open) + QLatin1Char('"');
                const qsizetype end = src.indexOf(close, paren);
                if (paren < 0 || end < 0)
                    break;
                add(src.mid(paren + 1, end - paren - 1), i);
                i = end + close.size();
                continue;
            }
            QString text;
            qsizetype j = open;
            while (j < n && src.at(j) != u'"') {
                if (src.at(j) == u'\\' && j + 1 < n) {
                    const QChar e = src.at(j + 1);
                    text += e == u'n'   ? QChar(u'\n')
                            : e == u't' ? QChar(u'\t')
                            : e == u'r' ? QChar(u'\r')
                                        : e;
                    j += 2;
                } else {
                    text += src.at(j++);
                }
            }
            add(text, i);
            i = j + 1;
            continue;
        }
        if (isIdentChar(c)) {
            while (i < n && isIdentChar(src.at(i))) ++i;
        } else {
            ++i;
        }
        joinable = false;
    }
    return out;
}

// The tables a piece of code names, found in its string literals:
// - in SQL text, in any letter case: the tables after FROM (with their
//   comma-joined neighbours), JOIN, INTO, UPDATE and ALTER/CREATE/DROP TABLE;
//   a literal is SQL text when it begins with an SQL word or holds SELECT,
//   INSERT, UPDATE, DELETE, WHERE, JOIN or a :PARAMETER, so that a caption
//   such as "Remove from Review" names nothing;
// - spelled as the database spells them (upper case): a literal that is a
//   table's name (Table objects, table lists, checked names), a literal that
//   is a list of tables with aliases ("A a, B b": a FROM clause kept as data),
//   and an SQL string constant 'NAME' (a rule's table).
QSet<QString> TablesNamed(const QList<Literal>& literals, const KnownNames& known) {
    static const QString id = QStringLiteral(R"([A-Za-z_][A-Za-z0-9_$]*)");
    static const QString item =
        id + QStringLiteral(R"((?:\s+(?:as\s+)?)") + id + QStringLiteral(")?");
    static const QRegularExpression from(QStringLiteral(R"(\bfrom\s+()") + item +
                                             QStringLiteral(R"((?:\s*,\s*)") + item +
                                             QStringLiteral(")*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression one(
        QStringLiteral(R"(\b(?:join|into|update|(?:alter|create|recreate|drop)\s+table)\s+()") +
            id + QLatin1Char(')'),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression sqlText(
        QStringLiteral(R"(^\s*(?:select|from|where|delete|insert|update|join|left|inner|and|or|)"
                       R"(order|group|alter|create|recreate|execute|merge|union|with|set|values)\b)"
                       R"(|\b(?:select|insert|update|delete|where|join)\b|:[A-Za-z_])"),
        QRegularExpression::CaseInsensitiveOption);
    static const QString upper = QStringLiteral(R"([A-Z_][A-Z0-9_$]*)");
    static const QString upperItem =
        upper + QStringLiteral(R"((?:\s+)") + id + QStringLiteral(")?");
    static const QRegularExpression list(QStringLiteral(R"(^\s*(,\s*)?()") + upperItem +
                                         QStringLiteral(R"((?:\s*,\s*)") + upperItem +
                                         QStringLiteral(R"()*)\s*$)"));
    static const QRegularExpression constant(QStringLiteral("'(") + upper + QStringLiteral(")'"));

    QSet<QString> found;
    auto firstWord = [](const QString& s) {
        return s.trimmed().section(QRegularExpression(QStringLiteral(R"(\s+)")), 0, 0);
    };
    for (const Literal& l : literals) {
        if (!l.fieldArgument) {
            const QRegularExpressionMatch m = list.match(l.text);
            const QStringList items = m.captured(2).split(QLatin1Char(','));
            // One bare name, or a list of several (or continuing one).
            if (m.hasMatch() && (items.size() > 1 || m.capturedLength(1) > 0 ||
                                 !items[0].trimmed().contains(QLatin1Char(' '))))
                for (const QString& it : items)
                    if (known.contains(firstWord(it)))
                        found.insert(firstWord(it));
        }
        for (auto it = constant.globalMatch(l.text); it.hasNext();)
            if (const QString name = it.next().captured(1); known.contains(name))
                found.insert(name);
        if (!sqlText.match(l.text).hasMatch())
            continue;
        for (auto it = from.globalMatch(l.text); it.hasNext();)
            for (const QString& table : it.next().captured(1).split(QLatin1Char(',')))
                if (const QString name = firstWord(table).toUpper(); known.contains(name))
                    found.insert(name);
        for (auto it = one.globalMatch(l.text); it.hasNext();)
            if (const QString name = it.next().captured(1).toUpper(); known.contains(name))
                found.insert(name);
    }
    return found;
}

QSet<QString> TablesOfFolder(const QDir& dir, const KnownNames& known) {
    static const QRegularExpression sqlComments(QStringLiteral(R"(--[^\n]*|/\*.*?\*/)"),
                                                QRegularExpression::DotMatchesEverythingOption);
    QSet<QString> found;
    for (const QString& name :
         dir.entryList({QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.sql")},
                       QDir::Files)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QString text = QString::fromUtf8(f.readAll());
        const QList<Literal> literals = name.endsWith(QLatin1String(".sql"))
                                            ? QList<Literal>{{text.remove(sqlComments), false}}
                                            : StringLiterals(text);
        found.unite(TablesNamed(literals, known));
    }
    return found;
}

QString JoinSorted(const QSet<QString>& names) {
    QStringList list(names.begin(), names.end());
    list.sort();
    return list.join(QStringLiteral(", "));
}

// The "Tables" line as the folder's code makes it.
QString TablesLine(const QSet<QString>& names, const KnownNames& known) {
    QSet<QString> tables, views;
    for (const QString& n : names) (known.value(n) ? views : tables).insert(n);
    if (names.isEmpty())
        return QStringLiteral("No SQL of this folder names a table of the shipped database.");
    QStringList parts;
    if (!tables.isEmpty())
        parts << QStringLiteral("tables ") + JoinSorted(tables);
    if (!views.isEmpty())
        parts << QStringLiteral("views ") + JoinSorted(views);
    return QStringLiteral("Named in the SQL of this folder: ") + parts.join(QStringLiteral("; ")) +
           QLatin1Char('.');
}

// The text of the README's "## Tables" section; null when it has none.
QString TablesSection(const QString& readme) {
    static const QRegularExpression section(
        QStringLiteral(R"(^## Tables[ \t]*\n(.*?)(?=^## |\z))"),
        QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = section.match(readme);
    return m.hasMatch() ? m.captured(1).simplified() : QString();
}

// What a backticked span of the map is (see the class comment).
enum class SpanKind { Text, Path, Name };

SpanKind KindOfSpan(const QString& span) {
    static const QRegularExpression path(
        QStringLiteral(R"(^[A-Za-z0-9_.-]+(?:/[A-Za-z0-9_.-]+)+/?$)"));
    static const QRegularExpression name(
        QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_]*(?:::~?[A-Za-z_][A-Za-z0-9_]*)*(?:\(\))?$)"));
    if (path.match(span).hasMatch())
        return SpanKind::Path;
    if (name.match(span).hasMatch())
        return SpanKind::Name;
    return SpanKind::Text;
}

// The backticked spans of a markdown text outside fenced blocks, each with
// the number of the line it starts on. A span may run over a line break.
QList<QPair<int, QString>> BacktickSpans(const QString& markdown) {
    QString text;
    const QStringList lines = markdown.split(QLatin1Char('\n'));
    bool fenced = false;
    for (const QString& line : lines) {
        if (line.trimmed().startsWith(QLatin1String("```"))) {
            fenced = !fenced;
            text += QLatin1Char('\n');
            continue;
        }
        text += (fenced ? QString() : line) + QLatin1Char('\n');
    }
    static const QRegularExpression span(QStringLiteral("`([^`]+)`"));
    QList<QPair<int, QString>> out;
    for (auto it = span.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out.append({int(text.left(m.capturedStart()).count(QLatin1Char('\n'))) + 1,
                    m.captured(1).simplified()});
    }
    return out;
}

// The words and qualified names of the tree's code, and the scopes each
// file declares, so that a name of the map can be looked up.
struct CodeNames {
    QSet<QString> words;
    QSet<QString> qualified;                   // "A::b" and "A::B::c" as written, and their tails
    QHash<QString, QSet<QString>> scopeWords;  // scope -> the words of files that declare it

    bool has(const QString& spanName) const {
        QString n = spanName;
        if (n.endsWith(QLatin1String("()")))
            n.chop(2);
        n.remove(QLatin1Char('~'));
        const QStringList parts = n.split(QStringLiteral("::"));
        for (const QString& part : parts)
            if (!words.contains(part))
                return false;
        if (parts.size() == 1 || qualified.contains(n))
            return true;
        return scopeWords.value(parts.at(parts.size() - 2)).contains(parts.last());
    }
};

bool IsCodeFile(const QString& relativePath) {
    static const QStringList suffixes{
        QStringLiteral("h"),  QStringLiteral("cpp"), QStringLiteral("cmake"), QStringLiteral("sql"),
        QStringLiteral("in"), QStringLiteral("qrc"), QStringLiteral("sh"),    QStringLiteral("py")};
    const QFileInfo info(relativePath);
    if (info.fileName() == QLatin1String("CMakeLists.txt"))
        return true;
    if (info.suffix().isEmpty())  // a script without a suffix
        return relativePath.startsWith(QLatin1String("scripts/")) ||
               relativePath.startsWith(QLatin1String(".ci/"));
    return suffixes.contains(info.suffix());
}

CodeNames ReadCodeNames(const QDir& root) {
    static const QRegularExpression word(QStringLiteral(R"([A-Za-z_][A-Za-z0-9_]*)"));
    static const QRegularExpression qualified(
        QStringLiteral(R"([A-Za-z_][A-Za-z0-9_]*(?:::~?[A-Za-z_][A-Za-z0-9_]*)+)"));
    static const QRegularExpression declares(QStringLiteral(
        R"(\b(?:class|struct|namespace|enum(?:\s+class)?)\s+(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_][A-Za-z0-9_]*)(?:\s+final)?\s*[:{])"));
    // The folders of the tree's code; the build folders and docs/ are not.
    const QStringList folders{
        QStringLiteral("platform"),   QStringLiteral("app"),        QStringLiteral("review"),
        QStringLiteral("worksheets"), QStringLiteral("reports"),    QStringLiteral("exchange"),
        QStringLiteral("program"),    QStringLiteral("companions"), QStringLiteral("schema"),
        QStringLiteral("resources"),  QStringLiteral("tests"),      QStringLiteral("bench"),
        QStringLiteral("cmake"),      QStringLiteral("scripts"),    QStringLiteral(".ci")};
    QStringList files{QStringLiteral("CMakeLists.txt")};
    for (const QString& folder : folders)
        for (QDirIterator it(root.filePath(folder), QDir::Files | QDir::Hidden,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            if (const QString rel = root.relativeFilePath(it.next()); IsCodeFile(rel))
                files << rel;
    CodeNames names;
    for (const QString& rel : std::as_const(files)) {
        QFile f(root.filePath(rel));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        QSet<QString> fileWords;
        names.words.insert(QFileInfo(rel).completeBaseName());
        for (auto it = word.globalMatch(text); it.hasNext();)
            fileWords.insert(it.next().captured());
        for (auto it = qualified.globalMatch(text); it.hasNext();) {
            QString q = it.next().captured().remove(QLatin1Char('~'));
            while (q.contains(QStringLiteral("::"))) {
                names.qualified.insert(q);
                q = q.mid(q.indexOf(QStringLiteral("::")) + 2);
            }
        }
        for (auto it = declares.globalMatch(text); it.hasNext();)
            names.scopeWords[it.next().captured(1)].unite(fileWords);
        names.words.unite(fileWords);
    }
    return names;
}

bool PathExists(const QDir& root, QString path) {
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return QFileInfo::exists(root.filePath(path)) ||
           QFileInfo::exists(root.filePath(path + QStringLiteral(".h"))) ||
           QFileInfo::exists(root.filePath(path + QStringLiteral(".cpp")));
}

}  // namespace

void TestFeatureReadmes::initTestCase() {
    // The test data folder is tests/data of the source tree.
    m_root = QDir(QStringLiteral(RAVLO_TEST_DATA_DIR "/../.."));
    QVERIFY2(m_root.exists(QStringLiteral("docs/ARCHITECTURE.md")),
             qPrintable(m_root.absolutePath() + QStringLiteral(" is not the source tree")));
}

QStringList TestFeatureReadmes::featureFolders() const {
    QStringList folders{QStringLiteral("companions"), QStringLiteral("schema")};
    const QStringList libraries{QStringLiteral("platform"), QStringLiteral("app"),
                                QStringLiteral("review"),   QStringLiteral("worksheets"),
                                QStringLiteral("reports"),  QStringLiteral("exchange")};
    for (const QString& library : libraries) {
        const QDir dir(m_root.filePath(library));
        for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            if (!QDir(dir.filePath(sub))
                     .entryList({QStringLiteral("*.cpp")}, QDir::Files)
                     .isEmpty())
                folders << library + QLatin1Char('/') + sub;
    }
    return folders;
}

void TestFeatureReadmes::everyFeatureFolderHasReadme() {
    const QStringList folders = featureFolders();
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

void TestFeatureReadmes::recognisesTableNames_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("tables");
    using L = QStringList;
    QTest::newRow("SQL in mixed case")
        << R"s(db.value(QStringLiteral("Select count(*) as Num from ViolData  where RevKey = :R"));)s"
        << L{"VIOLDATA"};
    QTest::newRow("a FROM list with aliases")
        << R"s(q.setSql("select a.X from HHGWKS_ANSWERS a, violus c\nwhere a.K = c.K");)s"
        << L{"HHGWKS_ANSWERS", "VIOLUS"};
    QTest::newRow("join, insert, update, alter table")
        << R"s(run("select * from NOTE n left join review r on r.REVKEY = n.REVKEY");
              run("insert into Memo (REVKEY) values (:K)");
              run("update VIOLUS set X = 1");
              run("alter table violdata add Y integer");)s"
        << L{"MEMO", "NOTE", "REVIEW", "VIOLDATA", "VIOLUS"};
    QTest::newRow("adjacent literals are one statement")
        << "q.setSql(QStringLiteral(\"select * from \"\n    \"Review where REVKEY = :K\"));"
        << L{"REVIEW"};
    QTest::newRow("a clause on a line of its own")
        << R"s(lines << QStringLiteral("from Note");)s" << L{"NOTE"};
    QTest::newRow("raw string") << "q.setSql(R\"(select * from note where X = ':')\");"
                                << L{"NOTE"};
    QTest::newRow("Table objects and table lists") << R"s(Table t(db, QStringLiteral("NOTE"));
              tblMemo = addTable("tblMemo", "MEMO");
              for (const char* t : {"VIOLUS", "VIOLDATA"}) {})s"
                                                   << L{"MEMO", "NOTE", "VIOLDATA", "VIOLUS"};
    QTest::newRow("a FROM clause kept as data")
        << R"s(const QString from = QStringLiteral("HHGWKS_ANSWERS a, VIOLUS c");
              const QString more = from + QStringLiteral(", REVIEW r");)s"
        << L{"HHGWKS_ANSWERS", "REVIEW", "VIOLUS"};
    QTest::newRow("a rule's table as an SQL constant")
        << R"s(QStringLiteral("'Rules' as WORKSHEET, 'VIOLUS' as WORKSHEETTABLE");)s"
        << L{"VIOLUS"};
    QTest::newRow("comments name nothing")
        << "// writes VIOLDATA rows\n/* select * from NOTE */ int x = 1;" << L{};
    QTest::newRow("captions and messages name nothing") << R"s(a->setText("&Remove from Review");
              warn("NOTE: the part must be printed again.");
              title("REVIEW Summary");
              warn("Table NOTE is missing.");)s" << L{};
    QTest::newRow("a column of a table's name") << R"s(memo->setDataField(QStringLiteral("MEMO"));
              const Field* f = ds.fieldByName(QStringLiteral("NOTE"));)s"
                                                << L{};
    QTest::newRow("words that are no table of the database")
        << R"s(db.value("select 1 from RDB$DATABASE"); db.value("select X from TMP t");)s" << L{};
    QTest::newRow("character literals do not open a string")
        << R"s(if (c == '"' || c == u'(') s = QStringLiteral("from REVIEW"); int n = 10'000;)s"
        << L{"REVIEW"};
}

void TestFeatureReadmes::recognisesTableNames() {
    QFETCH(QString, source);
    QFETCH(QStringList, tables);
    KnownNames known;
    for (const char* t : {"REVIEW", "VIOLDATA", "VIOLUS", "NOTE", "MEMO", "HHGWKS_ANSWERS"})
        known.insert(QLatin1String(t), false);
    const QSet<QString> found = TablesNamed(StringLiterals(source), known);
    QCOMPARE(JoinSorted(found), JoinSorted(QSet<QString>(tables.begin(), tables.end())));
}

void TestFeatureReadmes::tablesLineMatchesCode() {
    const KnownNames known = SchemaNames(QDir(m_root.filePath(QStringLiteral("schema"))));
    // A schema that was not read would make every folder look table-free.
    QVERIFY2(known.contains(QStringLiteral("REVIEW")) && !known.value(QStringLiteral("REVIEW")) &&
                 known.value(QStringLiteral("TABLEINFO")),
             "the table and view names of schema/ were not read");

    // The feature folders, and the library folders whose top holds sources
    // and a README (the schema defines the tables and lists none).
    QStringList folders = featureFolders();
    folders.removeAll(QStringLiteral("schema"));
    for (const QString& library : {QStringLiteral("review"), QStringLiteral("exchange")})
        folders << library;

    QStringList faults;
    for (const QString& folder : folders) {
        QFile readme(m_root.filePath(folder + QStringLiteral("/README.md")));
        if (!readme.open(QIODevice::ReadOnly))
            continue;  // reported by everyFeatureFolderHasReadme
        const QString section = TablesSection(QString::fromUtf8(readme.readAll()));
        const QString expected =
            TablesLine(TablesOfFolder(QDir(m_root.filePath(folder)), known), known);
        if (section.isNull())
            faults << folder + QStringLiteral(": no \"## Tables\" section; it should read: ") +
                          expected;
        else if (section != expected)
            faults << folder + QStringLiteral("/README.md reads\n    ") + section +
                          QStringLiteral("\n  and its code names\n    ") + expected;
    }
    // Each in full: the test's own message is cut short.
    for (const QString& fault : std::as_const(faults)) qWarning().noquote() << fault;
    QVERIFY2(faults.isEmpty(),
             qPrintable(QString::number(faults.size()) +
                        QStringLiteral(" \"Tables\" lines differ from the tables the code of "
                                       "their folders names (listed above)")));
}

void TestFeatureReadmes::classifiesMapSpans_data() {
    QTest::addColumn<QString>("span");
    QTest::addColumn<int>("kind");
    const int text = int(SpanKind::Text), path = int(SpanKind::Path), name = int(SpanKind::Name);
    QTest::newRow("a header") << "platform/ui/WindowPage.h" << path;
    QTest::newRow("a folder") << "reports/framework/" << path;
    QTest::newRow("a unit without its extension") << "app/rules/ReviewRules" << path;
    QTest::newRow("a class") << "PageNavigator" << name;
    QTest::newRow("a member") << "TrptReviewPart::MarkPrinted" << name;
    QTest::newRow("a nested member") << "ReviewHooks::ReviewContext::revKey" << name;
    QTest::newRow("a call without arguments") << "runOrReportError()" << name;
    QTest::newRow("a column") << "S_RECEIPT" << name;
    QTest::newRow("a data file") << "Ravlo.ini" << text;
    QTest::newRow("a pattern") << "tests/<folder>/tst_gallery.cpp" << text;
    QTest::newRow("a call with arguments") << "registerPartWindow(name, factory)" << text;
    QTest::newRow("a wildcard") << "Db*" << text;
    QTest::newRow("a command line") << "cmake --build build" << text;
    QTest::newRow("an option") << "-DRAVLO_PCH=OFF" << text;
    QTest::newRow("a parameter") << ":REVKEY" << text;
}

void TestFeatureReadmes::classifiesMapSpans() {
    QFETCH(QString, span);
    QFETCH(int, kind);
    QCOMPARE(int(KindOfSpan(span)), kind);
}

void TestFeatureReadmes::mapNamesExistInTree() {
    QFile map(m_root.filePath(QStringLiteral("docs/ARCHITECTURE.md")));
    QVERIFY(map.open(QIODevice::ReadOnly));
    const QList<QPair<int, QString>> spans = BacktickSpans(QString::fromUtf8(map.readAll()));
    const CodeNames code = ReadCodeNames(m_root);
    // A walk that read no code would fail every name; one that read the
    // wrong files would pass them all. (The unknown names are put together
    // here, so that this file does not hold them.)
    const QString unknown = QStringLiteral("NoSuch") + QStringLiteral("Anywhere");
    QVERIFY2(code.has(QStringLiteral("TbasePartForm")) &&
                 code.has(QStringLiteral("ReviewParts::MarkOf")) &&
                 code.has(QStringLiteral("platform")) && !code.has(unknown) &&
                 !code.has(QStringLiteral("ReviewParts::") + unknown),
             "the tree's code was not read");

    QStringList faults;
    int checked = 0;
    for (const auto& [line, span] : spans) {
        const SpanKind kind = KindOfSpan(span);
        if (kind == SpanKind::Text)
            continue;
        ++checked;
        if (kind == SpanKind::Path ? !PathExists(m_root, span) : !code.has(span))
            faults << QStringLiteral("docs/ARCHITECTURE.md:%1: `%2` %3")
                          .arg(line)
                          .arg(span, kind == SpanKind::Path
                                         ? QStringLiteral("is no file or folder of the tree")
                                         : QStringLiteral("occurs in no code of the tree"));
    }
    QVERIFY2(checked > 0, "no name of the map was read");
    for (const QString& fault : std::as_const(faults)) qWarning().noquote() << fault;
    QVERIFY2(faults.isEmpty(),
             qPrintable(QString::number(faults.size()) +
                        QStringLiteral(" names of the map are not in the tree (listed above)")));
}

QTEST_GUILESS_MAIN(TestFeatureReadmes)
#include "tst_featurereadmes.moc"
