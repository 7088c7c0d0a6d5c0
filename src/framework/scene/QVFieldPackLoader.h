#pragma once
// Loading of a field map's two packs (models and objects) through the
// resource creators. A request gives a handle that is polled until its pack
// is in. The installed loader is the headless one unless the program sets
// another: it keeps every path it is given and reports the packs loaded at
// once, or never while `hold` is set (a field whose packs never arrive).
#include <cstdint>
#include <string>
#include <vector>

namespace brisal {

class QVFieldPackLoader {
public:
    enum Kind : std::int32_t { kFieldDataPack = 0, kFieldObjectPack = 1 };

    virtual ~QVFieldPackLoader() = default;
    // A handle for the pack of `path`; -1 when refused.
    virtual std::int32_t request(const char* path, std::int32_t kind);
    virtual bool isLoaded(std::int32_t handle) const;
    virtual void release(std::int32_t handle);

    // Returns the previous loader; null puts the built-in one back.
    static QVFieldPackLoader* install(QVFieldPackLoader* loader);
    static QVFieldPackLoader& get();

    struct Request {
        std::string path;
        std::int32_t kind;
        bool released;
    };
    std::vector<Request> requests;
    bool hold = false;
};

}  // namespace brisal
