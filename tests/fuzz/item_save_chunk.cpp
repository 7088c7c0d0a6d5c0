// The item chunk of the save data: box arrays stored byte for byte, limit
// sizes and ids; the loaded units are then listed and valued.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/item/ItemBox.h"
#include "game/save/UserDataItem.h"
#include "support/ItemTableWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SaveStream stream(std::vector<std::uint8_t>(data, data + size));
    UserDataItem chunk;
    chunk.version = size % 2 ? 1 : 2;
    chunk.load(stream);
    std::vector<ItemBoxUnit> list;
    itembox::basket().listup(list);
    itembox::container().listup(list);
    for (ItemBoxUnit& e : list) {
        (void)e.isDiscardable();
        (void)e.getDevelopPoint();
        (void)e.unit->getPrice();
        (void)e.unit->getEquipParam(1, 100);
    }
    itembox::basket().add(ItemUnit(0), 3, true);
    itembox::container().add(ItemUnit(0), 3, true);
    UserDataItem::reset();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    UserDataItem::reset();
    ItemUnit unit(0);
    unit.setID(5);
    unit.setNum(2);
    itembox::basket().units()[0] = unit;
    itembox::container().units()[0] = unit;
    UserDataItem chunk;
    SaveStream saved;
    chunk.save(saved);
    UserDataItem::reset();
    std::vector<std::vector<uint8_t>> seeds;
    // The whole chunk is large; the seeds keep the first array whole and the
    // entries after it small.
    std::vector<std::uint8_t> small;
    std::vector<std::uint8_t> payload;
    itemwriter::putBE32(payload, 100);
    payload.insert(payload.end(), reinterpret_cast<const std::uint8_t*>(&unit),
                   reinterpret_cast<const std::uint8_t*>(&unit) + 100);
    for (const char* key : {"m_unitBasket", "m_unitContainerExpendable"}) {
        const auto entry = itemwriter::saveEntry(key, payload);
        small.insert(small.end(), entry.begin(), entry.end());
    }
    std::vector<std::uint8_t> limits;
    itemwriter::putBE32(limits, 8);
    itemwriter::putBE32(limits, 300);
    itemwriter::putBE32(limits, 7);
    const auto entry = itemwriter::saveEntry("limitSize", limits);
    small.insert(small.end(), entry.begin(), entry.end());
    seeds.push_back(small);
    seeds.push_back(saved.data);
    return seeds;
}
