#include "game/mix/MixLecture.h"

#include <vector>

#include "game/data/GameDiag.h"
#include "game/data/InputStrID.h"
#include "game/mix/view/MixLayoutTutorial.h"
#include "game/mix/view/MixWinBalloon.h"
#include "game/save/UserDataMixRecipe.h"
#include "game/ui/UIScreenPointer.h"

namespace {
void mixLectureScreenPointer(bool on) {
    if (UIScreenPointer* pointer = UIScreenPointer::getInstance()) pointer->setVisible(on);
}
}  // namespace

MixLecture::MixLecture(Mix::WinBalloon* balloon) : balloon_(balloon) {
    if (!balloon) gamediag::print("ASSERTION: MixLecture::MixLecture\n");
    setupModes();
}

MixLecture::MixLecture(Mix::LayoutTutorial* layout, Mix::WinBalloon* balloon) : layout_(layout), balloon_(balloon) {
    if (!layout) gamediag::print("ASSERTION: MixLecture::MixLecture\n");
    if (!balloon) gamediag::print("ASSERTION: MixLecture::MixLecture\n");
    setupModes();
}

void MixLecture::setupModes() {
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
    if (layout_ && !cursor_) cursor_ = layout_->GetCursor();
    if (layout_ && !focus_) focus_ = layout_->GetFocus();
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
    mixLectureScreenPointer(false);
    if (focus_ && focus_->HasArea(n)) {
        focus_->HideAllAreas();
        focus_->ShowArea(n);
        focus_->SetVisible(true);
        focus_->Open();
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
        const MixTutorialPage step = steps_.front();
        steps_.pop_front();
        if (balloon_) balloon_->setVisible(false);
        if (cursor_) {
            cursor_->SetPos(float(step.x), float(step.y));
            cursor_->Open();
        }
        return;
    }
    waiting_ = false;
    std::vector<std::uint32_t> ids;
    while (!steps_.empty() && steps_.front().textId != -1) {
        ids.push_back(std::uint32_t(steps_.front().textId));
        steps_.pop_front();
    }
    if (balloon_) balloon_->showPages(ids, Mix::WinBalloon::kKindLecture);
}

std::int32_t MixLecture::updateLecture(float dt) {
    if (!active_) {
        close();
        return 0;
    }
    bool done = false;
    if (waiting_) {
        done = InputStrID::isDirection(4, 1, 0x40000B, 1, -1);
        if (done && cursor_) cursor_->Close();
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
    mixLectureScreenPointer(true);
    if (balloon_) balloon_->close();
    if (cursor_) cursor_->SetVisible(false);
    if (focus_) focus_->Close();
    modes_.changeMode(0);
}

void MixLecture::update(float dt) {
    if (active_) {
        if (layout_) layout_->Update(dt);
        if (balloon_) balloon_->animate(dt);
    }
    modes_.update(dt);
}

bool MixLecture::isPlaying() const {
    return active_ && (modes_.getCurrentMode() < 0 || modes_.getCurrentMode() != 0);
}
