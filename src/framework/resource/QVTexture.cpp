#include "framework/resource/QVTexture.h"

#include <new>
#include <utility>

#include "engine/graphics/CTexture.h"

namespace brisal {

QVTexture* QVTexture::create(std::vector<vexa::CTexture*> images) {
    void* memory = ::operator new(sizeof(QVTexture));
    return new (memory) QVTexture(std::move(images));
}

QVTexture::QVTexture(std::vector<vexa::CTexture*> images) : images_(std::move(images)) {}

QVTexture::~QVTexture() {
    for (vexa::CTexture* image : images_)
        if (image) image->Release();
}

// CResource's delete does nothing: the memory goes back where create took it.
void QVTexture::Destroy() {
    this->~QVTexture();
    ::operator delete(this);
}

}  // namespace brisal
