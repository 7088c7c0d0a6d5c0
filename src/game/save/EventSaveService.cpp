#include "game/save/EventSaveService.h"

#include "game/save/SystemData.h"
#include "game/save/UserDataEvent.h"

namespace EventSave {

namespace {
DialogFactory gFactory = nullptr;
ItemSetLookup gItemSets = nullptr;
int32_t gState[2] = {0, 0};
bool gSaveRequest = false;
}  // namespace

DialogFactory setDialogFactory(DialogFactory factory) {
    DialogFactory previous = gFactory;
    gFactory = factory;
    return previous;
}

std::unique_ptr<IEventSaveDialog> bootDialog(int32_t mode, UserDataBinder& binder) {
    return gFactory ? gFactory(mode, binder) : nullptr;
}

void updateSystemDataBeforeSave() {
    if (!SystemData::getClearFlag() && UserDataEvent::getEventFlag(1) != 0) SystemData::setClearFlag(1);
    SystemData::updateExtraUserData();
}

void resetSaveLoadState() { gState[0] = gState[1] = 0; }
int32_t getSaveLoadState(int32_t word) { return word == 0 || word == 1 ? gState[word] : 0; }
void setSaveLoadState(int32_t word, int32_t value) {
    if (word == 0 || word == 1) gState[word] = value;
}
void requestSave() { gSaveRequest = true; }
bool isSaveRequested() { return gSaveRequest; }
void clearSaveRequest() { gSaveRequest = false; }

ItemSetLookup setItemSetLookup(ItemSetLookup lookup) {
    ItemSetLookup previous = gItemSets;
    gItemSets = lookup;
    return previous;
}

bool getItemSet(int32_t set, std::vector<ItemUnit>& out) {
    out.clear();
    return gItemSets && gItemSets(set, out);
}

}  // namespace EventSave
