#include "game/skilltree/AlchemyTreeWinMapCursor.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/CCamera.h"
#include "framework/input/QVInputManager.h"
#include "framework/input/QVMouseCursorDevice.h"
#include "game/data/GameDiag.h"
#include "game/data/InputStrID.h"
#include "game/effect/EzEffectPlayer.h"
#include "game/save/SystemDataOption.h"
#include "game/skilltree/AlchemyTreeEffectManager.h"
#include "game/skilltree/AlchemyTreeWin.h"
#include "game/skilltree/AlchemyTreeXml.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIMouseCursor.h"

namespace {

constexpr float kCursorCentreX = 640.0f;
constexpr float kCursorCentreY = 360.0f;

float cursorClamp(float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); }

}  // namespace

namespace {
// The mouse pointer's draw mode (0 automatic, 1 hidden, 2 shown) and capture
// mode (0 automatic, 1 released, 2 captured: hidden with its place kept).
void alchemyCursorPointerModes(std::uint32_t draw, std::uint32_t capture) {
    if (UIMouseCursor* pointer = UIMouseCursor::getInstance()) {
        pointer->drawMode = draw;
        pointer->hideMode = capture;
    }
}
}  // namespace

AlchemyTreeWinMapCursor::AlchemyTreeWinMapCursor(AlchemyTreeWin* owner) : owner_(owner) {
    if (!owner) gamediag::print("ASSERTION: AlchemyTreeWinMapCursor::AlchemyTreeWinMapCursor\n");
    map_.z = kDefault - kDistance;
    speedFactor_ = SystemDataOption::getMapCursorSpeedRate();
    alchemyCursorPointerModes(1, 2);
}

AlchemyTreeWinMapCursor::~AlchemyTreeWinMapCursor() { alchemyCursorPointerModes(2, 1); }

void AlchemyTreeWinMapCursor::Initialize(UINode* mapRoot) {
    mapRoot_ = mapRoot;
    if (!mapRoot) gamediag::print("ASSERTION: AlchemyTreeWinMapCursor::Initialize\n");
    cells_.clear();
    UINode* fieldRoot = mapRoot ? mapRoot->findNode("field_root") : nullptr;
    center_ = fieldRoot ? fieldRoot->findNode("center") : nullptr;
    posRoot_ = center_ ? center_->findNode("pos_root") : nullptr;
    fieldCursor_ = center_ ? center_->findNode("field_cursor") : nullptr;
    if (posRoot_) map_ = posRoot_->getPosition();
    if (fieldCursor_) cursor_ = fieldCursor_->getPosition();
    UINode* range = fieldRoot ? fieldRoot->findNode("scroll_range") : nullptr;
    if (range && fieldCursor_) {
        UpdateTransforms();
        const UIVec4 r = range->getWorldPosition();
        const UIVec4 s = range->getWorldScale();
        float size[2] = {0, 0};
        range->getRatioSize(size);
        const UIVec4 c = fieldCursor_->getWorldPosition();
        cursorRange_ = Range{r.x - c.x, r.x + size[0] * s.x - c.x, r.y - c.y, r.y + size[1] * s.y - c.y};
    }
}

void AlchemyTreeWinMapCursor::SetActive(bool active) {
    if (active == active_) return;
    if (fieldCursor_) fieldCursor_->setColorChannel(3, active ? 255 : 192);
    active_ = active;
    if (active) {
        alchemyCursorPointerModes(1, 2);
    } else {
        alchemyCursorPointerModes(0, 0);
        mouseMode_ = false;
        mapFollows_ = true;
    }
}

void AlchemyTreeWinMapCursor::RefreshCells() {
    cells_.clear();
    if (owner_ && owner_->getMap()) owner_->getMap()->CollectSelectableCells(cells_);
}

void AlchemyTreeWinMapCursor::RefreshCellsAndRange() {
    RefreshCells();
    RecomputeScrollRange();
}

void AlchemyTreeWinMapCursor::UpdateTransforms() {
    if (center_) center_->updateWorldMatrix(true);
    transformDirty_ = false;
}

float AlchemyTreeWinMapCursor::GetZoomFactor() const {
    float c = kDistance;
    if (mapRoot_ && mapRoot_->getDataBase()) {
        const vexa::CCamera& camera = mapRoot_->getDataBase()->getCamera();
        const float d = std::fabs(camera.eye.z - camera.at.z);
        if (d > 0.0f) c = d;
    }
    return (c + map_.z) / c;
}

UIVec4 AlchemyTreeWinMapCursor::GetMapPosition() const { return map_; }

UIVec4 AlchemyTreeWinMapCursor::GetCursorPosition() const { return cursor_; }

std::int32_t AlchemyTreeWinMapCursor::FindCell(std::uint32_t row, std::uint32_t column) const {
    for (std::size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i].row == row && cells_[i].column == column) return std::int32_t(i);
    return -1;
}

UIVec4 AlchemyTreeWinMapCursor::GetRecordPosition(const AlchemyTreeMapCellInfo& record) const {
    if (record.body) return record.body->getPosition();
    AlchemyTreeXml* xml = AlchemyTreeXml::getInstance();
    const float rootRow = xml->hasRoot() ? float(xml->rootRow()) : 0.0f;
    const float rootColumn = xml->hasRoot() ? float(xml->rootColumn()) : 0.0f;
    return UIVec4{(float(record.column) - rootColumn) * AlchemyTreeWinMap::kPitch,
                  (float(record.row) - rootRow) * AlchemyTreeWinMap::kPitch, 0, 0};
}

UIVec4 AlchemyTreeWinMapCursor::GetCellPosition(std::uint32_t row, std::uint32_t column) const {
    const std::int32_t i = FindCell(row, column);
    return i < 0 ? UIVec4{} : GetRecordPosition(cells_[std::size_t(i)]);
}

// Offset of a listed node from the screen centre on the map plane.
UIVec4 AlchemyTreeWinMapCursor::NodeOffset(std::int32_t index) const {
    const UIVec4 local = GetRecordPosition(cells_[std::size_t(index)]);
    const UIVec4 centre = center_ ? center_->getWorldPosition() : UIVec4{kCursorCentreX, kCursorCentreY, 0, 0};
    return UIVec4{centre.x + map_.x + local.x - kCursorCentreX, centre.y + map_.y + local.y - kCursorCentreY, 0, 0};
}

const AlchemyTreeMapCellInfo* AlchemyTreeWinMapCursor::GetHitCell() const {
    return hitIndex_ >= 0 && std::size_t(hitIndex_) < cells_.size() ? &cells_[std::size_t(hitIndex_)] : nullptr;
}

void AlchemyTreeWinMapCursor::HitTest() {
    const float k = GetZoomFactor();
    const UIVec4 centre = center_ ? center_->getWorldPosition() : UIVec4{kCursorCentreX, kCursorCentreY, 0, 0};
    const float px = (centre.x + cursor_.x - kCursorCentreX) * k;
    const float py = (centre.y + cursor_.y - kCursorCentreY) * k;
    std::int32_t hit = -1;
    for (std::size_t i = 0; i < cells_.size() && hit < 0; ++i) {
        const UIVec4 q = NodeOffset(std::int32_t(i));
        const float dx = q.x - px;
        const float dy = q.y - py;
        if (dx * dx + dy * dy <= kHitRadiusSq) hit = std::int32_t(i);
    }
    if (freeMoved_ && hitIndex_ >= 0 && std::size_t(hitIndex_) < cells_.size()) lastNodeIndex_ = hitIndex_;
    if (hit != hitIndex_) {
        previousHitIndex_ = hitIndex_;
        hitIndex_ = hit;
    }
}

void AlchemyTreeWinMapCursor::SetCursorPosition(const UIVec4& position) {
    cursor_.x = position.x;
    cursor_.y = position.y;
    if (fieldCursor_) {
        fieldCursor_->setTransformElement(0, cursor_.x);
        fieldCursor_->setTransformElement(1, cursor_.y);
    }
    UpdateTransforms();
    if (owner_) {
        const UIVec4 centre = center_ ? center_->getWorldPosition() : UIVec4{kCursorCentreX, kCursorCentreY, 0, 0};
        owner_->placeContents(UIVec4{centre.x + cursor_.x, centre.y + cursor_.y, 0, 0}, 1.0f / GetZoomFactor());
    }
    HitTest();
}

void AlchemyTreeWinMapCursor::SetMapPosition(const UIVec4& position, bool notify, bool noClamp) {
    UIVec4 p = position;
    if (!mapFollows_) {
        p.x = map_.x;
        p.y = map_.y;
    }
    if (!noClamp) {
        p.x = cursorClamp(p.x, -scrollRange_.xMax, -scrollRange_.xMin);
        p.y = cursorClamp(p.y, -scrollRange_.yMax, -scrollRange_.yMin);
    }
    map_ = p;
    if (posRoot_) posRoot_->setPosition(p);
    transformDirty_ = true;
    if (notify) UpdateTransforms();
    if (owner_) owner_->scrollBackground(map_.x, map_.y);
}

void AlchemyTreeWinMapCursor::RecomputeScrollRange() {
    scrollRange_ = Range{};
    for (const AlchemyTreeMapCellInfo& record : cells_) {
        const UIVec4 p = GetRecordPosition(record);
        scrollRange_.xMin = std::min(scrollRange_.xMin, p.x);
        scrollRange_.xMax = std::max(scrollRange_.xMax, p.x);
        scrollRange_.yMin = std::min(scrollRange_.yMin, p.y);
        scrollRange_.yMax = std::max(scrollRange_.yMax, p.y);
    }
    SetMapPosition(map_, false, false);
}

void AlchemyTreeWinMapCursor::AlignCamera() {
    AlchemyTreeEffectManager* effects = owner_ ? owner_->getEffectManager() : nullptr;
    auto* set = effects ? effects->getEffectSet(1) : nullptr;
    vexa::CCamera* camera = set ? set->getPlayer()->getCamera() : nullptr;
    if (!camera) return;
    const UIVec4 centre = center_ ? center_->getPosition() : UIVec4{};
    const float x = 640.0f - map_.x - centre.x;
    const float y = 360.0f + map_.y + centre.y;
    camera->SetEye(Vector4{x, y, camera->eye.z, camera->eye.w});
    camera->SetAt(Vector4{x, y, camera->at.z, camera->at.w});
    cameraDirty_ = true;
}

void AlchemyTreeWinMapCursor::SetZoom(const UIVec4& target, bool immediate, float upper) {
    SetMapPosition(target, true, false);
    const float distance = cursorClamp(kDistance + target.z, kNearest, upper);
    map_.z = distance - kDistance;
    if (posRoot_) posRoot_->setPosition(map_);
    RecomputeScrollRange();
    AlchemyTreeEffectManager* effects = owner_ ? owner_->getEffectManager() : nullptr;
    auto* set = effects ? effects->getEffectSet(1) : nullptr;
    if (vexa::CCamera* camera = set ? set->getPlayer()->getCamera() : nullptr) {
        camera->SetEye(Vector4{camera->eye.x, camera->eye.y, distance, camera->eye.w});
        if (immediate)
            camera->Update(false, false);
        else
            cameraDirty_ = true;
    }
}

bool AlchemyTreeWinMapCursor::ZoomByButtons() {
    if (!normalView_) return false;
    float step = 0.0f;
    if (InputStrID::isButton(8, 0, 0x98004F, 1, 14))
        step = kZoomStep;
    else if (InputStrID::isButton(5, 0, 0x98004F, 1, 13))
        step = -kZoomStep;
    if (step == 0.0f) return false;
    if (SystemDataOption::record().zoomDirection == 1) step = -step;
    const float z = cursorClamp(map_.z + step, kNearest - kDistance, kNormalFarthest - kDistance);
    if (z == map_.z) return false;
    SetZoom(UIVec4{map_.x, map_.y, z, map_.w}, false, kNormalFarthest);
    return true;
}

bool AlchemyTreeWinMapCursor::DirectionPressed() {
    for (int b = 12; b <= 15; ++b)
        if (brisal::QVInputManager::isButton(b, 0, nullptr, false, true, false, -1)) {
            mapFollows_ = true;
            return true;
        }
    return false;
}

bool AlchemyTreeWinMapCursor::ReadInput(float dt, float* x, float* y) {
    *x = *y = 0.0f;
    float sx = 0.0f;
    float sy = 0.0f;
    InputStrID::getLeftStick(&sx, &sy, 0x40003E, kDeadZone);
    bool fromMouse = false;
    if (isStickInput(sx, sy)) {
        mapFollows_ = true;
        dragging_ = false;
        mouseMode_ = false;
        *x = sx;
        *y = sy;
    } else if (brisal::QVMouseCursorDevice* mouse = brisal::QVMouseCursorDevice::get();
               mouse && mouse->isActive()) {
        std::int32_t dx = 0;
        std::int32_t dy = 0;
        mouse->getMove(&dx, &dy);
        // Slower than 200 counts a second is no movement.
        if (std::hypot(float(dx), float(dy)) < 200.0f * dt) dx = dy = 0;
        const bool moving = dx != 0 || dy != 0;
        if (moving) {
            mouseMode_ = true;
            mapFollows_ = false;
            holdSnapped_ = false;
        }
        *x = float(dx) * 0.0625f;
        *y = float(-dy) * 0.0625f;
        fromMouse = true;
        if (mouse->getButtonState(0) >= brisal::QVMouseCursorDevice::kHeld) {
            if (hitIndex_ >= 0 && std::size_t(hitIndex_) < cells_.size()) holdTime_ += dt;
            if (moving) {
                holdTime_ = 0.0f;
                dragging_ = true;
            }
            if (!dragging_ && holdTime_ >= 0.2f && !holdSnapped_) {
                mapFollows_ = true;
                StartMove(hitIndex_, UIVec4{0, 0, map_.z, 0}, 0.1f);
                holdSnapped_ = true;
            }
        } else {
            holdTime_ = 0.0f;
            dragging_ = false;
            holdSnapped_ = false;
        }
    } else {
        mapFollows_ = true;
        dragging_ = false;
        mouseMode_ = false;
    }
    if (*x == 0.0f && *y == 0.0f) return false;
    *x *= speedFactor_;
    *y *= speedFactor_;
    if (fromMouse && !mapFollows_ && dragging_) {
        UIVec4 map = map_;
        map.x = cursorClamp(map.x + *x * kSpeed * dt, -scrollRange_.xMax, -scrollRange_.xMin);
        map.y = cursorClamp(map.y - *y * kSpeed * dt, -scrollRange_.yMax, -scrollRange_.yMin);
        map_ = map;
        if (posRoot_) posRoot_->setPosition(map_);
        transformDirty_ = true;
        if (owner_) owner_->scrollBackground(map_.x, map_.y);
        const float k = GetZoomFactor();
        *x /= k;
        *y /= k;
    }
    return true;
}

void AlchemyTreeWinMapCursor::MoveCursor(float dt, float x, float y) {
    UIVec4 t{cursor_.x + x * kSpeed * dt, cursor_.y - y * kSpeed * dt, cursor_.z, cursor_.w};
    const float cx = cursorClamp(t.x, cursorRange_.xMin, cursorRange_.xMax);
    const float cy = cursorClamp(t.y, cursorRange_.yMin, cursorRange_.yMax);
    UIVec4 map = map_;
    map.x -= t.x - cx;
    map.y -= t.y - cy;
    SetMapPosition(map, false, false);
    SetCursorPosition(UIVec4{cx, cy, cursor_.z, cursor_.w});
}

bool AlchemyTreeWinMapCursor::Attract() {
    const float k = GetZoomFactor();
    const UIVec4 centre = center_ ? center_->getWorldPosition() : UIVec4{kCursorCentreX, kCursorCentreY, 0, 0};
    const float px = (centre.x + cursor_.x - kCursorCentreX) * k;
    const float py = (centre.y + cursor_.y - kCursorCentreY) * k;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const UIVec4 q = NodeOffset(std::int32_t(i));
        const float dx = q.x - px;
        const float dy = q.y - py;
        if (dx * dx + dy * dy > kAttractRadiusSq) continue;
        if (std::fabs(dx) < 10.0f * k && std::fabs(dy) < 10.0f * k) {
            SetCursorPosition(UIVec4{q.x / k, q.y / k, cursor_.z, cursor_.w});
            return false;
        }
        const float m = std::max(std::fabs(dx), std::fabs(dy));
        SetCursorPosition(UIVec4{cursor_.x + dx * 10.0f / (m * k), cursor_.y + dy * 10.0f / (m * k), cursor_.z,
                                 cursor_.w});
        return true;
    }
    return false;
}

void AlchemyTreeWinMapCursor::PlaceOnIndex(std::int32_t index, const UIVec4* mapTarget, const UIVec4* cursorTarget,
                                           bool noClamp) {
    if (index < 0 || std::size_t(index) >= cells_.size()) return;
    const UIVec4 node = GetRecordPosition(cells_[std::size_t(index)]);
    const UIVec4 target = mapTarget ? *mapTarget : node;
    SetMapPosition(UIVec4{-target.x, -target.y, map_.z, map_.w}, true, noClamp);
    if (cursorTarget) {
        SetCursorPosition(*cursorTarget);
    } else {
        const float k = GetZoomFactor();
        SetCursorPosition(UIVec4{(map_.x + node.x) / k, (map_.y + node.y) / k, cursor_.z, cursor_.w});
    }
    lastNodeIndex_ = hitIndex_;
    AlignCamera();
}

void AlchemyTreeWinMapCursor::StartMove(std::int32_t index, const UIVec4& offset, float duration) {
    moveIndex_ = index;
    lastNodeIndex_ = index;
    if (index < 0 || std::size_t(index) >= cells_.size()) return;
    const UIVec4 node = GetRecordPosition(cells_[std::size_t(index)]);
    moveTargetNode_ = UIVec4{node.x - offset.x, node.y - offset.y, node.z - offset.z, node.w - offset.w};
    moveStartMap_ = map_;
    moveStartCursor_ = cursor_;
    const float k = GetZoomFactor();
    moveTargetCursor_ = UIVec4{offset.x / k, offset.y / k, moveStartCursor_.z, moveStartCursor_.w};
    const bool changes = !(moveStartMap_.x == -moveTargetNode_.x && moveStartMap_.y == -moveTargetNode_.y &&
                           moveStartCursor_ == moveTargetCursor_);
    if (changes || duration > 0.0f) {
        moveElapsed_ = 0.0f;
        moveDuration_ = duration;
        animating_ = true;
        pending_ = true;
    }
}

void AlchemyTreeWinMapCursor::Animate(float dt) {
    if (animating_) {
        moveElapsed_ += dt;
        if (moveElapsed_ >= moveDuration_) {
            moveElapsed_ = moveDuration_;
            animating_ = false;
        }
        const float f = moveDuration_ > 0.0f ? 1.0f - moveElapsed_ / moveDuration_ : 0.0f;
        const UIVec4 mapArg{moveTargetNode_.x - f * (moveTargetNode_.x + moveStartMap_.x),
                            moveTargetNode_.y - f * (moveTargetNode_.y + moveStartMap_.y), 0, 0};
        const UIVec4 cursorArg{moveTargetCursor_.x - f * (moveTargetCursor_.x - moveStartCursor_.x),
                               moveTargetCursor_.y - f * (moveTargetCursor_.y - moveStartCursor_.y),
                               moveStartCursor_.z, moveStartCursor_.w};
        PlaceOnIndex(moveIndex_, &mapArg, &cursorArg, true);
    } else if (pending_) {
        PlaceOnIndex(moveIndex_, &moveTargetNode_, nullptr, true);
        pending_ = false;
    }
    if (state_ == 2) AlignCamera();
    AlchemyTreeEffectManager* effects = owner_ ? owner_->getEffectManager() : nullptr;
    auto* set = effects ? effects->getEffectSet(1) : nullptr;
    if (cameraDirty_ && set) {
        set->getPlayer()->getCamera()->Update(false, false);
        cameraDirty_ = false;
    }
}

void AlchemyTreeWinMapCursor::MoveToCell(std::uint32_t row, std::uint32_t column) {
    const std::int32_t i = FindCell(row, column);
    if (i >= 0) PlaceOnIndex(i, nullptr, nullptr, false);
}

void AlchemyTreeWinMapCursor::SetCursorOnCell(std::uint32_t row, std::uint32_t column) {
    const std::int32_t i = FindCell(row, column);
    if (i < 0) return;
    const UIVec4 node = GetRecordPosition(cells_[std::size_t(i)]);
    const float k = GetZoomFactor();
    cursor_.x = (map_.x + node.x) / k;
    cursor_.y = (map_.y + node.y) / k;
    if (fieldCursor_) {
        fieldCursor_->setTransformElement(0, cursor_.x);
        fieldCursor_->setTransformElement(1, cursor_.y);
    }
    previousHitIndex_ = hitIndex_;
    hitIndex_ = i;
    lastNodeIndex_ = i;
}

void AlchemyTreeWinMapCursor::StartMoveToCell(std::uint32_t row, std::uint32_t column, const UIVec4* offset,
                                              float duration) {
    const std::int32_t i = FindCell(row, column);
    if (i >= 0) StartMove(i, offset ? *offset : UIVec4{}, duration);
}

void AlchemyTreeWinMapCursor::ReturnToLastNode() {
    freeMoved_ = false;
    if (!normalView_)
        PlaceOnIndex(lastNodeIndex_, nullptr, nullptr, false);
    else
        StartMove(lastNodeIndex_, UIVec4{}, 0.1f);
}

void AlchemyTreeWinMapCursor::EnterNormalView() {
    normalView_ = true;
    const float z = cursorClamp(map_.z, kNearest - kDistance, kNormalFarthest - kDistance);
    SetZoom(UIVec4{map_.x, map_.y, z, map_.w}, true, kNormalFarthest);
    RecomputeScrollRange();
}

void AlchemyTreeWinMapCursor::EnterWideView() {
    normalView_ = false;
    SetZoom(UIVec4{map_.x, map_.y, kWide - kDistance, map_.w}, true, kWide);
    scrollRange_ = Range{0, 0, 120, 120};
    SetMapPosition(map_, true, false);
}

void AlchemyTreeWinMapCursor::ResetView(bool zoom, bool far) {
    animating_ = false;
    pending_ = false;
    lastNodeIndex_ = 0;
    if (zoom) {
        SetZoom(UIVec4{0, 0, far ? 0.0f : kDefault - kDistance, 0}, true, kNormalFarthest);
        SetCursorPosition(UIVec4{});
        AlignCamera();
    }
    RecomputeScrollRange();
}

std::uint8_t AlchemyTreeWinMapCursor::GetCursorAlpha() const { return fieldCursor_ ? fieldCursor_->getColor().a : 255; }

void AlchemyTreeWinMapCursor::SetCursorAlpha(std::uint8_t alpha) {
    if (fieldCursor_) fieldCursor_->setColorChannel(3, alpha);
}

void AlchemyTreeWinMapCursor::UpdateControl(float dt) {
    state_ = -1;
    const bool zoomed = ZoomByButtons();
    const bool previousDirection = directionPressed_;
    directionPressed_ = DirectionPressed();
    if (pending_) {
        state_ = 2;
        return;
    }
    if (!active_) return;
    if (freeMoved_ && directionPressed_) {
        freeMoved_ = false;
        if (!normalView_)
            PlaceOnIndex(lastNodeIndex_, nullptr, nullptr, false);
        else
            StartMove(lastNodeIndex_, UIVec4{}, 0.1f);
        returnWait_ = 0.5f;
        state_ = 2;
        return;
    }
    float x = 0.0f;
    float y = 0.0f;
    const bool moved = ReadInput(dt, &x, &y);
    freeMoved_ = freeMoved_ || moved;
    if (freeMoved_) {
        if (x == 0.0f && y == 0.0f) {
            if (mouseMode_) return;
            if (!Attract() && !zoomed) return;
        }
        MoveCursor(dt, x, y);
        state_ = 2;
        return;
    }
    if (directionPressed_ && !previousDirection) returnWait_ = 0.0f;
    if (returnWait_ >= 0.0f) {
        returnWait_ -= dt;
        if (returnWait_ < 0.0f) {
            returnWait_ = 0.0f;
            return;
        }
        if (zoomed) PlaceOnIndex(lastNodeIndex_, nullptr, nullptr, false);
    }
}
