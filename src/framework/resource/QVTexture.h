#pragma once
// A texture file's resource: its images, each an engine texture with its own
// 16-bit sampling state. The resource holds one reference on each image.
#include <vector>

#include "engine/core/CResource.h"

namespace vexa {
class CTexture;
}

namespace brisal {

class QVTexture : public vexa::CThreadSafeResource {
public:
    // Takes over one reference on each image.
    static QVTexture* create(std::vector<vexa::CTexture*> images);
    void Destroy() override;

    const std::vector<vexa::CTexture*>& getImages() const { return images_; }
    vexa::CTexture* getFirstImage() const { return images_.empty() ? nullptr : images_.front(); }

private:
    explicit QVTexture(std::vector<vexa::CTexture*> images);
    ~QVTexture() override;
    std::vector<vexa::CTexture*> images_;
};

}  // namespace brisal
