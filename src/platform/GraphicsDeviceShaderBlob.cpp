#include "platform/GraphicsDeviceShaderBlob.h"

#include <cstring>

namespace platform {

namespace {

// Smallest encodings: a name costs at least its 2-byte length.
constexpr size_t kHeaderBytes = 8 * 4;
constexpr size_t kMinConstantBufferBytes = 2 + 4 + 4;
constexpr size_t kMinVariableBytes = 2 + 3 * 4;
constexpr size_t kMinBindingBytes = 2 + 3 * 4;
constexpr size_t kMinInputBytes = 2 + 4 * 4 + 2;
// The platform has 16 constant-buffer slots, 128 resource slots, 32 inputs
// and 32 control points; anything beyond is a damaged blob.
constexpr uint32_t kMaxBindPoint = 128;
constexpr uint32_t kMaxControlPoints = 32;
constexpr uint32_t kMaxBehaviour = 0xFFFF;

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : p_(data), left_(size) {}
    bool u8(uint8_t* v) {
        if (left_ < 1) return false;
        *v = *p_++;
        --left_;
        return true;
    }
    bool u16(uint16_t* v) {
        if (left_ < 2) return false;
        *v = uint16_t(p_[0] | p_[1] << 8);
        p_ += 2;
        left_ -= 2;
        return true;
    }
    bool u32(uint32_t* v) {
        if (left_ < 4) return false;
        *v = uint32_t(p_[0]) | uint32_t(p_[1]) << 8 | uint32_t(p_[2]) << 16 | uint32_t(p_[3]) << 24;
        p_ += 4;
        left_ -= 4;
        return true;
    }
    bool str(std::string* s) {
        uint16_t n;
        if (!u16(&n) || n > left_) return false;
        s->assign(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        left_ -= n;
        return true;
    }
    size_t left() const { return left_; }

private:
    const uint8_t* p_;
    size_t left_;
};

bool fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

}  // namespace

bool readShaderBlob(const void* data, size_t size, GpuShaderInfo* out, std::string* error) {
    if (!data || !out) return fail(error, "no blob");
    Reader r(static_cast<const uint8_t*>(data), size);
    if (size < kHeaderBytes) return fail(error, "blob shorter than its header");
    uint32_t magic, version, stage, behaviour, controlPoints, cbCount, bindCount, inputCount;
    r.u32(&magic);
    r.u32(&version);
    r.u32(&stage);
    r.u32(&behaviour);
    r.u32(&controlPoints);
    r.u32(&cbCount);
    r.u32(&bindCount);
    r.u32(&inputCount);
    if (magic != kShaderBlobMagic) return fail(error, "not a shader blob");
    if (version != kShaderBlobVersion) return fail(error, "unknown shader blob version");
    if (stage >= kGpuShaderStages) return fail(error, "bad shader stage");
    if (behaviour > kMaxBehaviour) return fail(error, "bad behaviour tag");
    if (controlPoints > kMaxControlPoints) return fail(error, "bad control-point count");
    // Each count must fit the bytes that are left before anything is reserved.
    const uint64_t least = uint64_t(cbCount) * kMinConstantBufferBytes +
                           uint64_t(bindCount) * kMinBindingBytes + uint64_t(inputCount) * kMinInputBytes;
    if (least > r.left()) return fail(error, "counts exceed the blob");

    GpuShaderInfo info;
    info.stage = GpuShaderStage(stage);
    info.behaviour = behaviour;
    info.controlPoints = controlPoints;
    info.constantBuffers.reserve(cbCount);
    for (uint32_t i = 0; i < cbCount; ++i) {
        GpuConstantBufferInfo cb;
        uint32_t varCount;
        if (!r.str(&cb.name) || !r.u32(&cb.size) || !r.u32(&varCount))
            return fail(error, "constant buffer cut short");
        if (cb.size > 0x10000) return fail(error, "constant buffer too large");
        if (uint64_t(varCount) * kMinVariableBytes > r.left())
            return fail(error, "variable count exceeds the blob");
        cb.variables.reserve(varCount);
        for (uint32_t v = 0; v < varCount; ++v) {
            GpuShaderVariable var;
            if (!r.str(&var.name) || !r.u32(&var.offset) || !r.u32(&var.size) || !r.u32(&var.elements))
                return fail(error, "variable cut short");
            if (uint64_t(var.offset) + var.size > cb.size) return fail(error, "variable outside its buffer");
            cb.variables.push_back(std::move(var));
        }
        info.constantBuffers.push_back(std::move(cb));
    }
    info.bindings.reserve(bindCount);
    for (uint32_t i = 0; i < bindCount; ++i) {
        GpuBindingInfo b;
        uint32_t type;
        if (!r.str(&b.name) || !r.u32(&type) || !r.u32(&b.bindPoint) || !r.u32(&b.bindCount))
            return fail(error, "binding cut short");
        if (type > uint32_t(GpuBindingType::Structured) || type == 1) return fail(error, "bad binding type");
        if (b.bindPoint >= kMaxBindPoint || b.bindCount > kMaxBindPoint - b.bindPoint)
            return fail(error, "binding outside the slots");
        b.type = GpuBindingType(type);
        info.bindings.push_back(std::move(b));
    }
    info.inputs.reserve(inputCount);
    for (uint32_t i = 0; i < inputCount; ++i) {
        GpuInputParameter in;
        if (!r.str(&in.semanticName) || !r.u32(&in.semanticIndex) || !r.u32(&in.systemValue) ||
            !r.u32(&in.reg) || !r.u32(&in.componentType) || !r.u8(&in.mask) || !r.u8(&in.readWriteMask))
            return fail(error, "input parameter cut short");
        if (in.semanticName.empty()) return fail(error, "input without a semantic");
        info.inputs.push_back(std::move(in));
    }
    if (r.left() != 0) return fail(error, "bytes after the blob's end");
    *out = std::move(info);
    return true;
}

namespace {
void putU8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }
void putU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void putString(std::vector<uint8_t>& out, const std::string& s) {
    putU16(out, uint16_t(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}
}  // namespace

std::vector<uint8_t> writeShaderBlob(const GpuShaderInfo& info) {
    std::vector<uint8_t> out;
    putU32(out, kShaderBlobMagic);
    putU32(out, kShaderBlobVersion);
    putU32(out, uint32_t(info.stage));
    putU32(out, info.behaviour);
    putU32(out, info.controlPoints);
    putU32(out, uint32_t(info.constantBuffers.size()));
    putU32(out, uint32_t(info.bindings.size()));
    putU32(out, uint32_t(info.inputs.size()));
    for (const auto& cb : info.constantBuffers) {
        putString(out, cb.name);
        putU32(out, cb.size);
        putU32(out, uint32_t(cb.variables.size()));
        for (const auto& v : cb.variables) {
            putString(out, v.name);
            putU32(out, v.offset);
            putU32(out, v.size);
            putU32(out, v.elements);
        }
    }
    for (const auto& b : info.bindings) {
        putString(out, b.name);
        putU32(out, uint32_t(b.type));
        putU32(out, b.bindPoint);
        putU32(out, b.bindCount);
    }
    for (const auto& in : info.inputs) {
        putString(out, in.semanticName);
        putU32(out, in.semanticIndex);
        putU32(out, in.systemValue);
        putU32(out, in.reg);
        putU32(out, in.componentType);
        putU8(out, in.mask);
        putU8(out, in.readWriteMask);
    }
    return out;
}

}  // namespace platform
