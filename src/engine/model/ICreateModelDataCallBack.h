#pragma once
// The device side of model creation, which the framework overrides in part.
#include <cstdint>

namespace vexa {

class CGraphicsDevice;
class CVertexBuffer;
class IInputStream;
struct S_G1M_VERTEX_STREAM;
struct S_G1M_INDEX_STREAM;

// The device side of model creation; the defaults make and fill buffers
// through the device and hash names with HashName.
class ICreateModelDataCallBack {
public:
    virtual ~ICreateModelDataCallBack();
    // head: {not used, stride, count, usage}. Reads stride x count bytes.
    virtual bool CreateVertexBuffer(S_G1M_VERTEX_STREAM* record, std::uint64_t* bytesRead,
                                    const std::uint32_t head[4], IInputStream* stream, CGraphicsDevice* device);
    // head: {count, bits per index, usage}. Reads count x bits / 8 bytes.
    virtual bool CreateIndexBuffer(S_G1M_INDEX_STREAM* record, std::uint64_t* bytesRead,
                                   const std::uint32_t head[3], IInputStream* stream, CGraphicsDevice* device);
    virtual bool LockVertexBuffer(void** data, std::uint32_t flags, CVertexBuffer* buffer);
    virtual void UnlockVertexBuffer(CVertexBuffer* buffer);
    virtual std::uint32_t CalcNameHash(const char* name, std::uint32_t limit);
    virtual bool CompareName(const char* a, const char* b);
};

}  // namespace vexa
