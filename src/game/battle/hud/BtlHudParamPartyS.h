// The battle HUD's small party parameter part as the command input sees it:
// it shows the two front-line members other than the controlled one. The
// neutral base keeps them so the command input works without a HUD (tests
// derive and record).
#pragma once

class BtlChara;

class BtlHudParamPartyS {
public:
    virtual ~BtlHudParamPartyS() = default;

    // Entry 0 or 1 shows the character (null: nothing).
    virtual void setHudChara(int index, BtlChara* chara) {
        if (index >= 0 && index < 2) charas[index] = chara;
    }

    BtlChara* charas[2] = {nullptr, nullptr};
};
