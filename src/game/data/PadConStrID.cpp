#include "game/data/PadConStrID.h"

#include <algorithm>
#include <string>

#include "game/data/TextData.h"

namespace {

constexpr std::uint32_t kPadConStrIDNone = PadConStrID::kNoStrID;
constexpr int kFlagHorizontal = 11;
constexpr int kFlagVertical = 10;
constexpr int kSlotCount = brisal::QVPadController::kLabelSlotCount;

void clearIds(std::uint32_t (&ids)[kSlotCount]) { std::fill(std::begin(ids), std::end(ids), kPadConStrIDNone); }

// The label of a flag change: looked up when the id is new for the slot; when
// nothing changes at all the answer is the flag's state and no call is made.
bool enableStrID(brisal::QVPadController& pad, std::uint32_t (&ids)[kSlotCount], int flag,
                 std::uint8_t enable, std::uint32_t labelId) {
    const int slot = brisal::QVPadController::getLabelSlot(flag);
    std::string label;
    if (slot >= 0 && labelId != kPadConStrIDNone) {
        if (ids[slot] != labelId) {
            ids[slot] = labelId;
            label = TextData::getStr(labelId);
        } else {
            if (pad.isFlag(flag) == (enable != 0)) return pad.isFlag(flag);
            label = pad.getFlagLabel(flag);
        }
    } else if (slot >= 0) {
        ids[slot] = kPadConStrIDNone;
    }
    pad.setFlag(flag, enable != 0, label.c_str(), false);
    return pad.isFlag(flag);
}

void strID(brisal::QVPadController& pad, std::uint32_t (&ids)[kSlotCount], int flag, std::uint32_t labelId) {
    const int slot = brisal::QVPadController::getLabelSlot(flag);
    if (slot < 0) {
        pad.setFlagLabel(flag, "", false);
        return;
    }
    if (labelId == kPadConStrIDNone) {
        ids[slot] = kPadConStrIDNone;
        pad.setFlagLabel(flag, "", false);
        return;
    }
    if (ids[slot] == labelId) return;
    ids[slot] = labelId;
    pad.setFlagLabel(flag, TextData::getStr(labelId), false);
}

// The label for the two movement flags; both slots are filed when `always`,
// else only those whose mode turns the flag on.
std::string pairLabel(brisal::QVPadController& pad, std::uint32_t (&ids)[kSlotCount], int flag11Mode,
                      int flag10Mode, std::uint32_t labelId, bool always) {
    const int a = brisal::QVPadController::getLabelSlot(kFlagHorizontal);
    const int b = brisal::QVPadController::getLabelSlot(kFlagVertical);
    if (labelId == kPadConStrIDNone) {
        ids[a] = ids[b] = kPadConStrIDNone;
        return "";
    }
    if (ids[a] == labelId && ids[b] == labelId) return pad.getFlagLabel(kFlagHorizontal);
    if (always || flag11Mode > 1) ids[a] = labelId;
    if (always || flag10Mode > 1) ids[b] = labelId;
    return (always || flag11Mode > 1 || flag10Mode > 1) ? TextData::getStr(labelId) : "";
}

void buttonPairStrID(brisal::QVPadController& pad, std::uint32_t (&ids)[kSlotCount], int flag11Mode,
                     int flag10Mode, std::uint32_t labelId) {
    const std::string label = pairLabel(pad, ids, flag11Mode, flag10Mode, labelId, false);
    pad.setup(flag11Mode, flag10Mode, label.c_str(), false);
}

std::uint32_t slotId(const std::uint32_t (&ids)[kSlotCount], int slot) {
    return slot >= 0 && slot < kSlotCount ? ids[slot] : kPadConStrIDNone;
}

}  // namespace

// ---- PadConStrID ----

PadConStrID::PadConStrID() { clearIds(labelIds_); }

PadConStrID::PadConStrID(int flag10Mode, std::uint32_t labelId)
    : brisal::QVPadController(1, flag10Mode, TextData::getStr(labelId)) {
    clearIds(labelIds_);
}

PadConStrID::PadConStrID(int flag11Mode, int flag10Mode, std::uint32_t labelId)
    : brisal::QVPadController(flag11Mode, flag10Mode, TextData::getStr(labelId)) {
    clearIds(labelIds_);
}

PadConStrID::~PadConStrID() = default;

bool PadConStrID::setEnableStrID(int flag, std::uint8_t enable, std::uint32_t labelId) {
    return enableStrID(*this, labelIds_, flag, enable, labelId);
}

void PadConStrID::setEnableText(int flag, std::uint8_t enable, const char* label) {
    setFlag(flag, enable != 0, label, false);
}

void PadConStrID::setStrID(int flag, std::uint32_t labelId) { strID(*this, labelIds_, flag, labelId); }

void PadConStrID::setButtonPairStrID(int flag11Mode, int flag10Mode, std::uint32_t labelId) {
    buttonPairStrID(*this, labelIds_, flag11Mode, flag10Mode, labelId);
}

void PadConStrID::setButtonPairFirstStrID(int flag11Mode, std::uint32_t labelId) {
    setButtonPairStrID(flag11Mode, 1, labelId);
}

void PadConStrID::setButtonPairSecondStrID(int flag10Mode, std::uint32_t labelId) {
    setButtonPairStrID(1, flag10Mode, labelId);
}

void PadConStrID::setButtonPairSecondText(int flag10Mode, const char* label) {
    setup(1, flag10Mode, label, false);
}

std::uint32_t PadConStrID::getLabelStrID(int slot) const { return slotId(labelIds_, slot); }

// ---- PadConNoStrID ----

PadConNoStrID::PadConNoStrID() { clearIds(labelIds_); }

PadConNoStrID::PadConNoStrID(float value, float minimum, float maximum, std::uint32_t step,
                             std::uint32_t labelId)
    : brisal::QVPadControllerNo(value, minimum, maximum, float(step), TextData::getStr(labelId), false) {
    clearIds(labelIds_);
}

PadConNoStrID::~PadConNoStrID() = default;

bool PadConNoStrID::setEnableStrID(int flag, std::uint8_t enable, std::uint32_t labelId) {
    return enableStrID(*this, labelIds_, flag, enable, labelId);
}

void PadConNoStrID::setStrID(int flag, std::uint32_t labelId) { strID(*this, labelIds_, flag, labelId); }

void PadConNoStrID::setButtonPairStrID(int flag11Mode, int flag10Mode, std::uint32_t labelId) {
    buttonPairStrID(*this, labelIds_, flag11Mode, flag10Mode, labelId);
}

void PadConNoStrID::setButtonPairSecondStrID(int flag10Mode, std::uint32_t labelId) {
    setButtonPairStrID(1, flag10Mode, labelId);
}

void PadConNoStrID::setNoMinMaxStrID(float value, float minimum, float maximum, std::uint32_t step,
                                     std::uint32_t labelId) {
    const std::string label = pairLabel(*this, labelIds_, 2, 2, labelId, true);
    setNoMinMax(value, minimum, maximum, float(step), label.c_str(), false);
}

std::uint32_t PadConNoStrID::getLabelStrID(int slot) const { return slotId(labelIds_, slot); }
