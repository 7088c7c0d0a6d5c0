#include "framework/resource/QVResourceCreatorShader.h"

#include "engine/core/DebugPrint.h"
#include "framework/core/QVFramework.h"
#include "framework/core/QVHeapMgr.h"

namespace brisal {

namespace ShaderRequests {

vexa::CGraphicsDevice* frameworkDevice() {
    QVFramework* framework = QVFramework::instance();
    return framework ? framework->device : nullptr;
}

vexa::IMemoryAllocator* systemHeapAllocator() {
    QVFramework* framework = QVFramework::instance();
    return framework && framework->heapManager ? framework->heapManager->getAllocator(0) : nullptr;
}

QVResourceNode* enqueue(const char* path, std::uint32_t channel, CreateCallback callback,
                        vexa::CShadowMapper* mapper, std::uint32_t tableCount,
                        vexa::CShaderParameterSet* const* tables) {
    QVShaderRequest::Arguments args;
    args.device = frameworkDevice();
    args.allocator = systemHeapAllocator();
    args.mapper = mapper;
    args.tableCount = tables ? tableCount : 0;
    for (std::uint32_t i = 0; i < args.tableCount && i < QVShaderRequest::kMaxTables; ++i) args.tables[i] = tables[i];
    QVShaderRequest request;
    const std::uint32_t size = request.pack(args);
    if (!size) {
        vexa::DebugPrint("QVResourceCreator: %s asks for %u parameter tables; at most %u\n", path ? path : "",
                         tableCount, QVShaderRequest::kMaxTables);
        return nullptr;
    }
    return QVResourceManager::enqCreateResource(path, channel, callback, request.slots, size, 0);
}

bool decode(void* userData, std::uint32_t userSize, vexa::S_SHADER_CREATION& args, vexa::CShadowMapper** mapper,
            vexa::CShaderParameterSet** tableStorage, const char* who) {
    QVShaderRequest::Arguments in;
    if (!QVShaderRequest::unpack(userData, userSize, in)) {
        vexa::DebugPrint("%s: the creation request does not decode\n", who);
        return false;
    }
    args.device = in.device ? in.device : frameworkDevice();
    args.allocator = in.allocator;
    args.prepare = in.createPrograms;
    args.context = in.context;
    args.extraCount = in.tableCount;
    for (std::uint32_t i = 0; i < in.tableCount; ++i) tableStorage[i] = in.tables[i];
    args.extraSets = in.tableCount ? tableStorage : nullptr;
    if (mapper) *mapper = in.mapper;
    return true;
}

}  // namespace ShaderRequests

}  // namespace brisal
