#pragma once
// Something a model can be attached to: it answers the matrices the model
// follows.
struct Matrix4;

namespace vexa {

class IModelAttachment {
public:
    virtual ~IModelAttachment() = default;
    virtual void GetWorldMatrix(Matrix4* out) const = 0;
    virtual void GetMatrix(Matrix4* out) const = 0;
    // out = local * world.
    virtual void GetAttachMatrix(Matrix4* out, const Matrix4* local) const = 0;
    virtual void GetWorldMatrix2(Matrix4* out) const = 0;
};

}  // namespace vexa
