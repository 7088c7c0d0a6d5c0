#include "game/ui/UITraversers.h"

#include "game/ui/UIImage.h"

std::uint32_t UIVerticesInfoTraverser::visit(UINode* node) {
    const auto n = std::int32_t(node->getVertexCount());
    if (n >= 1 && out_) out_->emplace_back(node, n);
    return 0;
}

std::uint32_t UIFreeRenderMemTraverser::visit(UINode* node) {
    // Text nodes release their glyph primitives here once they exist.
    if (UIImage* image = node->asImage()) image->resetPrimitive();
    return 0;
}

std::uint32_t UIReleaseDirtyImageTraverser::visit(UINode* node) {
    UIImage* image = node->asImage();
    if (image && image->hasFlag(UI_NODE_FLAG_IMAGE_LOADED)) image->releaseTexture();
    return 0;
}

std::uint32_t UIRestoreLostImageTraverser::visit(UINode* node) {
    UIImage* image = node->asImage();
    if (image && image->hasFlag(UI_NODE_FLAG_IMAGE_RELEASED)) image->restoreTexture();
    return 0;
}

std::uint32_t UIClearFlagTraverser::visit(UINode* node) {
    if (node->hasFlag(mask_)) node->setFlag(mask_, false);
    return 0;
}

std::uint32_t UIFlagSetTraverser::visit(UINode* node) {
    if (node != except_) node->setFlag(mask_, value_);
    return 0;
}
