#pragma once

#include <QStringList>
#include <vector>

#include "platform/report/ReportDocument.h"

// The texts of finished pages arranged in rows and columns, for the devices
// that write tables or plain text. Texts whose tops are within a few pixels
// form one row; left edges within a few pixels of each other share a column
// throughout the document.
class ReportTextGrid {
public:
    struct Cell {
        int column = 0;
        double left = 0;  // pixels from the page's left edge
        QString text;
    };
    struct Row {
        int page = 0;
        std::vector<Cell> cells;  // left to right
    };

    explicit ReportTextGrid(const ReportDocument& doc);
    const std::vector<Row>& rows() const { return m_rows; }
    int columnCount() const { return int(m_columns.size()); }
    // A row of texts as one line of a table: empty cells where a column has
    // nothing.
    QStringList rowTexts(const Row& row) const;

private:
    std::vector<double> m_columns;
    std::vector<Row> m_rows;
};
