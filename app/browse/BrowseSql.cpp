/*
 * Reads and rewrites SQL text for sorting a list by a clicked column, and finds files by key. A
 * statement goes through ParseSelectList to get its items, OrderByItemFor picks a name or position
 * from them, and ReplaceOrderBy puts that in place of the old clause. These steps share codeMask,
 * which marks the characters belonging to the statement's own level, so that keywords and commas
 * in sub-selects, function calls and literals are passed over. The functions keep no state between
 * calls.
 */
#include "app/browse/BrowseSql.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// Position of a keyword standing as a word of its own, or -1.
int findKeyword(const QString& upper, const QString& word, int from = 0) {
    // The match is case-sensitive, so the text must already be in upper case. Word boundaries keep
    // FROM from being found inside FROM_DATE.
    const QRegularExpression re(QStringLiteral("\\b%1\\b").arg(word));
    const QRegularExpressionMatch m = re.match(upper, from);
    return m.hasMatch() ? int(m.capturedStart()) : -1;
}

// Positions of the statement's own text: outside parentheses, quotes and,
// with comments, comments ("--" to the line end, "/* */").
QList<bool> codeMask(const QString& text, bool comments) {
    // Everything starts as masked; only characters reached at depth 0 are turned on. Quotes,
    // parentheses and comment marks stay off themselves.
    QList<bool> code(text.size(), false);
    int depth = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        // A doubled quote needs no case of its own: in 'a''b' the first literal ends at the second
        // quote and the third one opens the next.
        if (c == '\'' || c == '"') {
            const int end = int(text.indexOf(c, i + 1));
            // An unclosed literal moves i to the end, which masks the rest of the text.
            i = end < 0 ? int(text.size()) : end;
        } else if (comments && c == '-' && next == '-') {
            const int end = int(text.indexOf('\n', i));
            i = end < 0 ? int(text.size()) : end;
        } else if (comments && c == '/' && next == '*') {
            const int end = int(text.indexOf(QStringLiteral("*/"), i + 2));
            // Leaves i on the closing slash, so the loop goes on right after the comment.
            i = end < 0 ? int(text.size()) : end + 1;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // Held at 0, because a stray closing parenthesis would otherwise make the depth
            // negative and mask all the text after it.
            depth = std::max(0, depth - 1);
        } else {
            code[i] = depth == 0;
        }
    }
    return code;
}

// The select list is read from text whose line ends became blanks, so a
// "--" there would reach the end: parentheses and quotes only.
QList<bool> topLevelMask(const QString& text) {
    return codeMask(text, false);
}

// The first FROM of the statement's own level (not one inside a function
// call such as SUBSTRING(x FROM 1)).
int findTopLevelFrom(const QString& upper, int from) {
    const QList<bool> top = topLevelMask(upper);
    // Each further search starts 4 characters on, the length of FROM. In SELECT SUBSTRING(X FROM
    // 1), Y FROM T the first hit lies at depth 1 and is masked, so the second one is returned.
    for (int at = findKeyword(upper, QStringLiteral("FROM"), from); at >= 0;
         at = findKeyword(upper, QStringLiteral("FROM"), at + 4))
        if (top[at])
            return at;
    return -1;
}

// Splits at commas that stand outside parentheses and quotes.
QStringList splitItems(const QString& list) {
    const QList<bool> top = topLevelMask(list);
    QStringList items;
    int start = 0;
    for (int i = 0; i < list.size(); ++i)
        if (list[i] == ',' && top[i]) {
            items << list.mid(start, i - start);
            start = i + 1;
        }
    // The piece after the last comma is added in any case, so even a list without commas gives one
    // item: A, F(B, C), D gives A, F(B, C) and D.
    items << list.mid(start);
    return items;
}

// True when the text ends inside a "--" comment.
bool endsInLineComment(const QString& text) {
    // Literals and block comments are skipped as a whole, so a "--" inside them does not count. If
    // one of them is still open at the end, the text does not end in a line comment.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (c == '\'' || c == '"') {
            const int end = int(text.indexOf(c, i + 1));
            if (end < 0)
                return false;
            i = end;
        } else if (c == '/' && next == '*') {
            const int end = int(text.indexOf(QStringLiteral("*/"), i + 2));
            if (end < 0)
                return false;
            i = end + 1;
        } else if (c == '-' && next == '-') {
            const int end = int(text.indexOf('\n', i));
            if (end < 0)
                return true;
            i = end;
        }
    }
    return false;
}

}  // namespace

bool ParseSelectList(const QString& statement, QList<TFieldInfoEx>& list) {
    // Only this copy is put in upper case and on one line; findKeyword needs the former.
    QString text = statement.toUpper();
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QChar('\n'), QChar(' '));
    text.replace(QChar('\r'), QChar(' '));
    text.replace(QChar('\t'), QChar(' '));
    const int select = findKeyword(text, QStringLiteral("SELECT"));
    if (select < 0)
        return false;
    // Steps over the 6 letters of SELECT.
    const int start = select + 6;
    const int from = findTopLevelFrom(text, start);
    if (from < 0)
        return false;
    const QString selectList = text.mid(start, from - start).trimmed();
    if (selectList.isEmpty() || selectList == QStringLiteral("*"))
        return false;

    static const QRegularExpression asWord(QStringLiteral("\\sAS\\s"));
    list.clear();
    const QStringList items = splitItems(selectList);
    for (int i = 0; i < items.size(); ++i) {
        TFieldInfoEx info;
        info.Expression = items[i].trimmed();
        info.Position = i + 1;
        QString name = info.Expression;
        const QRegularExpressionMatch m = asWord.match(info.Expression);
        // T.NAME AS N gives the field name T.NAME and the alias N. Without an alias, the text up
        // to the first dot is cut, so T.NAME gives NAME.
        if (m.hasMatch()) {
            info.Alias = info.Expression.mid(m.capturedEnd()).trimmed();
            name = info.Expression.left(m.capturedStart());
        } else if (const int dot = name.indexOf('.'); dot >= 0) {
            name = name.mid(dot + 1);
        }
        info.FieldName = name.trimmed();
        list << info;
    }
    return true;
}

QString OrderByItemFor(const QList<TFieldInfoEx>& list, const QString& fieldName,
                       bool fieldIsColumn, int fieldPosition) {
    // The parsed items are in upper case, so the name must be too. With the items A and B AS
    // TOTAL, a click on Total gives "2".
    const QString upper = fieldName.trimmed().toUpper();
    if (list.size() >= 2)
        for (const TFieldInfoEx& item : list)
            if (item.FieldName == upper || item.Alias == upper)
                return QString::number(item.Position);
    // Only a real column name goes into the statement; anything else is
    // ordered by its place in the result.
    if (fieldIsColumn && IsPlainIdentifier(upper))
        return upper;
    if (fieldPosition > 0)
        return QString::number(fieldPosition);
    return {};
}

QString ReplaceOrderBy(const QString& statement, const QString& item, int direction,
                       QString* orderByItem) {
    QString used = item;
    if (direction == 2)
        used += QStringLiteral(" desc");
    if (orderByItem)
        *orderByItem = used;
    // The statement's own ORDER BY: outside parentheses (sub-selects),
    // quoted text and comments.
    static const QRegularExpression orderBy(QStringLiteral("\\bORDER\\s+BY\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QList<bool> code = codeMask(statement, true);
    int cut = -1;
    // Takes the first ORDER BY that the mask shows as the statement's own and drops everything
    // from there on. With item "2" and direction 2, "select A from T order by A" keeps its head up
    // to the old clause and ends in "Order By 2 desc".
    for (auto it = orderBy.globalMatch(statement); it.hasNext() && cut < 0;) {
        const QRegularExpressionMatch m = it.next();
        if (code[m.capturedStart()] && code[m.capturedEnd() - 1])
            cut = int(m.capturedStart());
    }
    QString head = cut >= 0 ? statement.left(cut) : statement;
    // A line comment at the end would swallow the clause.
    if (endsInLineComment(head))
        head += QLatin1Char('\n');
    return head + QStringLiteral(" Order By ") + used;
}

int NextSortDirection(int direction) {
    // Any value but 1 leads to 1, so an unsorted list starts ascending and then alternates: 0, 1,
    // 2, 1.
    return direction == 1 ? 2 : 1;
}

QString RecordCountText(int rows, int selected) {
    if (rows <= 0)
        return QStringLiteral("0 Record(s)");
    return QStringLiteral("%1 Record(s) - %2 selected").arg(rows).arg(selected);
}

bool IsPlainIdentifier(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return re.match(name).hasMatch();
}

bool IsSafeFileKey(const QString& key) {
    // DeleteKeyFiles matches by prefix, and an empty key would be a prefix of every file name in
    // the folder.
    if (key.trimmed().isEmpty() || key.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : key)
        if (c == '/' || c == '\\' || c == '*' || c == '?' || c == '[' || c == ']' || c == ':' ||
            c.unicode() < 32)
            return false;
    return true;
}

QStringList DeleteKeyFiles(const QString& folder, const QString& key,
                           const QStringList& extensions) {
    QStringList deleted;
    if (!IsSafeFileKey(key))
        return deleted;
    const QDir dir(folder);
    // The names are listed before the first removal, so deleting does not disturb the loop.
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        if (!name.startsWith(key, Qt::CaseSensitive))
            continue;
        bool wanted = false;
        for (const QString& ext : extensions)
            wanted = wanted || name.endsWith(ext, Qt::CaseInsensitive);
        // Removal is tried only on a name with a wanted ending, and a name enters the result only
        // when its removal succeeded.
        if (wanted && QFile::remove(dir.filePath(name)))
            deleted << name;
    }
    return deleted;
}
