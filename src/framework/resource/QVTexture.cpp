#include "framework/resource/QVTexture.h"

#include <new>
#include <utility>

#include "engine/graphics/CTexture.h"

namespace brisal {

QVTexture* QVTexture::create(std::vector<vexa::CTexture*> images) { return create(std::move(images), nullptr); }

QVTexture* QVTexture::create(std::vector<vexa::CTexture*> images, vexa::CResource* source) {
    void* memory = ::operator new(sizeof(QVTexture));
    return new (memory) QVTexture(std::move(images), source);
}

QVTexture::QVTexture(std::vector<vexa::CTexture*> images, vexa::CResource* source)
    : images_(std::move(images)), source_(source) {}

QVTexture::~QVTexture() {
    for (vexa::CTexture* image : images_)
        if (image) image->Release();
    if (source_) source_->Release();
}

// CResource's delete does nothing: the memory goes back where create took it.
void QVTexture::Destroy() {
    this->~QVTexture();
    ::operator delete(this);
}

}  // namespace brisal
