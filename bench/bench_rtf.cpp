// Reading a formatted note: our RTF reader against Qt's own HTML import of the
// same document. Also shows that reading stays linear in the size of the text.
#include <QApplication>
#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/io/Rtf.h"

namespace {

void fill(QTextDocument& doc, int paragraphs) {
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat red;
    red.setForeground(Qt::red);
    red.setFontFamilies({QStringLiteral("Times New Roman")});
    for (int i = 0; i < paragraphs; ++i) {
        if (i > 0)
            c.insertBlock(QTextBlockFormat());
        if (i % 10 == 3)
            c.createList(QTextListFormat::ListDisc);
        c.insertText(QStringLiteral("Vehicle %1 ").arg(i), QTextCharFormat());
        c.insertText(QStringLiteral("out of service"), bold);
        c.insertText(QString::fromUtf8(" \u2013 brakes, café, "), QTextCharFormat());
        c.insertText(QStringLiteral("lights\tdefective"), red);
    }
}

template <typename F>
double medianMs(F work) {
    std::vector<double> times;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    double small = 0;
    double ours = 0;
    double peer = 0;
    for (const int n : {500, 2000}) {
        QTextDocument source;
        fill(source, n);
        const QString rtf = documentToRtf(source);
        const QString html = source.toHtml();
        const double read = medianMs([&] {
            QTextDocument doc;
            rtfToDocument(rtf, &doc);
        });
        const double html_ = medianMs([&] {
            QTextDocument doc;
            doc.setHtml(html);
        });
        const double plain = medianMs([&] { rtfToPlainText(rtf); });
        std::printf("%5d paragraphs: rtf read %.2f ms, plain text %.2f ms, html read %.2f ms\n", n,
                    read, plain, html_);
        if (n == 500) {
            small = read;
        } else {
            ours = read;
            peer = html_;
        }
    }
    std::printf("growth for 4x the text: %.2fx\n", ours / small);
    std::printf("ratio rtf = %.3f\n", ours / peer);
    return 0;
}
