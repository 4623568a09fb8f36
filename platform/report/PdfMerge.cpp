// The one user of the PDF library. Its headers need C++17 under Clang, so this
// file is compiled as C++17 (see platform/CMakeLists.txt) and includes nothing
// of the tree that needs C++20.
#include "platform/report/PdfMerge.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QFile>
#include <memory>
#include <vector>

#include "platform/io/RavloError.h"
#include "platform/io/SafeFile.h"

namespace {

// The PDF library writes its output into the program's one write path; a
// write that fails is kept by the file and reported when it is committed.
class SafeFilePipeline final : public Pipeline {
public:
    explicit SafeFilePipeline(SafeFile& file) : Pipeline("output file", nullptr), m_file(file) {}
    void write(unsigned char const* data, size_t len) override {
        m_file.write(reinterpret_cast<const char*>(data), qint64(len));
    }
    void finish() override {}

private:
    SafeFile& m_file;
};

}  // namespace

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
        SafeFile file(output);
        file.setWriteBuffer();  // the PDF library hands on a few bytes at a time
        SafeFilePipeline pipeline(file);
        QPDFWriter w(merged);
        w.setOutputPipeline(&pipeline);
        w.write();
        file.commit();
    } catch (const RavloError&) {
        throw;  // the write path names the file and the reason
    } catch (const std::exception& e) {
        throw RavloError(
            QStringLiteral("Cannot merge the PDF file \"%1\": %2")
                .arg(current.isEmpty() ? output : current, QString::fromLocal8Bit(e.what())));
    }
}
