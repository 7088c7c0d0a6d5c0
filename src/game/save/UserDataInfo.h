// The version of the application that wrote a save. A save written by a
// newer application than the running one is refused.
#pragma once

#include <cstdint>

#include "game/save/UserDataBase.h"

class UserDataInfo : public UserDataBase {
public:
    static constexpr const char* kChunkName = "info";
    const char* getChunkName() const override { return kChunkName; }

    // Writes "app_ver" (major, minor) as a plain field.
    bool save(SaveStream& stream) override;
    // Reads "app_ver" and answers Check.
    bool load(SaveStream& stream) override;
    // The same answer from the stored "app_ver" alone, changing nothing: the
    // binder asks it before any block loads.
    bool accepts(SaveStream& stream) override;

    // Stores the running version; -1, -1 (with an assertion) when it has none.
    static void Update();
    // True when the running (major, minor) is not older than the stored one;
    // false with an assertion when the running version text does not parse.
    static bool Check();
    static void initialize();  // -1, -1

    static std::int32_t getMajor();
    static std::int32_t getMinor();
    static void setVersion(std::int32_t major, std::int32_t minor);

    // The running version text ("%d.%d"): the content version table's last
    // present entry; "1.00" until one is set. Null or empty means none.
    static void setRunningVersionText(const char* text);
    static const char* getRunningVersionText();
};
