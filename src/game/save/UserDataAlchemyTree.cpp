#include "game/save/UserDataAlchemyTree.h"

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "game/skilltree/AlchemyTreeDataManager.h"
#include "game/skilltree/AlchemyTreeXml.h"

namespace {

struct TreeData {
    std::uint32_t skillPoint = 0;
    std::uint16_t focusNode = 0xFFFF;
    std::int16_t bonus[UserDataAlchemyTree::kBonusCount] = {};
    std::uint16_t state[UserDataAlchemyTree::kNodeCount] = {};
};

TreeData& data() {
    static TreeData d;
    return d;
}

}  // namespace

std::uint32_t UserDataAlchemyTree::getSkillPoint() { return data().skillPoint; }

std::uint32_t UserDataAlchemyTree::addSkillPoint(std::int32_t n) {
    if (n < 1) return 0;
    TreeData& d = data();
    const std::uint32_t old = d.skillPoint;
    const std::uint64_t sum = std::uint64_t(old) + std::uint32_t(n);
    d.skillPoint = sum > kSkillPointMax ? kSkillPointMax : std::uint32_t(sum);
    return d.skillPoint > old ? d.skillPoint - old : 0;
}

void UserDataAlchemyTree::subSkillPoint(std::int32_t n) {
    TreeData& d = data();
    const std::int64_t result = std::int64_t(d.skillPoint) - n;
    if (result < 0 || result > kSkillPointMax) {
        vexa::ReportAssertion(__FILE__, __LINE__, "UserDataAlchemyTree::subSkillPoint");
        d.skillPoint = result < 0 ? 0 : kSkillPointMax;
        return;
    }
    d.skillPoint = std::uint32_t(result);
}

void UserDataAlchemyTree::setSkillPoint(std::uint32_t value) {
    if (value > kSkillPointMax) vexa::ReportAssertion(__FILE__, __LINE__, "UserDataAlchemyTree::setSkillPoint");
    data().skillPoint = value;
}

std::int32_t UserDataAlchemyTree::getSkillBonus(int type) {
    if (type < 0 || type >= kBonusCount) return 0;
    return data().bonus[type];
}

void UserDataAlchemyTree::addSkillBonus(int type, std::int32_t amount) {
    if (type < 0 || type >= kBonusCount) return;
    std::int16_t& b = data().bonus[type];
    b = static_cast<std::int16_t>(static_cast<std::uint16_t>(b + amount));
}

std::uint16_t* UserDataAlchemyTree::getSkillState(int tag) {
    if (tag < 0 || tag >= kNodeCount) return nullptr;
    return &data().state[tag];
}

std::int32_t UserDataAlchemyTree::getFocusNode() { return static_cast<std::int16_t>(data().focusNode); }

void UserDataAlchemyTree::setFocusNode(int tag) { data().focusNode = static_cast<std::uint16_t>(tag); }

void UserDataAlchemyTree::resetData() { data() = TreeData{}; }

void UserDataAlchemyTree::updateSkillBonus() {
    TreeData& d = data();
    for (std::int16_t& b : d.bonus) b = 0;
    const AlchemyTreeXml* xml = AlchemyTreeXml::getInstance();
    for (int tag = 0; tag < kNodeCount; ++tag) {
        const AlchemyTreeNodeData* node = xml->getNodeData(std::uint32_t(tag));
        if (!node || !(d.state[tag] & AlchemyTreeNodeState::kAcquired) || !AlchemyTreeMap::findNode(std::uint32_t(tag)))
            continue;
        if (node->nodeType >= 1 && node->nodeType <= kBonusCount) addSkillBonus(node->nodeType - 1, node->getPoint);
    }
    addSkillBonus(kRebuildLevelBonus, kRebuildLevelBase);
}

void UserDataAlchemyTree::clear() {
    resetData();
    updateSkillBonus();
    AlchemyTreeDataManager::initialize();
}

namespace {

constexpr std::uint16_t kOpenMask = 0x7;
constexpr std::uint16_t kForceShift = 3;
constexpr std::uint16_t kConditionShift = 6;
constexpr std::uint16_t kGatePassed = 1u << 9;
constexpr std::uint16_t kLinked = 1u << 10;
constexpr std::uint16_t kAcquired = 1u << 11;

std::uint16_t word(int open, int force, int condition, bool linked, bool acquired) {
    return std::uint16_t(open | force << kForceShift | condition << kConditionShift | (linked ? kLinked : 0) |
                         (acquired ? kAcquired : 0));
}

// Versions 0 to 2 kept a signed state byte and a flag byte per node.
std::uint16_t fromPair(int i, std::int8_t old, std::uint8_t flags) {
    std::uint16_t w = 0;
    switch (old) {
        case 0: w = 0; break;
        case 2: w = word(4, 0, 0, false, false); break;
        case 4: w = word(4, 0, 2, false, false); break;
        case 5: w = word(4, 0, 2, true, false); break;
        case 6: w = word(5, 2, 2, true, true); break;
        default: vexa::DebugPrint("warning: Failed converting (ALCHEMY_TREE_NODE_TAG)%d\n", i); break;
    }
    if (flags & 0x08) w = std::uint16_t((w & ~(0x7u << kForceShift)) | 2u << kForceShift);
    if (flags & 0x02) w = std::uint16_t((w & ~(0x7u << kConditionShift)) | 2u << kConditionShift);
    if (!(flags & 0x01)) w |= kGatePassed;
    return w;
}

// Version 3 counted the open state without the two "revealed" values.
void remapOpenState(std::uint16_t& w, int i) {
    static constexpr std::uint16_t newer[] = {0, 3, 4, 5};
    const std::uint16_t open = w & kOpenMask;
    if (open == 1) vexa::DebugPrint("Warning: Irrelevant value is converted.\n");
    if (open >= 4) vexa::DebugPrint("warning: Failed converting (ALCHEMY_TREE_NODE_TAG)%d\n", i);
    else w = std::uint16_t((w & ~kOpenMask) | newer[open]);
}

}  // namespace

bool UserDataAlchemyTree::save(SaveStream& stream) {
    TreeData& d = data();
    const std::uint16_t version = kVersion;
    openEntry(stream, "ver");
    saveDataV(stream, &version, 2, 2);
    closeEntry(stream);
    openEntry(stream, "SkillPoint");
    saveDataV(stream, &d.skillPoint, 4, 4);
    closeEntry(stream);
    openEntry(stream, "SkillState");
    saveDataV(stream, d.state, sizeof d.state, 2);
    closeEntry(stream);
    openEntry(stream, "FocusNode");
    saveDataV(stream, &d.focusNode, 2, 2);
    closeEntry(stream);
    return true;
}

bool UserDataAlchemyTree::load(SaveStream& stream) {
    TreeData& d = data();
    std::uint16_t version = 0;
    if (findEntry(stream, "ver")) {
        loadDataV(stream, &version, 2, 2);
        closeFoundEntry(stream);
    }
    if (findEntry(stream, "SkillPoint")) {
        loadDataV(stream, &d.skillPoint, 4, 4);
        closeFoundEntry(stream);
    }
    if (version <= kVersion && findEntry(stream, "SkillState")) {
        if (version == kVersion || version == 3) {
            loadDataV(stream, d.state, sizeof d.state, 2);
        } else {
            std::uint8_t pairs[kNodeCount * 2] = {};
            std::uint32_t stored = 0;
            loadDataV(stream, pairs, sizeof pairs, 1, &stored);
            for (int i = 0; i < kNodeCount; ++i) {
                if (version <= 1) {
                    const auto old = static_cast<std::int8_t>(pairs[2 * i]);
                    if (old < 0 || old > 6) pairs[2 * i] = 0xFF;
                    pairs[2 * i + 1] = 0;
                }
                // Only the pairs actually stored are converted; a short field leaves the rest 0.
                d.state[i] = std::uint32_t(i) < stored / 2
                                 ? fromPair(i, static_cast<std::int8_t>(pairs[2 * i]), pairs[2 * i + 1])
                                 : 0;
            }
        }
        if (version < kVersion)
            for (int i = 0; i < kNodeCount; ++i) remapOpenState(d.state[i], i);
        closeFoundEntry(stream);
    }
    if (findEntry(stream, "FocusNode")) {
        loadDataV(stream, &d.focusNode, 2, 2);
        closeFoundEntry(stream);
    }
    updateSkillBonus();
    return true;
}
