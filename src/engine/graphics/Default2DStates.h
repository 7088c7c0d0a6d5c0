#pragma once
// The render states 2D drawing starts from, set through the setters of a
// render context or of a display list recording for one.

namespace vexa {

template <class Target>
void applyDefault2DStates(Target& target) {
    target.SetBlendEnable(0, true);
    target.SetBlendAll(0x554400);
    target.SetAlphaTestEnable(false);
    target.SetAlphaFunc(4, 100);
    target.SetDepthEnable(true);
    target.SetDepthFunc(3);
    target.SetStencilEnable(false);
    target.SetFillMode(3);
    target.SetCullMode(1);
    target.SetColorWriteMask(0, true, true, true, true);
    target.SetDepthWrite(true);
}

}  // namespace vexa
