#include "exchange/upload/UploadService.h"

#include <QHash>

namespace upload {

namespace {
QHash<int, UploadServiceFactory>& factories() {
    static QHash<int, UploadServiceFactory> map;
    return map;
}
}  // namespace

void RegisterUploadService(int version, UploadServiceFactory factory) {
    factories().insert(version, std::move(factory));
}

std::unique_ptr<UploadService> CreateUploadService(int version, const UploadContext& context) {
    const auto it = factories().constFind(version);
    if (it == factories().constEnd() || !*it)
        return nullptr;
    return (*it)(context);
}

bool IsServiceVersion(int version) {
    return version == 0 || version == 1;
}

}  // namespace upload
