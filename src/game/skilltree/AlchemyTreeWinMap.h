#pragma once
// The skill tree map: one node view per cell of the 21 x 21 grid, built by
// cloning the layout's templates around the root cell at a pitch of 250
// units; the focused cell, the 2 s node pulse, the map fade and the release
// animations of nodes. Cells are (row, column); the views are held
// [column][row].
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AlchemyTreeEffectManager;
class AlchemyTreeXml;
class UIAnimCtrl;
class UIDataBase;
class UINode;

namespace _AlchemyTree::View {
class SkillNode;
class SkillInfo;
class SkillContentsInfo;
class SkillPoint;
}  // namespace _AlchemyTree::View

struct AlchemyTreeMapCellInfo {
    std::int32_t tag = -1;
    UINode* body = nullptr;
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    bool isRoot = false;
    bool lockShown = false;
    bool unlockedShown = false;
};

class AlchemyTreeWinMap {
public:
    static constexpr int kGrid = 21;
    static constexpr float kPitch = 250.0f;
    static constexpr float kPulseTime = 2.0f;

    AlchemyTreeWinMap(UIDataBase* dataBase, UINode* rootNode, _AlchemyTree::View::SkillInfo* info,
                      _AlchemyTree::View::SkillContentsInfo* contents, _AlchemyTree::View::SkillPoint* points);
    ~AlchemyTreeWinMap();
    AlchemyTreeWinMap(const AlchemyTreeWinMap&) = delete;
    AlchemyTreeWinMap& operator=(const AlchemyTreeWinMap&) = delete;

    // "_%02d_%02d" of column then row.
    static std::string cellSuffix(std::uint32_t row, std::uint32_t column);

    void Create(AlchemyTreeXml* mapData, AlchemyTreeEffectManager* effects);
    void Update(float dt);
    void Show(bool immediate);
    void Hide(bool immediate);
    bool IsShowing() const;
    bool IsHiding() const;
    bool IsFadeDone() const;

    AlchemyTreeMapCellInfo GetCellInfo(std::uint32_t row, std::uint32_t column) const;
    _AlchemyTree::View::SkillNode* GetNodeView(std::uint32_t column, std::uint32_t row) const;
    bool FindNodeCell(std::uint32_t tag, std::uint32_t* row, std::uint32_t* column) const;
    void FindRootCell(std::uint32_t* row, std::uint32_t* column) const;
    void GetFocus(std::uint32_t* row, std::uint32_t* column) const;
    std::int32_t GetFocusNodeTag() const;
    void CollectCells(std::vector<AlchemyTreeMapCellInfo>& list) const;
    void CollectSelectableCells(std::vector<AlchemyTreeMapCellInfo>& list) const;

    void SetFocus(std::uint32_t row, std::uint32_t column);
    bool SetFocusByTag(std::uint32_t tag);
    void ShowInfo(bool show);
    void RefreshFocusInfo();
    void MarkFocusUnlocked();
    void ClearFocusLock();
    void RefreshNode(std::uint32_t row, std::uint32_t column);
    // A link is drawn by one of its two cells: refreshes the cell's links
    // and those of its upper and left neighbours it is linked with.
    void RefreshLinksAround(std::uint32_t row, std::uint32_t column);
    void RefreshFocusLinks() { RefreshLinksAround(focusRow_, focusColumn_); }
    void PlayRelease(std::uint32_t row, std::uint32_t column);
    bool IsReleaseDone(std::uint32_t row, std::uint32_t column, bool waitEffect) const;
    bool AreReleasesDone(bool waitEffect);
    bool IsFocusReleaseDone(bool waitEffect) const;
    bool IsFocusLockFadeDone() const;
    void PlayLinkAnim(std::uint32_t toRow, std::uint32_t toColumn, std::uint32_t row, std::uint32_t column);
    bool AreLinkAnimsDone() const;
    void ClearLinkAnims() { linkAnims_.clear(); }
    std::size_t linkAnimCount() const { return linkAnims_.size(); }
    void SetSkillPointValue(std::uint32_t value);
    void ShowSkillPointSpent(std::int32_t spent);
    std::size_t releasingCount() const { return releasing_.size(); }

private:
    _AlchemyTree::View::SkillNode* focusView() const { return GetNodeView(focusColumn_, focusRow_); }

    UIDataBase* dataBase_;
    UINode* rootNode_;
    UINode* treeTop_ = nullptr;
    std::unique_ptr<_AlchemyTree::View::SkillNode> views_[kGrid][kGrid];
    _AlchemyTree::View::SkillPoint* points_;
    _AlchemyTree::View::SkillContentsInfo* contents_;
    _AlchemyTree::View::SkillInfo* info_;
    std::uint32_t focusRow_ = 0;
    std::uint32_t focusColumn_ = 0;
    float pulseTimer_ = kPulseTime;
    UIAnimCtrl* fadeAnim_ = nullptr;
    std::vector<_AlchemyTree::View::SkillNode*> releasing_;
    std::vector<UIAnimCtrl*> linkAnims_;
};
