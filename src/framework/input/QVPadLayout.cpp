#include "framework/input/QVPadLayout.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/InputDevices.h"

namespace brisal {

namespace {

std::atomic<uint32_t> g_productWord{0};
std::atomic<bool> g_xinputPad{false};

constexpr uint32_t word(uint16_t vid, uint16_t pid) { return (static_cast<uint32_t>(pid) << 16) | vid; }

enum Extra { kNoExtra, kMoveAxes, kDpadFromButtons, kRotationToStick, kSwapZ };

struct Product {
    uint32_t word;
    int face, shoulder, system;
    Extra extra;
};

constexpr Product kProducts[] = {
    {word(0x11FF, 0x3331), 0, 0, 0, kNoExtra},         {word(0x05B8, 0x1004), 0, 0, 1, kNoExtra},
    {word(0x0D9D, 0x3013), 3, 2, 1, kNoExtra},         {word(0x0925, 0x8888), 1, 1, 2, kNoExtra},
    {word(0x0583, 0xB047), 3, 0, 1, kNoExtra},         {word(0x12BD, 0xC003), 4, 3, 4, kNoExtra},
    {word(0x046D, 0xC216), 2, 0, 1, kNoExtra},         {word(0x046D, 0xC21D), 3, 4, 5, kNoExtra},
    {word(0x054C, 0x09CC), 2, 0, 1, kNoExtra},         {word(0x045E, 0x028E), 3, 4, 5, kMoveAxes},
    {word(0x045E, 0x02FF), 3, 4, 5, kMoveAxes},        {word(0x054C, 0x05C4), 2, 0, 1, kNoExtra},
    {word(0x6666, 0x0667), 1, 1, 3, kDpadFromButtons}, {word(0x054C, 0x0268), 1, 1, 2, kNoExtra},
    {word(0x0F0D, 0x0009), 2, 0, 1, kNoExtra},         {word(0x0F0D, 0x000C), 3, 4, 5, kRotationToStick},
    {word(0x0E8F, 0x0012), 3, 2, 1, kSwapZ},           {word(0x0F0D, 0x004D), 2, 0, 1, kNoExtra},
};
constexpr Product kOther = {0, 1, 1, 1, kNoExtra};

constexpr int kFaceRows[5][4] = {{0, 1, 2, 3}, {3, 0, 2, 1}, {0, 3, 1, 2}, {2, 3, 0, 1}, {3, 2, 1, 0}};
// -1: the trigger comes from the z axis.
constexpr int kShoulderRows[5][4] = {{4, 5, 6, 7}, {6, 7, 4, 5}, {4, 6, 5, 7}, {6, 8, 7, 9}, {4, 5, -1, -1}};
constexpr int kSystemRows[6][4] = {{8, 9, 10, 11}, {10, 11, 8, 9}, {10, 11, 9, 8},
                                   {11, 10, 8, 9}, {10, 11, 4, 5}, {8, 9, 6, 7}};

constexpr int kUp = 21, kRight = 22, kDown = 23, kLeft = 24;
constexpr uint8_t kPressed = 0x80;

void moveAxes(platform::JoyState* s) {
    s->z = s->rx;
    s->rz = s->ry;
    s->rx = 0;
    s->ry = 0;
}

void applyHat(platform::JoyState* s, uint32_t pov) {
    struct Angle {
        uint32_t pov;
        int a, b;
    };
    static constexpr Angle kAngles[] = {
        {0, kUp, -1},       {4500, kUp, kRight},   {9000, kRight, -1}, {13500, kRight, kDown},
        {18000, kDown, -1}, {22500, kDown, kLeft}, {27000, kLeft, -1}, {31500, kLeft, kUp},
    };
    for (const Angle& angle : kAngles) {
        if (angle.pov != pov) continue;
        s->buttons[angle.a] = kPressed;
        if (angle.b >= 0) s->buttons[angle.b] = kPressed;
        return;
    }
}

// Parses the hexadecimal number after `tag` ("VID_", "PID_"); 0 when the tag
// is missing or no number follows.
uint32_t hexAfter(const std::string& id, const char* tag) {
    const std::size_t at = id.find(tag);
    if (at == std::string::npos) return 0;
    unsigned value = 0;
    const std::string rest = id.substr(at);
    char format[16];
    std::snprintf(format, sizeof(format), "%s%%4X", tag);
    if (std::sscanf(rest.c_str(), format, &value) != 1) return 0;
    return value;
}

}  // namespace

void QVPadLayout::setProductWord(uint32_t w) { g_productWord.store(w); }
uint32_t QVPadLayout::getProductWord() { return g_productWord.load(); }
void QVPadLayout::setXInputPad(bool on) { g_xinputPad.store(on); }
bool QVPadLayout::isXInputPad() { return g_xinputPad.load(); }

void QVPadLayout::reset() {
    g_productWord.store(0);
    g_xinputPad.store(false);
}

void QVPadLayout::remapPadButtons(platform::JoyState* s, const vexa::PadDeadBands&) {
    uint8_t source[32];
    std::memcpy(source, s->buttons, sizeof(source));
    const int32_t zBeforeMove = s->z;

    Product p = kOther;
    if (isXInputPad()) {
        p = Product{0, 3, 4, 5, kNoExtra};
        moveAxes(s);
    } else {
        const uint32_t w = getProductWord();
        for (const Product& known : kProducts) {
            if (known.word == w) {
                p = known;
                break;
            }
        }
    }

    for (int i = 0; i < 4; ++i) s->buttons[i] = source[kFaceRows[p.face][i]];
    for (int i = 0; i < 4; ++i) {
        const int from = kShoulderRows[p.shoulder][i];
        if (from >= 0) {
            s->buttons[4 + i] = source[from];
        } else {
            const bool on = i == 2 ? zBeforeMove > 0 : zBeforeMove < 0;
            s->buttons[4 + i] = on ? kPressed : 0;
        }
    }
    for (int i = 0; i < 4; ++i) s->buttons[8 + i] = source[kSystemRows[p.system][i]];

    switch (p.extra) {
        case kMoveAxes:
            moveAxes(s);
            break;
        case kDpadFromButtons:
            s->buttons[kUp] = source[12];
            s->buttons[kRight] = source[11];
            s->buttons[kDown] = source[14];
            s->buttons[kLeft] = source[15];
            break;
        case kRotationToStick:
            s->z = s->rx;
            s->rz = s->ry;
            break;
        case kSwapZ: {
            const int32_t z = s->z;
            s->z = s->rz;
            s->rz = z;
            break;
        }
        case kNoExtra:
            break;
    }
    applyHat(s, s->pov[0]);
}

bool QVPadLayout::isXInputDevice(const platform::Guid& productGuid) {
    std::vector<std::string> ids;
    if (!platform::queryPnpDeviceIds(&ids)) return false;
    for (const std::string& id : ids) {
        if (id.find("IG_") == std::string::npos) continue;
        const uint32_t vid = hexAfter(id, "VID_");
        const uint32_t pid = hexAfter(id, "PID_");
        if (((pid << 16) | vid) == productGuid.data1) return true;
    }
    return false;
}

}  // namespace brisal
