// The connections between a battle's managers: one object per interface the
// managers ask through (the characters' services, the action flow's
// services, the damage, event, chain, turn, command, action-order and fatal
// drive links and the HUD parts' stand-ins), each answering from the managers the battle mode owns.
// The battle mode creates this with its managers and installs the global
// ones for its lifetime.
#pragma once

#include <memory>

class GameModeBattle;
class BtlActionOrderLinks;
class BtlActionServices;
class BtlCharaServices;
class BtlCommandLinks;
class BtlDamageLinks;
class BtlEventLinks;
class BtlFatalDriveLinks;
class BtlHudCommandLinks;
class BtlHudTactics;
class BtlActionPointHud;
class BtlSkillChainLinks;
class BtlTurnLinks;

class GameModeBattleLinks {
public:
    explicit GameModeBattleLinks(GameModeBattle& battle);
    ~GameModeBattleLinks();
    GameModeBattleLinks(const GameModeBattleLinks&) = delete;
    GameModeBattleLinks& operator=(const GameModeBattleLinks&) = delete;

    // Builds the links that draw on the action points, areas and field
    // points; the battle calls it once those managers exist.
    void connectResources();

    BtlCharaServices* charaServices();
    // Null until connectResources.
    BtlActionServices* actionServices();
    BtlDamageLinks* damageLinks();
    BtlEventLinks* eventLinks();
    BtlSkillChainLinks* chainLinks();
    BtlTurnLinks* turnLinks();
    BtlCommandLinks* commandLinks();
    BtlHudCommandLinks* hudCommandLinks();
    BtlHudTactics* hudTactics();
    BtlActionPointHud* actionPointHud();
    BtlActionOrderLinks* actionOrderLinks();
    BtlFatalDriveLinks* fatalDriveLinks();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
