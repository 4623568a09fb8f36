// Contract: any answer of either upload service is parsed into a result or
// refused (RavloError, SoapFault) without a crash, and the second service's
// result structures read from whatever was parsed. The input's first line is
// the Content-Type header; the rest is the body (plain SOAP or multipart
// with attachments).
#include <QByteArray>
#include <cstdint>

#include "exchange/soap/SoapClient.h"
#include "exchange/upload2/ZoltaMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype eol = bytes.indexOf('\n');
    const QByteArray contentType = eol < 0 ? QByteArray("text/xml") : bytes.left(eol).trimmed();
    const QByteArray body = eol < 0 ? bytes : bytes.mid(eol + 1);
    try {
        const SoapResult r = SoapClient::parseAnswer(contentType, body);
        (void)TResultData::fromResult(r);
        (void)TEdmsUploadResult::fromResult(r);
    } catch (const RavloError&) {
    }
    return 0;
}
