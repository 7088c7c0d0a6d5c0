// What image-like nodes share: finding an image style (the layout's own set,
// then the common set) and loading the texture file a style entry names.
#pragma once

#include <cstdint>
#include <string>

#include "game/ui/UITexture.h"

class UIDataBase;
class UIStyleMgr;
class UIStyleImageInterface;

// A single-image style by name, then an image-list style, each first in the
// database's set and then in the common set; null when none has the name.
UIStyleImageInterface* UI_findImageStyle(UIDataBase* database, const char* name);

// Makes a handle of picture `index` of a texture file; an empty handle when
// the file cannot be found or loaded. The installed loader (the UI file
// search) decides where files are; without one the resource manager is
// asked for the path as given.
using UITextureLoader = UITexture (*)(const char* path, std::int32_t index);
void UI_setTextureLoader(UITextureLoader loader);
UITexture UI_loadTexture(const char* path, std::int32_t index);

// A texture path without its folder part ("a/b/c.g1t" -> "c.g1t").
std::string UI_textureFileName(const std::string& path);
