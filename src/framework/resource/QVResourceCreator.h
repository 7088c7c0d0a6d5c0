#pragma once
// Creation callbacks of the pack kinds: each reads a container's entries in
// table order, turns each into an engine object through the reader of its
// kind, publishes it under the entry's name and lists the published nodes as
// the pack node's children. The readers belong to the subsystems that own
// the formats (textures, models, motions, effects, shaders, field data); they
// register here. An entry whose reader is not registered is passed over by
// its size and counts as not made.
#include <cstdint>
#include <string>

#include "engine/model/ICreateModelDataCallBack.h"

namespace vexa {
class CResource;
class IInputStream;
class IMemoryAllocator;
class CShaderParameterSet;
class CShadowMapper;
}  // namespace vexa

namespace brisal {

class QVResourceNode;

// Pack kinds, written into a pack node's `type` by the typed requests.
enum QVResourcePackType : std::uint32_t {
    RSC_PACK_TEX_CONTEXT = 0,
    RSC_PACK_MOTION = 1,
    RSC_PACK_FIELD = 2,
    RSC_PACK_FIELD_ENV = 3,
    RSC_PACK_FIELD_OBJECT = 4,
    RSC_PACK_SPHERE = 5,
    RSC_PACK_EFFECT = 6,
    RSC_PACK_CHARA = 7,
    RSC_PACK_SPHERE_SECOND = 8,
    RSC_PACK_POST_EFFECT = 9,
};

// Parameter blocks, built by the requester and copied by the manager.
struct S_RSC_TEXTURE_PARAM {
    std::uint8_t zero0;
    std::uint8_t firstMip;  // 0
    std::uint8_t mipCount;  // 12
    std::uint8_t zero1;
    std::uint32_t requester;
};
struct S_RSC_MOTION_PARAM {
    vexa::IMemoryAllocator* allocator;
    std::uint32_t requester;
};
struct S_RSC_POST_EFFECT_PARAM {
    void* postEffectSystem;
    std::uint32_t requester;
};
struct S_RSC_EFFECT_PARAM {
    void* graphicsDevice;  // null: the global device
    vexa::IMemoryAllocator* allocator;
    std::uint8_t firstMip;
    std::uint8_t mipCount;
    std::uint32_t requester;
};
struct S_RSC_CHARA_PARAM {
    std::uint64_t zero;
    vexa::IMemoryAllocator* allocator;
    std::uint8_t firstMip;
    std::uint8_t mipCount;
    std::uint32_t marker0;  // 0xFFFFFFFF
    std::uint32_t marker1;  // 0x1234
};
struct S_RSC_FIELD_PARAM {  // field, field environment, field object and sphere packs
    std::uint64_t zero;
    vexa::IMemoryAllocator* allocator;
    void* collisionWorld;
    std::uint8_t firstMip;
    std::uint8_t mipCount;
    std::uint32_t requester;
};
// Single-file requests: swing data, "ME1G" effect models and model data
// ({null or device, allocator}), collision data ({world}).
struct S_RSC_OBJECT_PARAM {
    void* first;
    vexa::IMemoryAllocator* allocator;
    std::uint32_t requester;
};
struct S_RSC_WORLD_PARAM {
    void* world;
    std::uint32_t requester;
};
static_assert(sizeof(S_RSC_OBJECT_PARAM) == 24, "object block");
static_assert(sizeof(S_RSC_WORLD_PARAM) == 16, "world block");
static_assert(sizeof(S_RSC_TEXTURE_PARAM) == 8, "texture block");
static_assert(sizeof(S_RSC_MOTION_PARAM) == 16, "motion block");
static_assert(sizeof(S_RSC_POST_EFFECT_PARAM) == 16, "post-effect block");
static_assert(sizeof(S_RSC_EFFECT_PARAM) == 24, "effect block");
static_assert(sizeof(S_RSC_CHARA_PARAM) == 32, "character block");
static_assert(sizeof(S_RSC_FIELD_PARAM) == 32, "field block");

// What a pack entry is read as.
enum class ResourceReaderKind : std::uint32_t {
    Texture,
    Motion,
    Model,
    SwingData,      // field pack entry 0
    TerrainShader,  // shader file ("_S2G") and the terrain shader built from it
    Placement,      // placement groups; the main groups take the pack's name prefix
    CollisionData,  // into the block's collision world
    Light,
    CollisionShapes,
    Decal,
    Grass,
    River,
    CommonInfo,
    Environment,
    ObjectIds,
    Swing,
    RigParam,
    G1H,
    EffectXF1G,
    EffectME1G,
    PostEffectParam,
    Count
};

// Why the entry is read, for the adjustments some packs make to what was
// read (texture state words, model entry flags).
enum class ResourceReadPurpose : std::uint32_t {
    Plain,
    FieldTexture,  // field pack entry 2
    CharaTexture,  // ".g1t" of a character pack
    CharaModel,    // ".g1m" of a character pack
};

struct ResourceReadArgs {
    const char* packName = nullptr;
    const char* entryName = nullptr;
    std::uint32_t entrySize = 0;
    ResourceReadPurpose purpose = ResourceReadPurpose::Plain;
    vexa::IMemoryAllocator* allocator = nullptr;
    void* graphicsDevice = nullptr;
    void* collisionWorld = nullptr;
    void* postEffectSystem = nullptr;
    std::uint8_t firstMip = 0;
    std::uint8_t mipCount = 12;
    bool readExtra = false;                   // placement: also the extra group list
    const char* namePrefix = "";              // placement: prefix of the main groups' names
    vexa::CResource* defaultModel = nullptr;  // G1H: the character pack's default model
    const void* modelCallback = nullptr;      // models: the QVCreateModelDataCallBack to use
};

// Reads one entry from a stream that holds exactly that entry's bytes.
// Returns the object (count 1) or null.
using ResourceReader = vexa::CResource* (*)(vexa::IInputStream* stream, const ResourceReadArgs& args);

// Registers the reader of a kind (null: back to passing the entry over).
void setResourceReader(ResourceReaderKind kind, ResourceReader reader);
ResourceReader getResourceReader(ResourceReaderKind kind);

// The name prefix of field and field object packs: "BF_" names give their
// first 11 characters and '_', others everything up to and including the
// first '_', or nothing.
void makePackNamePrefix(const char* packName, char* out, std::uint32_t outSize);

// The model reader's name-to-id hook: "@hex" names map to their number,
// others to the engine's default name hash.
class QVCreateModelDataCallBack : public vexa::ICreateModelDataCallBack {
public:
    ~QVCreateModelDataCallBack() override;
    virtual std::uint32_t getNameId(const char* name, std::uint32_t length) const;
    // The model reader's name hash is this one.
    std::uint32_t CalcNameHash(const char* name, std::uint32_t limit) override { return getNameId(name, limit); }
};

// The model reader: the whole entry through the engine's model data creation
// with the request's allocator, device and name callback.
vexa::CResource* readModelFile(vexa::IInputStream* stream, const ResourceReadArgs& args);
// The motion reader: an "_A1G" animation with the request's allocator.
vexa::CResource* readMotionFile(vexa::IInputStream* stream, const ResourceReadArgs& args);
// The morph reader: a ".g1h" whose set bases come from the pack's default
// model (a model data read by the model reader).
vexa::CResource* readMorphFile(vexa::IInputStream* stream, const ResourceReadArgs& args);

class QVResourceCreator {
public:
    // What the pack requests hand their callbacks besides allocators and the
    // device: the collision scene's engine world and the post-effect object
    // (null until their owners install them).
    static void setCollisionWorld(void* world);
    static void* getCollisionWorld();
    static void setPostEffectSystem(void* system);
    static void* getPostEffectSystem();

    // Queues a texture file (relative to "RES:") on channel 0; its object is
    // what the texture reader makes of it. Null when the queue refuses it.
    static QVResourceNode* enqCreateTexture(const char* path, std::uint8_t loadFlag);
    // A texture on a channel with the caller's value (every caller: -1).
    static QVResourceNode* enqCreateTexture(const char* path, std::uint32_t channel, std::int32_t value);
    // A texture on a channel with the option byte and value of its request.
    static QVResourceNode* enqCreateTexture(const char* path, std::uint32_t channel, std::uint8_t option,
                                            std::int32_t value);
    // Clears *ready, then answers a resource already published under the
    // path's file name (whatever its folder), else queues the texture on
    // channel 2.
    static QVResourceNode* enqCreateTextureFromPath(const char* path, bool* ready);
    // "dir/neo/neo_stem.ext" of "dir/stem.ext": the folder up to the last
    // '/', the extension from the first '.' after it.
    static std::string makeNeoTexturePath(const char* path);
    // Pack requests: each writes its pack kind into the node it returns
    // (null when the queue refuses the request).
    static QVResourceNode* enqCreateTexContextPack(const char* path, std::uint32_t channel, std::int32_t value);
    static QVResourceNode* enqCreateMotionDataPack(const char* path, std::uint32_t channel, std::int32_t value);
    static QVResourceNode* enqCreateFieldDataPack(const char* path, std::uint32_t channel, std::int32_t value);
    static QVResourceNode* enqCreateFieldEnvPack(const char* path, std::uint32_t channel, std::int32_t value);
    static QVResourceNode* enqCreateFieldObjectPack(const char* path, std::uint32_t channel, std::int32_t value);
    static QVResourceNode* enqCreateSphereDataPack(const char* path, std::uint32_t channel, std::int32_t value);
    // The sphere pack on the engine-system heap (kind 8).
    static QVResourceNode* enqCreateSphereDataPackSystem(const char* path, std::uint32_t channel,
                                                         std::int32_t value);
    static QVResourceNode* enqCreateEffectDataPack(const char* path, std::uint32_t channel, std::int32_t value);
    static QVResourceNode* enqCreatePostEffectPack(const char* path, std::uint32_t channel, std::int32_t value);
    // A character pack with the default parameters (heap 0, -1, 0x1234) or
    // the caller's.
    static QVResourceNode* enqCreateCharaDataPack(const char* path, std::uint32_t channel);
    static QVResourceNode* enqCreateCharaDataPack(const char* path, std::uint32_t channel,
                                                  const S_RSC_CHARA_PARAM& param);

    // Single-file requests whose object one reader makes from the file.
    static QVResourceNode* enqCreateSwingData(const char* path, std::uint32_t channel, std::int32_t value);
    static QVResourceNode* enqCreateSwing(const char* path, std::uint32_t channel, std::int32_t value);
    static QVResourceNode* enqCreateEffectXF1G(const char* path, std::uint32_t channel, std::int32_t value);
    static QVResourceNode* enqCreateEffectME1G(const char* path, std::uint32_t channel, std::int32_t value);
    static QVResourceNode* enqCreateCollisionData(const char* path, std::uint32_t channel, std::int32_t value);
    static QVResourceNode* enqCreateCollisionShapes(const char* path, std::uint32_t channel, std::int32_t value);
    static QVResourceNode* enqCreateModelData(const char* path, std::uint32_t channel, std::int32_t value);
    static QVResourceNode* enqCreateAnimation(const char* path, std::uint32_t channel, std::int32_t value);
    static QVResourceNode* enqCreatePostEffectParam(const char* path, std::uint32_t channel, std::int32_t value);

    static vexa::CResource* createCallback_CSwingData(vexa::IInputStream* stream, QVResourceNode* node,
                                                      std::uint32_t userSize, void* userData);
    static vexa::CResource* createCallback_CSwing(vexa::IInputStream* stream, QVResourceNode* node,
                                                  std::uint32_t userSize, void* userData);
    static vexa::CResource* createCallback_CEffectXF1G(vexa::IInputStream* stream, QVResourceNode* node,
                                                       std::uint32_t userSize, void* userData);
    static vexa::CResource* createCallback_CEffectME1G(vexa::IInputStream* stream, QVResourceNode* node,
                                                       std::uint32_t userSize, void* userData);
    static vexa::CResource* createCallback_CCollisionData(vexa::IInputStream* stream, QVResourceNode* node,
                                                          std::uint32_t userSize, void* userData);
    static vexa::CResource* createCallback_CCollisionShapes(vexa::IInputStream* stream, QVResourceNode* node,
                                                            std::uint32_t userSize, void* userData);
    static vexa::CResource* createCallback_CModelData(vexa::IInputStream* stream, QVResourceNode* node,
                                                      std::uint32_t userSize, void* userData);
    static vexa::CResource* createCallback_CAnimation(vexa::IInputStream* stream, QVResourceNode* node,
                                                      std::uint32_t userSize, void* userData);
    static vexa::CResource* createCallback_CPostEffectParam(vexa::IInputStream* stream, QVResourceNode* node,
                                                            std::uint32_t userSize, void* userData);

    static vexa::CResource* createCallback_CTexture(vexa::IInputStream* stream, QVResourceNode* node,
                                                    std::uint32_t userSize, void* userData);
    static vexa::CResource* createCallback_CTexContextPack(vexa::IInputStream* stream, QVResourceNode* node,
                                                           std::uint32_t userSize, void* userData);
    static vexa::CResource* createCallback_CMotionDataPack(vexa::IInputStream* stream, QVResourceNode* node,
                                                           std::uint32_t userSize, void* userData);
    static vexa::CResource* createCallback_CFieldDataPack(vexa::IInputStream* stream, QVResourceNode* node,
                                                          std::uint32_t userSize, void* userData);
    static vexa::CResource* createCallback_CFieldEnvPack(vexa::IInputStream* stream, QVResourceNode* node,
                                                         std::uint32_t userSize, void* userData);
    static vexa::CResource* createCallback_CFieldObjectPack(vexa::IInputStream* stream, QVResourceNode* node,
                                                            std::uint32_t userSize, void* userData);
    static vexa::CResource* createCallback_CSphereDataPack(vexa::IInputStream* stream, QVResourceNode* node,
                                                           std::uint32_t userSize, void* userData);
    static vexa::CResource* createCallback_CEffectDataPack(vexa::IInputStream* stream, QVResourceNode* node,
                                                           std::uint32_t userSize, void* userData);
    static vexa::CResource* createCallback_CCharaDataPack(vexa::IInputStream* stream, QVResourceNode* node,
                                                          std::uint32_t userSize, void* userData);
    static vexa::CResource* createCallback_CPostEffectPack(vexa::IInputStream* stream, QVResourceNode* node,
                                                           std::uint32_t userSize, void* userData);

    // Shader creation of a class T (defined in QVResourceCreatorShader.h):
    // queues "Shader/..." on a channel with the framework's device, the
    // engine-system heap's allocator, an optional cascade shadow mapper and
    // up to seven extra parameter tables; null when the queue refuses it.
    template <class T>
    static QVResourceNode* enqCreateShader(const char* path, std::uint32_t channel, vexa::CShadowMapper* mapper,
                                           std::uint32_t tableCount, vexa::CShaderParameterSet* const* tables);
    // The same for the shadow-map classes, which need the mapper.
    template <class T>
    static QVResourceNode* enqCreateShadowMapShader(const char* path, std::uint32_t channel,
                                                    vexa::CShadowMapper* mapper, std::uint32_t tableCount,
                                                    vexa::CShaderParameterSet* const* tables);
    template <class T>
    static vexa::CResource* createCallback_CShader(vexa::IInputStream* stream, QVResourceNode* node,
                                                   std::uint32_t userSize, void* userData);
    template <class T>
    static vexa::CResource* createCallback_CShadowMapShader(vexa::IInputStream* stream, QVResourceNode* node,
                                                            std::uint32_t userSize, void* userData);
};

}  // namespace brisal
