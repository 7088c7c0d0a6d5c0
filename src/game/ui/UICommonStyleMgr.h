// The common style set: styles every layout may use without loading them,
// read at start-up from a fixed file and from the style files of two fixed
// folders. Style look-ups try a layout's own set first and this set second.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/QVSingleton.h"

class UIDataBase;
class UIStyle;
class UIStyleMgr;
class UIStyleImage;
class UIStyleImageList;
class UIStyleMenu;
class UIStyleScrollBar;

class UICommonStyleMgr : public brisal::QVSingleton<UICommonStyleMgr> {
public:
    // The start-up files, in load order; the two folders are loaded again in
    // their language's variant.
    static constexpr const char* kCommonStyleFile = "Saves/ui_CMN/uis_common.xml";
    static constexpr const char* kGenStylesFolder = "/Saves/ui_CMN/gen_styles";
    static constexpr const char* kEtcFolder = "/Saves/ui_CMN/etc";

    UICommonStyleMgr();
    ~UICommonStyleMgr() override;

    UIStyleMgr* getStyleMgr() const { return styles_.get(); }
    // Loads every file of the folder (under "ROOT:") whose name contains
    // both ".xml" and "uis_": those the mounted packs list, then those on
    // disk; then registers the common set's textures with the file search.
    void load(const std::string& folder);
    // The whole start-up sequence into the common set.
    void loadAll();

private:
    std::unique_ptr<UIStyleMgr> styles_;
};

// The common set, or null when the manager does not exist.
UIStyleMgr* UI_getCommonStyleMgr();

// Typed look-ups in a layout's set (or the given set), then in the common set.
UIStyleImage* UI_getStyleImage(UIDataBase* database, const char* name);
UIStyleImage* UI_getStyleImage(UIStyleMgr* set, const char* name);
UIStyleImageList* UI_getStyleImageList(UIDataBase* database, const char* name);
UIStyleImageList* UI_getStyleImageList(UIStyleMgr* set, const char* name);
UIStyleMenu* UI_getStyleMenu(UIDataBase* database, const char* name);
UIStyleMenu* UI_getStyleMenu(UIStyleMgr* set, const char* name);
UIStyleScrollBar* UI_getStyleScrollBar(UIDataBase* database, const char* name);
UIStyleScrollBar* UI_getStyleScrollBar(UIStyleMgr* set, const char* name);
// The set's styles followed by the common set's.
std::vector<UIStyle*> UI_getAllStyles(UIStyleMgr* set);
std::vector<UIStyle*> UI_getStyleList(UIStyleMgr* set, std::int32_t type);
