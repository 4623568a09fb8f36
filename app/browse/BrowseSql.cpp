#include "app/browse/BrowseSql.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// Position of a keyword standing as a word of its own, or -1.
int findKeyword(const QString& upper, const QString& word, int from = 0) {
    const QRegularExpression re(QStringLiteral("\\b%1\\b").arg(word));
    const QRegularExpressionMatch m = re.match(upper, from);
    return m.hasMatch() ? int(m.capturedStart()) : -1;
}

// Positions of the text outside parentheses and quotes, as a mask.
QList<bool> topLevelMask(const QString& text) {
    QList<bool> top(text.size(), false);
    int depth = 0;
    QChar quote;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            depth = std::max(0, depth - 1);
        } else {
            top[i] = depth == 0;
        }
    }
    return top;
}

// The first FROM of the statement's own level (not one inside a function
// call such as SUBSTRING(x FROM 1)).
int findTopLevelFrom(const QString& upper, int from) {
    const QList<bool> top = topLevelMask(upper);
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
    items << list.mid(start);
    return items;
}

}  // namespace

bool ParseSelectList(const QString& statement, QList<TFieldInfoEx>& list) {
    QString text = statement.toUpper();
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QChar('\n'), QChar(' '));
    text.replace(QChar('\r'), QChar(' '));
    text.replace(QChar('\t'), QChar(' '));
    const int select = findKeyword(text, QStringLiteral("SELECT"));
    if (select < 0)
        return false;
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
    static const QRegularExpression orderBy(QStringLiteral("ORDER\\s+BY"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = orderBy.match(statement);
    QString used = item;
    if (direction == 2)
        used += QStringLiteral(" desc");
    if (orderByItem)
        *orderByItem = used;
    return (m.hasMatch() ? statement.left(m.capturedStart()) : statement) +
           QStringLiteral(" Order By ") + used;
}

int NextSortDirection(int direction) {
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
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        if (!name.startsWith(key, Qt::CaseSensitive))
            continue;
        bool wanted = false;
        for (const QString& ext : extensions)
            wanted = wanted || name.endsWith(ext, Qt::CaseInsensitive);
        if (wanted && QFile::remove(dir.filePath(name)))
            deleted << name;
    }
    return deleted;
}
