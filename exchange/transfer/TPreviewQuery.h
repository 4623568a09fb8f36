#pragma once

#include <QStringList>

#include "platform/db/Query.h"

// The candidate rows of a selection dialog: a query whose select text is kept
// as numbered lines, so that a view filter replaces one line, and whose edits
// (the SELECTED ticks) stay in memory and never reach the database.
//
//   tbPreview->setLines({"select 'T' as Selected, f.Filename", "from filelist f",
//                        "", "order by f.filename"});
//   tbPreview->setLine(2, "where backup = :KIND");   // values still bound
class TPreviewQuery : public Query {
    Q_OBJECT
public:
    explicit TPreviewQuery(Database& db, QObject* parent = nullptr);

    QStringList lines() const { return m_lines; }
    void setLines(const QStringList& lines);
    // Replaces line index (lines up to it are added empty when missing).
    // Only while closed, like any change of the select text.
    void setLine(int index, const QString& text);

protected:
    void writeRow(bool, const QVariantList&, QVariantList&, const QList<bool>&) override {}
    void deleteRow(const QVariantList&) override {}
    bool defaultCanModify() const override { return true; }

private:
    QStringList m_lines;
};
