// The housing objects as the hideout's save block reads them: per object
// (311) its category (0..22) and whether it is obtained now. The housing
// tables and screens fill the records.
#pragma once

#include <cstdint>

namespace Housing {

struct ObjectData {
    std::int32_t category = -1;
    bool obtained = false;
};

class DataManager {
public:
    static constexpr std::int32_t kObjectCount = 311;

    static DataManager* createInstance();  // created on first use
    static DataManager* getInstance() { return createInstance(); }

    // Null for a negative or too large n.
    const ObjectData* getObjectData(std::int32_t n) const;
    ObjectData* editObjectData(std::int32_t n);
    void clear();

private:
    ObjectData m_objects[kObjectCount];
};

}  // namespace Housing
