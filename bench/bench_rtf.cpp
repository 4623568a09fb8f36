// Reading a formatted note: our RTF reader against Qt's own HTML import of the
// same document, in turns, medians of seven. Also shows that reading stays
// linear in the size of the text.
#include <QApplication>
#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/BenchTools.h"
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

// Seven rounds of each piece of work, the one that goes first taking turns
// (each round runs them in another order); the median of each.
QList<double> medianMs(const QList<std::function<void()>>& work) {
    QList<QList<double>> times(work.size());
    for (int round = 0; round < 7; ++round)
        for (qsizetype i = 0; i < work.size(); ++i) {
            const qsizetype w = (i + round) % work.size();
            bench::Stopwatch t;
            work[w]();
            times[w] << t.wallMs();
        }
    QList<double> out;
    for (const QList<double>& t : times) out << bench::median(t);
    return out;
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
        const QList<double> m = medianMs({[&] {
                                              QTextDocument doc;
                                              rtfToDocument(rtf, &doc);
                                          },
                                          [&] {
                                              QTextDocument doc;
                                              doc.setHtml(html);
                                          },
                                          [&] { rtfToPlainText(rtf); }});
        const double read = m[0], html_ = m[1], plain = m[2];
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
