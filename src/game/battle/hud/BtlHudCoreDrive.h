// The battle HUD's core drive panel as the core drive manager sees it: four
// condition icons with their colours and success effects, the "complete"
// mark and the panel's contents for a party slot. The battle HUD derives
// its drawn panel from this; the neutral base draws nothing (tests derive
// and record).
#pragma once

#include <cstdint>

class BtlHudCoreDrive {
public:
    virtual ~BtlHudCoreDrive() = default;

    // Fills the panel for the core drive of a party slot 0..9.
    virtual void initHudContent(std::int32_t partySlot) { (void)partySlot; }
    virtual void open() {}
    virtual void close() {}
    // Icon i shows the item of the tag (shown false: the icon is empty).
    virtual void setItemIcon(std::int32_t i, bool shown, std::int32_t itemTag) {
        (void)i;
        (void)shown;
        (void)itemTag;
    }
    // Tentative (previewed) icons take their own colour.
    virtual void setItemIconColor(std::int32_t i, bool tentative) {
        (void)i;
        (void)tentative;
    }
    virtual void playCondSuccessEff(std::int32_t i) { (void)i; }
    virtual void setVisibleCondComplete(bool visible) { (void)visible; }
};
