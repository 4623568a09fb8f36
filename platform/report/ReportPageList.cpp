#include "platform/report/ReportPageList.h"

#include <QStringList>
#include <set>

#include "platform/io/RavloError.h"

namespace {

[[noreturn]] void refuse(const QString& text, const QString& why) {
    throw RavloError(QStringLiteral("The page list \"%1\" is not valid: %2.").arg(text, why));
}

int pageNumber(const QString& list, const QString& part) {
    bool ok = false;
    const int n = part.trimmed().toInt(&ok);
    if (!ok || n < 1)
        refuse(list, QStringLiteral("\"%1\" is not a page number").arg(part.trimmed()));
    return n;
}

}  // namespace

std::vector<int> parsePageList(const QString& text) {
    std::vector<int> pages;
    std::set<int> seen;
    if (text.trimmed().isEmpty())
        return pages;
    for (const QString& raw : text.split(QChar(','))) {
        const QString part = raw.trimmed();
        if (part.isEmpty())
            refuse(text, QStringLiteral("an entry is empty"));
        const int dash = int(part.indexOf(QChar('-')));
        int from = 0, to = 0;
        if (dash < 0) {
            from = to = pageNumber(text, part);
        } else {
            from = pageNumber(text, part.left(dash));
            to = pageNumber(text, part.mid(dash + 1));
            if (to < from)
                refuse(text, QStringLiteral("the range \"%1\" runs backwards").arg(part));
        }
        // A range is bounded by what anyone prints, not by memory.
        if (to - from > 100000)
            refuse(text, QStringLiteral("the range \"%1\" is too long").arg(part));
        for (int p = from; p <= to; ++p)
            if (seen.insert(p).second)
                pages.push_back(p);
    }
    return pages;
}
