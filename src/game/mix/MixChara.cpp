#include "game/mix/MixChara.h"

#include "game/chara/Chara.h"

MixChara::MixChara(const std::uint32_t& charaId) : m_charaId(charaId) {}

void MixChara::update() {
    if (m_wait < 1) return;
    if (m_chara && !m_chara->isMotionFinish()) return;
    --m_wait;
}
