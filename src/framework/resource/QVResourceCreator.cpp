#include "framework/resource/QVResourceCreator.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/CResource.h"
#include "engine/core/DebugPrint.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/fs/IInputStream.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/model/CModelData.h"
#include "engine/model/CMorphData.h"
#include "engine/model/CMotionData.h"
#include "engine/model/ModelNameRegistry.h"
#include "framework/core/QVFramework.h"
#include "framework/core/QVHeapMgr.h"
#include "framework/resource/QVResourceData.h"
#include "framework/resource/QVResourceManager.h"
#include "framework/resource/QVResourceNode.h"

namespace brisal {

namespace {

constexpr std::uint32_t kFieldPackFixedEntries = 6;
constexpr std::uint32_t kFieldPackEntriesWithoutExtra = 13;
constexpr std::uint32_t kObjectGroupSize = 13;
constexpr std::size_t kPrefixSize = 64;
constexpr char kBattleFieldPrefix[] = "BF_";
constexpr std::size_t kBattleFieldPrefixLength = 11;

std::atomic<ResourceReader> gReaders[static_cast<std::size_t>(ResourceReaderKind::Count)];

// One entry's bytes out of the pack stream. Whatever its reader leaves
// unread is passed over afterwards, and it cannot read into the next entry,
// so every entry starts where the table says.
class EntryWindow final : public vexa::IInputStream {
public:
    EntryWindow(vexa::IInputStream* source, std::uint64_t size) : source_(source), left_(size) {}
    std::uint64_t Skip(std::uint64_t n) override {
        const std::uint64_t skipped = source_->Skip(std::min(n, left_));
        left_ -= std::min(skipped, left_);
        return skipped;
    }
    std::uint64_t ReadByte(std::uint8_t* dst) override {
        if (left_ == 0) return 0;
        const std::uint64_t r = source_->ReadByte(dst);
        left_ -= r;
        return r;
    }
    std::uint64_t Read(void* dst, std::uint64_t offset, std::uint64_t n) override {
        const std::uint64_t r = source_->Read(dst, offset, std::min(n, left_));
        left_ -= std::min(r, left_);
        return r;
    }
    void finish() {
        while (left_ > 0) {
            const std::uint64_t skipped = source_->Skip(left_);
            if (skipped == 0) {
                std::uint8_t scratch[512];
                const std::uint64_t r =
                    source_->Read(scratch, 0, std::min<std::uint64_t>(left_, sizeof(scratch)));
                if (r == 0) {
                    std::uint8_t b;
                    if (source_->ReadByte(&b) == 0) break;
                    --left_;
                    continue;
                }
                left_ -= r;
                continue;
            }
            left_ -= std::min(skipped, left_);
        }
    }

private:
    vexa::IInputStream* source_;
    std::uint64_t left_;
};

struct Pack {
    vexa::IInputStream* stream;
    QVResourceNode* node;
    const char* creator;
};

vexa::CResource* readEntry(const Pack& pack, const QVResourceNode::Entry& entry, ResourceReaderKind kind,
                           ResourceReadArgs args) {
    args.packName = pack.node->name.c_str();
    args.entryName = entry.name;
    args.entrySize = entry.size;
    EntryWindow window(pack.stream, entry.size);
    ResourceReader reader = getResourceReader(kind);
    vexa::CResource* object = reader ? reader(&window, args) : nullptr;
    window.finish();
    return object;
}

vexa::CResource* readRawEntry(const Pack& pack, const QVResourceNode::Entry& entry,
                              vexa::IMemoryAllocator* allocator) {
    EntryWindow window(pack.stream, entry.size);
    vexa::CResource* object = QVResourceData::read(&window, entry.size, allocator);
    window.finish();
    return object;
}

void reportNotMade(const Pack& pack, int line) { vexa::ReportAssertion(__FILE__, line, pack.creator); }

// Publishes an entry's object under `name`; a null object is published
// without data. The child list keeps one position per entry.
void publish(const Pack& pack, const char* name, std::uint32_t size, vexa::CResource* object) {
    pack.node->children.push_back(QVResourceManager::insertResource(name, size, object, pack.node->channel));
}

// The usual entry: read it (or leave a null child for an empty one), report
// an object that could not be made, publish it in any case.
vexa::CResource* readAndPublish(const Pack& pack, const QVResourceNode::Entry& entry, ResourceReaderKind kind,
                                const ResourceReadArgs& args, int line, const char* publishedName = nullptr) {
    if (entry.size == 0) {
        pack.node->children.push_back(nullptr);
        return nullptr;
    }
    vexa::CResource* object = readEntry(pack, entry, kind, args);
    if (!object) reportNotMade(pack, line);
    publish(pack, publishedName ? publishedName : entry.name, entry.size, object);
    return object;
}

bool packReady(vexa::IInputStream* stream, QVResourceNode* node, void* userData) {
    return stream && node && userData;
}

std::string prefixed(const char* prefix, const char* name) { return std::string(prefix) + name; }

std::atomic<void*> gCreatorCollisionWorld{nullptr};
std::atomic<void*> gCreatorPostEffectSystem{nullptr};

vexa::IMemoryAllocator* creatorHeap(std::uint32_t heap) {
    QVFramework* fw = QVFramework::instance();
    return fw && fw->heapManager ? fw->heapManager->getAllocator(heap) : nullptr;
}

void* creatorDevice() {
    QVFramework* fw = QVFramework::instance();
    return fw ? static_cast<void*>(fw->device) : nullptr;
}

// Queues a request and writes the pack kind into the node it returns.
QVResourceNode* creatorEnqueue(const char* path, std::uint32_t channel, CreateCallback callback, const void* block,
                               std::uint32_t size, std::uint32_t kind) {
    QVResourceNode* node = QVResourceManager::enqCreateResource(path, channel, callback, block, size, 0);
    if (node && kind != QVResourceNode::kNoType) node->type = kind;
    return node;
}

S_RSC_FIELD_PARAM creatorFieldBlock(std::int32_t value, vexa::IMemoryAllocator* allocator, void* world) {
    return S_RSC_FIELD_PARAM{0, allocator, world, 0, 12, std::uint32_t(value)};
}

// The object one reader makes of the whole file.
vexa::CResource* creatorReadWhole(vexa::IInputStream* stream, QVResourceNode* node, ResourceReaderKind kind,
                                  const ResourceReadArgs& base) {
    if (!stream || !node) return nullptr;
    ResourceReadArgs args = base;
    args.packName = node->name.c_str();
    args.entryName = node->name.c_str();
    ResourceReader reader = getResourceReader(kind);
    return reader ? reader(stream, args) : nullptr;
}

}  // namespace

void setResourceReader(ResourceReaderKind kind, ResourceReader reader) {
    const auto index = static_cast<std::size_t>(kind);
    if (index < static_cast<std::size_t>(ResourceReaderKind::Count)) gReaders[index].store(reader);
}

ResourceReader getResourceReader(ResourceReaderKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    return index < static_cast<std::size_t>(ResourceReaderKind::Count) ? gReaders[index].load() : nullptr;
}

void makePackNamePrefix(const char* packName, char* out, std::uint32_t outSize) {
    if (!out || outSize == 0) return;
    out[0] = '\0';
    if (!packName) return;
    std::string prefix;
    if (std::strncmp(packName, kBattleFieldPrefix, sizeof(kBattleFieldPrefix) - 1) == 0) {
        prefix.assign(packName, std::min(std::strlen(packName), kBattleFieldPrefixLength));
        prefix += '_';
    } else if (const char* underscore = std::strchr(packName, '_')) {
        prefix.assign(packName, static_cast<std::size_t>(underscore - packName) + 1);
    }
    const std::size_t n = std::min<std::size_t>(prefix.size(), outSize - 1);
    std::memcpy(out, prefix.data(), n);
    out[n] = '\0';
}

QVCreateModelDataCallBack::~QVCreateModelDataCallBack() = default;

std::uint32_t QVCreateModelDataCallBack::getNameId(const char* name, std::uint32_t length) const {
    return vexa::HashNameOrHexId(name, length);
}

vexa::CResource* readModelFile(vexa::IInputStream* stream, const ResourceReadArgs& args) {
    auto* device = args.graphicsDevice ? static_cast<vexa::CGraphicsDevice*>(args.graphicsDevice)
                                       : vexa::CGraphicsDevice::Get();
    // The request's callback object is only read through.
    auto* callback = const_cast<QVCreateModelDataCallBack*>(
        static_cast<const QVCreateModelDataCallBack*>(args.modelCallback));
    return vexa::CModelData::CreateModelData(stream, device, args.allocator, callback);
}

vexa::CResource* readMotionFile(vexa::IInputStream* stream, const ResourceReadArgs& args) {
    return vexa::CMotionData::Create(stream, args.allocator);
}

vexa::CResource* readMorphFile(vexa::IInputStream* stream, const ResourceReadArgs& args) {
    auto* device = args.graphicsDevice ? static_cast<vexa::CGraphicsDevice*>(args.graphicsDevice)
                                       : vexa::CGraphicsDevice::Get();
    auto* callback = const_cast<QVCreateModelDataCallBack*>(
        static_cast<const QVCreateModelDataCallBack*>(args.modelCallback));
    return vexa::CMorphData::Create(stream, static_cast<const vexa::CModelData*>(args.defaultModel), device,
                                    args.allocator, callback);
}

void QVResourceCreator::setCollisionWorld(void* world) { gCreatorCollisionWorld.store(world); }
void* QVResourceCreator::getCollisionWorld() { return gCreatorCollisionWorld.load(); }
void QVResourceCreator::setPostEffectSystem(void* system) { gCreatorPostEffectSystem.store(system); }
void* QVResourceCreator::getPostEffectSystem() { return gCreatorPostEffectSystem.load(); }

QVResourceNode* QVResourceCreator::enqCreateTexture(const char* path, std::uint32_t channel, std::int32_t value) {
    const S_RSC_TEXTURE_PARAM block{0, 0, 12, 0, std::uint32_t(value)};
    return creatorEnqueue(path, channel, &createCallback_CTexture, &block, sizeof block, QVResourceNode::kNoType);
}

QVResourceNode* QVResourceCreator::enqCreateTexContextPack(const char* path, std::uint32_t channel,
                                                           std::int32_t value) {
    const S_RSC_TEXTURE_PARAM block{0, 0, 12, 0, std::uint32_t(value)};
    return creatorEnqueue(path, channel, &createCallback_CTexContextPack, &block, sizeof block,
                          RSC_PACK_TEX_CONTEXT);
}

QVResourceNode* QVResourceCreator::enqCreateMotionDataPack(const char* path, std::uint32_t channel,
                                                           std::int32_t value) {
    const S_RSC_MOTION_PARAM block{creatorHeap(0), std::uint32_t(value)};
    return creatorEnqueue(path, channel, &createCallback_CMotionDataPack, &block, sizeof block, RSC_PACK_MOTION);
}

QVResourceNode* QVResourceCreator::enqCreateFieldDataPack(const char* path, std::uint32_t channel,
                                                          std::int32_t value) {
    const S_RSC_FIELD_PARAM block = creatorFieldBlock(value, creatorHeap(1), getCollisionWorld());
    return creatorEnqueue(path, channel, &createCallback_CFieldDataPack, &block, sizeof block, RSC_PACK_FIELD);
}

QVResourceNode* QVResourceCreator::enqCreateFieldEnvPack(const char* path, std::uint32_t channel,
                                                         std::int32_t value) {
    const S_RSC_FIELD_PARAM block = creatorFieldBlock(value, creatorHeap(1), getCollisionWorld());
    return creatorEnqueue(path, channel, &createCallback_CFieldEnvPack, &block, sizeof block, RSC_PACK_FIELD_ENV);
}

QVResourceNode* QVResourceCreator::enqCreateFieldObjectPack(const char* path, std::uint32_t channel,
                                                            std::int32_t value) {
    const S_RSC_FIELD_PARAM block = creatorFieldBlock(value, creatorHeap(1), getCollisionWorld());
    return creatorEnqueue(path, channel, &createCallback_CFieldObjectPack, &block, sizeof block,
                          RSC_PACK_FIELD_OBJECT);
}

QVResourceNode* QVResourceCreator::enqCreateSphereDataPack(const char* path, std::uint32_t channel,
                                                           std::int32_t value) {
    const S_RSC_FIELD_PARAM block = creatorFieldBlock(value, creatorHeap(1), getCollisionWorld());
    return creatorEnqueue(path, channel, &createCallback_CSphereDataPack, &block, sizeof block, RSC_PACK_SPHERE);
}

QVResourceNode* QVResourceCreator::enqCreateSphereDataPackSystem(const char* path, std::uint32_t channel,
                                                                 std::int32_t value) {
    const S_RSC_FIELD_PARAM block = creatorFieldBlock(value, creatorHeap(0), nullptr);
    return creatorEnqueue(path, channel, &createCallback_CSphereDataPack, &block, sizeof block,
                          RSC_PACK_SPHERE_SECOND);
}

QVResourceNode* QVResourceCreator::enqCreateEffectDataPack(const char* path, std::uint32_t channel,
                                                           std::int32_t value) {
    const S_RSC_EFFECT_PARAM block{creatorDevice(), creatorHeap(0), 0, 12, std::uint32_t(value)};
    return creatorEnqueue(path, channel, &createCallback_CEffectDataPack, &block, sizeof block, RSC_PACK_EFFECT);
}

QVResourceNode* QVResourceCreator::enqCreatePostEffectPack(const char* path, std::uint32_t channel,
                                                           std::int32_t value) {
    const S_RSC_POST_EFFECT_PARAM block{getPostEffectSystem(), std::uint32_t(value)};
    return creatorEnqueue(path, channel, &createCallback_CPostEffectPack, &block, sizeof block,
                          RSC_PACK_POST_EFFECT);
}

QVResourceNode* QVResourceCreator::enqCreateCharaDataPack(const char* path, std::uint32_t channel) {
    const S_RSC_CHARA_PARAM param{0, creatorHeap(0), 0, 12, 0xFFFFFFFFu, 0x1234u};
    return enqCreateCharaDataPack(path, channel, param);
}

QVResourceNode* QVResourceCreator::enqCreateCharaDataPack(const char* path, std::uint32_t channel,
                                                          const S_RSC_CHARA_PARAM& param) {
    return creatorEnqueue(path, channel, &createCallback_CCharaDataPack, &param, sizeof param, RSC_PACK_CHARA);
}

QVResourceNode* QVResourceCreator::enqCreateSwingData(const char* path, std::uint32_t channel, std::int32_t value) {
    const S_RSC_OBJECT_PARAM block{nullptr, creatorHeap(1), std::uint32_t(value)};
    return creatorEnqueue(path, channel, &createCallback_CSwingData, &block, sizeof block, QVResourceNode::kNoType);
}

QVResourceNode* QVResourceCreator::enqCreateSwing(const char* path, std::uint32_t channel, std::int32_t value) {
    const S_RSC_OBJECT_PARAM block{nullptr, creatorHeap(1), std::uint32_t(value)};
    return creatorEnqueue(path, channel, &createCallback_CSwing, &block, sizeof block, QVResourceNode::kNoType);
}

QVResourceNode* QVResourceCreator::enqCreateEffectXF1G(const char* path, std::uint32_t channel, std::int32_t value) {
    const S_RSC_EFFECT_PARAM block{creatorDevice(), creatorHeap(0), 0, 12, std::uint32_t(value)};
    return creatorEnqueue(path, channel, &createCallback_CEffectXF1G, &block, sizeof block, QVResourceNode::kNoType);
}

QVResourceNode* QVResourceCreator::enqCreateEffectME1G(const char* path, std::uint32_t channel, std::int32_t value) {
    const S_RSC_OBJECT_PARAM block{creatorDevice(), creatorHeap(0), std::uint32_t(value)};
    return creatorEnqueue(path, channel, &createCallback_CEffectME1G, &block, sizeof block, QVResourceNode::kNoType);
}

QVResourceNode* QVResourceCreator::enqCreateCollisionData(const char* path, std::uint32_t channel,
                                                          std::int32_t value) {
    const S_RSC_WORLD_PARAM block{getCollisionWorld(), std::uint32_t(value)};
    return creatorEnqueue(path, channel, &createCallback_CCollisionData, &block, sizeof block,
                          QVResourceNode::kNoType);
}

QVResourceNode* QVResourceCreator::enqCreateCollisionShapes(const char* path, std::uint32_t channel,
                                                            std::int32_t value) {
    const S_RSC_WORLD_PARAM block{getCollisionWorld(), std::uint32_t(value)};
    return creatorEnqueue(path, channel, &createCallback_CCollisionShapes, &block, sizeof block,
                          QVResourceNode::kNoType);
}

QVResourceNode* QVResourceCreator::enqCreateModelData(const char* path, std::uint32_t channel, std::int32_t value) {
    const S_RSC_OBJECT_PARAM block{nullptr, creatorHeap(0), std::uint32_t(value)};
    return creatorEnqueue(path, channel, &createCallback_CModelData, &block, sizeof block, QVResourceNode::kNoType);
}

QVResourceNode* QVResourceCreator::enqCreateAnimation(const char* path, std::uint32_t channel, std::int32_t value) {
    const S_RSC_MOTION_PARAM block{creatorHeap(0), std::uint32_t(value)};
    return creatorEnqueue(path, channel, &createCallback_CAnimation, &block, sizeof block, QVResourceNode::kNoType);
}

QVResourceNode* QVResourceCreator::enqCreatePostEffectParam(const char* path, std::uint32_t channel,
                                                            std::int32_t value) {
    const S_RSC_POST_EFFECT_PARAM block{getPostEffectSystem(), std::uint32_t(value)};
    return creatorEnqueue(path, channel, &createCallback_CPostEffectParam, &block, sizeof block,
                          QVResourceNode::kNoType);
}

vexa::CResource* QVResourceCreator::createCallback_CSwingData(vexa::IInputStream* stream, QVResourceNode* node,
                                                              std::uint32_t, void* userData) {
    if (!userData) return nullptr;
    ResourceReadArgs args;
    args.allocator = static_cast<const S_RSC_OBJECT_PARAM*>(userData)->allocator;
    args.graphicsDevice = creatorDevice();
    return creatorReadWhole(stream, node, ResourceReaderKind::SwingData, args);
}

vexa::CResource* QVResourceCreator::createCallback_CSwing(vexa::IInputStream* stream, QVResourceNode* node,
                                                          std::uint32_t, void* userData) {
    if (!userData) return nullptr;
    ResourceReadArgs args;
    args.allocator = static_cast<const S_RSC_OBJECT_PARAM*>(userData)->allocator;
    args.graphicsDevice = creatorDevice();
    return creatorReadWhole(stream, node, ResourceReaderKind::Swing, args);
}

vexa::CResource* QVResourceCreator::createCallback_CEffectXF1G(vexa::IInputStream* stream, QVResourceNode* node,
                                                               std::uint32_t, void* userData) {
    if (!userData) return nullptr;
    const auto* block = static_cast<const S_RSC_EFFECT_PARAM*>(userData);
    ResourceReadArgs args;
    args.allocator = block->allocator;
    args.graphicsDevice = block->graphicsDevice;
    args.firstMip = block->firstMip;
    args.mipCount = block->mipCount;
    return creatorReadWhole(stream, node, ResourceReaderKind::EffectXF1G, args);
}

vexa::CResource* QVResourceCreator::createCallback_CEffectME1G(vexa::IInputStream* stream, QVResourceNode* node,
                                                               std::uint32_t, void* userData) {
    if (!userData) return nullptr;
    const auto* block = static_cast<const S_RSC_OBJECT_PARAM*>(userData);
    ResourceReadArgs args;
    args.allocator = block->allocator;
    args.graphicsDevice = block->first ? block->first : creatorDevice();
    return creatorReadWhole(stream, node, ResourceReaderKind::EffectME1G, args);
}

vexa::CResource* QVResourceCreator::createCallback_CCollisionData(vexa::IInputStream* stream, QVResourceNode* node,
                                                                  std::uint32_t, void* userData) {
    if (!userData) return nullptr;
    ResourceReadArgs args;
    args.collisionWorld = static_cast<const S_RSC_WORLD_PARAM*>(userData)->world;
    return creatorReadWhole(stream, node, ResourceReaderKind::CollisionData, args);
}

vexa::CResource* QVResourceCreator::createCallback_CCollisionShapes(vexa::IInputStream* stream,
                                                                    QVResourceNode* node, std::uint32_t,
                                                                    void* userData) {
    if (!userData) return nullptr;
    ResourceReadArgs args;
    args.collisionWorld = static_cast<const S_RSC_WORLD_PARAM*>(userData)->world;
    return creatorReadWhole(stream, node, ResourceReaderKind::CollisionShapes, args);
}

vexa::CResource* QVResourceCreator::createCallback_CModelData(vexa::IInputStream* stream, QVResourceNode* node,
                                                              std::uint32_t, void* userData) {
    if (!userData) return nullptr;
    const QVCreateModelDataCallBack modelCallback;
    ResourceReadArgs args;
    args.allocator = static_cast<const S_RSC_OBJECT_PARAM*>(userData)->allocator;
    args.graphicsDevice = creatorDevice();
    args.modelCallback = &modelCallback;
    return creatorReadWhole(stream, node, ResourceReaderKind::Model, args);
}

vexa::CResource* QVResourceCreator::createCallback_CAnimation(vexa::IInputStream* stream, QVResourceNode* node,
                                                              std::uint32_t, void* userData) {
    if (!userData) return nullptr;
    ResourceReadArgs args;
    args.allocator = static_cast<const S_RSC_MOTION_PARAM*>(userData)->allocator;
    return creatorReadWhole(stream, node, ResourceReaderKind::Motion, args);
}

vexa::CResource* QVResourceCreator::createCallback_CPostEffectParam(vexa::IInputStream* stream,
                                                                    QVResourceNode* node, std::uint32_t,
                                                                    void* userData) {
    if (!userData) return nullptr;
    ResourceReadArgs args;
    args.postEffectSystem = static_cast<const S_RSC_POST_EFFECT_PARAM*>(userData)->postEffectSystem;
    return creatorReadWhole(stream, node, ResourceReaderKind::PostEffectParam, args);
}

QVResourceNode* QVResourceCreator::enqCreateTexture(const char* path, std::uint8_t loadFlag) {
    // The whole mip chain from the first level.
    const S_RSC_TEXTURE_PARAM block{0, 0, 12, 0, 0};
    return QVResourceManager::enqCreateResource(path, 0, &createCallback_CTexture, &block, sizeof block, loadFlag);
}

QVResourceNode* QVResourceCreator::enqCreateTexture(const char* path, std::uint32_t channel, std::uint8_t option,
                                                    std::int32_t value) {
    const S_RSC_TEXTURE_PARAM block{0, option, 12, 0, std::uint32_t(value)};
    return QVResourceManager::enqCreateResource(path, channel, &createCallback_CTexture, &block, sizeof block, 0);
}

QVResourceNode* QVResourceCreator::enqCreateTextureFromPath(const char* path, bool* ready) {
    if (ready) *ready = false;
    if (!path) return nullptr;
    const char* slash = std::strrchr(path, '/');
    if (QVResourceNode* found = QVResourceManager::findResourceByFileName(slash ? slash + 1 : path)) return found;
    return enqCreateTexture(path, 2, 0, -1);
}

std::string QVResourceCreator::makeNeoTexturePath(const char* path) {
    const std::string whole = path ? path : "";
    const std::size_t slash = whole.rfind('/');
    const std::size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
    // A dot in a folder name is not the extension's.
    const std::size_t dot = whole.find('.', fileStart);
    const std::string directory = whole.substr(0, fileStart);
    const std::string stem = whole.substr(fileStart, dot == std::string::npos ? std::string::npos : dot - fileStart);
    const std::string extension = dot == std::string::npos ? std::string() : whole.substr(dot);
    return directory + "neo/neo_" + stem + extension;
}

vexa::CResource* QVResourceCreator::createCallback_CTexture(vexa::IInputStream* stream, QVResourceNode*,
                                                            std::uint32_t, void* userData) {
    if (!stream || !userData) return nullptr;
    const auto* block = static_cast<const S_RSC_TEXTURE_PARAM*>(userData);
    ResourceReadArgs args;
    args.firstMip = block->firstMip;
    args.mipCount = block->mipCount;
    ResourceReader reader = getResourceReader(ResourceReaderKind::Texture);
    return reader ? reader(stream, args) : nullptr;
}

vexa::CResource* QVResourceCreator::createCallback_CTexContextPack(vexa::IInputStream* stream,
                                                                   QVResourceNode* node, std::uint32_t,
                                                                   void* userData) {
    if (!packReady(stream, node, userData)) return nullptr;
    const auto* block = static_cast<const S_RSC_TEXTURE_PARAM*>(userData);
    const Pack pack{stream, node, "brisal::QVResourceCreator::createCallback_CTexContextPack"};
    ResourceReadArgs args;
    args.firstMip = block->firstMip;
    args.mipCount = block->mipCount;
    for (const QVResourceNode::Entry& entry : node->entries) {
        readAndPublish(pack, entry, ResourceReaderKind::Texture, args, __LINE__);
    }
    return nullptr;
}

vexa::CResource* QVResourceCreator::createCallback_CMotionDataPack(vexa::IInputStream* stream,
                                                                   QVResourceNode* node, std::uint32_t,
                                                                   void* userData) {
    if (!packReady(stream, node, userData)) return nullptr;
    const auto* block = static_cast<const S_RSC_MOTION_PARAM*>(userData);
    const Pack pack{stream, node, "brisal::QVResourceCreator::createCallback_CMotionDataPack"};
    ResourceReadArgs args;
    args.allocator = block->allocator;
    for (const QVResourceNode::Entry& entry : node->entries) {
        if (entry.size == 0) {
            node->children.push_back(nullptr);
            continue;
        }
        vexa::CResource* motion = readEntry(pack, entry, ResourceReaderKind::Motion, args);
        if (!motion) {
            reportNotMade(pack, __LINE__);
            vexa::DebugPrint("File Load Error:%s", node->name.c_str());
        }
        publish(pack, entry.name, entry.size, motion);
    }
    return nullptr;
}

vexa::CResource* QVResourceCreator::createCallback_CFieldDataPack(vexa::IInputStream* stream,
                                                                  QVResourceNode* node, std::uint32_t,
                                                                  void* userData) {
    if (!packReady(stream, node, userData)) return nullptr;
    const auto* block = static_cast<const S_RSC_FIELD_PARAM*>(userData);
    const Pack pack{stream, node, "brisal::QVResourceCreator::createCallback_CFieldDataPack"};
    const auto count = static_cast<std::uint32_t>(node->entries.size());
    // A field pack has at least its six fixed entries; a shorter one is read
    // as far as it goes.
    if (count < kFieldPackFixedEntries) reportNotMade(pack, __LINE__);

    char prefix[kPrefixSize];
    makePackNamePrefix(node->name.c_str(), prefix, sizeof(prefix));
    ResourceReadArgs args;
    args.allocator = block->allocator;
    args.collisionWorld = block->collisionWorld;
    args.firstMip = block->firstMip;
    args.mipCount = block->mipCount;

    static constexpr ResourceReaderKind kKinds[] = {
        ResourceReaderKind::SwingData,       ResourceReaderKind::TerrainShader, ResourceReaderKind::Texture,
        ResourceReaderKind::Placement,       ResourceReaderKind::CollisionData, ResourceReaderKind::Count,
        ResourceReaderKind::Texture,         ResourceReaderKind::Count,         ResourceReaderKind::Light,
        ResourceReaderKind::CollisionShapes, ResourceReaderKind::Decal,         ResourceReaderKind::Texture,
        ResourceReaderKind::Grass,           ResourceReaderKind::Texture,       ResourceReaderKind::River,
        ResourceReaderKind::CommonInfo,
    };
    const std::uint32_t readCount = std::min<std::uint32_t>(count, sizeof(kKinds) / sizeof(kKinds[0]));
    for (std::uint32_t i = 0; i < readCount; ++i) {
        const QVResourceNode::Entry& entry = node->entries[i];
        if (entry.size == 0) {
            node->children.push_back(nullptr);
            continue;
        }
        vexa::CResource* object = nullptr;
        if (kKinds[i] == ResourceReaderKind::Count) {  // raw data, entries 5 and 7
            object = readRawEntry(pack, entry, block->allocator);
        } else {
            ResourceReadArgs entryArgs = args;
            if (i == 2) entryArgs.purpose = ResourceReadPurpose::FieldTexture;
            if (i == 3) {
                entryArgs.readExtra = count < kFieldPackEntriesWithoutExtra;
                entryArgs.namePrefix = prefix;
            }
            object = readEntry(pack, entry, kKinds[i], entryArgs);
        }
        if (!object) {
            // The field pack keeps the position but publishes nothing.
            reportNotMade(pack, __LINE__);
            node->children.push_back(nullptr);
            continue;
        }
        publish(pack, entry.name, entry.size, object);
    }
    return nullptr;
}

vexa::CResource* QVResourceCreator::createCallback_CFieldEnvPack(vexa::IInputStream* stream,
                                                                 QVResourceNode* node, std::uint32_t,
                                                                 void* userData) {
    if (!packReady(stream, node, userData)) return nullptr;
    const auto* block = static_cast<const S_RSC_FIELD_PARAM*>(userData);
    const Pack pack{stream, node, "brisal::QVResourceCreator::createCallback_CFieldEnvPack"};
    if (node->entries.empty()) return nullptr;
    ResourceReadArgs args;
    args.allocator = block->allocator;
    readAndPublish(pack, node->entries[0], ResourceReaderKind::Environment, args, __LINE__);
    return nullptr;
}

vexa::CResource* QVResourceCreator::createCallback_CFieldObjectPack(vexa::IInputStream* stream,
                                                                    QVResourceNode* node, std::uint32_t,
                                                                    void* userData) {
    if (!packReady(stream, node, userData)) return nullptr;
    const auto* block = static_cast<const S_RSC_FIELD_PARAM*>(userData);
    const Pack pack{stream, node, "brisal::QVResourceCreator::createCallback_CFieldObjectPack"};
    const auto count = static_cast<std::uint32_t>(node->entries.size());
    if (count % kObjectGroupSize != 0) reportNotMade(pack, __LINE__);

    char prefix[kPrefixSize];
    makePackNamePrefix(node->name.c_str(), prefix, sizeof(prefix));
    const QVCreateModelDataCallBack modelCallback;
    ResourceReadArgs args;
    args.allocator = block->allocator;
    args.firstMip = block->firstMip;
    args.mipCount = block->mipCount;
    args.modelCallback = &modelCallback;

    for (std::uint32_t i = 0; i < count; ++i) {
        const QVResourceNode::Entry& entry = node->entries[i];
        const std::uint32_t slot = i % kObjectGroupSize;
        const std::string name = prefixed(prefix, entry.name);
        if (entry.size == 0) {
            node->children.push_back(nullptr);
            continue;
        }
        vexa::CResource* object = nullptr;
        if (slot <= 2) {
            object = readEntry(pack, entry, ResourceReaderKind::Model, args);
            if (!object && slot == 0) {
                vexa::IMemoryAllocator* a = block->allocator;
                vexa::DebugPrint("%s(%d) createErr\nPoolMem = %u UsedMem = %u MaxFreeArea = %u", entry.name,
                                 static_cast<int>(entry.size),
                                 a ? static_cast<unsigned>(a->GetTotalSize()) : 0u,
                                 a ? static_cast<unsigned>(a->GetUsedSize()) : 0u,
                                 a ? static_cast<unsigned>(a->GetMaxFreeBlockSize()) : 0u);
            }
        } else if (slot <= 10) {
            object = readRawEntry(pack, entry, block->allocator);
        } else if (slot == 11) {
            object = readEntry(pack, entry, ResourceReaderKind::Motion, args);
        } else {
            object = readEntry(pack, entry, ResourceReaderKind::Texture, args);
        }
        if (!object) reportNotMade(pack, __LINE__);
        publish(pack, name.c_str(), entry.size, object);
    }
    return nullptr;
}

vexa::CResource* QVResourceCreator::createCallback_CSphereDataPack(vexa::IInputStream* stream,
                                                                   QVResourceNode* node, std::uint32_t,
                                                                   void* userData) {
    if (!packReady(stream, node, userData)) return nullptr;
    const auto* block = static_cast<const S_RSC_FIELD_PARAM*>(userData);
    const Pack pack{stream, node, "brisal::QVResourceCreator::createCallback_CSphereDataPack"};
    if (node->entries.size() % 2 != 0) reportNotMade(pack, __LINE__);
    const QVCreateModelDataCallBack modelCallback;
    ResourceReadArgs args;
    args.allocator = block->allocator;
    args.firstMip = block->firstMip;
    args.mipCount = block->mipCount;
    args.modelCallback = &modelCallback;
    for (std::size_t i = 0; i < node->entries.size(); ++i) {
        const ResourceReaderKind kind = i % 2 == 0 ? ResourceReaderKind::Model : ResourceReaderKind::Texture;
        readAndPublish(pack, node->entries[i], kind, args, __LINE__);
    }
    return nullptr;
}

vexa::CResource* QVResourceCreator::createCallback_CEffectDataPack(vexa::IInputStream* stream,
                                                                   QVResourceNode* node, std::uint32_t,
                                                                   void* userData) {
    if (!packReady(stream, node, userData)) return nullptr;
    const auto* block = static_cast<const S_RSC_EFFECT_PARAM*>(userData);
    const Pack pack{stream, node, "brisal::QVResourceCreator::createCallback_CEffectDataPack"};
    const std::size_t n = node->entries.size();
    if (n < 2) {
        // Without its texture and effect data the pack has nothing to read.
        reportNotMade(pack, __LINE__);
        return nullptr;
    }
    ResourceReadArgs args;
    args.allocator = block->allocator;
    args.graphicsDevice = block->graphicsDevice;
    args.firstMip = block->firstMip;
    args.mipCount = block->mipCount;
    for (std::size_t i = 0; i < n; ++i) {
        ResourceReaderKind kind = ResourceReaderKind::EffectXF1G;
        if (i == n - 2) kind = ResourceReaderKind::Texture;
        if (i == n - 1) kind = ResourceReaderKind::EffectME1G;
        readAndPublish(pack, node->entries[i], kind, args, __LINE__);
    }
    return nullptr;
}

vexa::CResource* QVResourceCreator::createCallback_CCharaDataPack(vexa::IInputStream* stream,
                                                                  QVResourceNode* node, std::uint32_t,
                                                                  void* userData) {
    if (!packReady(stream, node, userData)) return nullptr;
    const auto* block = static_cast<const S_RSC_CHARA_PARAM*>(userData);
    const Pack pack{stream, node, "brisal::QVResourceCreator::createCallback_CCharaDataPack"};
    const QVCreateModelDataCallBack modelCallback;
    ResourceReadArgs args;
    args.allocator = block->allocator;
    args.firstMip = block->firstMip;
    args.mipCount = block->mipCount;
    args.modelCallback = &modelCallback;
    vexa::CResource* defaultModel = nullptr;

    for (const QVResourceNode::Entry& entry : node->entries) {
        const std::string name = entry.name;
        ResourceReaderKind kind = ResourceReaderKind::Count;
        ResourceReadArgs entryArgs = args;
        if (name.find(".g1m") != std::string::npos) {
            kind = ResourceReaderKind::Model;
            entryArgs.purpose = ResourceReadPurpose::CharaModel;
        } else if (name.find(".g1t") != std::string::npos) {
            kind = ResourceReaderKind::Texture;
            entryArgs.purpose = ResourceReadPurpose::CharaTexture;
        } else if (name.find(".g1h") != std::string::npos) {
            if (defaultModel) kind = ResourceReaderKind::G1H;
            entryArgs.defaultModel = defaultModel;
        } else if (name.find(".bin") != std::string::npos) {
            kind = ResourceReaderKind::ObjectIds;
        } else if (name.find(".swg") != std::string::npos) {
            kind = ResourceReaderKind::Swing;
        } else if (name.find(".rigbin") != std::string::npos) {
            kind = ResourceReaderKind::RigParam;
        }
        if (entry.size == 0) continue;
        if (kind == ResourceReaderKind::Count) {
            // Skipped entries take no child position; their bytes are passed
            // over so the entries after them are read from their own place.
            EntryWindow(stream, entry.size).finish();
            continue;
        }
        vexa::CResource* object = readEntry(pack, entry, kind, entryArgs);
        if (!object) reportNotMade(pack, __LINE__);
        if (object && kind == ResourceReaderKind::Model && name.find("default.g1m") != std::string::npos) {
            defaultModel = object;
        }
        publish(pack, entry.name, entry.size, object);
    }
    return nullptr;
}

vexa::CResource* QVResourceCreator::createCallback_CPostEffectPack(vexa::IInputStream* stream,
                                                                   QVResourceNode* node, std::uint32_t,
                                                                   void* userData) {
    if (!packReady(stream, node, userData)) return nullptr;
    const auto* block = static_cast<const S_RSC_POST_EFFECT_PARAM*>(userData);
    const Pack pack{stream, node, "brisal::QVResourceCreator::createCallback_CPostEffectPack"};
    ResourceReadArgs args;
    args.postEffectSystem = block->postEffectSystem;
    for (const QVResourceNode::Entry& entry : node->entries) {
        vexa::DebugPrint("postEffectName=%s\n", entry.name);
        readAndPublish(pack, entry, ResourceReaderKind::PostEffectParam, args, __LINE__);
    }
    return nullptr;
}

}  // namespace brisal
