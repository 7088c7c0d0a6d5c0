#pragma once
// What event commands ask of the save side: the system-data save dialog, the
// save/load game mode's request words and the item sets events hand out.
// The save/load screens and the item-set table install their parts; without
// them a dialog ends at once and an item set is empty.
#include <cstdint>
#include <memory>
#include <vector>

#include "game/item/ItemUnit.h"

class UserDataBinder;

class IEventSaveDialog {
public:
    virtual ~IEventSaveDialog() = default;
    virtual void update(float dt) {}
    virtual bool isDone() const = 0;
};

namespace EventSave {

// Boots a save dialog in a mode over the binder's images; null when it
// cannot be shown.
using DialogFactory = std::unique_ptr<IEventSaveDialog> (*)(int32_t mode, UserDataBinder& binder);
DialogFactory setDialogFactory(DialogFactory factory);
std::unique_ptr<IEventSaveDialog> bootDialog(int32_t mode, UserDataBinder& binder);

// The system data before its save: the clear mark once the story has
// begun, then the records take the higher of theirs and the play-through's.
void updateSystemDataBeforeSave();

// The two state words of the save/load game mode, and the request an event
// leaves for it.
void resetSaveLoadState();
int32_t getSaveLoadState(int32_t word);
void setSaveLoadState(int32_t word, int32_t value);
void requestSave();
bool isSaveRequested();
void clearSaveRequest();

// The items of an item set; false (and out empty) for an unknown set.
using ItemSetLookup = bool (*)(int32_t set, std::vector<ItemUnit>& out);
ItemSetLookup setItemSetLookup(ItemSetLookup lookup);
bool getItemSet(int32_t set, std::vector<ItemUnit>& out);

}  // namespace EventSave
