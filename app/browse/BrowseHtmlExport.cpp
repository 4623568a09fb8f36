/*
 * Turns a dataset and a list of grid columns into one HTML page. The columns are first matched
 * with the dataset's fields, then the page is built in memory, heading row first and one table row
 * per record, and finally handed to WriteWholeFile in one piece.
 */
#include "app/browse/BrowseHtmlExport.h"

#include <QTextStream>

#include "platform/db/Dataset.h"
#include "platform/io/RavloError.h"
#include "platform/io/SafeFile.h"

void WriteBrowseHtml(const QString& fileName, const QString& title, Dataset& ds,
                     const QList<DbGridColumn>& columns) {
    QList<Field*> fields;
    QStringList titles;
    for (const DbGridColumn& c : columns)
        if (Field* f = ds.findField(c.fieldName)) {
            // Field and title are added together, so headings and cells stay aligned; a column
            // whose field is missing from the dataset drops out of both.
            fields << f;
            titles << (c.title.isEmpty() ? f->displayLabel() : c.title);
        }

    QString html;
    QTextStream out(&html);
    out << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>"
        << title.toHtmlEscaped() << "</title>\n"
        << "<style type=\"text/css\">\n"
        << "body { font-family: \"DejaVu Sans\", sans-serif; font-size: 9pt; }\n"
        << "h1 { font-size: 12pt; }\n"
        << "table { border-collapse: collapse; }\n"
        << "th, td { border: 1px solid #808080; padding: 2px 4px; text-align: left; "
           "vertical-align: top; }\n"
        << "th { background-color: #d4d0c8; }\n"
        << "</style>\n</head>\n<body>\n<h1>" << title.toHtmlEscaped() << "</h1>\n"
        << "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<tr>";
    for (const QString& t : titles) out << "<th>" << t.toHtmlEscaped() << "</th>";
    out << "</tr>\n";
    // A closed dataset still gives a complete page, with the heading row alone.
    if (ds.isActive())
        for (int row = 0; row < ds.recordCount(); ++row) {
            out << "<tr>";
            for (Field* f : fields) out << "<td>" << ds.textAt(row, f).toHtmlEscaped() << "</td>";
            out << "</tr>\n";
        }
    out << "</table>\n</body>\n</html>\n";
    out.flush();

    // The encoding must match the charset declared in the page's head.
    WriteWholeFile(fileName, html.toUtf8());
}
