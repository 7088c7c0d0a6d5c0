#pragma once
// Per-feature parameter objects: a reference-counted block of values the
// game sets once for a whole material feature, with one process-wide
// default object per feature that the feature's accessories read. Every
// feature object of the engine (tone map, light map, light propagation
// volume, glossiness fader, rim table, ramp, weathering, retouch ...) is
// made, installed and given back through this one template.
#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/core/CResource.h"

namespace vexa {

class IMemoryAllocator;

namespace FeatureParameterMemory {
// `size` bytes with tag 6 from `*allocator`, or from the engine's default
// allocator (stored back) when it is null; null when that fails.
void* Allocate(std::size_t size, IMemoryAllocator** allocator);
void Free(IMemoryAllocator* allocator, void* memory);
}  // namespace FeatureParameterMemory

template <class T>
class CFeatureParameter : public CResource {
public:
    // Count 1; null when the allocation fails.
    static T* Create(IMemoryAllocator* from) {
        void* memory = FeatureParameterMemory::Allocate(sizeof(T), &from);
        if (!memory) return nullptr;
        T* object = new (memory) T();
        object->allocator = from;
        return object;
    }
    // Takes a reference on the new object before releasing the old one.
    static void SetDefault(T* object) {
        if (object) object->AddRef();
        T* old = defaultObject_;
        T::OnDefaultChange(object, old);
        defaultObject_ = object;
        if (old) old->Release();
    }
    // Without a new reference.
    static T* GetDefault() { return defaultObject_; }

    // Runs the destructor and gives the memory back to its allocator.
    void Destroy() override {
        IMemoryAllocator* owner = allocator;
        T* self = static_cast<T*>(this);
        self->~T();
        FeatureParameterMemory::Free(owner, self);
    }

    IMemoryAllocator* allocator = nullptr;

protected:
    CFeatureParameter() : CResource(1) {}
    // Called by SetDefault with the incoming and outgoing objects (the
    // incoming one already referenced); a feature may hide it.
    static void OnDefaultChange(T*, T*) {}

private:
    static inline T* defaultObject_ = nullptr;
};

}  // namespace vexa
