#include "game/event/B3ScenarioMotion.h"

#include <memory>

#include "game/event/Event.h"
#include "game/event/EventManager.h"

namespace {

constexpr std::uint32_t kScenarioTimeWait = 0x73000001u;
constexpr std::uint32_t kScenarioLoopAdd = 0x7300002Cu;
constexpr std::uint32_t kScenarioLoopClear = 0x7300002Du;
constexpr std::uint32_t kScenarioLoopType = 0x730000D4u;
constexpr std::uint32_t kScenarioFacial = 0x73000069u;
constexpr std::uint32_t kScenarioMouth = 0x7300006Du;
constexpr std::uint32_t kScenarioLook = 0x7300005Au;
constexpr std::uint32_t kScenarioLookTarget = 0x7300005Bu;
constexpr std::uint32_t kScenarioEntryDone = 0x75000099u;
constexpr std::int32_t kScenarioBlend = 30;  // 0.30 s
constexpr std::int32_t kScenarioValueBase = 10000;

struct ScenarioListedRow {
    std::int32_t table, row, half;
    std::int32_t words[17];
};

constexpr ScenarioListedRow kScenarioListedRows[] = {
#include "game/event/B3ScenarioMotionRows.inc"
};

struct ScenarioTables {
    std::vector<B3ScenarioMotion::Row> a;
    std::vector<B3ScenarioMotion::Row> b;
    ScenarioTables() {
        B3ScenarioMotion::Row empty;
        for (std::int32_t& w : empty.start.words) w = -1;
        empty.end = empty.start;
        a.assign(B3ScenarioMotion::kTableACount, empty);
        b.assign(B3ScenarioMotion::kTableBCount, empty);
        for (const ScenarioListedRow& r : kScenarioListedRows) {
            std::vector<B3ScenarioMotion::Row>& table = r.table == 0 ? a : b;
            if (r.row < 0 || r.row >= std::int32_t(table.size())) continue;
            B3ScenarioMotion::Half& half = r.half == 0 ? table[std::size_t(r.row)].start : table[std::size_t(r.row)].end;
            std::copy(r.words, r.words + 17, half.words);
        }
    }
};

const ScenarioTables& scenarioTables() {
    static const ScenarioTables tables;
    return tables;
}

const B3ScenarioMotion::Services g_scenarioNoServices{};
const B3ScenarioMotion::Services* g_scenarioServices = nullptr;

const B3ScenarioMotion::Services& scenarioServices() {
    return g_scenarioServices ? *g_scenarioServices : g_scenarioNoServices;
}

bool scenarioHasModel(std::int32_t chara) {
    const B3ScenarioMotion::Services& s = scenarioServices();
    return !s.hasBaseModel || s.hasBaseModel(chara);
}

void scenarioWords(std::vector<std::uint32_t>& out, std::initializer_list<std::int32_t> words) {
    for (std::int32_t w : words) out.push_back(std::uint32_t(w));
}

}  // namespace

void B3ScenarioMotion::setServices(const Services* services) { g_scenarioServices = services; }

const B3ScenarioMotion::Row* B3ScenarioMotion::getRow(std::int32_t motion) {
    if (isTableA(motion)) return &scenarioTables().a[std::size_t(motion)];
    if (motion >= kTableBFirst && motion < kTableBFirst + kTableBCount)
        return &scenarioTables().b[std::size_t(motion - kTableBFirst)];
    return nullptr;
}

B3ScenarioMotion::FaceForm B3ScenarioMotion::getFace(std::int32_t face, bool talking) {
    std::int32_t e = 0;
    std::int32_t mouth = 0;
    std::int32_t eye = -1;
    if (face <= 5) {
        e = face;
    } else if (face <= 11) {
        e = face - 6;
        mouth = -1;
    } else if (face == 12) {
        e = 6;
    } else if (face == 13) {
        e = 7;
        mouth = -1;
    } else if (face == 17) {
        e = 11;
        mouth = -1;
    } else if (face <= 46) {
        e = face - 6;
    } else {
        e = 0;
        eye = 2;
    }
    return FaceForm{e, eye, talking ? mouth : -1};
}

std::int32_t B3ScenarioMotion::getLookHeight(std::int32_t charaId) {
    static constexpr std::int32_t kHeights[7] = {138, 140, 132, 120, 135, 140, 140};
    return charaId >= 0 && charaId < 7 ? kHeights[charaId] : -1;
}

std::int32_t B3ScenarioMotion::getActiveMotion(std::int32_t chara) const {
    for (const Active& a : active_)
        if (a.chara == chara) return a.motion;
    return -1;
}

void B3ScenarioMotion::appendFaceWords(std::vector<std::uint32_t>& out, std::int32_t chara, std::int32_t face,
                                       bool talking, bool keepMouth) {
    if (face < 0 || face >= kFaceCount) return;
    const FaceForm f = getFace(face, talking);
    scenarioWords(out, {std::int32_t(kScenarioFacial), chara, f.brow, f.eye, keepMouth ? -1 : f.mouth});
}

void B3ScenarioMotion::appendMotionWords(std::vector<std::uint32_t>& out, std::int32_t chara, std::int32_t motion,
                                         bool start, bool clearFirst) {
    const Row* row = getRow(motion);
    if (!row || !scenarioHasModel(chara)) return;
    const Half& half = start ? row->start : row->end;
    auto setActive = [&] {
        for (Active& a : active_) {
            if (a.chara == chara) {
                a.motion = motion;
                return;
            }
        }
        active_.push_back({chara, motion});
    };
    if (isTableA(motion)) {
        if (start) setActive();
        if (half.isEmpty()) return;
        if (clearFirst) scenarioWords(out, {std::int32_t(kScenarioLoopClear), chara});
        scenarioWords(out, {std::int32_t(kScenarioLoopType), chara, half.words[16]});
        for (int i = 1; i <= 15; ++i) {
            if (half.words[i] < kScenarioValueBase) continue;
            const std::int32_t d = half.words[i] - kScenarioValueBase;
            std::int32_t p = half.words[0];
            if (p == -1 && d == 0 && chara != 13) p = 0;
            scenarioWords(out, {std::int32_t(kScenarioLoopAdd), chara, d, p, kScenarioBlend});
        }
        return;
    }
    if (start) {
        if (getActiveMotion(chara) == motion) return;
        setActive();
    }
    if (half.isEmpty()) return;
    scenarioWords(out, {std::int32_t(kScenarioLoopClear), chara});
    scenarioWords(out, {std::int32_t(kScenarioLoopType), chara, half.words[16]});
    for (int i = 1; i <= 11; ++i) {
        if (half.words[i] < kScenarioValueBase) continue;
        scenarioWords(out, {std::int32_t(kScenarioLoopAdd), chara, half.words[0], half.words[i] - kScenarioValueBase,
                            kScenarioBlend});
    }
    if (half.words[12] >= 0) {
        for (int i = 13; i <= 15; ++i) {
            if (half.words[i] < kScenarioValueBase) continue;
            scenarioWords(out, {std::int32_t(kScenarioLoopAdd), chara, half.words[12],
                                half.words[i] - kScenarioValueBase, kScenarioBlend});
        }
    }
}

void B3ScenarioMotion::appendLookWords(std::vector<std::uint32_t>& out, std::int32_t chara, std::int32_t target) {
    if (target == chara) {
        scenarioWords(out, {std::int32_t(kScenarioLook), chara, 0, 0, 0, kScenarioBlend, 1});
        return;
    }
    const std::int32_t height = getLookHeight(target);
    const std::int32_t k = height >= 0 ? 1 : 3;
    scenarioWords(out, {std::int32_t(kScenarioLookTarget), chara, 1, target, k, 0, height >= 0 ? height : 0, 0,
                        kScenarioBlend, 1});
}

void B3ScenarioMotion::push(std::vector<std::uint32_t> words) {
    if (!owner_) return;
    // A list holds at most 1000 words, its end marker included.
    if (words.size() > kMaxWords - 1) words.resize(kMaxWords - 1);
    words.push_back(kEventMacroEnd);
    auto* event = new Event(owner_);
    event->setCommandList(0, words);
    event->pushEntry(0);
    owner_->pushEvent(event, EventManager::kStartFront);
}

void B3ScenarioMotion::applyMotion(std::int32_t chara, std::int32_t motion, std::int32_t face, bool start) {
    if (!owner_ || (bodyOff_ && faceOff_)) return;
    std::vector<std::uint32_t> words;
    if (!faceOff_) appendFaceWords(words, chara, face, start, false);
    if (!bodyOff_) appendMotionWords(words, chara, motion, start, true);
    push(std::move(words));
}

void B3ScenarioMotion::applyEntryMotion(std::int32_t chara, std::int32_t motion, std::int32_t face,
                                        bool clearFirst) {
    if (!owner_ || (bodyOff_ && faceOff_)) return;
    std::vector<std::uint32_t> words;
    if (!bodyOff_) appendMotionWords(words, chara, motion, true, clearFirst || !isTableA(motion));
    if (!faceOff_) appendFaceWords(words, chara, face, true, true);
    push(std::move(words));
}

void B3ScenarioMotion::setFace(std::int32_t chara, std::int32_t face, bool talking) {
    if (!owner_ || faceOff_) return;
    std::vector<std::uint32_t> words;
    appendFaceWords(words, chara, face, talking, false);
    push(std::move(words));
}

void B3ScenarioMotion::setMouth(std::int32_t chara, std::int32_t mouth) {
    if (!owner_) return;
    push({kScenarioMouth, std::uint32_t(chara), std::uint32_t(mouth), 1u});
}

void B3ScenarioMotion::setLookTarget(std::int32_t chara, std::int32_t target) {
    if (!owner_ || chara == -1 || target == -1 || bodyOff_) return;
    std::vector<std::uint32_t> words;
    appendLookWords(words, chara, target);
    push(std::move(words));
}

void B3ScenarioMotion::flushQueued(std::vector<std::int32_t> queue[4]) {
    if (!owner_ || queue[0].empty()) return;
    std::vector<std::uint32_t> words;
    for (std::size_t i = 0; i < queue[0].size(); ++i) {
        const auto at = [&](int k) { return i < queue[k].size() ? queue[k][i] : -1; };
        scenarioWords(words, {std::int32_t(kScenarioFacial), at(0), at(1), at(2), at(3)});
    }
    for (int k = 0; k < 4; ++k) queue[k].clear();
    push(std::move(words));
}

float B3ScenarioMotion::entryWait(const EventMessageMotion& entry) const {
    if (!isTableA(entry.motion)) return 0.0f;
    const Services& s = scenarioServices();
    if (!s.getMotionLength) return 0.0f;
    const Row& row = *getRow(entry.motion);
    for (const Half* half : {&row.start, &row.end}) {
        float sum = 0.0f;
        for (int i = 1; i <= 15 && half->words[i] != -1; ++i) {
            if (half->words[i] < kScenarioValueBase) continue;
            float seconds = 0.0f;
            if (!s.getMotionLength(entry.chara, half->words[i] - kScenarioValueBase, half->words[0], &seconds))
                return 0.0f;  // not in the field
            sum += seconds * 1000.0f;
        }
        if (sum != 0.0f) return sum;
    }
    return 0.0f;
}

void B3ScenarioMotion::runMessageEntries(std::int32_t speaker, const std::vector<EventMessageMotion>& entries) {
    if (!owner_) return;
    const std::size_t n = entries.size();
    std::vector<std::uint8_t> first(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        bool seen = false;
        for (std::size_t j = 0; j < i; ++j) seen = seen || entries[j].chara == entries[i].chara;
        first[i] = !seen && entries[i].chara != speaker ? 1 : 0;
    }
    std::vector<std::int32_t> waits(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        waits[i] = entries[i].waitMs != 0 || first[i] ? entries[i].waitMs : std::int32_t(entryWait(entries[i]));
    for (std::size_t k = n; k-- > 0;) {
        const EventMessageMotion& e = entries[k];
        if (e.motion != -1 || e.face != -1) applyEntryMotion(e.chara, e.motion, e.face, first[k] != 0);
        setLookTarget(e.chara, e.lookTarget);
        push({kScenarioTimeWait, std::uint32_t(e.chara), std::uint32_t(waits[k] / 10)});
        if (first[k]) {
            if (Event* running = owner_->getFrontEvent())
                running->eventMacroExecSet(EventCommand{kScenarioEntryDone, std::uint32_t(e.chara)});
        }
    }
}
