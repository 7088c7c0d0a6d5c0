#include "game/ui/UIMouseListener.h"

#include "game/ui/UIDataBaseMgr.h"

UIMouseListener::UIMouseListener() {
    if (UIDataBaseMgr* mgr = UIDataBaseMgr::getInstance()) mgr->addMouseListener(this);
}

UIMouseListener::~UIMouseListener() {
    if (UIDataBaseMgr* mgr = UIDataBaseMgr::getInstance()) mgr->removeMouseListener(this);
}
