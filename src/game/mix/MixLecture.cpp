#include "game/mix/MixLecture.h"

#include <vector>

#include "game/data/GameDiag.h"
#include "game/data/InputStrID.h"
#include "game/mix/view/MixWinBalloon.h"
#include "game/save/UserDataMixRecipe.h"

MixLecture::MixLecture(Mix::WinBalloon* balloon) : balloon_(balloon) {
    if (!balloon) gamediag::print("ASSERTION: MixLecture::MixLecture\n");
    modes_.addMode(nullptr, nullptr, nullptr);
    modes_.addMode(&MixLecture::setupLecture, &MixLecture::updateLecture, nullptr);
    modes_.keepInput = true;
    modes_.changeMode(0);
}

MixLecture::~MixLecture() = default;

bool MixLecture::StartLecture(std::int32_t n, bool force) {
    if (active_ && modes_.getCurrentMode() != 0) gamediag::print("ASSERTION: MixLecture::StartLecture\n");
    if (!force && UserDataMixRecipe::getTutorialExecFlag(n)) return false;
    UserDataMixRecipe::setTutorialExecFlag(n, true);
    active_ = true;
    const MixTutorialTextData& record = MixInc::GetTutorialTextData(std::uint32_t(n));
    steps_.clear();
    std::int32_t count = record.count;
    if (count >= MixTutorialTextData::kPageMax) {
        gamediag::print("ASSERTION: MixLecture::StartLecture page count %d\n", count);
        count = MixTutorialTextData::kPageMax;  // never past the record's pages
    }
    for (std::int32_t k = 0; k < count; ++k) steps_.push_back(record.pages[k]);
    if (steps_.empty()) {
        gamediag::print("!! WARNING: Data has no tutorial param. Please checking. (tag = %d) !!\n", n);
        return true;
    }
    modes_.changeMode(1);
    return true;
}

void MixLecture::setupLecture() {
    if (steps_.empty()) {
        gamediag::print("ASSERTION: MixLecture::setupLecture\n");
        return;
    }
    if ((steps_.front().flag & 0xFF) == 0) {
        waiting_ = true;
        steps_.pop_front();
        if (balloon_) balloon_->close();
        return;
    }
    waiting_ = false;
    std::vector<std::uint32_t> ids;
    while (!steps_.empty() && steps_.front().textId != -1) {
        ids.push_back(std::uint32_t(steps_.front().textId));
        steps_.pop_front();
    }
    if (balloon_) balloon_->showPages(ids);
}

std::int32_t MixLecture::updateLecture(float dt) {
    if (!active_) {
        close();
        return 0;
    }
    bool done = false;
    if (waiting_) {
        done = InputStrID::isDirection(4, 1, 0x40000B, 1, -1);
    } else {
        if (balloon_) balloon_->update(dt);
        done = !balloon_ || !balloon_->isBusy();
    }
    if (!done) return 0;
    if (steps_.empty()) {
        endLecture();
    } else {
        modes_.changeMode(1);
    }
    return 0;
}

void MixLecture::endLecture() {
    close();
    active_ = false;
}

void MixLecture::close() {
    if (balloon_) balloon_->close();
    modes_.changeMode(0);
}

void MixLecture::update(float dt) {
    modes_.update(dt);
}

bool MixLecture::isPlaying() const {
    return active_ && (modes_.getCurrentMode() < 0 || modes_.getCurrentMode() != 0);
}
