#include "framework/scene/QVFieldPackLoader.h"

namespace brisal {

namespace {
QVFieldPackLoader* g_fieldPackLoader = nullptr;
}

std::int32_t QVFieldPackLoader::request(const char* path, std::int32_t kind) {
    requests.push_back({path ? path : "", kind, false});
    return std::int32_t(requests.size()) - 1;
}

bool QVFieldPackLoader::isLoaded(std::int32_t handle) const {
    return !hold && handle >= 0 && std::size_t(handle) < requests.size() &&
           !requests[std::size_t(handle)].released;
}

void QVFieldPackLoader::release(std::int32_t handle) {
    if (handle >= 0 && std::size_t(handle) < requests.size()) requests[std::size_t(handle)].released = true;
}

QVFieldPackLoader* QVFieldPackLoader::install(QVFieldPackLoader* loader) {
    QVFieldPackLoader* previous = g_fieldPackLoader;
    g_fieldPackLoader = loader;
    return previous;
}

QVFieldPackLoader& QVFieldPackLoader::get() {
    static QVFieldPackLoader builtIn;
    return g_fieldPackLoader ? *g_fieldPackLoader : builtIn;
}

}  // namespace brisal
