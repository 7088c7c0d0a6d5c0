#pragma once
// A texture file's resource: its images, each an engine texture with its own
// 16-bit sampling state. The resource holds one reference on each image and,
// when given, one on the object the images were read from (the file's
// texture container, which also keeps their extension records).
#include <vector>

#include "engine/core/CResource.h"

namespace vexa {
class CResource;
class CTexture;
}

namespace brisal {

class QVTexture : public vexa::CThreadSafeResource {
public:
    // Takes over one reference on each image.
    static QVTexture* create(std::vector<vexa::CTexture*> images);
    // Takes over one reference on each image and on `source`.
    static QVTexture* create(std::vector<vexa::CTexture*> images, vexa::CResource* source);
    void Destroy() override;

    const std::vector<vexa::CTexture*>& getImages() const { return images_; }
    vexa::CTexture* getFirstImage() const { return images_.empty() ? nullptr : images_.front(); }

private:
    QVTexture(std::vector<vexa::CTexture*> images, vexa::CResource* source);
    ~QVTexture() override;
    std::vector<vexa::CTexture*> images_;
    vexa::CResource* source_ = nullptr;
};

}  // namespace brisal
