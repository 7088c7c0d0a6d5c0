#pragma once
// Engine objects ignore `delete` (their memory goes back from Destroy to the
// allocator that made them), so one a test makes with plain `new` is owned
// through this deleter, which runs the destructor and frees the block.
#include <memory>
#include <new>
#include <utility>

namespace testsupport {

template <class T>
struct HeapResourceDeleter {
    void operator()(T* object) const {
        if (!object) return;
        object->~T();
        if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
            ::operator delete(static_cast<void*>(object), std::align_val_t(alignof(T)));
        else
            ::operator delete(static_cast<void*>(object));
    }
};

template <class T>
using HeapResource = std::unique_ptr<T, HeapResourceDeleter<T>>;

template <class T, class... Args>
HeapResource<T> makeHeapResource(Args&&... args) {
    return HeapResource<T>(new T(std::forward<Args>(args)...));
}

}  // namespace testsupport
