// The item information panel: its layout, frame choice, item copy, open and
// close, and the nine views that fill the frame's areas.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "game/data/TextData.h"
#include "game/item/ItemData.h"
#include "game/item/ItemInfo.h"
#include "game/item/ItemList.h"
#include "game/item/ItemXml.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIDataBase.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataKnowledge.h"
#include "game/ui/UIImage.h"
#include "game/ui/UINode.h"
#include "game/ui/UIText.h"

namespace {

constexpr std::int32_t kItemInfoPotentialNone = 340;
constexpr std::int32_t kItemInfoEffectLimit = 2402;

void itemInfoShow(UINode* node, bool on) {
    if (node) node->setVisible(on);
}

void itemInfoText(UINode* node, const std::string& text) {
    if (UIText* t = node ? node->asText() : nullptr) t->setText(text.c_str());
}

void itemInfoTextId(UINode* node, std::uint32_t id) { itemInfoText(node, TextData::getStr(id)); }

void itemInfoImage(UINode* node, std::int32_t number) {
    if (UIImage* image = node ? node->asImage() : nullptr) image->setImageNo(number, false);
}

UINode* itemInfoFind(UINode* parent, const char* path) { return parent ? parent->findNode(path) : nullptr; }

// The first `n` children of the node's "list".
std::vector<UINode*> itemInfoList(UINode* area, std::size_t n) {
    std::vector<UINode*> out;
    UINode* list = itemInfoFind(area, "list");
    for (UINode* c = list ? list->getFirstChild() : nullptr; c && out.size() < n; c = c->getNextBrother())
        out.push_back(c);
    return out;
}

}  // namespace

// ---------------------------------------------------------------- views

class ItemInfo::ViewBase {
public:
    explicit ViewBase(ItemInfo& owner) : owner_(owner) {}
    virtual ~ViewBase() = default;
    virtual void Initialize(UINode* node) { node_ = node; }
    virtual void Animate(float) {}
    virtual void Reflect(std::uint32_t tag, const ITEM_DATA* data) = 0;
    virtual void Reflect(const ItemUnit& unit) = 0;
    UINode* GetNode() const { return node_; }

protected:
    ItemInfo& owner_;
    UINode* node_ = nullptr;
};

namespace {

class ItemInfoViewCommon : public ItemInfo::ViewBase {
public:
    using ViewBase::ViewBase;
    void Initialize(UINode* node) override {
        node_ = node;
        icon_ = itemInfoFind(node, "item_icon");
        rarity_ = itemInfoFind(node, "rarity_icon");
        lv_ = itemInfoFind(node, "lv_value");
        quality_ = itemInfoFind(node, "quality");
        qualityValue_ = itemInfoFind(quality_, "quality_value");
        cpRange_ = itemInfoFind(node, "cp_and_range");
        weaponSlot_ = itemInfoFind(node, "weapon_slot");
        elem_ = itemInfoFind(node, "elem");
        elemValue_ = itemInfoFind(elem_, "elem_value");
        elemOn_.clear();
        for (UINode* e : itemInfoList(elem_, 4)) elemOn_.push_back(itemInfoFind(e, "on"));
        rebuild_ = itemInfoFind(node, "rebuild");
        weaponMix_ = itemInfoFind(node, "weapon_mix");
    }
    void Reflect(std::uint32_t tag, const ITEM_DATA* d) override {
        if (!node_ || !d) return;
        node_->setVisible(true);
        itemInfoImage(icon_, d->imgNo);
        itemInfoText(lv_, std::to_string(d->lv));
        itemInfoShow(cpRange_, ItemXml::getUseData(std::int32_t(tag)) != nullptr);
        const bool elements = d->kindTag != 8 && d->kindTag != 12;
        const std::uint8_t flags[4] = {d->elemFire, d->elemIce, d->elemThunder, d->elemAir};
        for (std::size_t i = 0; i < elemOn_.size(); ++i) itemInfoShow(elemOn_[i], flags[i] != 0);
        itemInfoShow(elem_, elements);
        itemInfoText(elemValue_, "");
        for (UINode* n : {rarity_, quality_, weaponSlot_, rebuild_, weaponMix_}) itemInfoShow(n, false);
    }
    void Reflect(const ItemUnit& unit) override {
        if (!node_) return;
        const ITEM_DATA* d = ItemXml::getItemData(unit.getItemTag());
        node_->setVisible(d != nullptr);
        if (!d) return;
        itemInfoImage(icon_, d->imgNo);
        const bool plain = d->kindTag == 8 || d->kindTag == 12;
        if (!plain) {
            itemInfoImage(rarity_, 5 - unit.getGradeRank());
            if (!counting_) {
                countValue_ = float(unit.getQuality());
                itemInfoText(qualityValue_, std::to_string(unit.getQuality()));
            }
            itemInfoText(elemValue_, std::to_string(unit.calcElementValue()));
            std::uint8_t flags[4] = {};
            unit.getElementFlags(flags);
            for (std::size_t i = 0; i < elemOn_.size(); ++i) itemInfoShow(elemOn_[i], flags[i] != 0);
        }
        for (UINode* n : {rarity_, quality_, elem_}) itemInfoShow(n, !plain);
        itemInfoText(lv_, std::to_string(unit.getLevel()));
        itemInfoShow(cpRange_, ItemXml::getUseData(unit.getItemTag()) != nullptr);
        itemInfoText(itemInfoFind(cpRange_, "cp_value"), std::to_string(unit.calcCCCost()));
        itemInfoShow(weaponSlot_, d->kindTag == 9);
        if (d->kindTag == 9) itemInfoText(itemInfoFind(weaponSlot_, "value"), std::to_string(unit.getWeaponSlotNum()));
        // Items not yet known well enough show a darkened, masked icon.
        const std::int32_t tag = unit.getItemTag();
        const bool masked =
            owner_.GetKnowledgeMask() && (tag > 907 || UserDataKnowledge::itemLevel(tag) < UserDataKnowledge::kItemLevelMax);
        if (UIImage* icon = icon_ ? icon_->asImage() : nullptr) {
            icon->setColor(masked ? UIColor{139, 113, 88, 255} : UIColor{255, 255, 255, 255});
            UIImageProp prop = icon->getProperty();
            prop.maskFlag = masked ? 1 : 0;
            icon->setProperty(prop);
        }
        itemInfoShow(rebuild_, UserDataEvent::getExecFlag(983) != 0 && unit.getIsRebuildable());
        const bool weapon = unit.isWeapon();
        itemInfoShow(weaponMix_, UserDataEvent::getExecFlag(873) != 0 && weapon);
        if (weaponMix_ && weapon)
            weaponMix_->setColor(ItemUnit::checkForgeLevel(unit.getWeaponData()) ? UIColor{255, 255, 255, 255}
                                                                                 : UIColor{100, 255, 190, 255});
    }
    void Animate(float dt) override {
        if (!counting_) return;
        countValue_ += dt * speed_;
        const float target = float(owner_.GetShownUnit().getQuality());
        if (countValue_ >= target) {
            countValue_ = target;
            speed_ = 0.0f;
            counting_ = false;
        }
        itemInfoText(qualityValue_, std::to_string(std::int32_t(countValue_)));
    }
    bool setupCountUp(std::uint32_t from) {
        const std::int32_t quality = owner_.GetShownUnit().getQuality();
        if (quality <= std::int32_t(from)) return false;
        countValue_ = float(from);
        speed_ = float(quality - std::int32_t(from));
        return true;
    }
    void play() { counting_ = speed_ > 0.0f; }
    bool counting() const { return counting_; }
    float value() const { return countValue_; }

private:
    UINode *icon_ = nullptr, *rarity_ = nullptr, *lv_ = nullptr, *quality_ = nullptr, *qualityValue_ = nullptr;
    UINode *cpRange_ = nullptr, *weaponSlot_ = nullptr, *elem_ = nullptr, *elemValue_ = nullptr;
    UINode *rebuild_ = nullptr, *weaponMix_ = nullptr;
    std::vector<UINode*> elemOn_;
    float countValue_ = 0.0f;
    float speed_ = 0.0f;
    bool counting_ = false;
};

class ItemInfoViewEffect : public ItemInfo::ViewBase {
public:
    using ViewBase::ViewBase;
    void Initialize(UINode* node) override {
        node_ = node;
        texts_.clear();
        for (UINode* e : itemInfoList(node, 4)) texts_.push_back(itemInfoFind(e, "text"));
        if (node && texts_.size() < 4)
            VEXA_SUPER_WARNING(false, "!! NullReference !! %s\n", "ItemInfo::ViewEffect::Initialize");
    }
    void Reflect(std::uint32_t, const ITEM_DATA*) override { itemInfoShow(node_, false); }
    void Reflect(const ItemUnit& unit) override {
        if (!node_) return;
        for (std::size_t i = 0; i < texts_.size(); ++i) {
            const std::int32_t eff = unit.getValidEff(std::int32_t(i), false);
            const bool shown = eff >= 0 && eff < kItemInfoEffectLimit;
            itemInfoShow(texts_[i], shown);
            if (shown) itemInfoTextId(texts_[i], std::uint32_t(ItemList::getEffNameID(eff)));
        }
    }

private:
    std::vector<UINode*> texts_;
};

class ItemInfoViewEvEffect : public ItemInfo::ViewBase {
public:
    using ViewBase::ViewBase;
    void Initialize(UINode* node) override {
        node_ = node;
        text_ = itemInfoFind(node, "text");
    }
    void Reflect(std::uint32_t, const ITEM_DATA*) override { itemInfoShow(node_, false); }
    void Reflect(const ItemUnit& unit) override {
        if (!node_) return;
        const std::int32_t ev = unit.getEvEff();
        itemInfoShow(text_, ev >= 0 && ev < 454);
    }

private:
    UINode* text_ = nullptr;
};

class ItemInfoViewPotential : public ItemInfo::ViewBase {
public:
    using ViewBase::ViewBase;
    static constexpr std::uint32_t kUnknownTrait = 0x660023;
    void Initialize(UINode* node) override {
        // The old texts get their own colours back before the nodes change.
        for (Slot& s : slots_) paint(s, s.base);
        node_ = node;
        slots_.clear();
        for (UINode* e : itemInfoList(node, 3)) {
            Slot s{itemInfoFind(e, "pot_top"), itemInfoFind(e, "lock_icon"), itemInfoFind(e, "text"),
                   itemInfoFind(e, "lv"), UIColor{}};
            if (s.text) s.base = s.text->getColor();
            slots_.push_back(s);
        }
    }
    void Reflect(std::uint32_t, const ITEM_DATA*) override { itemInfoShow(node_, false); }
    void Reflect(const ItemUnit& unit) override {
        if (!node_) return;
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            Slot& s = slots_[i];
            std::int32_t tag = -1, level = -1;
            unit.getPotentialData(std::uint32_t(i), tag, level, false);
            const bool present = tag >= 0 && tag <= kItemInfoPotentialNone;
            itemInfoShow(s.top, present);
            if (!present) continue;
            const bool locked = unit.getIsLockedPotential(std::uint32_t(i));
            itemInfoShow(s.lock, locked);
            paint(s, locked ? UIColor{234, 41, 41, 255} : s.base);
            const ITEM_POTENTIAL_DATA* p = ItemXml::getPotentialData(tag);
            if (p) itemInfoTextId(s.text, p->nameID);
            const bool levels = p && p->max_level >= 0;
            itemInfoShow(s.lv, levels);
            if (levels) itemInfoText(firstText(s.lv), std::to_string(level));
            // A trait the inheriting item cannot take is drawn faint.
            const std::int32_t heir = owner_.GetInheritItem();
            if (s.top) s.top->setColorChannel(3, heir >= 0 && !ItemData::isInherit(tag, heir) ? 127 : 255);
            if (UserDataKnowledge::potentialLevel(tag) < 1) {
                if (!s.text) vexa::ReportAssertion(__FILE__, __LINE__, "ItemInfo::ViewPotential::hideText");
                itemInfoTextId(s.text, kUnknownTrait);
                itemInfoShow(s.lv, false);
            }
        }
    }

private:
    struct Slot {
        UINode *top, *lock, *text, *lv;
        UIColor base;
    };
    static UINode* firstText(UINode* n) {
        if (!n || n->asText()) return n;
        for (UINode* c = n->getFirstChild(); c; c = c->getNextBrother())
            if (UINode* t = firstText(c)) return t;
        return nullptr;
    }
    static void paintTexts(UINode* n, const UIColor& c) {
        if (!n) return;
        if (n->asText()) n->setColor(c);
        for (UINode* k = n->getFirstChild(); k; k = k->getNextBrother()) paintTexts(k, c);
    }
    static void paint(Slot& s, const UIColor& c) {
        if (s.text) s.text->setColor(c);
        paintTexts(s.lv, c);
    }
    std::vector<Slot> slots_;
};

class ItemInfoViewCategory : public ItemInfo::ViewBase {
public:
    using ViewBase::ViewBase;
    void Initialize(UINode* node) override {
        node_ = node;
        entries_ = itemInfoList(node, 4);
    }
    void Reflect(std::uint32_t, const ITEM_DATA* d) override {
        if (!node_ || !d) return;
        std::vector<std::int32_t> cats;
        for (std::uint32_t c : d->cat)
            if (c <= 44) cats.push_back(std::int32_t(c));
        show(cats);
    }
    void Reflect(const ItemUnit& unit) override {
        if (!node_) return;
        std::vector<std::int32_t> cats;
        unit.listupCategory(cats, false);
        show(cats);
    }

private:
    void show(const std::vector<std::int32_t>& cats) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            itemInfoShow(entries_[i], i < cats.size());
            if (i < cats.size()) itemInfoImage(itemInfoFind(entries_[i], "cat_icon"), ItemList::getCategoryImageNo(cats[i]));
        }
    }
    std::vector<UINode*> entries_;
};

class ItemInfoViewStatus : public ItemInfo::ViewBase {
public:
    using ViewBase::ViewBase;
    void Initialize(UINode* node) override {
        node_ = node;
        values_.clear();
        for (UINode* e : itemInfoList(node, 4)) values_.push_back(itemInfoFind(e, "value"));
    }
    void Reflect(std::uint32_t, const ITEM_DATA* d) override {
        if (node_ && d) write({d->hp, d->atk, d->def, d->spd});
    }
    void Reflect(const ItemUnit& unit) override {
        if (node_)
            write({unit.getEquipParam(0, 0), unit.getEquipParam(2, 0), unit.getEquipParam(3, 0),
                   unit.getEquipParam(4, 0)});
    }

private:
    void write(std::initializer_list<std::int32_t> v) {
        std::size_t i = 0;
        for (std::int32_t x : v) {
            if (i < values_.size()) itemInfoText(values_[i], std::to_string(x));
            ++i;
        }
    }
    std::vector<UINode*> values_;
};

// Areas whose contents come from tables this panel does not read yet
// (party icons, book contents, essence records): shown or hidden only.
class ItemInfoViewArea : public ItemInfo::ViewBase {
public:
    ItemInfoViewArea(ItemInfo& owner, bool shownWithData) : ViewBase(owner), shownWithData_(shownWithData) {}
    void Reflect(std::uint32_t, const ITEM_DATA* d) override { itemInfoShow(node_, shownWithData_ && d); }
    void Reflect(const ItemUnit& unit) override {
        itemInfoShow(node_, shownWithData_ && ItemXml::getItemData(unit.getItemTag()));
    }

private:
    bool shownWithData_;
};

}  // namespace

// ---------------------------------------------------------------- panel

ItemInfo::ItemInfo(const ItemUnit* item, bool open, std::int32_t layoutType) {
    layout_ = std::make_unique<UIDataBase>();
    if (!layout_->load(kLayoutFile)) layout_.reset();
    construct(item, open, layoutType);
}

ItemInfo::ItemInfo(const ItemUnit* item, bool open, std::int32_t layoutType, const std::string& layoutText) {
    layout_ = std::make_unique<UIDataBase>();
    if (!layout_->loadText(layoutText.data(), layoutText.size(), kLayoutFile)) layout_.reset();
    construct(item, open, layoutType);
}

ItemInfo::~ItemInfo() {
    for (auto& v : views_) v.reset();
    layout_.reset();
}

void ItemInfo::construct(const ItemUnit* item, bool open, std::int32_t layoutType) {
    root_ = layout_ ? layout_->getRoot() : nullptr;
    for (std::int32_t f = 0; f < kFrameCount; ++f) {
        frames_[std::size_t(f)] = itemInfoFind(root_, getFrameName(f));
        if (root_ && !frames_[std::size_t(f)]) vexa::ReportAssertion(__FILE__, __LINE__, "ItemInfo::ItemInfo");
        if (UINode* top = itemInfoFind(frames_[std::size_t(f)], "top")) {
            bases_[std::size_t(f)] = {top->getPosition().x, top->getPosition().y};
        }
        itemInfoShow(frames_[std::size_t(f)], false);
    }
    views_[kViewCommon] = std::make_unique<ItemInfoViewCommon>(*this);
    views_[kViewEffect] = std::make_unique<ItemInfoViewEffect>(*this);
    views_[kViewEvEffect] = std::make_unique<ItemInfoViewEvEffect>(*this);
    views_[kViewPotential] = std::make_unique<ItemInfoViewPotential>(*this);
    views_[kViewCategory] = std::make_unique<ItemInfoViewCategory>(*this);
    views_[kViewStatus] = std::make_unique<ItemInfoViewStatus>(*this);
    views_[kViewEquipChara] = std::make_unique<ItemInfoViewArea>(*this, true);
    views_[kViewBook] = std::make_unique<ItemInfoViewArea>(*this, true);
    views_[kViewEssence] = std::make_unique<ItemInfoViewArea>(*this, false);
    layoutType_ = layoutType;
    initialize();
    SetItem(item);
    if (open) Open(true, false);
}

void ItemInfo::initialize() {
    const bool visible = IsVisible();
    // The open animation's state carries over to the new frame's animation.
    const bool fadePlaying = fade_ && fade_->isPlaying();
    const bool fadeReverse = fade_ && fade_->isReverse();
    const float fadeTime = fade_ ? fade_->getTime() : 0.0f;
    itemInfoShow(frame_, false);
    frameIndex_ = getFrameIndex(layoutType_, dispType_);
    frame_ = frames_[std::size_t(frameIndex_)];
    itemInfoShow(frame_, true);
    top_ = itemInfoFind(frame_, "top");
    fade_ = nullptr;
    if (UINode* fade = itemInfoFind(top_, "fade_in")) fade_ = fade->asAnimCtrl();
    if (fade_) {
        fade_->setReverse(fadeReverse);
        fade_->rewind();
        if (fadePlaying) {
            fade_->play(false);
            fade_->setTime(fadeTime);
        } else {
            fade_->setTime(fadeReverse ? 0.0f : fade_->getEndTime());
        }
        fade_->applyTime();
    }
    if (UINode* image = itemInfoFind(top_, "frame")) itemInfoImage(image, altFrame_ ? 1 : 0);
    if (top_) {
        top_->setVisible(visible);
        const auto& base = bases_[std::size_t(frameIndex_)];
        UIVec4 p = top_->getPosition();
        p.x = base[0] + offset_[0];
        p.y = base[1] + offset_[1];
        top_->setPosition(p);
    }
    for (std::int32_t v = 0; v < kViewCount; ++v) views_[std::size_t(v)]->Initialize(itemInfoFind(top_, getViewNodeName(v)));
    dirty_ = true;
    updateView();
}

void ItemInfo::SetItem(const ItemUnit* unit) {
    shownTag_ = -1;
    if (unit) {
        // Two copies of one item differ only in their id and count.
        if (std::memcmp(reinterpret_cast<const char*>(&shown_) + 4, reinterpret_cast<const char*>(unit) + 4,
                        sizeof(ItemUnit) - 4) == 0 &&
            shown_.getItemTag() >= 0)
            return;
        shown_ = *unit;
        const std::int32_t disp = getDispType(unit->getItemTag());
        if (disp != dispType_) {
            dispType_ = disp;
            initialize();
        }
    } else {
        shown_.clear();
    }
    dirty_ = true;
}

void ItemInfo::SetItem(std::uint32_t itemTag) {
    shown_.clear();
    if (std::int32_t(itemTag) == shownTag_) return;
    shownTag_ = std::int32_t(itemTag);
    const std::int32_t disp = itemTag < 908 ? getDispType(std::int32_t(itemTag)) : -1;
    if (disp != dispType_) {
        dispType_ = disp;
        initialize();
    }
    dirty_ = true;
}

void ItemInfo::updateView() {
    if (!dirty_) return;
    dirty_ = false;
    filled_.clear();
    for (auto& v : views_) itemInfoShow(v->GetNode(), false);
    // Tags of 908 or more are never looked up.
    const std::int32_t tag = shownTag_ >= 0 ? shownTag_ : shown_.getItemTag();
    const ITEM_DATA* d = tag >= 0 && tag < 908 ? ItemXml::getItemData(tag) : nullptr;
    if (root_) root_->setVisible(d != nullptr);
    if (!d) return;
    if (UINode* name = itemInfoFind(top_, "item_name")) itemInfoTextId(name, d->nameID);
    for (std::int32_t v : getViewsForKind(std::int32_t(d->kindTag))) {
        if (v == kViewCategory && altFrame_) continue;
        ViewBase& view = *views_[std::size_t(v)];
        itemInfoShow(view.GetNode(), true);
        if (shownTag_ >= 0)
            view.Reflect(std::uint32_t(shownTag_), d);
        else
            view.Reflect(shown_);
        filled_.push_back(v);
    }
}

void ItemInfo::HandleInputs(float dt) {
    if (GetInputFlag() && top_ && top_->isShown() && layout_) layout_->handleInputs(dt);
}

void ItemInfo::Animate(float dt) {
    if (!IsVisible()) return;
    updateView();
    for (auto& v : views_) v->Animate(dt);
    if (layout_) layout_->animate(dt);
    if (release_ && !(fade_ && fade_->isPlaying())) {
        release_ = false;
        if (layout_) layout_->freeRenderMemory();
    }
}

void ItemInfo::Open(bool skipAnimation, bool force) {
    if (open_ && !force) return;
    open_ = true;
    if (!fade_) return;
    const bool playing = fade_->isPlaying();
    fade_->setReverse(false);
    if (!playing) fade_->rewind();
    fade_->play(false);
    if (skipAnimation) fade_->setTime(fade_->getEndTime());
    fade_->applyTime();
}

void ItemInfo::Close(bool skipAnimation, bool force) {
    if (!open_ && !force) return;
    open_ = false;
    if (!fade_) return;
    const bool playing = fade_->isPlaying();
    fade_->setReverse(true);
    if (!playing) fade_->rewind();
    fade_->play(false);
    if (skipAnimation) fade_->setTime(0.0f);
    fade_->applyTime();
}

bool ItemInfo::IsVisible() const { return top_ ? top_->isVisible() : true; }
bool ItemInfo::IsPlayingAnim() const { return fade_ && fade_->isPlaying() && IsVisible(); }
bool ItemInfo::IsDisp() const { return (open_ || (fade_ && fade_->isPlaying())) && IsVisible(); }
bool ItemInfo::IsAnimOpening() const { return fade_ && fade_->isPlaying() && !fade_->isReverse(); }
bool ItemInfo::IsAnimClosing() const { return fade_ && fade_->isPlaying() && fade_->isReverse(); }

void ItemInfo::SetVisible(bool on) {
    const bool was = IsVisible();
    if (top_) top_->setVisible(on);
    if (on) dirty_ = true;
    if (!on && was) release_ = true;
}

void ItemInfo::SetInputFlag(bool) { vexa::DebugPrint("WARNING -> %s(%d) %s\n", __FILE__, __LINE__, "ItemInfo::SetInputFlag"); }

void ItemInfo::Render() {
    if (layout_ && top_ && top_->isShown()) layout_->render(false, false);
}

void ItemInfo::SetLayoutType(std::int32_t type) {
    if (type == layoutType_) return;
    layoutType_ = type;
    initialize();
}

void ItemInfo::Refresh(bool now) {
    dirty_ = true;
    if (now) {
        updateView();
        Animate(0.0f);
    }
}

void ItemInfo::SetOffset(float x, float y) {
    offset_[0] = x;
    offset_[1] = y;
    if (!top_) return;
    const auto& base = bases_[std::size_t(frameIndex_)];
    UIVec4 p = top_->getPosition();
    p.x = base[0] + x;
    p.y = base[1] + y;
    top_->setPosition(p);
}

void ItemInfo::SetPositionType(std::int32_t type) {
    const char* name = getPositionNodeName(type);
    UINode* node = name ? itemInfoFind(itemInfoFind(root_, "top_pos_list"), name) : nullptr;
    if (!node) {
        ResetPosition();
        return;
    }
    const auto& base = bases_[std::size_t(frameIndex_)];
    SetOffset(node->getPosition().x - base[0], node->getPosition().y - base[1]);
}

void ItemInfo::ResetPosition() { SetOffset(0.0f, 0.0f); }

void ItemInfo::SetAltFrame(bool on) {
    altFrame_ = on;
    if (UINode* image = itemInfoFind(top_, "frame")) itemInfoImage(image, on ? 1 : 0);
    if (on) itemInfoShow(views_[kViewCategory]->GetNode(), false);
    dirty_ = true;
}

void ItemInfo::SetKnowledgeMask(bool on) {
    if (knowledgeMask_ == on) return;
    knowledgeMask_ = on;
    dirty_ = true;
}

bool ItemInfo::SetupQualityCountUp(std::uint32_t from) {
    return static_cast<ItemInfoViewCommon&>(*views_[kViewCommon]).setupCountUp(from);
}
void ItemInfo::PlayQualityCountUp() { static_cast<ItemInfoViewCommon&>(*views_[kViewCommon]).play(); }
bool ItemInfo::IsQualityCountUp() const {
    return static_cast<const ItemInfoViewCommon&>(*views_[kViewCommon]).counting();
}
float ItemInfo::GetQualityCountValue() const {
    return static_cast<const ItemInfoViewCommon&>(*views_[kViewCommon]).value();
}
