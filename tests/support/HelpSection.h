#pragma once

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QString>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

// Whether the help browser shows its page from the heading of `section` (the
// anchor of that name) as a user sees it: empty when it does, else what it
// shows instead.
inline QString SectionAtTheTop(const QTextBrowser* browser, const QString& section) {
    qreal anchorTop = -1;
    const QTextDocument* doc = browser->document();
    for (QTextBlock b = doc->begin(); b.isValid() && anchorTop < 0; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(section)) {
                anchorTop = doc->documentLayout()->blockBoundingRect(b).top();
                break;
            }
    if (anchorTop < 0)
        return QStringLiteral("the topic has no anchor \"%1\"").arg(section);
    const int shownTop = browser->verticalScrollBar()->value();
    if (qAbs(shownTop - anchorTop) > 2)
        return QStringLiteral("the page shows from %1 px, the section \"%2\" starts at %3 px")
            .arg(shownTop)
            .arg(section)
            .arg(anchorTop);
    return {};
}
