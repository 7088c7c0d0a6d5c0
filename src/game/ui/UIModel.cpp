#include "game/ui/UIModel.h"

#include <tinyxml2.h>

#include <cmath>

#include "engine/graphics/CDisplayList.h"
#include "engine/math/MathLibrary.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "game/data/ConvertTagName.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIRenderer.h"
#include "game/ui/UIXmlAttr.h"

namespace {

UIModel::CharaMaker g_maker = nullptr;

Matrix4 multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) out.m[r][c] += a.m[r][k] * b.m[k][c];
    return out;
}

Vector3 row3(const Matrix4& m, int r) { return Vector3{m.m[r][0], m.m[r][1], m.m[r][2]}; }

float length(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

Vector3 normalised(const Vector3& v) {
    const float l = length(v);
    return l > 0.0f ? Vector3{v.x / l, v.y / l, v.z / l} : v;
}

Vector3 cross(const Vector3& a, const Vector3& b) {
    return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

// ---- model ---------------------------------------------------------------------

void UIModel::setCharaMaker(CharaMaker maker) { g_maker = maker; }

UIModel::UIModel(UIDataBase* database) : UINode(database) {}

UIModel::~UIModel() { delete chara_; }

UINode* UIModel::create(UIDataBase* database) {
    auto* node = new UIModel(database);
    database->addNode(node);
    return node;
}

void UIModel::parse(UIDataBase* database, const tinyxml2::XMLElement* element) {
    const char* tag = uixml::attr(element, "chara_tag");
    // A model without a tag has no character, the same as an unknown tag but
    // without the message: the layouts always name one.
    if (tag) {
        charaIndex_ = convertTagName::convertChara(tag);
        if (charaIndex_ < 0) {
            const char* name = uixml::attr(element, "name");
            UI_warning("Src\\UI\\UIModel", 165, "UIModel::parse",
                       "model\x82\xCC"
                       "chara_tag\x91\xAE\x90\xAB\x82\xC5\x81\x41\x91\xB6\x8D\xDD\x82\xB5\x82\xC8"
                       "\x82\xA2"
                       "CHARA_TAG\x82\xF0\x8E\x77\x92\xE8\x82\xB5\x82\xDC\x82\xB5\x82\xBD "
                       "[xml=%s, name=%s, chara_tag=%s]",
                       database->getFileName().c_str(), name ? name : "", tag);
        } else if (g_maker && !chara_) {
            chara_ = g_maker(charaIndex_);
        }
    }
    UINode::parse(database, element);
}

std::int32_t UIModel::getNodeIndex(const char* name) const {
    return chara_ && name ? chara_->getNodeIndex(name) : -1;
}

void UIModel::animate(float) {
    if (chara_) chara_->update(0.0f);
}

void UIModel::render(UIRendererBase& context) {
    if (!chara_) return;
    const Matrix4& w = getWorldMatrix();
    const Vector4 scale{length(row3(w, 0)), length(row3(w, 1)), length(row3(w, 2)), 0.0f};
    // Orientation from the z row as direction and the y row as up.
    const Vector3 z = normalised(row3(w, 2));
    const Vector3 x = normalised(cross(row3(w, 1), z));
    const Vector3 y = cross(z, x);
    Matrix4 look = Matrix4::identity();
    const Vector3 rows[3] = {x, y, z};
    for (int r = 0; r < 3; ++r) look.m[r][0] = rows[r].x, look.m[r][1] = rows[r].y, look.m[r][2] = rows[r].z;
    Quaternion rotation{0, 0, 0, 1};
    vexa::QuaternionRotationMatrix(&rotation, &look);
    const Vector4 position{w.m[3][0], w.m[3][1], w.m[3][2], 1.0f};
    chara_->setTransform(position, rotation, scale);
    const UIColor c = getWorldColor();
    const float colour[4] = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    chara_->setColor(colour);
    if (!context.device) return;
    context.device->Clear(kClearFlags, 0, 1.0f, 0);
    chara_->render(context.device);
    if (UIDataBase* db = getDataBase()) db->applyRenderStates(context.device);
}

// ---- model node ----------------------------------------------------------------

UINode* UIModelNode::create(UIDataBase* database) {
    auto* node = new UIModelNode(database);
    database->addNode(node);
    return node;
}

void UIModelNode::copy(const UINode* source) {
    UINode::copy(source);
    if (const auto* other = dynamic_cast<const UIModelNode*>(source)) nodeName_ = other->nodeName_;
}

void UIModelNode::initClone(const UINode* source) {
    UINode::initClone(source);
    initSelf(nodeName_);
}

void UIModelNode::parse(UIDataBase* database, const tinyxml2::XMLElement* element) {
    UINode::parse(database, element);
    const char* name = uixml::attr(element, "node_name");
    initSelf(name ? name : nodeName_);
}

void UIModelNode::initSelf(const std::string& name) {
    nodeName_ = name;
    UIModel* model = getParent() ? getParent()->asModel() : nullptr;
    if (!model) {
        UI_warning(
            "Src\\UI\\UIModelNode", 66, "UIModelNode::initSelf",
            "<model_node>\x82\xCC\x90\x65\x82\xCD<model>\x82\xC5\x82\xC8\x82\xAF\x82\xEA\x82\xCE\x82\xA2"
            "\x82\xAF\x82\xDC\x82\xB9\x82\xF1 name=%s",
            getName().c_str());
        return;
    }
    nodeIndex_ = model->getNodeIndex(name.c_str());
}

void UIModelNode::updateLocalMatrix() {
    UIModel* model = getParent() ? getParent()->asModel() : nullptr;
    const bool follows = model && model->getChara() && nodeIndex_ >= 0;
    // The base matrix is made afresh each time, so the bone is applied once.
    if (follows) setFlag(UI_NODE_FLAG_LOCAL_DIRTY, true);
    UINode::updateLocalMatrix();
    if (!follows) return;
    if (const Matrix4* bone = model->getChara()->getNodeMatrix(nodeIndex_))
        setLocalMatrix(multiply(getLocalMatrix(), *bone));
}
