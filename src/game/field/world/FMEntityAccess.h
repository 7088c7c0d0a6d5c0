// The field's service locator: the field registers its parts here while a
// field game mode runs, and other code reaches them through it. Every getter
// answers null when nothing is registered (getStateCoreRef reports it too).
#pragma once

class FMCore;
class FMICharacter;
class FMCharacterCore;
class FMStateCore;
class FMAdvertiseCore;
class FMCharaIDMaster;
class FMWorld;

class FMEntityAccess {
public:
    static FMCore* getCore();
    static FMICharacter* getPlayer();
    static FMCharacterCore* getCharacterCore();
    static FMStateCore* getStateCoreRef();
    // The same without the report: for callers that also run off the field.
    static FMStateCore* getStateCore();
    static FMAdvertiseCore* getAdvertiseCore();
    static FMCharaIDMaster* getCharaIDMaster();
    static FMWorld* getWorld();

    static void setCore(FMCore* core);
    static void setPlayer(FMICharacter* player);
    static void setCharacterCore(FMCharacterCore* core);
    static void setStateCore(FMStateCore* core);
    static void setAdvertiseCore(FMAdvertiseCore* core);
    static void setCharaIDMaster(FMCharaIDMaster* master);
    static void setWorld(FMWorld* world);
    // Clears every registration (the field game mode's end).
    static void clear();
};
