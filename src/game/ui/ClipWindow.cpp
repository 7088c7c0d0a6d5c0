#include "game/ui/ClipWindow.h"

#include "game/data/PadConStrID.h"
#include "game/data/TextData.h"
#include "game/data/battle/MonsterDataManager.h"
#include "game/item/ItemData.h"
#include "game/item/ItemInc.h"
#include "game/item/ItemList.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"
#include "game/library/QornXml.h"
#include "game/save/UserDataKnowledge.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIMenu.h"
#include "game/ui/UINode.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"

namespace {

constexpr std::uint32_t kClipNoText = 0xFFFFFFFFu;
constexpr std::uint32_t kClipHeadMenu1 = 0x3E000B;
constexpr std::uint32_t kClipBackLabel = 0x3E0032;
constexpr std::uint32_t kClipDecideLabel = 0x3E0003;
constexpr std::uint32_t kClipReturnLabel = 0x3E0001;
constexpr std::uint32_t kClipEmptyLine = 0x3E003E;
constexpr std::uint32_t kClipEvEffectHead = 0x3E007E;
constexpr std::uint32_t kClipRaceFormat = 0x3E0046;
constexpr std::uint32_t kClipNoRace = 0x3E0029;
constexpr std::size_t kClipNameLimit = 255;
// Buttons of a menu's pad controller: 0 takes the cursor, 1 decides,
// 2 goes back.
constexpr int kClipButtonDecide = 1, kClipButtonBack = 2;
// The category items a second list offers: known at least this well.
constexpr std::int32_t kClipKnownItemLevel = 3;

// The race line: the format text with its first "%s" replaced by the race
// name. The format comes from the text data, so it is not handed to printf:
// "%%" gives "%", any other '%' stays as it is.
std::string clipFormatRace(const char* format, const char* race) {
    std::string out;
    bool used = false;
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else if (!used && p[0] == '%' && p[1] == 's') {
            out += race;
            used = true;
            ++p;
        } else {
            out += *p;
        }
    }
    if (out.size() > kClipNameLimit) {
        std::size_t cut = kClipNameLimit;
        // Keep whole UTF-8 characters.
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
    }
    return out;
}

float clipScreenY(UINode* node) {
    float y = 0.0f;
    for (; node; node = node->getParent()) y += node->getPosition().y;
    return y;
}

void clipSetText(UIText* text, std::uint32_t id) {
    if (!text) return;
    text->clearText();
    if (id != kClipNoText) text->setStringId(id);
}

}  // namespace

void ClipWindow::setItem(std::vector<LibraryClip>& list, const ItemUnit& item) {
    const std::int32_t tag = item.getItemTag();
    if (tag == -1) return;
    if (ItemList::getKindTag(tag) == itemdata::kKindBook) {
        if (const ITEM_BOOK_DATA* book = ItemXml::getBookDataByIndex(ItemList::getBookNo(tag)))
            for (std::uint32_t t : book->itemTag)
                if (std::int32_t(t) != -1)
                    list.push_back(LibraryClip::fresh(LibraryClip::kKindItem, std::int16_t(t)));
        return;
    }
    list.push_back(LibraryClip::fresh(LibraryClip::kKindItem, std::int16_t(tag)));
    for (std::int32_t n = 0; n < 4; ++n) {
        const std::int32_t category = ItemList::getCategory(tag, n);
        if (category == -1) continue;
        bool listed = false;
        for (const LibraryClip& c : list) listed = listed || c.category() == category;
        if (listed) continue;
        LibraryClip c = LibraryClip::fresh(LibraryClip::kKindCategory);
        c.index = 0;
        c.setCategory(category);
        c.packed &= ~std::uint64_t(0xF);
        list.push_back(c);
    }
    for (std::uint32_t i = 0; i < 4; ++i) {
        const std::int32_t eff = item.getEff(i);
        if (eff >= 0 && eff < itemdata::kEffectNone)
            list.push_back(LibraryClip::fresh(LibraryClip::kKindEffect, std::int16_t(eff)));
    }
    const std::int32_t ev = item.getEvEff();
    if (ev >= 0 && ev < itemdata::kEvEffectCount)
        list.push_back(LibraryClip::fresh(LibraryClip::kKindEvEffect, std::int16_t(ev)));
    for (std::uint32_t i = 0; i < 3; ++i) {
        const std::int32_t pot = item.getPotentialTag(i, false);
        if (pot >= 0 && pot < itemdata::kPotentialEmpty)
            list.push_back(LibraryClip::fresh(LibraryClip::kKindPotential, std::int16_t(pot)));
    }
}

std::int32_t ClipWindow::getClipNameId(const LibraryClip& c) {
    switch (c.kind) {
        case 0:
            return 0x3E0017;
        case 1:
            return 0x3E0018;
        case 2:
        case 3:
            if (c.flag != 0 && c.id != -1) return ItemList::getName(c.id);
            if (c.index >= 0 && c.index <= 4) return 0x230004 + c.index;
            return 0x3E0018;
        case 4:
            return 0x3E0019;
        case 5: {
            static constexpr std::int32_t kGroups[7] = {0x3E001C, 0x3E001D, 0x3E001E, 0x3E0020,
                                                        0x3E0021, 0x3E0043, 0x3E0044};
            const std::int32_t g = c.group();
            if (g == -1) return c.category() != -1 ? ItemInc::GetCategoryStrID(c.category()) : 0x3E001B;
            return g >= 0 && g <= 6 ? kGroups[g] : 0x3E0019;
        }
        case 6:
            return ItemList::getName(c.id);
        case 7:
            return 0x3E0025;
        case 8:
        case 9:
            return ItemInc::GetEffectStrID(c.id);
        case 12:
        case 13:
            return ItemInc::GetEvEffectStrID(c.id);
        case 14:
        case 15:
            return ItemInc::GetPotentialStrID(c.id);
        case 16:
            return MonsterDataManager::getRaceData(std::uint32_t(c.race())) ? std::int32_t(kClipRaceFormat)
                                                                             : std::int32_t(kClipNoRace);
        case 17:
            return c.id < 0 ? -1 : std::int32_t(MonsterDataManager::getNameStrID(std::uint32_t(c.id)));
        case 19:
            return 0x3E002B;
        case 23:
        case 24:
            return 0x3E002F;
        default:
            return -1;
    }
}

std::string ClipWindow::getClipName(const LibraryClip& c) {
    if (c.kind == 16) {
        const MonsterRaceData* race = MonsterDataManager::getRaceData(std::uint32_t(c.race()));
        if (!race) return TextData::getStr(kClipNoRace);
        return clipFormatRace(TextData::getStr(kClipRaceFormat), TextData::getStr(race->nameStrId));
    }
    const std::int32_t id = getClipNameId(c);
    return id == -1 ? std::string() : std::string(TextData::getStr(std::uint32_t(id)));
}

// ---------------------------------------------------------------- window

ClipWindow::ClipWindow() : layout_(std::make_unique<UIDataBase>()) {}

ClipWindow::~ClipWindow() {
    modes_.reset();
    if (layout_) layout_->unload();
}

void ClipWindow::fillList() {}

void ClipWindow::takePendingList() {
    if (pendingList_) list1_ = *pendingList_;
    pendingList_ = nullptr;
    if (menu1_) showMemo(menu1_->getCursorIndex());
}

void ClipWindowInLibrary::fillList() { takePendingList(); }

void ClipWindowCallOther::fillList() { takePendingList(); }

void ClipWindow::open(std::vector<LibraryClip>* list) {
    pendingList_ = list;
    closed_ = skipFadeOut_ = secondListActive_ = 0;
    selection_ = -1;
    menu1_ = menu2_ = menu3_ = nullptr;
    memo_ = nullptr;
    memoName_ = memoText_ = nullptr;
    modes_.reset();

    layout_->initialize(true);
    layout_->load(kLayout);
    if (UINode* root = layout_->getRoot()) {
        menu1_ = UI_findMenu(root, "menu_sub_1");
        menu2_ = UI_findMenu(root, "menu_sub_2");
        menu3_ = UI_findMenu(root, "menu_sub_3");
        memo_ = root->findNode("node_memo");
    }
    if (memo_) {
        memoName_ = UI_findText(memo_, "effect_name");
        memoText_ = UI_findText(memo_, "effect_text");
    }
    for (UIMenu* m : {menu1_, menu2_})
        if (m) m->getController()->setEnableStrID(kClipButtonBack, 1, kClipBackLabel);
    if (memo_) memo_->setVisible(false);
    setStars(0);

    // Modes in number order; 3 is there but never entered.
    modes_ = std::make_unique<UtilModeMini<ClipWindow>>(this);
    modes_->addMode({&ClipWindow::enterFadeIn, nullptr, &ClipWindow::updateFadeIn, nullptr, nullptr});
    modes_->addMode({&ClipWindow::enterList, nullptr, &ClipWindow::updateList, nullptr, nullptr});
    modes_->addMode({&ClipWindow::enterClose, nullptr, &ClipWindow::updateClose, nullptr, nullptr});
    modes_->addMode({});
    modes_->addMode({&ClipWindow::enterCategoryItems, nullptr, &ClipWindow::updateCategoryItems, nullptr,
                     &ClipWindow::leaveCategoryItems});
    modes_->addMode({nullptr, nullptr, &ClipWindow::updateHandOver, nullptr, &ClipWindow::leaveHandOver});
    modes_->call(kModeFadeIn);

    list1_.clear();
    fillList();
    buildMenu(menu1_, list1_);
    if (menu1_) showMemo(menu1_->getCursorIndex());
    setHead(menu1_, kClipHeadMenu1);
    setHead(menu2_, kClipNoText);
}

bool ClipWindow::update(float dt) {
    layout_->animate(dt);
    if (modes_) modes_->animate(dt);
    return true;
}

bool ClipWindow::handleInputs(float dt) {
    layout_->handleInputs(dt);
    if (modes_) modes_->handleInputs(dt);
    return !closed_;
}

bool ClipWindow::handleLayoutInputs(float dt) {
    layout_->handleInputs(dt);
    return !closed_;
}

bool ClipWindow::handleModeInputs(float dt) {
    if (modes_) modes_->handleInputs(dt);
    return !closed_;
}

void ClipWindow::render() {
    layout_->render(false, false);
    if (modes_) modes_->render();
}

const LibraryClip* ClipWindow::getCurrentClip() const {
    if (selection_ < 0) return nullptr;
    const std::vector<LibraryClip>& list = secondListActive_ ? list2_ : list1_;
    return std::size_t(selection_) < list.size() ? &list[std::size_t(selection_)] : nullptr;
}

const LibraryClip* ClipWindow::getCursorClip() const {
    UIMenu* menu = secondListActive_ ? menu3_ : menu1_;
    const std::vector<LibraryClip>& list = secondListActive_ ? list2_ : list1_;
    if (!menu) return nullptr;
    const std::int32_t row = menu->getCursorIndex();
    return row >= 0 && std::size_t(row) < list.size() ? &list[std::size_t(row)] : nullptr;
}

bool ClipWindow::isClosing() const { return modes_ && modes_->hasMode() && modes_->current() == kModeClose; }

void ClipWindow::close() {
    if (modes_) modes_->change(kModeClose);
}

void ClipWindow::setHead(UIMenu* menu, std::uint32_t textId) {
    if (menu) clipSetText(UI_findText(menu, "head"), textId);
}

void ClipWindow::setMenu1Head(std::uint32_t textId) { setHead(menu1_, textId); }
void ClipWindow::setMenu2Head(std::uint32_t textId) { setHead(menu2_, textId); }
void ClipWindow::setMenu3Head(std::uint32_t textId) { setHead(menu3_, textId); }

void ClipWindow::setListOffset(float x, float y) {
    listOffset_[0] = x;
    listOffset_[1] = y;
    listOffset_[2] = 0.0f;
}

void ClipWindow::setMenu1Position(float x, float y) {
    if (!menu1_) return;
    UIVec4 p = menu1_->getPosition();
    p.x = x;
    p.y = y;
    menu1_->setPosition(p);
}

void ClipWindow::setStars(std::int32_t n) {
    UINode* star = memo_ ? memo_->findNode("clone_star") : nullptr;
    for (std::int32_t i = 0; i < kStarCount && star; ++i, star = star->getNextBrother())
        if (UINode* on = star->findNode("on")) on->setVisible(i < n);
}

void ClipWindow::buildMenu(UIMenu* menu, const std::vector<LibraryClip>& list) {
    if (!menu) return;
    menu->clearItems();
    UINode* root = layout_->getRoot();
    UINode* format = root ? root->findNode("line_format") : nullptr;
    auto addLine = [&](const std::string& text, std::uint32_t id) {
        UINode* line = format ? layout_->cloneTree(format, nullptr) : nullptr;
        if (!line) return;
        line->setVisible(true);
        if (UIText* name = UI_findText(line, "name")) {
            name->clearText();
            if (id != kClipNoText) name->setStringId(id);
            else if (!text.empty()) name->setText(text.c_str());
        }
        menu->addItem(line);
    };
    PadConStrID* pad = menu->getController();
    if (list.empty()) {
        addLine(std::string(), kClipEmptyLine);
        menu->updateItemLayout();
        pad->setEnableStrID(kClipButtonDecide, 0, PadConStrID::kNoStrID);
    } else {
        for (const LibraryClip& clip : list) addLine(getClipName(clip), kClipNoText);
        menu->updateItemLayout();
        pad->setEnableStrID(kClipButtonDecide, 1, kClipDecideLabel);
    }
    menu->setActive(true);
    menu->clearInputResult();
}

void ClipWindow::showMemo(std::int32_t row) {
    if (!memo_ || row < 0 || std::size_t(row) >= list1_.size()) return;
    memo_->setVisible(true);
    if (menu1_) {
        UIVec4 p = memo_->getPosition();
        const float parentY = memo_->getParent() ? clipScreenY(memo_->getParent()) : 0.0f;
        p.y = clipScreenY(menu1_->getItemNode(menu1_->getCursorIndex())) + 100.0f - parentY;
        memo_->setPosition(p);
    }
    const LibraryClip& clip = list1_[std::size_t(row)];
    const QornXml* notes = QornXml::instance();
    UINode* explain = memo_->findNode("ev_explain");
    auto explainOnly = [&](bool on) {
        if (memoText_) memoText_->setVisible(!on);
        if (explain) explain->setVisible(on);
    };
    // Effects and traits: the name, the explanation text and the stars.
    auto plainNote = [&](std::int32_t nameId, const QornXml::EffectNote* note) {
        clipSetText(memoName_, std::uint32_t(nameId));
        explainOnly(false);
        clipSetText(memoText_, note ? note->noteId : kClipNoText);
        setStars(note ? note->power : 0);
    };
    switch (clip.kind) {
        case 8:
        case 9:
            plainNote(ItemList::getEffNameID(clip.id), notes ? notes->getEffDetail(clip.id) : nullptr);
            break;
        case 14:
        case 15:
            plainNote(ItemList::getPotentialNameID(clip.id), notes ? notes->getEsp(clip.id) : nullptr);
            break;
        case 12:
        case 13: {
            clipSetText(memoName_, std::uint32_t(ItemInc::GetEvEffectStrID(clip.id)));
            explainOnly(true);
            const QornXml::EffectNote* note = notes ? notes->getEvEff(clip.id) : nullptr;
            setStars(note ? note->power : 0);
            UINode* from = explain ? explain : memo_;
            clipSetText(UI_findText(from, "ev_text_exp"), note ? kClipEvEffectHead : kClipNoText);
            const ITEM_EV_EFFECT_DATA* data = ItemXml::getEvEffectData(clip.id);
            for (int i = 0; i < 3; ++i) {
                const std::string name = "ev_text_" + std::to_string(i);
                const bool shown = note && data && data->effTag[i] != 0;
                clipSetText(UI_findText(from, name.c_str()),
                            shown ? std::uint32_t(ItemInc::GetEffectStrID(std::int32_t(data->effTag[i])))
                                  : kClipNoText);
            }
            break;
        }
        default:
            memo_->setVisible(false);
            break;
    }
}

// ---------------------------------------------------------------- modes

void ClipWindow::enterFadeIn() {
    if (UINode* root = layout_->getRoot()) UIMenu::playAnim(root, "menu_fade_in");
    if (menu1_) menu1_->setInputEnabled(false);
}

std::int32_t ClipWindow::updateFadeIn(float) {
    UIAnimCtrl* fade = layout_->getRoot() ? UI_findAnimCtrl(layout_->getRoot(), "menu_fade_in") : nullptr;
    if (!fade || !fade->isPlaying()) modes_->change(kModeList);
    return 0;
}

void ClipWindow::enterList() {
    if (menu1_) menu1_->setInputEnabled(true);
}

std::int32_t ClipWindow::updateList(float dt) { return handleList(dt); }

std::int32_t ClipWindow::handleList(float) {
    if (!menu1_) return 0;
    const std::int32_t row = menu1_->getCursorIndex();
    switch (menu1_->getInputResult()) {
        case UIMenu::kResultCancelled:
            modes_->change(kModeClose);
            break;
        case UIMenu::kResultMoved:
            showMemo(row);
            break;
        case UIMenu::kResultDecided: {
            if (row < 0 || std::size_t(row) >= list1_.size()) break;
            const std::int32_t category = list1_[std::size_t(row)].category();
            if (category < 0) {
                choose(row);
                break;
            }
            list2_.clear();
            for (std::int32_t tag = 0; tag < itemdata::kItemCount; ++tag)
                if (ItemList::getKindTag(tag) != itemdata::kKindBook && ItemList::hasCategory(tag, category) &&
                    UserDataKnowledge::itemLevel(tag) >= kClipKnownItemLevel)
                    list2_.push_back(LibraryClip::fresh(LibraryClip::kKindItem, std::int16_t(tag)));
            setHead(menu3_, std::uint32_t(ItemInc::GetCategoryStrID(category)));
            buildMenu(menu3_, list2_);
            menu1_->clearInputResult();
            modes_->call(kModeCategoryItems);
            break;
        }
        default:
            break;
    }
    return 0;
}

void ClipWindow::choose(std::int32_t row) {
    selection_ = row;
    if (callOther_) modes_->call(kModeHandOver);
    else modes_->change(kModeClose);
}

void ClipWindow::enterClose() {
    if (!skipFadeOut_)
        if (UINode* root = layout_->getRoot()) UIMenu::playAnim(root, "menu_fade_out");
    if (menu1_) menu1_->setActive(false);
}

std::int32_t ClipWindow::updateClose(float) {
    if (!skipFadeOut_) {
        UIAnimCtrl* fade = layout_->getRoot() ? UI_findAnimCtrl(layout_->getRoot(), "menu_fade_out") : nullptr;
        if (fade && fade->isPlaying()) return 0;
    }
    closed_ = 1;
    skipFadeOut_ = 0;
    return 0;
}

void ClipWindow::enterCategoryItems() {
    secondListActive_ = 1;
    if (!menu3_) return;
    buildMenu(menu3_, list2_);
    PadConStrID* pad = menu3_->getController();
    menu3_->setActive(true);
    // An empty list keeps its decide button off.
    pad->setEnableStrID(kClipButtonDecide, list2_.empty() ? 0 : 1, kClipDecideLabel);
    pad->setEnableStrID(kClipButtonBack, 1, kClipReturnLabel);
    menu3_->setVisible(true);
    if (menu1_) {
        const UIVec4& at = menu1_->getPosition();
        menu3_->setPosition(UIVec4{at.x + listOffset_[0], at.y + listOffset_[1], at.z + listOffset_[2], at.w});
    }
}

std::int32_t ClipWindow::updateCategoryItems(float) {
    if (!menu3_) return 0;
    switch (menu3_->getInputResult()) {
        case UIMenu::kResultDecided:
            choose(menu3_->getCursorIndex());
            return 0;
        case UIMenu::kResultCancelled:
            secondListActive_ = 0;
            return 2;
        case UIMenu::kResultMoved:
            if (menu1_) showMemo(menu1_->getCursorIndex());
            return 0;
        default:
            return 0;
    }
}

void ClipWindow::leaveCategoryItems() {
    if (menu3_) {
        menu3_->setVisible(false);
        menu3_->setActive(false);
        menu3_->clearInputResult();
    }
    if (menu1_) {
        menu1_->setActive(true);
        menu1_->clearInputResult();
    }
}

std::int32_t ClipWindow::updateHandOver(float) { return 2; }

void ClipWindow::leaveHandOver() {
    selection_ = -1;
    if (menu3_) {
        menu3_->setActive(secondListActive_ != 0);
        menu3_->clearInputResult();
    }
    if (menu1_) {
        menu1_->setActive(secondListActive_ == 0);
        menu1_->clearInputResult();
    }
}
