#include "game/ui/UINode.h"

#include <strings.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/graphics/CCamera.h"
#include "framework/prim/QVPrimBase2D.h"
#include "game/data/GameDiag.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UINodeFactory.h"
#include "game/ui/UIXmlAttr.h"

using uixml::attr;

namespace {

Matrix4 mul(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
    return r;
}

bool isIdentity(const Matrix4& m) {
    const Matrix4 id = Matrix4::identity();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m.m[i][j] != id.m[i][j]) return false;
    return true;
}

Matrix4 translation(float x, float y, float z) {
    Matrix4 t = Matrix4::identity();
    t.m[3][0] = x, t.m[3][1] = y, t.m[3][2] = z;
    return t;
}

// S(s) x R(r): the rotation's rows scaled by the axis scales.
Matrix4 scaleRotate(const UIVec4& s, const UIVec4& r) {
    Matrix4 m = Matrix4::identity();
    m.setRotationXYZ(r.x, r.y, r.z);
    const float sc[3] = {s.x, s.y, s.z};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.m[i][j] *= sc[i];
    return m;
}

float rowLength(const Matrix4& m, int row) {
    return std::sqrt(m.m[row][0] * m.m[row][0] + m.m[row][1] * m.m[row][1] + m.m[row][2] * m.m[row][2]);
}

UIVec4 transformPoint(const UIVec4& p, const Matrix4& m) {
    UIVec4 r;
    r.x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + p.w * m.m[3][0];
    r.y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + p.w * m.m[3][1];
    r.z = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + p.w * m.m[3][2];
    r.w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + p.w * m.m[3][3];
    return r;
}

std::uint8_t mulChannel(std::uint8_t a, std::uint8_t b) { return std::uint8_t(unsigned(a) * b / 255); }

}  // namespace

void UI_parseFloats(const char* text, float* out, int count) {
    if (!text) return;
    // Each value is read in turn; the first that does not parse ends the list
    // and the rest keep what they held.
    const char* p = text;
    for (int i = 0; i < count; ++i) {
        float v;
        int used = 0;
        if (std::sscanf(p, "%f%n", &v, &used) != 1) return;
        out[i] = v;
        p += used;
        if (*p != ',') return;
        ++p;
    }
}

bool UI_parseBool(const char* text) { return strcasecmp(text, "false") != 0; }

UINode::UINode(UIDataBase* database)
    : local_(Matrix4::identity()),
      world_(Matrix4::identity()),
      flags_(UI_NODE_FLAG_VISIBLE | UI_NODE_FLAG_INPUT | UI_NODE_FLAG_LOCAL_DIRTY | UI_NODE_FLAG_IN_VIEW),
      database_(database) {
    transform_[2] = UIVec4{1, 1, 1, 0};
    transform_[5] = UIVec4{1, 1, 1, 0};
    setName("none");
    UINode::updateLocalMatrix();
}

UINode::~UINode() = default;

UINode* UINode::create(UIDataBase* database) {
    auto* node = new UINode(database);
    database->addNode(node);
    return node;
}

void UINode::copy(const UINode* source) {
    position_ = source->position_;
    rotation_ = source->rotation_;
    scale_ = source->scale_;
    name_ = source->name_;
    nameHash_ = source->nameHash_;
    flags_ = source->flags_ | UI_NODE_FLAG_LOCAL_DIRTY;
    color_ = source->color_;
    userValue_ = source->userValue_;
    ratio_[0] = source->ratio_[0];
    ratio_[1] = source->ratio_[1];
    cull_ = source->cull_;
    pivot_ = source->pivot_;
    alphaMask_ = source->alphaMask_;
    stencilMask_ = source->stencilMask_;
    stencilValue_ = source->stencilValue_;
}

// --- tree ---------------------------------------------------------------

void UINode::removeFromParent() {
    if (parent_ && parent_->firstChild_ == this) parent_->firstChild_ = next_;
    if (prev_) prev_->next_ = next_;
    if (next_) next_->prev_ = prev_;
    parent_ = prev_ = next_ = nullptr;
}

void UINode::setParent(UINode* parent, bool append) {
    removeFromParent();
    if (!parent) {
        UI_warning(__FILE__, __LINE__, __func__, "no parent %s\n", name_.c_str());
        return;
    }
    parent_ = parent;
    if (!parent->firstChild_) {
        parent->firstChild_ = this;
    } else if (append) {
        UINode* last = parent->firstChild_;
        while (last->next_) last = last->next_;
        last->next_ = this;
        prev_ = last;
    } else {
        next_ = parent->firstChild_;
        next_->prev_ = this;
        parent->firstChild_ = this;
    }
}

void UINode::setPrevBrother(UINode* brother) {
    if (!brother || brother == this || brother->parent_ != parent_ || !parent_) {
        // The links stay as they are: moving next to a node of another
        // parent would leave the two sibling chains crossed.
        gamediag::assertion(__FILE__, __LINE__, "UINode::setPrevBrother");
        return;
    }
    UINode* parent = parent_;
    removeFromParent();
    parent_ = parent;
    prev_ = brother;
    next_ = brother->next_;
    if (next_) next_->prev_ = this;
    brother->next_ = this;
}

UINode* UINode::getChild(std::int32_t n) const {
    UINode* c = firstChild_;
    for (std::int32_t i = 0; c && i < n; ++i) c = c->next_;
    return c;
}

std::uint32_t UINode::getChildCount() const {
    std::uint32_t n = 0;
    for (UINode* c = firstChild_; c; c = c->next_) ++n;
    return n;
}

void UINode::setName(const std::string& name) {
    name_ = name;
    nameHash_ = UI_hashName(name_);
}

UINode* UINode::findOne(std::string_view component, std::uint32_t hash, std::uint32_t type) {
    if (component == "..") return parent_;
    if (component == ".") return this;
    if (component == "TOP_ROOT") return database_ ? database_->getRoot() : nullptr;
    if (component == "ROOT") return findAncestor("root");
    const bool any = component == "*";
    // Pre-order over this node and its descendants without recursion, so a
    // deep tree cannot exhaust the stack.
    UINode* n = this;
    while (n) {
        if ((any || (n->nameHash_ == hash && n->name_ == component)) &&
            (type == kUIUnknown || n->getType() == type))
            return n;
        if (n->firstChild_) {
            n = n->firstChild_;
            continue;
        }
        while (n && n != this && !n->next_) n = n->parent_;
        if (!n || n == this) break;
        n = n->next_;
    }
    return nullptr;
}

UINode* UINode::findNode(const char* path, std::uint32_t type) {
    std::string_view rest = path ? path : "";
    UINode* at = this;
    while (at) {
        const std::size_t slash = rest.find('/');
        const std::string_view comp = rest.substr(0, slash);
        const bool last = slash == std::string_view::npos;
        at = at->findOne(comp, UI_hashName(comp), last ? type : kUIUnknown);
        if (last) return at;
        rest.remove_prefix(slash + 1);
    }
    return nullptr;
}

UINode* UINode::findAncestor(const char* name) const {
    for (UINode* a = parent_; a; a = a->parent_)
        if (a->name_ == name) return a;
    return nullptr;
}

UINode* UINode::findAncestorByType(std::uint32_t type) const {
    for (UINode* a = parent_; a; a = a->parent_)
        if (a->getType() == type) return a;
    return nullptr;
}

void UINode::getPath(std::string& out) const {
    out = parent_ ? (parent_->getPath(out), out) : std::string();
    out += '/';
    out += name_;
}

// --- flags and transform -------------------------------------------------

void UINode::setFlag(std::uint32_t mask, bool on) {
    const std::uint32_t before = flags_;
    flags_ = on ? flags_ | mask : flags_ & ~mask;
    const std::uint32_t changed = before ^ flags_;
    if (changed & UI_NODE_FLAG_PARENT_ROT_CANCEL) flags_ |= UI_NODE_FLAG_WORLD_DIRTY;
    if (changed & UI_NODE_FLAG_PIVOT) flags_ |= UI_NODE_FLAG_LOCAL_DIRTY;
}

void UINode::setPosition(const UIVec4& v) {
    if (!(v == position_)) flags_ |= UI_NODE_FLAG_LOCAL_DIRTY;
    position_ = v;
}
void UINode::setRotation(const UIVec4& v) {
    if (!(v == rotation_)) flags_ |= UI_NODE_FLAG_LOCAL_DIRTY;
    rotation_ = v;
}
void UINode::setScale(const UIVec4& v) {
    if (!(v == scale_)) flags_ |= UI_NODE_FLAG_LOCAL_DIRTY;
    scale_ = v;
}

void UINode::setTransformElement(std::int32_t i, float v) {
    if (i < 0 || i >= 24) {
        gamediag::assertion(__FILE__, __LINE__, "UINode::setTransformElement");
        return;
    }
    float* f = &transform_[i / 4].x + i % 4;
    if (*f != v) flags_ |= UI_NODE_FLAG_LOCAL_DIRTY;
    *f = v;
}

void UINode::setPivot(const UIVec4& pivot) {
    if (!hasFlag(UI_NODE_FLAG_PIVOT) || !(pivot == pivot_)) flags_ |= UI_NODE_FLAG_LOCAL_DIRTY;
    flags_ |= UI_NODE_FLAG_PIVOT;
    pivot_ = pivot;
}

void UINode::setColorChannel(std::int32_t channel, std::uint8_t value) {
    std::uint8_t* c[4] = {&color_.r, &color_.g, &color_.b, &color_.a};
    if (channel >= 0 && channel < 4) *c[channel] = value;
}

UIColor UINode::getDrawColor() const {
    return UIColor{mulChannel(color_.r, animColor_.r), mulChannel(color_.g, animColor_.g),
                   mulChannel(color_.b, animColor_.b), mulChannel(color_.a, animColor_.a)};
}

UIVec4 UINode::getAnimatedPosition() const {
    const UIVec4& a = transform_[3];
    return UIVec4{position_.x + a.x, position_.y + a.y, position_.z + a.z, position_.w + a.w};
}

UIVec4 UINode::getAnimatedScale() const {
    const UIVec4& a = transform_[5];
    return UIVec4{scale_.x * a.x, scale_.y * a.y, scale_.z * a.z, 0};
}

UIVec4 UINode::getWorldPosition() const { return UIVec4{world_.m[3][0], world_.m[3][1], world_.m[3][2], 0}; }

UIVec4 UINode::getWorldScale() const {
    return UIVec4{rowLength(world_, 0), rowLength(world_, 1), rowLength(world_, 2), 0};
}

void UINode::updateLocalMatrix() {
    const bool ratio = ratio_[0] != 0.0f || ratio_[1] != 0.0f;
    if (!hasFlag(UI_NODE_FLAG_LOCAL_DIRTY) && !ratio) return;
    flags_ &= ~UI_NODE_FLAG_LOCAL_DIRTY;
    const UIVec4 p = getAnimatedPosition();
    const UIVec4& ar = transform_[4];
    const UIVec4 r{rotation_.x + ar.x, rotation_.y + ar.y, rotation_.z + ar.z, 0};
    const UIVec4 s = getAnimatedScale();
    if (!hasFlag(UI_NODE_FLAG_PIVOT)) {
        float ox = 0, oy = 0;
        if (ratio) {
            if (UINode* image = findAncestorByType(UI_IMAGE)) {
                float size[2];
                image->getRatioSize(size);
                ox = size[0] * ratio_[0];
                oy = size[1] * ratio_[1];
            }
        }
        local_ = scaleRotate(s, r);
        local_.m[3][0] = p.x + ox;
        local_.m[3][1] = p.y + oy;
        local_.m[3][2] = p.z;
    } else {
        local_ = mul(mul(translation(-pivot_.x, -pivot_.y, -pivot_.z), scaleRotate(s, r)),
                     translation(pivot_.x + p.x, pivot_.y + p.y, pivot_.z + p.z));
    }
    flags_ |= UI_NODE_FLAG_WORLD_DIRTY;
}

void UINode::updateWorldMatrix(bool force) {
    if (!force && !isShown()) return;
    updateLocalMatrix();
    const bool recompute = force || hasFlag(UI_NODE_FLAG_WORLD_DIRTY);
    flags_ &= ~UI_NODE_FLAG_WORLD_DIRTY;
    if (recompute) {
        if (!parent_) {
            world_ = local_;
        } else if (!hasFlag(UI_NODE_FLAG_PARENT_ROT_CANCEL)) {
            const Matrix4& pw = parent_->world_;
            world_ = isIdentity(local_) ? pw : isIdentity(pw) ? local_ : mul(local_, pw);
        } else {
            const Matrix4& pw = parent_->world_;
            const UIVec4 o = transformPoint(UIVec4{local_.m[3][0], local_.m[3][1], local_.m[3][2], 1}, pw);
            const float s[3] = {rowLength(pw, 0), rowLength(pw, 1), rowLength(pw, 2)};
            world_ = local_;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) world_.m[i][j] *= s[j];
            world_.m[3][0] = o.x, world_.m[3][1] = o.y, world_.m[3][2] = o.z;
        }
        updateInView();
    }
    for (UINode* c = firstChild_; c; c = c->next_) {
        if (recompute) c->flags_ |= UI_NODE_FLAG_WORLD_DIRTY;
        c->updateWorldMatrix(force);
    }
}

bool UINode::getBounds(UIVec4& min, UIVec4& max, bool recurse) {
    if (!isVisible()) return false;
    bool any = false;
    if (brisal::QVPrimBase2D* prim = getPrim()) {
        float pos[4], size[2];
        prim->getBounds(pos, size);
        const float xs[2] = {pos[0], pos[0] + size[0]}, ys[2] = {pos[1], pos[1] + size[1]};
        for (float y : ys)
            for (float x : xs) {
                const UIVec4 c = transformPoint(UIVec4{x, y, pos[2], 1}, world_);
                if (!any) {
                    min = max = c;
                    any = true;
                } else {
                    min = {std::min(min.x, c.x), std::min(min.y, c.y), std::min(min.z, c.z), std::min(min.w, c.w)};
                    max = {std::max(max.x, c.x), std::max(max.y, c.y), std::max(max.z, c.z), std::max(max.w, c.w)};
                }
            }
    }
    if (recurse) {
        for (UINode* c = firstChild_; c; c = c->next_) {
            UIVec4 a{0, 0, 0, 1}, b{0, 0, 0, 1};
            if (!c->getBounds(a, b, true)) continue;
            if (!any) {
                min = a, max = b, any = true;
            } else {
                min = {std::min(min.x, a.x), std::min(min.y, a.y), std::min(min.z, a.z), std::min(min.w, a.w)};
                max = {std::max(max.x, b.x), std::max(max.y, b.y), std::max(max.z, b.z), std::max(max.w, b.w)};
            }
        }
    }
    return any;
}

void UINode::updateInView() {
    if (!database_ || !database_->hasSwitch(UIDataBase::kSwitchCulling) || !getPrim()) return;
    UIVec4 a{0, 0, 0, 1}, b{0, 0, 0, 1};
    if (!getBounds(a, b, false)) return;
    const Matrix4& vp = database_->getCamera().viewProjection;
    UIVec4 sa = transformPoint(a, vp), sb = transformPoint(b, vp);
    for (UIVec4* v : {&sa, &sb}) {
        if (v->w != 0.0f) v->x /= v->w, v->y /= v->w;
        v->x = (v->x + 1.0f) * 640.0f;
        v->y = (1.0f - v->y) * 360.0f;
    }
    const bool outside = sb.x < 0 || sa.x > 1280 || sb.y < 0 || sa.y > 720;
    setFlag(UI_NODE_FLAG_IN_VIEW, !outside);
}

void UINode::updateColor() {
    const UIColor own = getDrawColor();
    const std::uint8_t o[4] = {own.r, own.g, own.b, own.a};
    std::uint8_t w[4];
    const UIColor pc = parent_ ? parent_->worldColor_ : UIColor{};
    const std::uint8_t p[4] = {pc.r, pc.g, pc.b, pc.a};
    for (int c = 0; c < 4; ++c)
        w[c] = (!parent_ || hasFlag(UI_NODE_FLAG_PARENT_COLOR_CANCEL_R << c)) ? o[c] : mulChannel(o[c], p[c]);
    worldColor_ = UIColor{w[0], w[1], w[2], w[3]};
    if (!isShown()) return;
    for (UINode* c = firstChild_; c; c = c->next_) c->updateColor();
}

void UINode::updateCull() {
    if (!isShown()) return;
    effectiveCull_ = cull_ != 0 ? cull_ : parent_ ? parent_->effectiveCull_ : 1;
    for (UINode* c = firstChild_; c; c = c->next_) c->updateCull();
}

// --- walks ---------------------------------------------------------------

std::uint32_t UINode::traverse(UITraverser& t) {
    const std::uint32_t r = t.visit(this);
    if (r == 2) return 2;
    if (r != 1)
        for (UINode* c = firstChild_; c;) {
            UINode* next = c->next_;
            if (c->traverse(t) == 2) return 2;
            c = next;
        }
    return t.leave(this);
}

std::uint32_t UINode::traverseReverse(UITraverser& t) {
    const std::uint32_t r = t.visit(this);
    if (r == 2) return 2;
    bool stopped = false;
    if (r != 1 && firstChild_) {
        UINode* c = firstChild_;
        while (c->next_) c = c->next_;
        for (; c;) {
            UINode* prev = c->prev_;
            if (c->traverseReverse(t) == 2) stopped = true;
            c = prev;
        }
    }
    if (stopped) return 0;
    return t.leave(this);
}

void UINode::dump(const std::string& indent) {
    gamediag::print("%s<%s %p name=\"%s\" visible=\"%d\" pos=\"%3.0f,%3.0f,%3.0f\", rot=\"%3.0f,%3.0f,%3.0f\" "
                    "m_stencilMask=\"%s\"> (%s)\n",
                    indent.c_str(), UI_convertNodeTypeString(getType()), static_cast<void*>(this), name_.c_str(),
                    isVisible() ? 1 : 0, position_.x, position_.y, position_.z, rotation_.x, rotation_.y,
                    rotation_.z, UI_MASK_convert(stencilMask_), "N/A");
    for (UINode* c = firstChild_; c; c = c->next_) c->dump(indent + "  ");
}

// --- reading ------------------------------------------------------------

void UINode::parseCopy(UINode* searchRoot, const char* path) {
    if (!path) return;
    UINode* source = searchRoot ? searchRoot->findNode(path) : nullptr;
    if (!source) {
        UI_warning(__FILE__, __LINE__, __func__,
                   "node\x82\xCC" "copy\x91\xAE\x90\xAB\x82\xC5\x81\x41\x91\xB6\x8D\xDD\x82\xB5\x82\xC8\x82\xA2"
                   "node\x82\xF0\x8E\x77\x92\xE8\x82\xB5\x82\xDC\x82\xB5\x82\xBD [xml=%s, name=%s, copy=%s]",
                   database_->getFileName().c_str(), name_.c_str(), path);
        return;
    }
    if (source->getType() != getType() || source == this) return;
    copy(source);
    flags_ |= UI_NODE_FLAG_COPIED;
}

void UINode::childCopyLookup(UIDataBase* database, const char* path) {
    UINode* root = database->getRoot();
    childCopy_ = root ? root->findNode(path) : nullptr;
    if (!childCopy_)
        UI_warning(__FILE__, __LINE__, __func__,
                   "child_copy\x82\xCC\x8E\x77\x92\xE8node\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9"
                   "\x82\xF1\n(node name=%s, child_copy=%s)",
                   name_.c_str(), path);
}

void UINode::parseSelf(UIDataBase* database, const tinyxml2::XMLElement* e) {
    UINode* root = database->getRoot();
    for (const char* key : {"copy", "copy2", "copy3"})
        if (const char* v = attr(e, key)) parseCopy(root, v);
    if (parent_ && parent_->childCopy_ && parent_->childCopy_ != this &&
        parent_->childCopy_->getType() == getType()) {
        copy(parent_->childCopy_);
        flags_ |= UI_NODE_FLAG_COPIED;
    }

    UIVec4 pos = position_, rot = rotation_, scale = scale_;
    if (const char* v = attr(e, "name")) setName(v);
    if (const char* v = attr(e, "pos")) {
        UI_parseFloats(v, &pos.x, 3);
        pos.w = 0;
    }
    if (const char* v = attr(e, "rot")) {
        float deg[3] = {rot.x * uixml::kRadToDeg, rot.y * uixml::kRadToDeg, rot.z * uixml::kRadToDeg};
        UI_parseFloats(v, deg, 3);
        rot = UIVec4{deg[0] * uixml::kDegToRad, deg[1] * uixml::kDegToRad, deg[2] * uixml::kDegToRad, rot.w};
    }
    if (const char* v = attr(e, "scale")) {
        UI_parseFloats(v, &scale.x, 3);
        scale.w = 0;
    }
    if (const char* v = attr(e, "color")) {
        float c[4] = {float(color_.r), float(color_.g), float(color_.b), float(color_.a)};
        UI_parseFloats(v, c, 4);
        color_ = UI_colorFromFloats(c);
    }
    if (const char* v = attr(e, "parent_color_cancel")) {
        const int mask = std::atoi(v);
        for (int c = 0; c < 4; ++c) setFlag(UI_NODE_FLAG_PARENT_COLOR_CANCEL_R << c, (mask >> c) & 1);
    }
    if (const char* v = attr(e, "visible")) setFlag(UI_NODE_FLAG_VISIBLE, UI_parseBool(v));
    if (const char* v = attr(e, "cull")) cull_ = UI_CULL_convert(v);
    if (const char* v = attr(e, "parent_rot_cancel")) setFlag(UI_NODE_FLAG_PARENT_ROT_CANCEL, UI_parseBool(v));
    if (const char* v = attr(e, "pos_ratio_x")) ratio_[0] = float(std::atof(v));
    if (const char* v = attr(e, "pos_ratio_y")) ratio_[1] = float(std::atof(v));
    if (const char* v = attr(e, "pos_ratio")) {
        float r[3] = {ratio_[0], ratio_[1], 0};
        UI_parseFloats(v, r, 3);
        ratio_[0] = r[0], ratio_[1] = r[1];
    }
    if (const char* v = attr(e, "pivot_enable")) setFlag(UI_NODE_FLAG_PIVOT, UI_parseBool(v));
    if (const char* v = attr(e, "pivot_pos")) {
        UI_parseFloats(v, &pivot_.x, 3);
        pivot_.w = 0;
    }
    if (const char* v = attr(e, "alpha_mask")) alphaMask_ = UI_MASK_convert(v);
    if (const char* v = attr(e, "stencil_mask")) stencilMask_ = UI_MASK_convert(v);
    if (const char* v = attr(e, "stencil_mask_value")) stencilValue_ = std::uint32_t(std::atoi(v));
    if (const char* v = attr(e, "gaussian_blur_create")) setFlag(UI_NODE_FLAG_GAUSSIAN_BLUR_CREATE, UI_parseBool(v));
    if (const char* v = attr(e, "gaussian_blur_param")) {
        float b[3] = {blur_[0], blur_[1], 0};
        UI_parseFloats(v, b, 3);
        blur_[0] = b[0], blur_[1] = b[1];
    }
    if (const char* v = attr(e, "child_copy")) childCopyLookup(database, v);

    flags_ |= UI_NODE_FLAG_LOCAL_DIRTY;
    position_ = pos;
    rotation_ = rot;
    scale_ = scale;

    if (const char* v = attr(e, "load")) {
        if (!database->load(v, this))
            UI_warning(__FILE__, __LINE__, __func__,
                       "<node>\x82\xCC" "load\x82\xAA\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42"
                       "[xml=%s, node-load=\"%s\"]",
                       database->getFileName().c_str(), v);
    }
    if (const char* v = attr(e, "clone_child_tree")) cloneAttribute(database, v, true);
    if (const char* v = attr(e, "clone_tree")) cloneAttribute(database, v, false);
}

void UINode::cloneAttribute(UIDataBase* database, const char* value, bool childrenOnly) {
    UINode* root = database->getRoot();
    UINode* source = root ? root->findNode(value) : nullptr;
    const char* file = database->getFileName().c_str();
    if (!source) {
        if (childrenOnly)
            UI_warning(__FILE__, __LINE__, __func__,
                       "clone_child_tree\x82\xCC\x8E\x77\x92\xE8node\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC"
                       "\x82\xB9\x82\xF1 [xml=%s, node name=%s clone_child_tree=\"%s\"]",
                       file, name_.c_str(), value);
        else
            UI_warning(__FILE__, __LINE__, __func__,
                       "clone_tree\x82\xCC\x8E\x77\x92\xE8node\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9"
                       "\x82\xF1 [xml=%s, node name=%s clone_tree=\"%s\"]",
                       file, name_.c_str(), value);
        return;
    }
    bool ancestor = false;
    for (UINode* a = parent_; a; a = a->parent_) ancestor |= a == source;
    // Cloning a node's children under that same node would walk into its own
    // copies without end; it is refused like a parent.
    if (childrenOnly && source == this && firstChild_) ancestor = true;
    if (ancestor) {
        UI_warning(__FILE__, __LINE__, __func__,
                   "clone_tree\x82\xCC\x8E\x77\x92\xE8node\x82\xC9\x90\x65\x83\x6D\x81\x5B\x83\x68\x82\xCD\x8E\x77"
                   "\x92\xE8\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1 [xml=%s, node name=%s clone_tree=\"%s\"]",
                   file, name_.c_str(), value);
        return;
    }
    std::size_t cloned = 0;
    struct Count : UITraverser {
        std::size_t* n;
        std::uint32_t visit(UINode*) override { return ++*n, 0u; }
    } count;
    count.n = &cloned;
    source->traverse(count);
    if (childrenOnly) --cloned;  // not the source itself
    if (database->getNodes().size() + cloned > UIDataBase::kMaxClonedLayoutNodes) {
        UI_warning(__FILE__, __LINE__, __func__,
                   "clone_tree would make more than %zu nodes; it is skipped [xml=%s, node name=%s clone_tree=\"%s\"]",
                   UIDataBase::kMaxClonedLayoutNodes, file, name_.c_str(), value);
        return;
    }
    if (childrenOnly) {
        if (!source->firstChild_) {
            UI_warning(__FILE__, __LINE__, __func__,
                       "\x8E\x77\x92\xE8node\x82\xC9\x8E\x71\x83\x6D\x81\x5B\x83\x68\x82\xAA\x91\xB6\x8D\xDD\x82\xB5"
                       "\x82\xDC\x82\xB9\x82\xF1 [xml=%s, node name=%s clone_tree=\"%s\"]",
                       file, name_.c_str(), value);
            return;
        }
        // The children are listed first so that clones joining this node
        // (when the source is this node's sibling subtree) are not walked.
        std::vector<UINode*> children;
        for (UINode* c = source->firstChild_; c; c = c->next_) children.push_back(c);
        for (UINode* c : children) database->cloneTree(c, this);
    } else {
        database->cloneTree(source, this);
    }
}

void UINode::parse(UIDataBase* database, const tinyxml2::XMLElement* element) {
    parseSelf(database, element);
    for (const tinyxml2::XMLElement* c = element->FirstChildElement(); c; c = c->NextSiblingElement()) {
        if (std::string_view(c->Name()) == "command") {
            database->parseCommand(this, c);
            continue;
        }
        const std::uint32_t type = UI_convertNodeType(c->Name());
        if (type == kUIUnknown) continue;
        UINode* node = UI_createNode(database, type);
        if (!node) {
            UI_warning(__FILE__, __LINE__, __func__, "<%s> is not available; the element is skipped [xml=%s]",
                       c->Name(), database->getFileName().c_str());
            continue;
        }
        node->setParent(this, true);
        node->parse(database, c);
    }
}
