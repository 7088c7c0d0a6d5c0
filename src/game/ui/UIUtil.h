// How game code reaches the nodes of a loaded layout: typed look-ups by path
// from a search root, each also in a form that reports a missing node with
// the caller's position (the answer is null either way).
#pragma once

class UINode;
class UIAnimCtrl;
class UIFan;
class UIImage;
class UIMenu;
class UIScrollBar;
class UISelector;
class UIText;

// Null when the path finds nothing or the node found is of another type.
UIAnimCtrl* UI_findAnimCtrl(UINode* root, const char* path);
UIFan* UI_findFan(UINode* root, const char* path);
UIImage* UI_findImage(UINode* root, const char* path);
UIMenu* UI_findMenu(UINode* root, const char* path);
UIScrollBar* UI_findScrollBar(UINode* root, const char* path);
UISelector* UI_findSelector(UINode* root, const char* path);
UIText* UI_findText(UINode* root, const char* path);

// The checking forms; `file` and `line` are the caller's.
UINode* UI_find_NullCheck(UINode* root, const char* path, const char* file, int line);
UIAnimCtrl* UI_findAnimCtrl_NullCheck(UINode* root, const char* path, const char* file, int line);
UIFan* UI_findFan_NullCheck(UINode* root, const char* path, const char* file, int line);
UIImage* UI_findImage_NullCheck(UINode* root, const char* path, const char* file, int line);
UIMenu* UI_findMenu_NullCheck(UINode* root, const char* path, const char* file, int line);
UIScrollBar* UI_findScrollBar_NullCheck(UINode* root, const char* path, const char* file, int line);
UISelector* UI_findSelector_NullCheck(UINode* root, const char* path, const char* file, int line);
UIText* UI_findText_NullCheck(UINode* root, const char* path, const char* file, int line);

// Creates a text or image node in the parent's layout database, links it
// under the parent (as last child when `last`, else as first) and names it.
UIText* UI_createText(UINode* parent, const char* name, bool last);
UIImage* UI_createImage(UINode* parent, const char* name, bool last);

// A label text under a plain node put last under `parent`. A label the slot
// already holds is deleted with its plain node first. Mode 0: at (0, 0),
// left, size 26, white; 1: at (170, 17), centred, size 24, brown; 2: at
// (0, 0), left, size 24, red; other modes leave the nodes as made.
void UI_attachDebugLabel(UIText** slot, UINode* parent, int mode);
