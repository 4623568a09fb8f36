#pragma once

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include "platform/db/Database.h"

// The statements an attachment runs while it lives, with their values: a
// test holds a step's reads against what the step shows (each row of a
// review read once, each view's counts in one read).
class StatementLog {
public:
    struct Run {
        QString sql;
        Params values;
    };

    explicit StatementLog(Database& db)
        : m_watch(db, [this](const QString& sql, const Params& values) {
              m_runs.append({sql, values});
          }) {}

    const QList<Run>& runs() const { return m_runs; }

    // The tables and views a statement names after FROM or JOIN (subqueries
    // too), upper-case, each once.
    static QStringList tablesOf(const QString& sql) {
        static const QRegularExpression join(
            QStringLiteral(R"(\bjoin\s+([A-Za-z_][A-Za-z0-9_$]*))"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression name(QStringLiteral(R"(^\s*([A-Za-z_][A-Za-z0-9_$]*))"));
        QStringList out;
        const auto add = [&out](const QString& table) {
            const QString t = table.toUpper();
            if (!out.contains(t))
                out << t;
        };
        for (auto it = join.globalMatch(sql); it.hasNext();) add(it.next().captured(1));
        for (auto it = fromList().globalMatch(sql); it.hasNext();)
            for (const QString& part : it.next().captured(1).split(QLatin1Char(',')))
                if (const auto m = name.match(part); m.hasMatch())
                    add(m.captured(1));
        return out;
    }

    // A select's rows as far as its text tells them: the table or view its
    // first FROM names, and the values its equality conditions on that
    // table's columns allow (column = value, column in (values)).
    struct Rows {
        QString table;
        QMap<QString, QSet<QString>> allowed;
        // Two selects may give the same row unless a column of the same
        // table allows none of the other's values.
        bool overlap(const Rows& other) const {
            if (table != other.table)
                return false;
            for (auto it = allowed.cbegin(); it != allowed.cend(); ++it) {
                const auto theirs = other.allowed.constFind(it.key());
                if (theirs != other.allowed.cend() && !it->intersects(*theirs))
                    return false;
            }
            return true;
        }
    };
    static Rows rowsOf(const Run& run) {
        static const QRegularExpression first(
            QStringLiteral(
                R"(\bfrom\s+([A-Za-z_][A-Za-z0-9_$]*)(?:\s+(?:as\s+)?([A-Za-z_][A-Za-z0-9_$]*))?)"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression equal(
            QStringLiteral(R"((?:\b([A-Za-z_][A-Za-z0-9_$]*)\.)?\b([A-Za-z_][A-Za-z0-9_$]*)\s*=\s*)"
                           R"((:[A-Za-z_][A-Za-z0-9_$]*|'[^']*'))"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression in(
            QStringLiteral(
                R"((?:\b([A-Za-z_][A-Za-z0-9_$]*)\.)?\b([A-Za-z_][A-Za-z0-9_$]*)\s+in\s*)"
                R"(\(\s*('[^)]*')\s*\))"),
            QRegularExpression::CaseInsensitiveOption);
        static const QStringList keywords = {
            QStringLiteral("WHERE"), QStringLiteral("LEFT"),  QStringLiteral("RIGHT"),
            QStringLiteral("INNER"), QStringLiteral("JOIN"),  QStringLiteral("ORDER"),
            QStringLiteral("GROUP"), QStringLiteral("UNION"), QStringLiteral("FULL"),
            QStringLiteral("CROSS"), QStringLiteral("PLAN"),  QStringLiteral("ROWS")};
        Rows rows;
        const auto m = first.match(run.sql);
        if (!m.hasMatch())
            return rows;
        rows.table = m.captured(1).toUpper();
        QString alias = m.captured(2).toUpper();
        if (keywords.contains(alias))
            alias.clear();
        const auto ofTable = [&](const QString& qualifier) {
            const QString q = qualifier.toUpper();
            return q.isEmpty() || q == alias || q == rows.table;
        };
        const auto valueOf = [&run](const QString& token) {
            const QString t = token.trimmed();
            if (t.startsWith(QLatin1Char(':')))
                return run.values.value(t.mid(1).toUpper()).toString().trimmed();
            return t.mid(1, t.size() - 2).trimmed();
        };
        const auto allow = [&rows](const QString& column, const QSet<QString>& values) {
            auto it = rows.allowed.find(column.toUpper());
            if (it == rows.allowed.end())
                rows.allowed.insert(column.toUpper(), values);
            else
                it->intersect(values);
        };
        const QString where = run.sql.mid(m.capturedEnd());
        for (auto it = equal.globalMatch(where); it.hasNext();) {
            const auto e = it.next();
            if (ofTable(e.captured(1)))
                allow(e.captured(2), {valueOf(e.captured(3))});
        }
        for (auto it = in.globalMatch(where); it.hasNext();) {
            const auto e = it.next();
            if (!ofTable(e.captured(1)))
                continue;
            QSet<QString> values;
            for (const QString& v : e.captured(3).split(QLatin1Char(','))) values << valueOf(v);
            allow(e.captured(2), values);
        }
        return rows;
    }

    // The selects given value as a parameter (a review's key).
    QList<Run> selectsOf(const QVariant& value) const {
        QList<Run> out;
        for (const Run& r : m_runs) {
            if (!r.sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive))
                continue;
            for (auto v = r.values.cbegin(); v != r.values.cend(); ++v)
                if (v->toString() == value.toString()) {
                    out << r;
                    break;
                }
        }
        return out;
    }

    // The pairs of selects given value (a review's key) that may read the
    // same rows of a table, leaving out the tables named in otherTables and
    // the statements in otherStatements, as lines to show; empty when each
    // row was read once.
    QStringList readTwice(const QVariant& value, const QStringList& otherTables = {},
                          const QStringList& otherStatements = {}) const {
        QStringList out;
        QList<Run> selects = selectsOf(value);
        selects.removeIf([&](const Run& r) { return otherStatements.contains(r.sql); });
        QList<Rows> rows;
        for (const Run& r : selects) rows << rowsOf(r);
        for (int i = 0; i < selects.size(); ++i)
            for (int j = i + 1; j < selects.size(); ++j)
                if (!otherTables.contains(rows[i].table) && rows[i].overlap(rows[j]))
                    out << QStringLiteral("%1 read twice:\n  %2\n  %3")
                               .arg(rows[i].table, selects[i].sql.simplified(),
                                    selects[j].sql.simplified());
        return out;
    }

private:
    static const QRegularExpression& fromList() {
        static const QRegularExpression from(
            QStringLiteral(R"(\bfrom\s+(.*?)(?=\b(?:where|join|left|right|inner|full|cross|order|)"
                           R"(group|having|union|plan|rows)\b|\)|;|$))"),
            QRegularExpression::CaseInsensitiveOption |
                QRegularExpression::DotMatchesEverythingOption);
        return from;
    }

    QList<Run> m_runs;
    Database::StatementWatch m_watch;
};
