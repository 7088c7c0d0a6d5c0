// The item information panel's choices: which frame of its layout a panel
// uses, where it can be placed and which views describe an item kind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <array>
#include <memory>

#include "game/item/ItemUnit.h"

class UIAnimCtrl;
class UIDataBase;
class UINode;

// What screens ask of an item information panel.
class ItemInfoI {
public:
    virtual ~ItemInfoI() = default;
    virtual void HandleInputs(float dt) = 0;
    virtual void Animate(float dt) = 0;
    virtual void Open(bool skipAnimation, bool force) = 0;
    virtual void Close(bool skipAnimation, bool force) = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetVisible(bool on) = 0;
    virtual bool GetInputFlag() const = 0;
    virtual void SetInputFlag(bool on) = 0;
    // A bare item tag: what the item data alone says.
    virtual void SetItem(std::uint32_t itemTag) = 0;
    // An owned item (copied); null shows nothing but keeps the frame.
    virtual void SetItem(const ItemUnit* unit) = 0;
};

// The panel that describes one item, from its own layout: one of six
// frames by display and layout type, and nine views filled by item kind.
class ItemInfo : public ItemInfoI {
public:
    static constexpr const char* kLayoutFile = "Saves/ui_CMN/q47_item_info/uil_q47_item_info.xml";
    class ViewBase;

    // Loads the panel's layout file; without it the panel has no nodes.
    ItemInfo(const ItemUnit* item, bool open, std::int32_t layoutType);
    // The same over layout text held in memory.
    ItemInfo(const ItemUnit* item, bool open, std::int32_t layoutType, const std::string& layoutText);
    ~ItemInfo() override;
    ItemInfo(const ItemInfo&) = delete;
    ItemInfo& operator=(const ItemInfo&) = delete;

    void HandleInputs(float dt) override;
    void Animate(float dt) override;
    void Open(bool skipAnimation, bool force) override;
    void Close(bool skipAnimation, bool force) override;
    bool IsVisible() const override;
    void SetVisible(bool on) override;
    bool GetInputFlag() const override { return false; }
    // The panel takes no input: this only reports.
    void SetInputFlag(bool on) override;
    void SetItem(std::uint32_t itemTag) override;
    void SetItem(const ItemUnit* unit) override;

    void Render();
    std::int32_t GetLayoutType() const { return layoutType_; }
    void SetLayoutType(std::int32_t type);
    void Refresh(bool now);
    void SetPositionType(std::int32_t type);
    void ResetPosition();
    void SetOffset(float x, float y);
    const float* GetOffset() const { return offset_; }
    void SetAltFrame(bool on);
    void SetKnowledgeMask(bool on);
    bool GetKnowledgeMask() const { return knowledgeMask_; }
    void SetInheritItem(std::int32_t tag) { inheritItem_ = tag; }
    std::int32_t GetInheritItem() const { return inheritItem_; }
    bool IsOpen() const { return open_ && IsVisible(); }
    // Open, or its open animation still playing, and visible.
    bool IsDisp() const;
    bool IsPlayingAnim() const;
    bool IsAnimOpening() const;
    bool IsAnimClosing() const;
    UIAnimCtrl* GetOpenAnim() const { return fade_; }
    bool IsReleasePending() const { return release_; }
    bool IsDirty() const { return dirty_; }
    std::int32_t GetDispType() const { return dispType_; }
    std::int32_t GetFrameIndex() const { return frameIndex_; }
    std::int32_t GetShownTag() const { return shownTag_; }
    const ItemUnit& GetShownUnit() const { return shown_; }
    // Views filled by the last refill, in fill order.
    const std::vector<std::int32_t>& GetFilledViews() const { return filled_; }
    UINode* GetTop() const { return top_; }
    UINode* GetRoot() const { return root_; }
    // Quality count-up of the common view.
    bool SetupQualityCountUp(std::uint32_t from);
    void PlayQualityCountUp();
    bool IsQualityCountUp() const;
    float GetQualityCountValue() const;

    static constexpr std::int32_t kFrameCount = 6;
    // The nine views, in the order the panel creates them.
    enum View : std::int32_t {
        kViewCommon,
        kViewEffect,
        kViewEvEffect,
        kViewPotential,
        kViewCategory,
        kViewStatus,
        kViewEquipChara,
        kViewBook,
        kViewEssence,
        kViewCount
    };

    // Display type of an item tag: 0 item, 1 arms, 2 book, 3 essence;
    // -1 without item data or for a kind outside the table (asserted).
    static std::int32_t getDispType(std::int32_t itemTag);
    // Frame index for a layout type (0 normal, 1 equip, 2 as 0) and a display
    // type; another layout type asserts and uses frame 0.
    static std::int32_t getFrameIndex(std::int32_t layoutType, std::int32_t dispType);
    static const char* getFrameName(std::int32_t frame);
    // Node under "top_pos_list" for a position type; null for -1 and others.
    static const char* getPositionNodeName(std::int32_t positionType);
    // Layout node of a view under the frame's "top".
    static const char* getViewNodeName(std::int32_t view);
    // Views that describe an item of the given kind, in fill order.
    static std::vector<std::int32_t> getViewsForKind(std::int32_t kind);

private:
    void construct(const ItemUnit* item, bool open, std::int32_t layoutType);
    void initialize();
    void updateView();

    std::unique_ptr<UIDataBase> layout_;
    UINode* root_ = nullptr;
    std::array<UINode*, kFrameCount> frames_{};
    std::array<std::array<float, 2>, kFrameCount> bases_{};
    UINode* frame_ = nullptr;
    UINode* top_ = nullptr;
    UIAnimCtrl* fade_ = nullptr;
    bool release_ = false;
    std::array<std::unique_ptr<ViewBase>, kViewCount> views_;
    float offset_[2] = {0.0f, 0.0f};
    std::int32_t layoutType_ = -1;
    std::int32_t dispType_ = -1;
    std::int32_t frameIndex_ = -1;
    bool open_ = false;
    bool dirty_ = true;
    bool altFrame_ = false;
    bool knowledgeMask_ = false;
    ItemUnit shown_;
    std::int32_t shownTag_ = -1;
    std::int32_t inheritItem_ = -1;
    std::vector<std::int32_t> filled_;
};
