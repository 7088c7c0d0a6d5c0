#pragma once
// The framework's shared screen-size render targets that 2D drawing reads
// and writes: the alpha-mask texture, the screen copy (the default blur
// source), two blur textures, and the two Gaussian blur passes that fill
// them. Created with the screen resources; any of them may be absent.
#include <cstdint>

namespace vexa {
class CGraphicsDevice;
class CTexture;
}  // namespace vexa

namespace brisal {

class QVGaussianBlurShader;

class QVSharedRenderTargets {
public:
    static constexpr int kBlurCount = 2;

    // Makes the four targets at the given size (the blur targets at half
    // size) and the two blur passes; what cannot be made stays null. False
    // when any target is missing.
    static bool create(vexa::CGraphicsDevice* device, std::uint32_t width, std::uint32_t height);
    // Releases every target and pass.
    static void release();

    static vexa::CTexture* alphaMask();
    static vexa::CTexture* screenCopy();
    static vexa::CTexture* blur(int i);
    static QVGaussianBlurShader* blurShader(int i);

    // Installs targets made elsewhere (each with one reference handed over;
    // the previous ones are released).
    static void setTargets(vexa::CTexture* alphaMask, vexa::CTexture* screenCopy, vexa::CTexture* blur0,
                           vexa::CTexture* blur1);
};

}  // namespace brisal
