#include "game/housing/HousingDataManager.h"

namespace Housing {

DataManager* DataManager::createInstance() {
    static DataManager instance;
    return &instance;
}

const ObjectData* DataManager::getObjectData(std::int32_t n) const {
    return n >= 0 && n < kObjectCount ? &m_objects[n] : nullptr;
}

ObjectData* DataManager::editObjectData(std::int32_t n) {
    return n >= 0 && n < kObjectCount ? &m_objects[n] : nullptr;
}

void DataManager::clear() {
    for (ObjectData& o : m_objects) o = ObjectData{};
}

}  // namespace Housing
