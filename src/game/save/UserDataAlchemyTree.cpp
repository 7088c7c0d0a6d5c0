#include "game/save/UserDataAlchemyTree.h"

#include "engine/core/Assert.h"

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
