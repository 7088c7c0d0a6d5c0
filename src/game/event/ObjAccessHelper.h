// Object references of event commands (kind, id, point, offset x, y, z)
// resolved to world positions and rotations. The objects are found by query
// commands through the active game-mode manager, so whoever holds them
// answers; program positions (scripts) and the event base position (trigger
// checks) are the only state.
#pragma once

#include <cstdint>

#include "engine/math/Vector.h"
#include "game/event/EventMacro.h"

class Chara;
class EventCameraPoints;
class EventGimmickAccess;

namespace ObjAccessHelper {

// Four positions; scripts write slots 0..2 (3 and above are refused), reads
// clamp the index to 0..3.
constexpr std::int32_t kProgramPosCount = 3;
constexpr std::int32_t kProgramPosSlots = 4;
void setProgramPosXYZ(std::int32_t index, float x, float y, float z);
Vector4 getProgramPos(std::int32_t index);
void setEventBasePos(const Vector4& position);
Vector4 getEventBasePos();

// Reads a six-word reference at the cursor (advanced by 6).
Vector4 getEventPos(const EventCommand& command, std::int32_t& cursor, float* yawOut = nullptr);
Vector4 getEventRot(const EventCommand& command, std::int32_t& cursor, bool full);
// The object position plus the offset, turned by the reference yaw.
Vector4 getPos(std::int32_t kind, std::int32_t id, std::int32_t point, const Vector4& offset, float* yawOut);
// The object position; the rotation where the kind has one.
Vector4 getPos(std::int32_t kind, std::int32_t id, std::int32_t point, Vector4* rotOut);
float getBtlCurRot(float value = 10.0f);
float getBattleYaw();

Chara* findChara(std::int32_t kind, std::int32_t id);
EventCameraPoints* findCamera(std::int32_t id);
Chara* findFieldChara(std::int32_t id);
Chara* findFieldCharaByFieldId(std::int32_t fieldId);
EventGimmickAccess* findGimmick(std::int32_t id);

}  // namespace ObjAccessHelper
