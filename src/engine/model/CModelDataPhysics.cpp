// The entry-list chunks of a model file: collision shapes and blocks, extra
// records, hair, cloth of five kinds, skinned and verlet cloth, soft bodies.
// Records are kept as read with the defaults and rewrites their versions ask
// for; every count and length is checked against the entry's bytes.
#include <cmath>

#include "engine/model/CModelData.h"
#include "engine/model/CModelDataInput.h"

namespace vexa {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends a head read as `fileBytes` and kept in `keptBytes` (zero-filled);
// returns its offset.
bool physicsHead(CModelDataInput& in, Bytes& out, std::size_t fileBytes, std::size_t keptBytes, std::size_t& at) {
    at = out.size();
    if (!in.Append(out, fileBytes)) return false;
    if (keptBytes > fileBytes) out.resize(at + keptBytes, 0);
    return true;
}

std::uint32_t physicsWord(const Bytes& b, std::size_t at) { return ModelDataLoad<std::uint32_t>(b, at); }

// A blob: u32 length counting itself, then the rest; kept whole.
bool physicsBlob(CModelDataInput& in, Bytes& out, std::uint32_t minimum, std::size_t& at) {
    std::uint32_t length = 0;
    if (!in.U32(length) || length < 4 || length < minimum) return false;
    at = out.size();
    out.resize(at + 4);
    ModelDataStore(out, at, length);
    return in.Append(out, length - 4u);
}

// Variable items: an 8-byte head whose u16 at 6 is the length with the head.
bool physicsVariableItems(CModelDataInput& in, Bytes& out, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = out.size();
        if (!in.Append(out, 8)) return false;
        const std::uint16_t s = ModelDataLoad<std::uint16_t>(out, at + 6);
        if (s < 8 || !in.Append(out, s - 8u)) return false;
    }
    return true;
}

bool physicsArrays(CModelDataInput& in, Bytes& out, std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> arrays) {
    for (const auto& a : arrays)
        if (!in.AppendArray(out, a.first, a.second)) return false;
    return true;
}

struct PhysicsTableReader {
    CModelDataInput& in;
    std::uint32_t version;
    S_MODEL_DATA_STAGED_TABLE& table;
    Bytes& out() { return table.bytes; }
    void begin() { table.offsets.push_back(std::uint32_t(table.bytes.size())); }
};

bool readCollisionShapeSet(PhysicsTableReader& r) {
    std::size_t at;
    if (!physicsHead(r.in, r.out(), 8, 8, at)) return false;
    const std::uint32_t n = physicsWord(r.out(), at + 4);
    const std::size_t fileShape = r.version < G1mVersionWord("0013") ? 96 : 112;
    for (std::uint32_t i = 0; i < n; ++i) {
        std::size_t s;
        if (!physicsHead(r.in, r.out(), fileShape, 112, s)) return false;
        Bytes& b = r.out();
        if (fileShape == 96) {
            ModelDataStore<std::uint16_t>(b, s + 96, 0xFFFF);
            ModelDataStore<std::uint16_t>(b, s + 98, 0xFFFF);
        }
        const std::uint32_t type = physicsWord(b, s);
        if (type == 2 || (type >= 5 && type <= 8)) continue;
        for (int k = 0; k < 3; ++k) {
            const float extent = ModelDataLoad<float>(b, s + 16 + 4 * k);
            float axis[4];
            std::memcpy(axis, b.data() + s + 32 + 16 * k, 16);
            const float length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
            if (length <= 0.0f) continue;  // no direction to scale along
            const float f = extent / length;
            for (float& c : axis) c *= f;
            std::memcpy(b.data() + s + 32 + 16 * k, axis, 16);
        }
    }
    return true;
}

bool readCollisionBlock(PhysicsTableReader& r) {
    std::size_t at;
    if (!physicsHead(r.in, r.out(), 8, 8, at)) return false;
    const std::uint32_t size = physicsWord(r.out(), at);
    return size >= 8 && r.in.Append(r.out(), size - 8u);
}

bool readHairSet(PhysicsTableReader& r) {
    const bool v10 = r.version == G1mVersionWord("0010");
    const bool v11 = r.version == G1mVersionWord("0011");
    const std::size_t headBytes = v10 ? 48 : v11 ? 52 : 76;
    std::size_t h;
    if (!physicsHead(r.in, r.out(), headBytes, 76, h)) return false;
    Bytes& b = r.out();
    if (v10) ModelDataStore<std::uint32_t>(b, h + 48, 20);
    if (v10 || v11) {
        ModelDataStore<std::uint32_t>(b, h + 52, 2);
        ModelDataStore<float>(b, h + 56, -1.0f);
        std::memcpy(b.data() + h + 60, b.data() + h + 16, 12);
        ModelDataStore<float>(b, h + 72, -1.0f);
    }
    const std::uint32_t p = physicsWord(b, h + 4), q = physicsWord(b, h + 8), pts = physicsWord(b, h + 12);
    const std::size_t nodes = b.size();
    for (std::uint32_t i = 0; i < p; ++i) {
        std::size_t n;
        if (!physicsHead(r.in, r.out(), v10 || v11 ? 28 : 44, 44, n)) return false;
    }
    if (!physicsArrays(r.in, r.out(), {{q, 4}})) return false;
    const std::size_t points = r.out().size();
    if (!physicsArrays(r.in, r.out(), {{pts, 12}})) return false;
    if (!(v10 || v11)) return true;
    Bytes& c = r.out();
    for (std::uint32_t i = 0; i < p; ++i) {
        const std::size_t n = nodes + 44 * std::size_t(i);
        const std::uint32_t k = physicsWord(c, n + 24);
        if (pts < 2 || k >= pts - 1) return false;  // the node names a point pair the set lacks
        float a[3], e[3];
        std::memcpy(a, c.data() + points + 12 * std::size_t(k), 12);
        std::memcpy(e, c.data() + points + 12 * std::size_t(k + 1), 12);
        float d[3] = {e[0] - a[0], e[1] - a[1], e[2] - a[2]};
        auto normalise = [](float* v) {
            const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            if (l > 0.0f)
                for (int j = 0; j < 3; ++j) v[j] /= l;
        };
        normalise(d);
        float u[3] = {d[2], 0.0f, -d[0]};  // (0, 1, 0) x d
        normalise(u);
        const float v[3] = {d[1] * u[2] - d[2] * u[1], d[2] * u[0] - d[0] * u[2], d[0] * u[1] - d[1] * u[0]};
        ModelDataStore<float>(c, n + 28, -1.0f);
        std::memcpy(c.data() + n + 32, v, 12);
    }
    return true;
}

bool readCloth1(PhysicsTableReader& r) {
    const bool shortHead = r.version <= G1mVersionWord("0024");
    std::size_t h;
    if (!physicsHead(r.in, r.out(), shortHead ? 100 : 116, 116, h)) return false;
    Bytes& b = r.out();
    // Heads of 0023 and older carry fewer bytes; 100 are taken and 84..99 cleared.
    if (r.version <= G1mVersionWord("0023")) std::memset(b.data() + h + 84, 0, 16);
    const std::uint32_t a = physicsWord(b, h + 4), bb = physicsWord(b, h + 8), c = physicsWord(b, h + 12),
                        d = physicsWord(b, h + 16), f = physicsWord(b, h + 20);
    return physicsArrays(r.in, b, {{a, 16}, {a, 24}, {bb, 48}, {c, 4}, {d, 4}, {f, 4}});
}

bool readCloth2(PhysicsTableReader& r) {
    const std::size_t headBytes =
        r.version <= G1mVersionWord("0023") ? 64 : r.version < G1mVersionWord("0028") ? 80 : 92;
    std::size_t h;
    if (!physicsHead(r.in, r.out(), headBytes, 92, h)) return false;
    Bytes& b = r.out();
    if (r.version < G1mVersionWord("0028")) std::memcpy(b.data() + h + 80, b.data() + h + 28, 12);
    return physicsArrays(r.in, b, {{physicsWord(b, h + 8), 32}, {physicsWord(b, h + 12), 4}});
}

bool readCloth3(PhysicsTableReader& r) {
    const bool blob = r.version >= G1mVersionWord("0030");
    std::size_t h;
    if (!physicsHead(r.in, r.out(), blob ? 40 : 216, 216, h)) return false;
    if (blob) {
        std::size_t at;
        if (!physicsBlob(r.in, r.out(), 184, at)) return false;
        std::memcpy(r.out().data() + h + 40, r.out().data() + at + 8, 176);
    } else {
        ModelDataStore<std::uint32_t>(r.out(), h + 28, 0);
    }
    Bytes& b = r.out();
    const std::uint32_t a = physicsWord(b, h + 4), bb = physicsWord(b, h + 8), c = physicsWord(b, h + 12),
                        d = physicsWord(b, h + 20), g = physicsWord(b, h + 24), hh = physicsWord(b, h + 28);
    if (!physicsArrays(r.in, b, {{a, 16}, {a, 24}, {bb, 48}, {c, 4}})) return false;
    if (d == 0) {
        const std::size_t at = b.size();
        b.resize(at + 8);
        ModelDataStore<std::uint32_t>(b, at, 0);
        ModelDataStore<std::uint32_t>(b, at + 4, a - 1u);
    } else if (!physicsArrays(r.in, b, {{d, 8}})) {
        return false;
    }
    return physicsArrays(r.in, r.out(), {{g, 12}, {hh, 8}});
}

bool readCloth4(PhysicsTableReader& r) {
    std::size_t h;
    if (!physicsHead(r.in, r.out(), r.version <= G1mVersionWord("0030") ? 20 : 40, 40, h)) return false;
    if (r.version >= G1mVersionWord("0030")) {
        std::size_t at;
        if (!physicsBlob(r.in, r.out(), 72, at)) return false;
        const std::size_t p = r.out().size();
        r.out().resize(p + 64);
        std::memcpy(r.out().data() + p, r.out().data() + at + 8, 64);
    } else if (!r.in.Append(r.out(), 64)) {
        return false;
    }
    Bytes& b = r.out();
    const std::uint32_t a = physicsWord(b, h + 8), bb = physicsWord(b, h + 4), c = physicsWord(b, h + 12),
                        d = physicsWord(b, h + 16), v = physicsWord(b, h + 20);
    if (!physicsArrays(r.in, b, {{a, 4}, {a, 36}, {bb, 28}, {c, 4}, {d, 8}})) return false;
    return physicsVariableItems(r.in, r.out(), v);
}

bool readCloth5(PhysicsTableReader& r) {
    std::size_t h;
    if (!physicsHead(r.in, r.out(), 36, 36, h)) return false;
    const std::uint32_t members = physicsWord(r.out(), h + 8);
    for (std::uint32_t m = 0; m < members; ++m) {
        std::size_t mh, blob;
        if (!physicsHead(r.in, r.out(), 48, 48, mh)) return false;
        std::uint32_t w[10];
        std::memcpy(w, r.out().data() + mh, 40);
        if (!physicsBlob(r.in, r.out(), 4, blob)) return false;
        if (!physicsArrays(r.in, r.out(), {{w[0], 44}})) return false;
        if ((w[1] & 1u) && !physicsArrays(r.in, r.out(), {{w[0], 32}})) return false;
        if ((w[1] & 2u) && !physicsArrays(r.in, r.out(), {{w[0], 24}})) return false;
        if (!physicsArrays(r.in, r.out(), {{w[2], 4}, {w[3], 12}, {w[4], 16}, {w[5], 12}, {w[6], 8}})) return false;
        if (!physicsVariableItems(r.in, r.out(), w[7])) return false;
        if (!physicsArrays(r.in, r.out(), {{w[8], 36}, {w[9], 32}})) return false;
    }
    return true;
}

bool readSkinnedCloth(PhysicsTableReader& r) {
    std::size_t h;
    if (!physicsHead(r.in, r.out(), 192, 192, h)) return false;
    Bytes& b = r.out();
    const std::uint32_t a = physicsWord(b, h + 4), c = physicsWord(b, h + 12), d = physicsWord(b, h + 16),
                        f = physicsWord(b, h + 20), g = physicsWord(b, h + 24), hh = physicsWord(b, h + 28),
                        last = physicsWord(b, h + 8) - 1u;
    if (!physicsArrays(r.in, b, {{a, 16}, {a, 32}, {a, 4}, {c, 4}, {d, 48}, {f, 16}, {g, 1}})) return false;
    if (hh) return physicsArrays(r.in, r.out(), {{hh, 8}});
    Bytes& o = r.out();
    const std::size_t at = o.size();
    o.resize(at + 8);
    ModelDataStore<std::uint32_t>(o, at, 0);
    ModelDataStore<std::uint32_t>(o, at + 4, last);
    return true;
}

bool readVerletCloth(PhysicsTableReader& r) {
    std::size_t h;
    if (!physicsHead(r.in, r.out(), r.version < G1mVersionWord("0011") ? 100 : 116, 116, h)) return false;
    Bytes& b = r.out();
    return physicsArrays(r.in, b, {{physicsWord(b, h + 4), 16}, {physicsWord(b, h + 4), 24},
                                   {physicsWord(b, h + 8), 48}, {physicsWord(b, h + 12), 4}});
}

bool readSoftBody(PhysicsTableReader& r) {
    const std::uint32_t v = r.version;
    std::size_t headBytes = 48, nodeBytes = 68;
    bool convert = true;
    if (v == G1mVersionWord("0010") || v == G1mVersionWord("0012")) headBytes = 36;
    else if (v == G1mVersionWord("0011")) headBytes = 40;
    else if (v == G1mVersionWord("0013")) headBytes = 44, nodeBytes = 92, convert = false;
    else if (v == G1mVersionWord("0014")) headBytes = 44, nodeBytes = 96, convert = false;
    else if (v == G1mVersionWord("0015")) headBytes = 48, nodeBytes = 96, convert = false;
    std::size_t h;
    if (!physicsHead(r.in, r.out(), headBytes, 48, h)) return false;
    Bytes& b = r.out();
    const bool v13to15 = v >= G1mVersionWord("0013") && v <= G1mVersionWord("0015");
    if (!v13to15) std::memset(b.data() + h + 36, 0, 8);
    if (v != G1mVersionWord("0015")) ModelDataStore<std::uint32_t>(b, h + 44, 1);
    const std::uint32_t groups = physicsWord(b, h + 44);
    if (v == G1mVersionWord("0015")) {
        if (!physicsArrays(r.in, b, {{groups, 4}})) return false;
    } else {
        const std::size_t at = b.size();
        b.resize(at + 4);
        ModelDataStore<std::uint32_t>(b, at, physicsWord(b, h + 4));
    }
    for (std::uint32_t g = 0; g < groups; ++g) {
        std::size_t n;
        if (!physicsHead(r.in, r.out(), nodeBytes, 96, n)) return false;
        Bytes& c = r.out();
        if (convert) {
            std::uint32_t w[24];
            float f[24];
            std::memcpy(w, c.data() + n, 96);
            std::memcpy(f, c.data() + n, 96);
            if (f[16] == 1.0f) ModelDataStore<std::uint32_t>(c, h + 36, physicsWord(c, h + 36) | 2u);
            std::uint32_t out[24];
            std::memcpy(out, w, 96);
            out[22] = w[15];
            out[11] = w[10], out[12] = w[11], out[13] = w[12], out[10] = w[13];
            const auto fw = [](float x) {
                std::uint32_t u;
                std::memcpy(&u, &x, 4);
                return u;
            };
            out[14] = 0, out[20] = 0;
            out[0] = fw(1.0f), out[15] = fw(0.2f), out[16] = fw(0.8f), out[17] = fw(0.2f);
            out[18] = fw(2.0f), out[19] = fw(0.0f), out[21] = fw(1.0f);
            std::memcpy(c.data() + n, out, 96);
        } else if (v == G1mVersionWord("0013")) {
            ModelDataStore<float>(c, n + 92, 0.3f);
        }
    }
    const std::uint32_t pItems = physicsWord(r.out(), h + 4);
    for (std::uint32_t i = 0; i < pItems; ++i) {
        std::size_t it;
        if (!physicsHead(r.in, r.out(), 40, 40, it)) return false;
        const std::uint32_t k = physicsWord(r.out(), it + 36);
        if (k > 4) return false;  // the kept item has four slots
        if (!physicsArrays(r.in, r.out(), {{k, 8}})) return false;
        for (std::uint32_t s = k; s < 4; ++s) {
            const std::size_t at = r.out().size();
            r.out().resize(at + 8, 0);
            ModelDataStore<std::int32_t>(r.out(), at, -1);
        }
        std::size_t tail;
        if (!physicsHead(r.in, r.out(), v == G1mVersionWord("0010") ? 8 : 32, 32, tail)) return false;
    }
    const std::uint32_t qItems = physicsWord(r.out(), h + 8);
    for (std::uint32_t i = 0; i < qItems; ++i) {
        std::size_t it;
        if (!physicsHead(r.in, r.out(), 8, 8, it)) return false;
        const std::uint8_t k = r.out()[it + 4];
        if (k > 8) return false;  // the kept item has eight slots
        if (!physicsArrays(r.in, r.out(), {{k, 4}})) return false;
        const std::size_t at = r.out().size();
        r.out().resize(at + 4 * std::size_t(8 - k), 0xFF);
    }
    const std::uint32_t lists = physicsWord(r.out(), h + 12);
    for (std::uint32_t i = 0; i < lists; ++i) {
        std::size_t it;
        if (!physicsHead(r.in, r.out(), 8, 8, it)) return false;
        if (!physicsArrays(r.in, r.out(), {{physicsWord(r.out(), it + 4), 4}})) return false;
    }
    Bytes& d = r.out();
    if (!physicsArrays(r.in, d, {{physicsWord(d, h + 16), 4}, {physicsWord(d, h + 20), 4},
                                 {physicsWord(d, h + 32), 4}, {physicsWord(d, h + 24), 12},
                                 {physicsWord(d, h + 40), 32}}))
        return false;
    if (physicsWord(r.out(), h + 36) & 1u) {
        std::size_t bh;
        if (!physicsHead(r.in, r.out(), 8, 8, bh)) return false;
        const std::uint32_t length = physicsWord(r.out(), bh + 4);
        if (length < 8 || !r.in.Append(r.out(), length - 8u)) return false;
    }
    return true;
}

bool readSoftBodyRecord(PhysicsTableReader& r) {
    std::size_t h;
    if (!physicsHead(r.in, r.out(), 20, 20, h)) return false;
    return physicsArrays(r.in, r.out(), {{physicsWord(r.out(), h + 16), 72}});
}

using PhysicsRecordReader = bool (*)(PhysicsTableReader&);

struct PhysicsEntryKind {
    std::uint32_t table;
    PhysicsRecordReader read;
    bool exact;  // the body must hold exactly its records
};

// The table and reader of an entry type in a chunk; null reader: unknown.
PhysicsEntryKind physicsEntryKind(std::uint32_t magic, std::uint32_t type) {
    switch (magic) {
        case 0x434F4C4C:  // COLL
            if (type == 1) return {kG1mCollisionShapeSets, readCollisionShapeSet, true};
            if (type == 2) return {kG1mCollisionBlocks, readCollisionBlock, true};
            break;
        case 0x45585452:  // EXTR
            if (type == 1) return {kG1mExtraRecords, nullptr, false};
            if (type == 2) return {kG1mExtraEntries, nullptr, false};
            break;
        case 0x48414952:  // HAIR
            if (type == 1) return {kG1mHairSets, readHairSet, false};
            break;
        case 0x4E554E4F:  // NUNO
            if (type == 1) return {kG1mCloth1, readCloth1, false};
            if (type == 2) return {kG1mCloth2, readCloth2, false};
            if (type == 3) return {kG1mCloth3, readCloth3, false};
            if (type == 4) return {kG1mCloth4, readCloth4, false};
            if (type == 5) return {kG1mCloth5, readCloth5, false};
            break;
        case 0x4E554E53:  // NUNS
            if (type == 1) return {kG1mSkinnedCloth, readSkinnedCloth, false};
            break;
        case 0x4E554E56:  // NUNV
            if (type == 1) return {kG1mVerletCloth, readVerletCloth, false};
            break;
        case 0x534F4654:  // SOFT
            if (type == 1) return {kG1mSoftBodies, readSoftBody, false};
            if (type == 2) return {kG1mSoftBodyRecords, readSoftBodyRecord, true};
            break;
        default:
            break;
    }
    return {kG1mPhysicsTableCount, nullptr, false};
}

bool readExtraRecords(CModelDataInput& in, S_MODEL_DATA_STAGED_TABLE& t, std::uint32_t n, std::uint32_t size,
                      bool flagNegative) {
    for (std::uint32_t i = 0; i < n; ++i) {
        t.offsets.push_back(std::uint32_t(t.bytes.size()));
        const std::size_t at = t.bytes.size();
        if (!in.Append(t.bytes, size)) return false;
        if (flagNegative &&
            (ModelDataLoad<std::int32_t>(t.bytes, at) < 0 || ModelDataLoad<std::int32_t>(t.bytes, at + 4) < 0))
            t.flag = 1;
    }
    return true;
}

}  // namespace

bool ReadModelPhysicsChunk(CModelDataInput& in, std::uint32_t magic, std::uint32_t version,
                           S_MODEL_DATA_STAGED_TABLE* tables, bool* softHolder) {
    if (magic == 0x48414952 && (version < G1mVersionWord("0010") || version > G1mVersionWord("0012")))
        return false;
    std::uint32_t entries = 0;
    if (!in.U32(entries)) return false;
    for (std::uint32_t e = 0; e < entries; ++e) {
        std::uint32_t typeWord = 0;
        if (!in.U32(typeWord)) return false;
        const PhysicsEntryKind kind = physicsEntryKind(magic, typeWord & 0xFFFF);
        if (kind.table == kG1mPhysicsTableCount) continue;  // only the type word is consumed
        std::uint32_t size = 0;
        if (!in.U32(size) || size < 8) return false;
        CModelDataInput::Bound body(in, size - 8u);
        if (!body.ok()) return false;
        std::uint32_t n = 0;
        if (!in.U32(n)) return false;
        S_MODEL_DATA_STAGED_TABLE& t = tables[kind.table];
        t = S_MODEL_DATA_STAGED_TABLE{};
        t.present = n != 0;
        t.count = n;
        if (kind.table == kG1mSoftBodies || kind.table == kG1mSoftBodyRecords) *softHolder = true;
        if (n == 0) {
            if (!in.Skip(in.Left())) return false;
            continue;
        }
        bool ok;
        if (!kind.read) {
            ok = readExtraRecords(in, t, n, kind.table == kG1mExtraRecords ? 48 : 32, kind.table == kG1mExtraRecords);
        } else {
            PhysicsTableReader reader{in, version, t};
            ok = true;
            for (std::uint32_t i = 0; ok && i < n; ++i) {
                reader.begin();
                ok = kind.read(reader);
            }
        }
        if (!ok) return false;
        if (kind.exact ? in.Left() != 0 : !in.Skip(in.Left())) return false;
    }
    return in.Skip(in.Left());
}

}  // namespace vexa
