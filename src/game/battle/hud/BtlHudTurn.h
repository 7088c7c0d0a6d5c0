// The battle HUD's turn part as the turn order sees it: two rows of five
// cards (party row and enemy row) and the party status panel's wait gauges.
// The HUD installs its own; the neutral base keeps a card's position and
// scale so the order works without a HUD (tests derive and record).
#pragma once

#include <cstdint>

class BtlHudTurn {
public:
    static constexpr std::int32_t kCardsPerRow = 5;

    virtual ~BtlHudTurn() = default;

    // The card of a row shows a character (its index and same-kind index;
    // -1 an empty card) or a time card's id.
    virtual void setCardNo(bool partyRow, std::int32_t card, std::int32_t charaIndex, std::int32_t sameKind) {
        (void)partyRow;
        (void)card;
        (void)charaIndex;
        (void)sameKind;
    }
    virtual void getCardPos(bool partyRow, std::int32_t card, float out[3]) {
        (void)partyRow;
        (void)card;
        out[0] = out[1] = out[2] = 0.0f;
    }
    virtual float getCardScale(bool partyRow, std::int32_t card) {
        (void)partyRow;
        (void)card;
        return 1.0f;
    }
    virtual void setCardPos(bool partyRow, std::int32_t card, const float pos[3]) {
        (void)partyRow;
        (void)card;
        (void)pos;
    }
    virtual void setCardScale(bool partyRow, std::int32_t card, float scale) {
        (void)partyRow;
        (void)card;
        (void)scale;
    }
    virtual void setCardColor(bool partyRow, std::int32_t card, std::int32_t r, std::int32_t g, std::int32_t b) {
        (void)partyRow;
        (void)card;
        (void)r;
        (void)g;
        (void)b;
    }
    virtual void setCardAlpha(bool partyRow, std::int32_t card, std::int32_t alpha) {
        (void)partyRow;
        (void)card;
        (void)alpha;
    }
    // Use count of a time card (shown above 0).
    virtual void setCardUseCount(bool partyRow, std::int32_t card, std::int32_t count) {
        (void)partyRow;
        (void)card;
        (void)count;
    }
    // Card looks: 0 active control, 1 break, 2 break down, 3 charge,
    // 4 control indicator, 5 main-target cursor, 6 party member alive,
    // 7 knocked out.
    enum Look : std::int32_t {
        LOOK_ACTIVE_CONTROL = 0,
        LOOK_BREAK = 1,
        LOOK_BREAK_DOWN = 2,
        LOOK_CHARGE = 3,
        LOOK_CONTROL = 4,
        LOOK_MAIN_TARGET = 5,
        LOOK_ALIVE = 6,
        LOOK_KNOCKED_OUT = 7,
    };
    virtual void setCardLook(bool partyRow, std::int32_t card, std::int32_t look, bool on) {
        (void)partyRow;
        (void)card;
        (void)look;
        (void)on;
    }
    // Resets the card's mask layer.
    virtual void setCardMask(bool partyRow, std::int32_t card) {
        (void)partyRow;
        (void)card;
    }
    // The party status panel's wait gauge of a member (ratio, complement).
    virtual void setPartyGauge(std::int32_t partySlot, float ratio, float complement) {
        (void)partySlot;
        (void)ratio;
        (void)complement;
    }
    // Whether the last turn handed out by the command input went to a party
    // member (its row is the one the part brings forward).
    virtual void setLastCommandParty(bool party) { lastCommandParty = party; }
    bool lastCommandParty = false;
};
