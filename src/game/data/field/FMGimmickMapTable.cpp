#include "game/data/field/FMGimmickMapTable.h"

#include <atomic>

#include "game/data/ConvertTagName.h"

namespace {

FMGimmickMapTable* g_fmGimmickMapTableInstance = nullptr;
std::atomic<FMGimmickMapTable::Loader> g_loader{nullptr};

constexpr std::size_t kInitialBuckets = 8;

bool fmGimmickMapTableInRange(std::int32_t fieldMap) { return fieldMap >= 0 && fieldMap < FMGimmickMapTable::kFieldMapCount; }

}  // namespace

FMGimmickMapTable* FMGimmickMapTable::getInstance() {
    if (!g_fmGimmickMapTableInstance) g_fmGimmickMapTableInstance = new FMGimmickMapTable();
    return g_fmGimmickMapTableInstance;
}

void FMGimmickMapTable::deleteInstance() {
    delete g_fmGimmickMapTableInstance;
    g_fmGimmickMapTableInstance = nullptr;
}

FMGimmickMapTable::Loader FMGimmickMapTable::setLoader(Loader loader) { return g_loader.exchange(loader); }

FMGimmickMapTable::FMGimmickMapTable() : entries(kInitialBuckets) {
    entries.max_load_factor(1.0f);
    loadAll();
}

FMGimmickMapTable::~FMGimmickMapTable() = default;

void FMGimmickMapTable::loadAll() {
    for (std::int32_t f = 0; f < kFieldMapCount; ++f) {
        loaded[f] = true;
        load(f, true);
    }
}

std::string FMGimmickMapTable::pathOf(std::int32_t fieldMap) {
    return std::string("Saves/FieldMap/gimmick/GIMMICK_") + convertTagName::getFieldMapTagName(fieldMap) +
           ".xml";
}

void FMGimmickMapTable::load(std::int32_t fieldMap, bool force) {
    if (!fmGimmickMapTableInRange(fieldMap)) return;
    if (!force && loaded[fieldMap]) return;
    loaded[fieldMap] = true;
    entries[fieldMap].clear();
    Records records;
    const std::string path = pathOf(fieldMap);
    Loader loader = g_loader.load();
    if (loader)
        loader(path.c_str(), records);
    else
        FMDataGimmickXml::loadGimmickProperty(path.c_str(), records);
    entries[fieldMap] = std::move(records);
}

const FMGimmickMapTable::Records* FMGimmickMapTable::find(std::int32_t fieldMap) const {
    if (!fmGimmickMapTableInRange(fieldMap) || !loaded[fieldMap]) return nullptr;
    const auto it = entries.find(fieldMap);
    return it == entries.end() ? nullptr : &it->second;
}
