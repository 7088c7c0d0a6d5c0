// Creation of nodes by type id or element word. The table holds one creator
// per node type; types without a creator yet give null, and the layout
// reader skips their elements with a warning.
#pragma once

#include <cstdint>
#include <string_view>

class UIDataBase;
class UINode;

using UINodeCreator = UINode* (*)(UIDataBase* database);

UINode* UI_createNode(UIDataBase* database, std::uint32_t type);
UINode* UI_createNodeByName(UIDataBase* database, std::string_view word);
