// Resource containers, stored and compressed (".gz"): opened by a load
// channel (header and entry table), then each entry handed to its typed
// reader by the field or character pack creator.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/CSystem.h"
#include "framework/resource/QVCompressedResourceReader.h"
#include "framework/resource/QVResourceCreator.h"
#include "framework/resource/QVResourceManager.h"
#include "framework/resource/QVResourceNode.h"
#include "framework/resource/QVTypedResourceReaders.h"
#include "fuzz/driver/FuzzEnv.h"
#include "support/FieldSectionWriters.h"
#include "support/ResourceContainerWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || !fuzzenv::ready()) return 0;
    static const bool registered =
        (brisal::registerTypedResourceReaders(),
         brisal::setResourceDecompressor(&brisal::QVCompressedResourceReader::instance()), true);
    (void)registered;
    static unsigned serial = 0;
    const bool compressed = data[0] & 1;
    const bool chara = data[0] & 2;
    const std::string path = "pack/f" + std::to_string(serial++) + (compressed ? ".brisal.gz" : ".brisal");
    if (!fuzzenv::writeFile("data/x64/" + path, data + 1, size - 1)) return 0;

    vexa::IMemoryAllocator* allocator = vexa::CSystem::Get()->GetAllocator();
    brisal::S_RSC_FIELD_PARAM field{0, allocator, nullptr, 0, 12, 0};
    brisal::S_RSC_CHARA_PARAM character{0, allocator, 0, 12, 0xFFFFFFFFu, 0x1234};
    brisal::QVResourceNode* node =
        chara ? brisal::QVResourceManager::enqCreateResource(
                    path.c_str(), 0, brisal::QVResourceCreator::createCallback_CCharaDataPack, &character,
                    sizeof(character), 0)
              : brisal::QVResourceManager::enqCreateResource(
                    path.c_str(), 0, brisal::QVResourceCreator::createCallback_CFieldDataPack, &field,
                    sizeof(field), 0);
    brisal::QVResourceManager::serviceChannel(0);
    if (node) node->Release();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    testsupport::ResourceContainerWriter w;
    w.add("swing", testsupport::SwingFileWriter(1, 2, 100).build());
    w.add("light", testsupport::LightSectionWriter().add({{1, 2, 3}, {1, 1, 1}, 5, 1, 2, 0}).build());
    w.add("oid", testsupport::ObjectIdWriter().str("a").end().build());
    testsupport::ResourceContainerWriter old(0);
    old.add("x", "data of x");
    std::vector<std::vector<uint8_t>> seeds;
    for (const auto& [flags, bytes] : {std::pair<uint8_t, std::string>{0, w.build()},
                                       {1, w.buildCompressed()},
                                       {2, old.build()},
                                       {3, old.buildCompressed()}}) {
        std::vector<uint8_t> s{flags};
        s.insert(s.end(), bytes.begin(), bytes.end());
        seeds.push_back(s);
    }
    return seeds;
}
