#pragma once
// Shader creation through the resource manager: the queue operations pack a
// creation request, the callbacks build the shader from its "_S2G" program
// on the load channel, plain or decorated as the program's accessories ask.
#include <cstdint>

#include "engine/core/Assert.h"
#include "engine/shader/CShaderDecorator.h"
#include "engine/shaders/CShadowMapShader.h"
#include "framework/resource/QVResourceCreator.h"
#include "framework/resource/QVResourceManager.h"
#include "framework/resource/QVShaderRequest.h"

namespace brisal {

namespace ShaderRequests {
// The framework's graphics device and the engine-system heap's allocator
// (null where absent).
vexa::CGraphicsDevice* frameworkDevice();
vexa::IMemoryAllocator* systemHeapAllocator();
// Packs and queues a request; null when it cannot be packed or is refused.
QVResourceNode* enqueue(const char* path, std::uint32_t channel, CreateCallback callback,
                        vexa::CShadowMapper* mapper, std::uint32_t tableCount,
                        vexa::CShaderParameterSet* const* tables);
// The creation arguments of a request block; false (reported under `who`)
// when the block does not decode.
bool decode(void* userData, std::uint32_t userSize, vexa::S_SHADER_CREATION& args, vexa::CShadowMapper** mapper,
            vexa::CShaderParameterSet** tableStorage, const char* who);
}  // namespace ShaderRequests

template <class T>
QVResourceNode* QVResourceCreator::enqCreateShader(const char* path, std::uint32_t channel,
                                                   vexa::CShadowMapper* mapper, std::uint32_t tableCount,
                                                   vexa::CShaderParameterSet* const* tables) {
    return ShaderRequests::enqueue(path, channel, &QVResourceCreator::createCallback_CShader<T>, mapper, tableCount,
                                   tables);
}

template <class T>
QVResourceNode* QVResourceCreator::enqCreateShadowMapShader(const char* path, std::uint32_t channel,
                                                            vexa::CShadowMapper* mapper, std::uint32_t tableCount,
                                                            vexa::CShaderParameterSet* const* tables) {
    return ShaderRequests::enqueue(path, channel, &QVResourceCreator::createCallback_CShadowMapShader<T>, mapper,
                                   tableCount, tables);
}

template <class T>
vexa::CResource* QVResourceCreator::createCallback_CShader(vexa::IInputStream* stream, QVResourceNode* node,
                                                           std::uint32_t userSize, void* userData) {
    static constexpr const char* kWho = "brisal::QVResourceCreator::createCallback_CShader";
    vexa::S_SHADER_CREATION args;
    vexa::CShaderParameterSet* tables[QVShaderRequest::kMaxTables] = {};
    vexa::CShader* shader = nullptr;
    if (node && stream && ShaderRequests::decode(userData, userSize, args, nullptr, tables, kWho))
        shader = vexa::CShaderDecorator<T>::CreateFromStream(args, stream, nullptr);
    if (!shader) vexa::ReportAssertion("include/framework/QVResourceCreatorType", 97, kWho);
    return shader;
}

template <class T>
vexa::CResource* QVResourceCreator::createCallback_CShadowMapShader(vexa::IInputStream* stream, QVResourceNode* node,
                                                                    std::uint32_t userSize, void* userData) {
    static constexpr const char* kWho = "brisal::QVResourceCreator::createCallback_CShadowMapShader";
    vexa::S_SHADER_CREATION args;
    vexa::CShaderParameterSet* tables[QVShaderRequest::kMaxTables] = {};
    vexa::CShadowMapper* mapper = nullptr;
    vexa::CShader* shader = nullptr;
    if (node && stream && ShaderRequests::decode(userData, userSize, args, &mapper, tables, kWho) && mapper) {
        args.program = vexa::ShaderCreation::LoadForCreation(stream, args.allocator, args.prepare, nullptr);
        if (args.program) shader = vexa::ShadowMapShaders::Create<T>(args, mapper);
    }
    if (!shader) vexa::ReportAssertion("include/framework/QVResourceCreatorType", 131, kWho);
    return shader;
}

}  // namespace brisal
