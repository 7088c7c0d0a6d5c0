#pragma once
// Base of every engine behaviour-tree object; objects are made in the
// behaviour-tree system's fixed-size allocator (see BtNew / BtDelete).
namespace vexa {

class CBehaviorTreeObject {
public:
    virtual ~CBehaviorTreeObject() = default;
};

}  // namespace vexa
