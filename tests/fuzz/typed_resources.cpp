// Typed resource sections of field and character containers: the first byte
// picks the reader, the second its options, the rest is the section.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/CResource.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/fs/CFileStreams.h"
#include "framework/resource/QVResourceCreator.h"
#include "framework/resource/QVTypedResourceReaders.h"
#include "fuzz/driver/FuzzEnv.h"
#include "support/FieldSectionWriters.h"

namespace {

using brisal::ResourceReaderKind;

const ResourceReaderKind kKinds[] = {
    ResourceReaderKind::Environment, ResourceReaderKind::Light,     ResourceReaderKind::CollisionShapes,
    ResourceReaderKind::Decal,       ResourceReaderKind::Grass,     ResourceReaderKind::River,
    ResourceReaderKind::CommonInfo,  ResourceReaderKind::ObjectIds, ResourceReaderKind::RigParam,
    ResourceReaderKind::Swing,       ResourceReaderKind::Placement,
};
constexpr std::size_t kKindCount = sizeof(kKinds) / sizeof(kKinds[0]);

class MallocAllocator : public vexa::IMemoryAllocator {
public:
    void* Alloc(std::uint64_t size, const vexa::AllocInfo*) override {
        // Sizes past what any section can justify fail like an exhausted heap.
        return size > (256u << 20) ? nullptr : std::malloc(size ? size : 1);
    }
    void Free(void* block) override { std::free(block); }
};

std::vector<uint8_t> seed(std::size_t kind, std::uint8_t options, const std::string& section) {
    std::vector<uint8_t> out{static_cast<uint8_t>(kind), options};
    out.insert(out.end(), section.begin(), section.end());
    return out;
}

std::size_t kindIndex(ResourceReaderKind k) {
    for (std::size_t i = 0; i < kKindCount; ++i)
        if (kKinds[i] == k) return i;
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static const bool registered = (brisal::registerTypedResourceReaders(), true);
    (void)registered;
    static MallocAllocator allocator;
    const brisal::ResourceReader reader = brisal::getResourceReader(kKinds[data[0] % kKindCount]);
    if (!reader) return 0;
    vexa::CMemoryInputStream stream;
    stream.Open(data + 2, 0, size - 2);
    brisal::ResourceReadArgs args;
    args.packName = "BF_000_000_00_fuzz";
    args.entryName = "fuzz";
    args.entrySize = static_cast<std::uint32_t>(size - 2);
    args.allocator = &allocator;
    args.readExtra = (data[1] & 1) != 0;
    args.namePrefix = (data[1] & 2) ? "BF_000_000_" : "";
    if (vexa::CResource* made = reader(&stream, args)) made->Release();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    using namespace testsupport;
    std::vector<std::vector<uint8_t>> seeds;
    seeds.push_back(seed(kindIndex(ResourceReaderKind::Environment), 0, EnvFileWriter().build()));
    seeds.push_back(seed(kindIndex(ResourceReaderKind::Light), 0,
                         LightSectionWriter().add({{1, 2, 3}, {1, 1, 1}, 5, 1, 2, 0}).build()));
    seeds.push_back(seed(kindIndex(ResourceReaderKind::CollisionShapes), 0,
                         CollisionSectionWriter()
                             .box({{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 1, 2})
                             .capsule({{1, 0, 0}, {0, 0, 0}, 1, 0.5f, 3, 4})
                             .build()));
    seeds.push_back(seed(kindIndex(ResourceReaderKind::Decal), 0, decalSection({std::string(96, '\x01')})));
    GrassSpec grass;
    grass.params = {{1, 2, 3, 4, 5}};
    grass.types = {{1, 2, 3}};
    grass.entries = {{0, 1, 2}};
    grass.cells = {0, 1};
    seeds.push_back(seed(kindIndex(ResourceReaderKind::Grass), 0, grassSection(grass)));
    RiverSpec river;
    river.points = {{0, 0, 0, 1}, {1, 0, 0, 1}};
    seeds.push_back(seed(kindIndex(ResourceReaderKind::River), 0, riverSection({river})));
    seeds.push_back(seed(kindIndex(ResourceReaderKind::CommonInfo), 0, commonInfoSection("common text")));
    seeds.push_back(seed(kindIndex(ResourceReaderKind::ObjectIds), 0,
                         ObjectIdWriter().str("obj_a").str("obj_b").end().build()));
    seeds.push_back(seed(kindIndex(ResourceReaderKind::Swing), 0, SwingFileWriter(1, 2, 100).build()));
    seeds.push_back(seed(kindIndex(ResourceReaderKind::Swing), 0,
                         SwingFileWriter(1, 2, 200).extra(1, 2, 3, 4).body(std::string(80, '\0')).build()));
    PlacementGroupSpec group;
    group.name = "group";
    PlacementItemSpec item;
    item.name = "item";
    group.items.push_back(item);
    seeds.push_back(seed(kindIndex(ResourceReaderKind::Placement), 3,
                         PlacementSectionWriter().main(group).extra(group).withExtraList().build()));
    return seeds;
}
