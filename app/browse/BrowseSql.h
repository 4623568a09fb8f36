#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The statement handling of the list windows: the select list of a query,
// the ORDER BY item of a clicked column and the rewritten statement.

// One item of a statement's select list, in upper case.
struct TFieldInfoEx {
    QString FieldName;   // the item without its alias; without its table prefix when it has none
    QString Alias;       // the name after AS, or empty
    QString Expression;  // the whole item, trimmed
    int Position = 0;    // 1-based place in the select list
};

// Parses the select list of a statement into list. A list of "*" (or a
// statement without SELECT ... FROM) leaves list unchanged and returns false.
// Items are split at commas outside parentheses and quotes, so a function
// call or a separator literal stays one item.
bool ParseSelectList(const QString& statement, QList<TFieldInfoEx>& list);

// The ORDER BY item for a click on the column of fieldName: with two or more
// select-list items the position of the first item whose FieldName or Alias
// is fieldName. Otherwise (one item, "*", or no matching item) the field's
// name when it is a column of the query's tables under that name
// (fieldIsColumn), else its 1-based place in the result (fieldPosition); the
// empty text when neither holds (a calculated field cannot be sorted by SQL).
QString OrderByItemFor(const QList<TFieldInfoEx>& list, const QString& fieldName,
                       bool fieldIsColumn, int fieldPosition);

// The statement cut before its first "ORDER BY" (any letter case) + " Order By "
// + item, with " desc" when direction is 2. orderByItem receives the item as
// used (with " desc" when descending).
QString ReplaceOrderBy(const QString& statement, const QString& item, int direction,
                       QString* orderByItem = nullptr);

// The sort direction after a title click: 2 (descending) after 1, else 1.
int NextSortDirection(int direction);

// The record count of the status bar: "0 Record(s)" without rows, else
// "<rows> Record(s) - <selected> selected".
QString RecordCountText(int rows, int selected);

// True for a plain identifier (letters, digits, "_" and "$", not starting with a digit).
bool IsPlainIdentifier(const QString& name);

// True when key can name files by prefix: not empty, no path separator, no
// "..", no wildcard and no control character.
bool IsSafeFileKey(const QString& key);
// Deletes the files of folder whose names begin with key (exact, case kept) and
// end with one of the extensions (".pdf", compared without regard to case).
// Files that cannot be deleted are skipped. Returns the names deleted.
QStringList DeleteKeyFiles(const QString& folder, const QString& key,
                           const QStringList& extensions);
