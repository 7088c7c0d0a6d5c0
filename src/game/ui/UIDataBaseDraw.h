// What a layout database keeps for drawing: the camera record and the
// environment that make its 2D camera current, the blur source, the
// device state saved at each draw, the full-screen sprite and the feed
// switches. Only the database's own sources include this.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/graphics/CRenderContext.h"
#include "engine/shader/CShader.h"
#include "framework/prim/QVPrimBase2D.h"

struct UIDataBaseDraw {
    vexa::S_SHADER_CAMERA camera;
    vexa::S_SHADER_ENVIRONMENT environment;
    vexa::CTexture* blurSource = nullptr;
    vexa::CRenderContext::SFixedStates saved;
    std::unique_ptr<brisal::QVPrimSprite2D> sprite;
    std::uint32_t feedFlags = 0;
    std::uint8_t depth = 0;
};
