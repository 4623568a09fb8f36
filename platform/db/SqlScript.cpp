#include "platform/db/SqlScript.h"

#include <QRegularExpression>

QStringList splitSqlScript(const QString& script, const QString& separator) {
    QStringList out;
    QString term = separator.isEmpty() ? QStringLiteral(";") : separator;
    QString current;
    const int n = script.size();
    int i = 0;
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    auto flush = [&] {
        const QString s = current.trimmed();
        current.clear();
        if (s.isEmpty())
            return;
        // Comments before a SET TERM do not hide it.
        static const QRegularExpression leadingComments(
            QStringLiteral("^(\\s|--[^\\n]*(\\n|$)|/\\*.*?\\*/)*"),
            QRegularExpression::DotMatchesEverythingOption);
        const auto m = setTerm.match(QString(s).remove(leadingComments));
        if (m.hasMatch()) {
            term = m.captured(1);
            return;
        }
        out.append(s);
    };
    while (i < n) {
        const QChar c = script[i];
        if (c == '\'' || c == '"') {
            int j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            current += script.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == '-' && i + 1 < n && script[i + 1] == '-') {
            int j = script.indexOf('\n', i);
            if (j < 0)
                j = n;
            current += script.mid(i, j - i);
            i = j;
        } else if (c == '/' && i + 1 < n && script[i + 1] == '*') {
            int j = script.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            current += script.mid(i, j - i);
            i = j;
        } else if (script.mid(i, term.size()) == term) {
            flush();
            i += term.size();
        } else {
            current += c;
            ++i;
        }
    }
    flush();
    // A trailing statement made only of comments is nothing to run.
    static const QRegularExpression onlyComments(
        QStringLiteral("^(\\s|--[^\\n]*(\\n|$)|/\\*.*?\\*/)*$"),
        QRegularExpression::DotMatchesEverythingOption);
    out.removeIf([](const QString& s) { return onlyComments.match(s).hasMatch(); });
    return out;
}
