// Feeds arbitrary bytes to the RTF reader, as memo text and as file bytes,
// and checks that what the writer makes of the result is plain ASCII and
// reads back to the same text.
#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/io/Rtf.h"
#include "platform/io/RtfReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_rtf";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    RtfReader fileReader(bytes);
    fileReader.toPlainText();

    const QString text = QString::fromUtf8(bytes);
    const QString plain = rtfToPlainText(text);
    QTextDocument doc;
    rtfToDocument(text, &doc);
    const QString rtf = documentToRtf(doc);
    for (const QChar c : rtf) {
        if (c.unicode() >= 0x80) {
            std::fprintf(stderr, "written RTF is not ASCII\n");
            std::abort();
        }
    }
    if (isRtfText(text) && rtfToPlainText(rtf) != plain) {
        std::fprintf(stderr, "text changed on a round trip:\n%s\n---\n%s\n", qPrintable(plain),
                     qPrintable(rtfToPlainText(rtf)));
        std::abort();
    }
    return 0;
}
