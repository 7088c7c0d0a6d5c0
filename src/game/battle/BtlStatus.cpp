#include "game/battle/BtlStatus.h"

#include <algorithm>
#include <array>
#include <optional>

#include "game/battle/BtlChara.h"
#include "game/data/GameDiag.h"
#include "game/data/battle/SkillXml.h"

namespace {

std::array<std::optional<BtlStatusRecord>, BtlStatus::kStatusCount>& statusTable() {
    static std::array<std::optional<BtlStatusRecord>, BtlStatus::kStatusCount> rows;
    return rows;
}

bool isBad(std::int32_t id) { return id >= 0 && id <= 8; }

}  // namespace

// ============================================================ table

void BtlStatus::setRecord(std::int32_t id, const BtlStatusRecord& record) {
    if (id >= 0 && id < kStatusCount) statusTable()[id] = record;
}

void BtlStatus::clearTable() {
    for (auto& row : statusTable()) row.reset();
}

BtlStatusRecord BtlStatus::recordFromRow(const BtlStatusRow& row) {
    BtlStatusRecord r;
    r.group = row.group;
    r.second = row.second;
    r.permanence = row.permanence ? 1 : 0;
    r.timing = row.timing > 0 ? row.timing : 0;
    r.leveled = row.multiParam ? 1 : 0;
    for (int l = 0; l < 3; ++l)
        r.level[l] = BtlStatusRecord::Level{row.params[l].prm1, row.params[l].prm2, row.params[l].icon,
                                            row.params[l].text, row.params[l].name};
    return r;
}

bool BtlStatus::loadTable() {
    const SkillXml* skills = SkillXml::peekInstance();
    if (!skills) return false;
    clearTable();
    for (std::int32_t id = 0; id < kStatusCount; ++id) {
        const SkillXml::StatusData* d = skills->getStatusData(id);
        if (!d) continue;
        BtlStatusRow row;
        row.group = d->group;
        row.second = d->second;
        row.permanence = d->permanence;
        row.timing = d->timing;
        row.multiParam = d->multiParam;
        for (int l = 0; l < 3; ++l)
            row.params[l] = BtlStatusRow::Param{d->params[l].prm1, d->params[l].prm2, d->params[l].icon,
                                                d->params[l].buffTextStrId, d->params[l].buffNameStrId};
        setRecord(id, recordFromRow(row));
    }
    return true;
}

const BtlStatusRecord* BtlStatus::getRecord(std::int32_t id) {
    if (id < 0 || id >= kStatusCount || !statusTable()[id]) return nullptr;
    return &*statusTable()[id];
}

std::int32_t BtlStatus::getStatusIcon(std::int32_t id, std::int32_t level) {
    const BtlStatusRecord* r = getRecord(id);
    if (!r) {
        gamediag::assertion("Src\\BtlStatus", 893, "BtlStatus::getStatusIcon");
        return -1;
    }
    if (level < 0 || level > 2) {
        gamediag::assertion("Src\\BtlStatus", 899, "BtlStatus::getStatusIcon");
        return -1;
    }
    return r->level[level].icon;
}

std::int32_t BtlStatus::getText(std::int32_t id, std::int32_t level) {
    const BtlStatusRecord* r = getRecord(id);
    return r && level >= 0 && level <= 2 ? r->level[level].text : -1;
}

std::int32_t BtlStatus::getName(std::int32_t id, std::int32_t level) {
    const BtlStatusRecord* r = getRecord(id);
    return r && level >= 0 && level <= 2 ? r->level[level].name : -1;
}

bool BtlStatus::isLeveled(std::int32_t id) {
    const BtlStatusRecord* r = getRecord(id);
    return r && r->leveled;
}

bool BtlStatus::isPermanent(std::int32_t id) {
    const BtlStatusRecord* r = getRecord(id);
    return r && r->permanence;
}

std::int32_t BtlStatus::getGroup(std::int32_t id) {
    const BtlStatusRecord* r = getRecord(id);
    return r ? r->group : -1;
}

std::int32_t BtlStatus::getTiming(std::int32_t id) {
    const BtlStatusRecord* r = getRecord(id);
    return r ? r->timing : -1;
}

std::int32_t BtlStatus::getDuration(std::int32_t id, std::int32_t turns) {
    const BtlStatusRecord* r = getRecord(id);
    if (!r) return -1;
    if (turns < 1 && r->second != 0) return r->second;
    return turns;
}

std::int32_t BtlStatus::getStatusSe(std::int32_t id) {
    const BtlStatusRecord* r = getRecord(id);
    return r ? r->se : 20002;
}

// ============================================================ id maps

std::int32_t BtlStatus::levelStatusToLevel(std::int32_t id) { return id >= 52 && id <= 56 ? id - 51 : 0; }
std::int32_t BtlStatus::levelToLevelStatus(std::int32_t level) {
    return level >= 1 && level <= 5 ? level + 51 : -1;
}

std::int32_t BtlStatus::strengthToGradedId(std::int32_t s) {
    if (s >= 50) return 68;
    if (s >= 35) return 67;
    if (s >= 20) return 66;
    if (s >= 1) return 65;
    return -1;
}

std::int32_t BtlStatus::gradedIdToPercent(std::int32_t id) {
    switch (id) {
        case 65:
            return 10;
        case 66:
            return 20;
        case 67:
            return 30;
        case 68:
            return 50;
        default:
            return 0;
    }
}

std::int32_t BtlStatus::paramToRiseId(std::int32_t p) { return p >= 7 && p <= 9 ? 34 + (p - 7) : -1; }
std::int32_t BtlStatus::paramToSecondRiseId(std::int32_t p) { return p >= 7 && p <= 9 ? 50 + (p - 7) : -1; }

std::int32_t BtlStatus::badStatusDisplayId(std::int32_t id) {
    static constexpr std::int32_t kIds[7] = {688, 686, 689, 687, 690, 691, 692};
    return id >= 0 && id <= 6 ? kIds[id] : -1;
}

// ============================================================ list operations

void BtlStatus::ownerRebuild() {
    if (owner_) owner_->refreshParam();
}

void BtlStatus::ownerRefresh() {
    if (owner_) owner_->onStatusChanged();
}

std::int32_t BtlStatus::getStatusTime(std::int32_t id, std::int32_t turns) const {
    if (owner_ && isBad(id)) {
        const std::int32_t fixed = owner_->getRawParam(btl::PARAM_BAD_STATUS_TIME);
        if (fixed > 0) return fixed;
        if (owner_->hasStatus(29)) return owner_->getStatusValue(29);
    }
    const BtlStatusRecord* r = getRecord(id);
    if (r && r->second != 0 && turns < 1) turns = r->second;
    if (owner_ && id >= 22 && id <= 33 && owner_->hasEffect(389))
        turns += turns * owner_->getEffectValue(389, 0) / 100;
    return turns;
}

void BtlStatus::getReviseParam(std::int32_t id, std::int32_t p, std::int32_t v, std::int32_t out[36]) const {
    std::fill(out, out + 36, 0);
    auto base = [this](std::int32_t i) { return owner_ ? owner_->getBaseParam(i) : 0; };
    auto bounded = [&](std::int32_t i) {
        std::int32_t r = static_cast<std::int32_t>(static_cast<std::int64_t>(base(i)) * p / 100);
        r = p >= 0 ? std::max(r, v) : std::min(r, v);
        out[i] = r;
    };
    switch (id) {
        case 9:
        case 34:
            bounded(7);
            break;
        case 10:
        case 35:
            bounded(8);
            break;
        case 11:
        case 36:
            bounded(9);
            break;
        case 12:
        case 37:
            bounded(7);
            bounded(8);
            bounded(9);
            break;
        case 15:
        case 39:
            out[17] = p;
            break;
        case 41:
            out[21] = p;
            break;
        case 48:
            out[12] = p;
            break;
        case 49:
            out[8] = std::min(-(base(8) * p / 100) * v, -1);
            break;
        case 65:
        case 66:
        case 67:
        case 68:
            if (p > 0) {
                gamediag::assertion("Src\\BtlStatus", 799, "BtlStatus::getReviseParam");
                p = -p;
            }
            out[8] = std::min(static_cast<std::int32_t>(static_cast<std::int64_t>(base(8)) * p / 100), v);
            break;
        default:
            break;
    }
}

bool BtlStatus::add(std::int32_t id, std::int32_t power, std::int32_t value, std::int32_t turns) {
    if (id < 0 || id >= kStatusCount) return false;
    const BtlStatusRecord* record = getRecord(id);
    const bool leveled = record && record->leveled;
    if (leveled) power = std::clamp(power, 1, 3);
    turns = getStatusTime(id, turns);

    const std::int32_t group = record ? record->group : -1;
    std::int32_t replaced = group >= 0 ? findGroup(group) : find(id);
    if (id != 49 && replaced >= 0) {
        const BtlStatusEntry& old = *entries_[replaced];
        if (old.id == id && !leveled && old.permanent && !(static_cast<float>(power) > old.power))
            return false;
    }
    std::int32_t oldLevel = -1;
    if (replaced >= 0) {
        oldLevel = entries_[replaced]->level;
        entries_.erase(entries_.begin() + replaced);
    }

    auto entry = std::make_unique<BtlStatusEntry>();
    entry->id = id;
    if (leveled) {
        entry->level = std::clamp(oldLevel + power, 0, 2);
        entry->power = static_cast<float>(record->level[entry->level].prm1);
        entry->value = record->level[entry->level].prm2;
    } else {
        entry->level = 0;
        entry->power = static_cast<float>(power);
        entry->value = value;
    }
    entry->time = entry->timeMax = 50.0f * static_cast<float>(turns);
    if (record && record->timing > 0) entry->interval = 50.0f * static_cast<float>(record->timing);
    entry->alive = 1;
    entry->permanent = record ? record->permanence : 0;
    getReviseParam(id, static_cast<std::int32_t>(entry->power), entry->value, entry->revise);
    entries_.push_back(std::move(entry));
    ownerRebuild();
    return true;
}

bool BtlStatus::addCopy(const BtlStatusEntry& source) {
    if (source.id < 0 || source.id >= kStatusCount) return false;
    const std::int32_t group = getGroup(source.id);
    const std::int32_t replaced = group >= 0 ? findGroup(group) : find(source.id);
    if (source.id != 49 && replaced >= 0) {
        const BtlStatusEntry& old = *entries_[replaced];
        if (old.id == source.id && !isLeveled(source.id) && old.permanent && !(source.power > old.power))
            return false;
    }
    if (replaced >= 0) entries_.erase(entries_.begin() + replaced);
    auto entry = std::make_unique<BtlStatusEntry>(source);
    getReviseParam(entry->id, static_cast<std::int32_t>(entry->power), entry->value, entry->revise);
    entries_.push_back(std::move(entry));
    ownerRebuild();
    return true;
}

void BtlStatus::merge(const BtlStatus& source) {
    if (&source == this) return;
    for (const auto& e : source.entries_) addCopy(*e);
}

void BtlStatus::erase(std::int32_t index) {
    if (index < 0 || index >= count()) {
        gamediag::assertion("Src\\BtlStatus", 642, "BtlStatus::erase");
        return;
    }
    entries_.erase(entries_.begin() + index);
    ownerRebuild();
}

bool BtlStatus::remove(std::int32_t id) {
    if (id >= 65 && id <= 68) return false;
    const std::int32_t index = find(id);
    if (index < 0) return false;
    erase(index);
    ownerRefresh();
    return true;
}

bool BtlStatus::removeByCure(std::int32_t cureId, std::int32_t n) {
    auto removeIds = [this](auto pred, std::int32_t limit) {
        bool any = false;
        std::int32_t removed = 0;
        for (std::int32_t i = count() - 1; i >= 0 && (limit < 0 || removed < limit); --i) {
            if (!pred(entries_[i]->id)) continue;
            entries_.erase(entries_.begin() + i);
            ++removed;
            any = true;
        }
        if (any) {
            ownerRebuild();
            ownerRefresh();
        }
        return any;
    };
    switch (cureId) {
        case 39:
            return remove(0);
        case 40:
            return remove(1);
        case 42:
            return remove(2);
        case 269:
            return remove(3);
        case 361:
            return remove(4);
        case 362:
            return remove(5);
        case 447:
            return remove(6);
        case 46:
            return removeIds([](std::int32_t id) { return isBad(id); }, n);
        case 47:
            return removeIds([](std::int32_t id) { return isBad(id); }, -1);
        case 48:
            return removeIds([](std::int32_t id) { return id >= 22 && id <= 48; }, n);
        case 308:
            return removeIds([](std::int32_t id) { return id >= 22 && id <= 48; }, -1);
        case 49:
            return removeIds([](std::int32_t id) { return id >= 9 && id <= 21; }, -1);
        case 271:
            return removeIds([](std::int32_t) { return true; }, -1);
        case 434:
            return removeIds([](std::int32_t id) { return id >= 0 && id <= 21; }, -1);
        default:
            return false;
    }
}

bool BtlStatus::removeLevelStatuses() {
    bool any = false;
    for (std::int32_t id = 52; id <= 56; ++id)
        while (remove(id)) any = true;
    return any;
}

void BtlStatus::clear() {
    entries_.clear();
    pending_.clear();
}

void BtlStatus::clearExceptGraded() {
    std::erase_if(entries_,
                  [](const std::unique_ptr<BtlStatusEntry>& e) { return e->id < 65 || e->id > 68; });
    pending_.clear();
    ownerRebuild();
}

bool BtlStatus::advance(float amount) {
    for (auto& e : entries_) {
        if (!e->permanent) {
            if (e->time > 0.0f)
                e->time = std::max(0.0f, e->time - amount);
            else
                e->alive = 0;
        }
        if (e->alive && e->interval > 0.0f) {
            e->intervalTime += amount;
            if (e->intervalTime > e->interval) {
                e->tick = 1;
                e->intervalTime -= e->interval;
            }
        }
    }
    const std::size_t removed =
        std::erase_if(entries_, [](const std::unique_ptr<BtlStatusEntry>& e) { return e->alive == 0; });
    if (removed) ownerRebuild();
    if (amount > 0.0f) {
        std::vector<Pending> due;
        for (auto it = pending_.begin(); it != pending_.end();) {
            it->delay -= amount;
            if (it->delay < 0.0f) {
                due.push_back(*it);
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
        for (const Pending& p : due) {
            if (owner_)
                owner_->addStatus(p.id, p.a, p.b, p.c);
            else
                add(p.id, p.a, p.b, p.c);
        }
        if (!due.empty()) return true;
    }
    return removed != 0;
}

void BtlStatus::addPending(std::int32_t id, std::int32_t a, std::int32_t b, std::int32_t c, float delay) {
    pending_.push_back(Pending{id, a, b, c, delay});
}

bool BtlStatus::refreshTime(std::int32_t id) {
    const std::int32_t i = find(id);
    if (i < 0) return false;
    BtlStatusEntry& e = *entries_[i];
    if (!e.alive || e.permanent) return false;
    e.time = e.timeMax;
    return true;
}

bool BtlStatus::raiseLevel(std::int32_t id, std::int32_t addLevels) {
    const std::int32_t i = find(id);
    if (i < 0 || !isLeveled(id)) return false;
    const BtlStatusEntry& e = *entries_[i];
    if (!e.alive || e.level >= 2) return false;
    return add(id, addLevels, e.value, static_cast<std::int32_t>(e.timeMax / 50.0f));
}

bool BtlStatus::raiseBadStatusLevels(std::int32_t addLevels) {
    bool changed = false;
    for (std::int32_t id = 0; id <= 8; ++id) {
        if (!has(id)) continue;
        changed |= raiseLevel(id, addLevels);
        changed |= refreshTime(id);
    }
    return changed;
}

bool BtlStatus::raiseLevelOrRefresh(std::int32_t addLevels, std::int32_t id) {
    bool changed = raiseLevel(id, addLevels);
    changed |= refreshTime(id);
    return changed;
}

bool BtlStatus::extend(bool rises, std::int32_t turns) {
    bool any = false;
    for (auto& e : entries_) {
        const bool inRange = rises ? (e->id >= 22 && e->id <= 48) : (e->id >= 0 && e->id <= 21);
        if (!inRange || e->permanent) continue;
        e->time = std::min(e->time + 50.0f * static_cast<float>(turns), e->timeMax);
        any = true;
    }
    return any;
}

void BtlStatus::applyRevise(std::int32_t params[36]) const {
    for (const auto& e : entries_)
        for (std::int32_t i = 0; i < 36; ++i) params[i] += e->revise[i];
}

// ============================================================ queries

std::int32_t BtlStatus::find(std::int32_t id) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i]->id == id) return static_cast<std::int32_t>(i);
    return -1;
}

const BtlStatusEntry* BtlStatus::at(std::int32_t index) const {
    return index >= 0 && index < count() ? entries_[index].get() : nullptr;
}

std::int32_t BtlStatus::getLevel(std::int32_t id) const {
    const BtlStatusEntry* e = at(find(id));
    return e ? e->level : 0;
}

std::int32_t BtlStatus::getValue(std::int32_t id) const {
    const BtlStatusEntry* e = at(find(id));
    return e ? e->value : 0;
}

std::int32_t BtlStatus::getPower(std::int32_t id) const {
    const BtlStatusEntry* e = at(find(id));
    return e ? static_cast<std::int32_t>(e->power) : 0;
}

float BtlStatus::getPowerF(std::int32_t id) const {
    const BtlStatusEntry* e = at(find(id));
    return e ? e->power : 0.0f;
}

void BtlStatus::setPower(std::int32_t id, std::int32_t power) {
    const std::int32_t i = find(id);
    if (i >= 0) entries_[i]->power = static_cast<float>(power);
}

std::int32_t BtlStatus::getRevise(std::int32_t id, std::int32_t index) const {
    const BtlStatusEntry* e = at(find(id));
    return e && index >= 0 && index < 36 ? e->revise[index] : 0;
}

bool BtlStatus::takeTick(std::int32_t id) {
    const std::int32_t i = find(id);
    if (i < 0) return false;
    const bool tick = entries_[i]->tick != 0;
    entries_[i]->tick = 0;
    return tick;
}

std::int32_t BtlStatus::countBad() const {
    return static_cast<std::int32_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->id < 9; }));
}

std::int32_t BtlStatus::countClass22() const {
    return static_cast<std::int32_t>(std::count_if(entries_.begin(), entries_.end(),
                                                   [](const auto& e) { return e->id >= 22 && e->id <= 33; }));
}

std::int32_t BtlStatus::sumRevise0() const {
    std::int32_t sum = 0;
    for (const auto& e : entries_) sum += e->revise[0];
    return sum;
}

bool BtlStatus::hasIcon(std::int32_t icon) const {
    for (const auto& e : entries_) {
        const BtlStatusRecord* r = getRecord(e->id);
        if (r && e->level >= 0 && e->level <= 2 && r->level[e->level].icon == icon) return true;
    }
    return false;
}

std::int32_t BtlStatus::getLevelStatus() const { return levelStatusToLevel(getLevelStatusId()); }

std::int32_t BtlStatus::getLevelStatusId() const {
    for (const auto& e : entries_)
        if (e->id >= 52 && e->id <= 56) return e->id;
    return -1;
}

std::int32_t BtlStatus::findGroup(std::int32_t group) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (getGroup(entries_[i]->id) == group) return static_cast<std::int32_t>(i);
    return -1;
}

void BtlStatus::collectIconEntries(std::vector<const BtlStatusEntry*>& out) const {
    for (const auto& e : entries_) {
        const BtlStatusRecord* r = getRecord(e->id);
        if (r && e->level >= 0 && e->level <= 2 && r->level[e->level].icon >= 0 &&
            r->level[e->level].text >= 0)
            out.push_back(e.get());
    }
}
