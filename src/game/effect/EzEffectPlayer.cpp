#include "game/effect/EzEffectPlayer.h"

#include <tinyxml2.h>

#include "engine/graphics/CCamera.h"
#include "framework/xml/QVXMLDocument.h"
#include "game/data/GameDiag.h"
#include "game/effect/EffectManager.h"

EzEffectPlayer::EzEffectPlayer() : camera_(std::make_unique<vexa::CCamera>()) {}

EzEffectPlayer::~EzEffectPlayer() = default;

void EzEffectPlayer::setEffectManager(EffectManager* manager, bool drawOwn, bool updateOwn) {
    manager_ = manager;
    drawOwn_ = manager && drawOwn;
    updateOwn_ = manager && updateOwn;
}

bool EzEffectPlayer::parse(void* docPtr, const char* name) {
    auto* doc = static_cast<tinyxml2::XMLDocument*>(docPtr);
    groups_.clear();
    const tinyxml2::XMLElement* root = doc->RootElement();
    if (!root) {
        gamediag::print("EzEffectPlayer: no effect groups in [%s]\n", name ? name : "");
        return false;
    }
    for (const tinyxml2::XMLElement* g = root->FirstChildElement("group"); g; g = g->NextSiblingElement("group")) {
        EzEffectGroup group;
        group.no = g->IntAttribute("no", -1);
        if (group.no < 0) continue;
        if (const char* n = g->Attribute("name")) group.name = n;
        group.life = g->FloatAttribute("life", -1.0f);
        group.fade = g->FloatAttribute("fade", 0.0f);
        groups_.push_back(group);
    }
    return true;
}

bool EzEffectPlayer::Load(const char* path) {
    brisal::QVXMLDocument doc;
    if (doc.loadFile(path ? path : "") != 0) {
        groups_.clear();
        gamediag::print("EzEffectPlayer: cannot read [%s]\n", path ? path : "");
        return false;
    }
    return parse(static_cast<tinyxml2::XMLDocument*>(&doc), path);
}

bool EzEffectPlayer::loadText(const char* text, std::size_t size, const char* name) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text, size) != tinyxml2::XML_SUCCESS) {
        groups_.clear();
        gamediag::print("EzEffectPlayer: cannot read [%s]\n", name ? name : "");
        return false;
    }
    return parse(&doc, name);
}

const EzEffectGroup* EzEffectPlayer::getGroup(std::int32_t n) const {
    if (n < 0) return nullptr;
    for (const EzEffectGroup& g : groups_)
        if (g.no == n) return &g;
    return nullptr;
}

void EzEffectPlayer::update(float dt) {
    // The first mode flag makes the player advance the manager it draws.
    if (manager_ && drawOwn_) manager_->update(dt);
}

void EzEffectPlayer::render(vexa::CGraphicsDevice*, int, int) {
    if (manager_) ++renders_;
}
