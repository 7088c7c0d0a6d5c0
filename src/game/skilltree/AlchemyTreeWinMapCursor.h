#pragma once
// The free cursor over the skill tree map: the left stick moves a cursor
// picture, the map scrolls when it leaves its range, the zoom buttons move
// the map plane in depth, the node under the cursor is found by distance,
// and moves to a node happen at once or as a short linear glide. The camera
// of the effect layer that follows the map is kept in step.
#include <cstdint>
#include <vector>

#include "game/skilltree/AlchemyTreeWinMap.h"
#include "game/ui/UINode.h"

class AlchemyTreeWin;

class AlchemyTreeWinMapCursor {
public:
    static constexpr float kDeadZone = 0.15f;
    static constexpr float kHitRadiusSq = 7084.5884f;
    static constexpr float kAttractRadiusSq = 10201.81f;
    static constexpr float kSpeed = 1000.0f;
    static constexpr float kZoomStep = 15.0f;
    // Camera distance at which 720 units span a 30 degree field of view.
    static constexpr float kDistance = 1343.5383f;
    static constexpr float kNearest = kDistance / 1.25f;
    static constexpr float kNormalFarthest = kDistance / 0.7f;
    static constexpr float kWide = kDistance / 0.23f;
    static constexpr float kDefault = (kNormalFarthest + kNearest) / 2.0f;

    struct Range {
        float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    };

    explicit AlchemyTreeWinMapCursor(AlchemyTreeWin* owner);
    ~AlchemyTreeWinMapCursor();

    void Initialize(UINode* mapRoot);
    void SetActive(bool active);
    bool IsActive() const { return active_; }
    void RefreshCells();
    void RefreshCellsAndRange();
    void setCells(std::vector<AlchemyTreeMapCellInfo> cells) { cells_ = std::move(cells); }

    void UpdateControl(float dt);
    void Animate(float dt);

    void SetCursorPosition(const UIVec4& position);
    void MoveToCell(std::uint32_t row, std::uint32_t column);
    void SetCursorOnCell(std::uint32_t row, std::uint32_t column);
    void StartMoveToCell(std::uint32_t row, std::uint32_t column, const UIVec4* offset, float duration);
    void ReturnToLastNode();
    void SetPadMode() { mapFollows_ = true; }
    void EnterNormalView();
    void EnterWideView();
    void ResetView(bool zoom, bool far);

    // Whether a stick reading counts as input.
    static bool isStickInput(float x, float y) { return x >= kDeadZone || x <= -kDeadZone || y >= kDeadZone || y <= -kDeadZone; }

    const AlchemyTreeMapCellInfo* GetHitCell() const;
    UIVec4 GetCellPosition(std::uint32_t row, std::uint32_t column) const;
    UIVec4 GetRecordPosition(const AlchemyTreeMapCellInfo& record) const;
    UIVec4 GetMapPosition() const;
    UIVec4 GetCursorPosition() const;
    float GetZoomFactor() const;
    bool IsFreeMoved() const { return freeMoved_; }
    bool IsMovePending() const { return pending_; }
    bool IsAnimating() const { return animating_; }
    std::int32_t getState() const { return state_; }
    std::int32_t getHitIndex() const { return hitIndex_; }
    std::int32_t getLastNodeIndex() const { return lastNodeIndex_; }
    const Range& getScrollRange() const { return scrollRange_; }
    bool isNormalView() const { return normalView_; }
    bool isDragging() const { return dragging_; }
    bool isHoldSnapped() const { return holdSnapped_; }
    bool isMouseMode() const { return mouseMode_; }
    std::uint8_t GetCursorAlpha() const;
    void SetCursorAlpha(std::uint8_t alpha);

private:
    void SetMapPosition(const UIVec4& position, bool notify, bool noClamp);
    void RecomputeScrollRange();
    bool ReadInput(float dt, float* x, float* y);
    void MoveCursor(float dt, float x, float y);
    bool Attract();
    bool ZoomByButtons();
    bool DirectionPressed();
    void SetZoom(const UIVec4& target, bool immediate, float upper);
    void PlaceOnIndex(std::int32_t index, const UIVec4* mapTarget, const UIVec4* cursorTarget, bool noClamp);
    void StartMove(std::int32_t index, const UIVec4& offset, float duration);
    void HitTest();
    void UpdateTransforms();
    void AlignCamera();
    std::int32_t FindCell(std::uint32_t row, std::uint32_t column) const;
    UIVec4 NodeOffset(std::int32_t index) const;

    std::vector<AlchemyTreeMapCellInfo> cells_;
    AlchemyTreeWin* owner_;
    UINode* mapRoot_ = nullptr;
    UINode* center_ = nullptr;
    UINode* posRoot_ = nullptr;
    UINode* fieldCursor_ = nullptr;
    std::int32_t state_ = -1;
    std::int32_t hitIndex_ = -1;
    std::int32_t previousHitIndex_ = -1;
    std::int32_t lastNodeIndex_ = 0;
    float returnWait_ = 0.0f;
    float speedFactor_ = 1.0f;
    bool active_ = false;
    bool freeMoved_ = false;
    bool directionPressed_ = false;
    bool normalView_ = true;
    bool cameraDirty_ = false;
    bool transformDirty_ = false;
    Range scrollRange_;
    Range cursorRange_;
    UIVec4 moveStartMap_{};
    UIVec4 moveTargetNode_{};
    UIVec4 moveStartCursor_{};
    UIVec4 moveTargetCursor_{};
    std::int32_t moveIndex_ = -1;
    float moveElapsed_ = 0.0f;
    float moveDuration_ = 0.0f;
    bool animating_ = false;
    bool pending_ = false;
    bool mapFollows_ = true;
    bool mouseMode_ = false;
    bool dragging_ = false;
    bool holdSnapped_ = false;
    float holdTime_ = 0.0f;
    // Cursor position kept here too, so that the cursor works without its picture.
    UIVec4 cursor_{};
    UIVec4 map_{};
};
