// The one user of the PDF library. Its headers need C++17 under Clang, so this
// file is compiled as C++17 (see platform/CMakeLists.txt) and includes nothing
// of the tree that needs C++20.
#include "platform/report/PdfMerge.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QFile>
#include <memory>
#include <vector>

#include "platform/io/RavloError.h"

void MergePdfDocuments(const QStringList& inputs, const QString& output) {
    QString current;
    try {
        std::vector<std::unique_ptr<QPDF>> docs;
        for (const QString& f : inputs) {
            current = f;
            auto pdf = std::make_unique<QPDF>();
            const QByteArray name = QFile::encodeName(f);
            pdf->processFile(name.constData());
            docs.push_back(std::move(pdf));
        }
        current.clear();
        QPDF merged;
        merged.emptyPDF();
        QPDFPageDocumentHelper target(merged);
        for (auto& doc : docs)
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*doc).getAllPages())
                target.addPage(page, false);
        current = output;
        // The writer keeps the file name until it writes: the bytes must outlive it.
        const QByteArray outName = QFile::encodeName(output);
        QPDFWriter w(merged, outName.constData());
        w.write();
    } catch (const std::exception& e) {
        throw RavloError(
            QStringLiteral("Cannot merge the PDF file \"%1\": %2")
                .arg(current.isEmpty() ? output : current, QString::fromLocal8Bit(e.what())));
    }
}
