// The handle through which UI nodes hold a picture: one texture of a loaded
// texture resource chosen by index, or a raw engine texture handed in
// directly. A handle keeps its resource alive by the resource's reference
// count and waits for a resource still loading on its first use.
#pragma once

#include <cstdint>

namespace brisal {
class QVResourceNode;
class QVTexture;
}  // namespace brisal
namespace vexa {
class CTexture;
}

class UITexture {
public:
    UITexture() = default;
    // Not counted: the caller keeps the texture alive.
    explicit UITexture(vexa::CTexture* raw) : raw_(raw) {}
    // Takes a reference on `node`; an index past the node's texture table
    // becomes 0 (this waits for a node still loading).
    UITexture(brisal::QVResourceNode* node, std::int32_t index);
    UITexture(const UITexture& other);
    UITexture& operator=(const UITexture& other);
    ~UITexture();

    // Requests "RES:" + path through the resource manager's texture creator
    // and makes a handle of picture `index`; the request's own reference is
    // handed over to the handle. Empty when the request was refused.
    static UITexture load(const char* path, std::int32_t index);

    // The node's texture table, waiting for a load in progress; null without
    // a node or when the load ended without a table.
    brisal::QVTexture* getTexPtr() const;
    vexa::CTexture* getTexture() const;
    std::uint16_t getWidth() const;
    std::uint16_t getHeight() const;
    bool isValid() const;
    // The resource node's name, "none" without a node.
    const char* getName() const;

    brisal::QVResourceNode* getNode() const { return node_; }
    std::int32_t getIndex() const { return index_; }

private:
    brisal::QVResourceNode* node_ = nullptr;
    std::int32_t index_ = 0;
    vexa::CTexture* raw_ = nullptr;
};
