#include "game/event/ObjAccessHelper.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "engine/math/Matrix4.h"
#include "game/app/mode/GameModeManager.h"
#include "game/camera/EventCameraPoints.h"
#include "game/chara/Chara.h"
#include "game/event/EventStruct.h"
#include "game/field/gimmick/EventGimmickAccess.h"

namespace ObjAccessHelper {

namespace {

Vector4 gProgramPos[kProgramPosSlots] = {};
Vector4 gBasePos{0, 0, 0, 0};

constexpr uint32_t kQueryChara = 0x76000002u;
constexpr uint32_t kQueryCamera = 0x76000003u;
constexpr uint32_t kQueryCharaNote = 0x76000005u;
constexpr uint32_t kQueryBattleYaw = 0x76000008u;
constexpr uint32_t kQueryFieldChara = 0x7600000Eu;
constexpr uint32_t kQueryFieldCharaById = 0x7600000Fu;
constexpr uint32_t kQueryCurRot = 0x76000015u;
constexpr uint32_t kQueryGimmick = 0x76000016u;

bool ask(const EventCommand& query, EventMacroResult& result) {
    GameModeManager* m = GameModeManager::getActive();
    if (!m) return false;
    result = m->queryModeInfo(query);
    return true;
}

void* askObject(const EventCommand& query) {
    EventMacroResult r;
    return ask(query, r) ? r.object : nullptr;
}

Vector4 add(const Vector4& a, const Vector4& b) { return Vector4{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }

void checkNaN(const Vector4& p, int line) {
    if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z))
        vexa::ReportAssertion("ObjAccessHelper", line, "ObjAccessHelper::getPos");
}

}  // namespace

void setProgramPosXYZ(std::int32_t index, float x, float y, float z) {
    if (index < 0) return;
    if (index >= kProgramPosCount) {
        vexa::ReportAssertion(__FILE__, __LINE__, "ObjAccessHelper::setProgramPosXYZ");
        return;
    }
    gProgramPos[index] = Vector4{x, y, z, 0.0f};
}

Vector4 getProgramPos(std::int32_t index) { return gProgramPos[std::clamp(index, 0, kProgramPosSlots - 1)]; }

void setEventBasePos(const Vector4& position) { gBasePos = Vector4{position.x, position.y, position.z, 0.0f}; }
Vector4 getEventBasePos() { return gBasePos; }

Chara* findChara(std::int32_t kind, std::int32_t id) {
    return static_cast<Chara*>(askObject({kQueryChara, uint32_t(kind), uint32_t(id)}));
}
EventCameraPoints* findCamera(std::int32_t id) {
    return static_cast<EventCameraPoints*>(askObject({kQueryCamera, uint32_t(id)}));
}
Chara* findFieldChara(std::int32_t id) { return static_cast<Chara*>(askObject({kQueryFieldChara, uint32_t(id)})); }
Chara* findFieldCharaByFieldId(std::int32_t fieldId) {
    return static_cast<Chara*>(askObject({kQueryFieldCharaById, uint32_t(fieldId)}));
}
EventGimmickAccess* findGimmick(std::int32_t id) {
    return static_cast<EventGimmickAccess*>(askObject({kQueryGimmick, uint32_t(id)}));
}

float getBattleYaw() {
    EventMacroResult r;
    return ask({kQueryBattleYaw}, r) ? r.real : 0.0f;
}

float getBtlCurRot(float value) {
    EventMacroResult r;
    if (!ask({kQueryCurRot, uint32_t(int32_t(value * 100.0f))}, r)) {
        vexa::DebugPrint("ObjAccessHelper::getBtlCurRot no GameModeManager\n");
        return 0.0f;
    }
    return r.real;
}

Vector4 getPos(std::int32_t kind, std::int32_t id, std::int32_t point, Vector4* rotOut) {
    Vector4 pos{0, 0, 0, 0};
    Chara* chara = nullptr;
    switch (kind) {
    case 0: return pos;
    case 2:
        if (EventCameraPoints* camera = findCamera(id)) camera->getPoint(point, pos);
        return pos;
    case 3: chara = findFieldChara(id); break;
    case 4:
        if (EventGimmickAccess* g = findGimmick(id)) {
            pos = g->getEventPosition();
            if (rotOut) *rotOut = Vector4{0.0f, g->getEventYaw(), 0.0f, 0.0f};
        }
        return pos;
    case 6: return getProgramPos(point);
    case 7: chara = findFieldCharaByFieldId(id); break;
    default:
        chara = findChara(kind, id);
        askObject({kQueryCharaNote, uint32_t(id)});
        break;
    }
    if (!chara) return pos;
    pos = chara->getPosOffset(point);
    checkNaN(pos, 207);
    if (rotOut) *rotOut = chara->getEffectiveRotation();
    return pos;
}

Vector4 getPos(std::int32_t kind, std::int32_t id, std::int32_t point, const Vector4& offset, float* yawOut) {
    if (kind == 9) return add(gBasePos, offset);
    if (kind == 10) {
        Vector4 p0{0, 0, 0, 0}, p1{0, 0, 0, 0};
        EventCameraPoints* camera = findCamera(0);
        if (camera && camera->getPoint(0, p0) && camera->getPoint(1, p1)) {
            const float yaw = std::atan2(p1.x - p0.x, p1.z - p0.z);
            Vector4 turned;
            turned.rotateY(offset, yaw);
            if (yawOut) *yawOut = yaw;
            return add(p0, turned);
        }
    }
    Vector4 rot{0, 0, 0, 0};
    const Vector4 p = getPos(kind, id, point, &rot);
    checkNaN(p, 253);
    float yaw = 0.0f;
    if ((point < 14 || point > 29) && kind >= 1 && kind <= 8) {
        if (kind == 1 || kind == 2)
            yaw = getBattleYaw();
        else if (kind != 6)
            yaw = rot.y;
    }
    Vector4 result;
    if (kind == 8) {
        Matrix4 m = Matrix4::identity();
        m.setRotationXYZ(rot.x, rot.y, rot.z);
        Vector4 o{offset.x, offset.y, offset.z, 0.0f};
        Vector4 turned;
        turned.transform(o, m);
        result = Vector4{p.x + turned.x, p.y + turned.y, p.z + turned.z, p.w};
    } else if (yaw == 0.0f) {
        result = add(p, offset);
    } else {
        Vector4 turned;
        turned.rotateY(offset, yaw);
        result = add(p, turned);
    }
    if (yawOut) *yawOut = yaw;
    return result;
}

Vector4 getEventPos(const EventCommand& c, std::int32_t& cursor, float* yawOut) {
    std::int32_t kind = 0, id = 0, point = 0;
    float offset[3] = {0, 0, 0};
    getEventSequenceData(c, cursor, kind);
    getEventSequenceData(c, cursor, id);
    getEventSequenceData(c, cursor, point);
    getEventSequenceData(c, cursor, offset);
    const Vector4 o{std::round(offset[0] * 100.0f), std::round(offset[1] * 100.0f), std::round(offset[2] * 100.0f),
                    0.0f};
    return getPos(kind, id, point, o, yawOut);
}

Vector4 getEventRot(const EventCommand& c, std::int32_t& cursor, bool full) {
    std::int32_t kind = 0, id = 0, point = 0;
    float offset[3] = {0, 0, 0};
    getEventSequenceData(c, cursor, kind);
    getEventSequenceData(c, cursor, id);
    getEventSequenceData(c, cursor, point);
    getEventSequenceData(c, cursor, offset);
    if (kind == 0 || kind == 2 || kind == 6) return Vector4{0, 0, 0, 0};
    Vector4 rot{0, 0, 0, 0};
    getPos(kind, id, point, &rot);
    if (!full && (kind == 1 || kind == 3 || kind == 4 || kind == 5 || kind == 7)) {
        rot.x = 0.0f;
        rot.z = 0.0f;
    }
    return rot;
}

}  // namespace ObjAccessHelper
