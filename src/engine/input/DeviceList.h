#pragma once
// The list of open devices of one kind, kept by each input device class: an
// intrusive doubly linked list and a mask of the slot numbers in use. Callers
// hold the engine system lock. T lets this template reach its next_, prev_,
// slotIndex_, instanceGuid_ and productGuid_ members.
#include <cstdint>

#include "platform/InputDevices.h"

namespace vexa {

template <class T, int32_t MaxSlots>
class DeviceList {
public:
    int32_t count() const { return count_; }
    bool full() const { return count_ >= MaxSlots; }

    // True when a listed device already has the instance and product of info.
    bool isOpen(const platform::InputDeviceInfo& info) const {
        for (T* d = head_; d != nullptr; d = d->next_)
            if (d->instanceGuid_ == info.instance && d->productGuid_ == info.product) return true;
        return false;
    }

    // Links device at the front and gives it the lowest free slot.
    void add(T* device) {
        for (int32_t i = 0; i < MaxSlots; ++i) {
            if ((slotMask_ & (1u << i)) == 0) {
                slotMask_ |= 1u << i;
                device->slotIndex_ = i;
                break;
            }
        }
        device->next_ = head_;
        if (head_ != nullptr) head_->prev_ = device;
        head_ = device;
        ++count_;
    }

    // Unlinks device and frees its slot.
    void remove(T* device) {
        if (device->prev_ != nullptr) device->prev_->next_ = device->next_;
        if (device->next_ != nullptr) device->next_->prev_ = device->prev_;
        if (head_ == device) head_ = device->next_;
        if (device->slotIndex_ >= 0) slotMask_ &= ~(1u << device->slotIndex_);
        --count_;
    }

    T* find(int32_t slotIndex) const {
        for (T* d = head_; d != nullptr; d = d->next_)
            if (d->slotIndex_ == slotIndex) return d;
        return nullptr;
    }

private:
    T* head_ = nullptr;
    int32_t count_ = 0;
    uint32_t slotMask_ = 0;
};

}  // namespace vexa
