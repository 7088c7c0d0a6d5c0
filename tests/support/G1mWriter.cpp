#include "support/G1mWriter.h"

#include <algorithm>
#include <cstring>

namespace testsupport {

G1mBytes& G1mBytes::u8(std::uint8_t v) {
    b.push_back(v);
    return *this;
}
G1mBytes& G1mBytes::u16(std::uint16_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
    return *this;
}
G1mBytes& G1mBytes::u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
    return *this;
}
G1mBytes& G1mBytes::f32(float v) {
    std::uint32_t w;
    std::memcpy(&w, &v, 4);
    return u32(w);
}
G1mBytes& G1mBytes::raw(const void* p, std::size_t n) {
    const auto* c = static_cast<const std::uint8_t*>(p);
    b.insert(b.end(), c, c + n);
    return *this;
}
G1mBytes& G1mBytes::zeros(std::size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
}
G1mBytes& G1mBytes::pad4() {
    while (b.size() % 4) b.push_back(0);
    return *this;
}

std::vector<std::uint8_t> writeG1mChunk(std::uint32_t magic, std::uint32_t version,
                                        const std::vector<std::uint8_t>& payload, std::uint32_t forcedSize) {
    G1mBytes out;
    out.u32(magic).u32(version).u32(forcedSize ? forcedSize : std::uint32_t(12 + payload.size()));
    out.raw(payload.data(), payload.size());
    return out.b;
}

std::uint32_t g1mInfoPayloadBytes(std::uint32_t version) {
    switch (version) {
        case g1mVersion("0020"): return 128;
        case g1mVersion("0021"): return 132;
        case g1mVersion("0022"): return 148;
        case g1mVersion("0023"): return 192;
        case g1mVersion("0024"): return 248;
        case g1mVersion("0025"): return 256;
        case g1mVersion("0026"): return 264;
        case g1mVersion("0027"): return 284;
        case g1mVersion("0028"): return 288;
        case g1mVersion("0029"): return 292;
        case g1mVersion("0030"): return 296;
        case g1mVersion("0031"): return 316;
        case g1mVersion("0032"): return 324;
        case g1mVersion("0033"): return 380;
        default: return 384;
    }
}

std::vector<std::uint8_t> writeG1mSkeleton(const G1mSkeleton& s) {
    G1mBytes p;  // offsets below are from the chunk start (12 + payload offset)
    const std::size_t tableBytes = 2 * (s.nodeMap.size() + s.second.size());
    const std::size_t rounded = (tableBytes + 3) / 4 * 4;
    const std::uint32_t jointsOffset = std::uint32_t(28 + rounded + s.gap);
    p.u32(jointsOffset);
    p.u32((s.scaled ? 1u : 0u) | (std::uint32_t(s.chains - 1) << 1));
    p.u16(std::uint16_t(s.joints.size())).u16(std::uint16_t(s.nodeMap.size())).u16(std::uint16_t(s.second.size()));
    p.u16(0);
    for (std::int16_t v : s.nodeMap) p.u16(std::uint16_t(v));
    for (std::int16_t v : s.second) p.u16(std::uint16_t(v));
    p.pad4();
    p.zeros(s.gap);
    for (const G1mJoint& j : s.joints) {
        for (float f : j.scale) p.f32(f);
        p.u32(std::uint32_t(j.parent));
        for (float f : j.rotation) p.f32(f);
        for (float f : j.translation) p.f32(f);
    }
    return writeG1mChunk(kG1mSkeleton, g1mVersion("0032"), p.b,
                         std::uint32_t(std::int64_t(12 + p.size()) + s.sizeDelta));
}

namespace {

void writeG1mSection(G1mBytes& out, const G1mGeometry& g, std::uint16_t type) {
    const bool v41 = g.version >= g1mVersion("0041");
    const bool v42 = g.version >= g1mVersion("0042");
    G1mBytes s;
    switch (type) {
        case 1:
            s.u32(std::uint32_t(g.materials.size())).u32(0);
            for (const auto& m : g.materials)
                for (std::uint32_t w : m) s.u32(w);
            break;
        case 2:
            s.u32(std::uint32_t(g.stageSets.size()));
            for (const auto& set : g.stageSets) {
                s.u32(0).u32(std::uint32_t(set.stages.size())).u32(set.a).u32(set.b);
                for (const auto& st : set.stages) s.u32(st[0]).u32(st[1]).u32(st[2]);
            }
            break;
        case 3:
            s.u32(std::uint32_t(g.propertySets.size()));
            for (const auto& set : g.propertySets) {
                s.u32(std::uint32_t(set.size()));
                for (const G1mProperty& prop : set) {
                    std::vector<std::uint8_t> name = prop.rawName;
                    if (name.empty()) {
                        name.assign(prop.name.begin(), prop.name.end());
                        name.push_back(0);
                    }
                    s.u32(std::uint32_t(16 + name.size() + prop.value.size())).u32(std::uint32_t(name.size()));
                    s.u32(0xFFFF0000u | prop.kind).u32(prop.valueType);
                    s.raw(name.data(), name.size()).raw(prop.value.data(), prop.value.size());
                }
            }
            break;
        case 4:
            s.u32(std::uint32_t(g.vertexStreams.size()));
            for (const auto& vs : g.vertexStreams) {
                s.u32(0).u32(vs.stride).u32(vs.count);
                if (v41) s.u32(vs.usage);
                s.raw(vs.data.data(), vs.data.size());
            }
            break;
        case 5:
            s.u32(std::uint32_t(g.streamSets.size()));
            for (const auto& set : g.streamSets) {
                s.u32(std::uint32_t(set.streams.size()));
                for (std::uint32_t v : set.streams) s.u32(v);
                s.u32(std::uint32_t(set.elements.size()));
                for (const auto& e : set.elements)
                    s.u16(e.stream).u16(e.offset).u8(e.type).u8(e.method).u8(e.usage).u8(e.usageIndex);
            }
            break;
        case 6:
            s.u32(std::uint32_t(g.matrixSets.size()));
            for (const auto& set : g.matrixSets) {
                s.u32(std::uint32_t(set.size()));
                for (const auto& e : set) s.u32(e[0]).u32(e[1]).u32(e[2]);
            }
            break;
        case 7:
            s.u32(std::uint32_t(g.indexStreams.size()));
            for (const auto& is : g.indexStreams) {
                s.u32(std::uint32_t(is.indices.size())).u32(is.bits);
                if (v41) s.u32(is.usage);
                for (std::uint32_t i : is.indices) {
                    if (is.bits == 8) s.u8(std::uint8_t(i));
                    else if (is.bits == 16) s.u16(std::uint16_t(i));
                    else s.u32(i);
                }
                s.pad4();
            }
            break;
        case 8:
            s.u32(std::uint32_t(g.materialItems.size()));
            for (const auto& it : g.materialItems) {
                s.u32(it.flags).u32(it.streamSet).u32(it.matrixSet).u32(it.material).u32(it.unused);
                s.u32(it.propertySet).u32(it.stageSet).u32(it.indexStream).u32(std::uint32_t(it.ranges.size()));
                for (const auto& r : it.ranges) s.u32(r.topology).u32(r.a).u32(r.b).u32(r.first).u32(r.count);
            }
            break;
        case 9:
            s.u32(std::uint32_t(g.subUnits.size()));
            for (const auto& su : g.subUnits) {
                s.u32(su.skeleton).u32(su.kindWord).u32(0);
                s.u32(std::uint32_t(su.first.size())).u32(std::uint32_t(su.second.size()));
                if (v42)
                    for (std::uint32_t w : su.words) s.u32(w);
                for (const auto* group : {&su.first, &su.second}) {
                    for (const auto& item : *group) {
                        char name[16] = {};
                        std::memcpy(name, item.name.data(), std::min<std::size_t>(16, item.name.size()));
                        s.raw(name, 16).u16(item.value16).u8(item.value8).u8(item.position).u16(item.value16b);
                        s.u16(0).u32(std::uint32_t(item.items.size()));
                        for (std::uint32_t v : item.items) s.u32(v);
                    }
                }
            }
            break;
        default:
            break;
    }
    out.u16(type).u16(0).u32(std::uint32_t(8 + s.size()));
    out.raw(s.b.data(), s.size());
}

}  // namespace

std::vector<std::uint8_t> writeG1mGeometry(const G1mGeometry& g) {
    G1mBytes p;
    p.u32(0).u32(0);
    for (float f : g.boxMin) p.f32(f);
    for (float f : g.boxMax) p.f32(f);
    p.u32(std::uint32_t(g.order.size()) + g.sectionCountDelta);
    for (std::uint16_t type : g.order) writeG1mSection(p, g, type);
    return writeG1mChunk(kG1mGeometry, g.version, p.b, std::uint32_t(std::int64_t(12 + p.size()) + g.sizeDelta));
}

std::vector<std::uint8_t> writeG1mEntryChunk(const G1mEntryChunk& c) {
    G1mBytes p;
    p.u32(std::uint32_t(c.entries.size()));
    for (const G1mEntry& e : c.entries) {
        p.u32(e.type);
        p.u32(e.forcedSize ? e.forcedSize : std::uint32_t(8 + e.body.size()));
        p.raw(e.body.data(), e.body.size());
    }
    p.raw(c.tail.data(), c.tail.size());
    return writeG1mChunk(c.magic, c.version, p.b, std::uint32_t(std::int64_t(12 + p.size()) + c.sizeDelta));
}

std::vector<std::uint8_t> writeG1m(const G1mModel& m) {
    std::vector<std::vector<std::uint8_t>> chunks;
    // Info chunk: word 9 is the byte total of property values, rounded to 16.
    std::vector<std::uint32_t> words(96, 0);
    std::uint32_t valueBytes = 0;
    for (const auto& set : m.geometry.propertySets)
        for (const auto& prop : set) valueBytes += std::uint32_t(prop.value.size());
    words[9] = (valueBytes + 15) / 16 * 16;
    for (std::size_t i = 0; i < m.infoWords.size() && i < words.size(); ++i) words[i] = m.infoWords[i];
    G1mBytes info;
    for (std::uint32_t w : words) info.u32(w);
    info.b.resize(g1mInfoPayloadBytes(m.infoVersion));
    chunks.push_back(writeG1mChunk(m.infoMagic, m.infoVersion, info.b));

    auto geometry = [&] {
        if (m.hasGeometry) chunks.push_back(writeG1mGeometry(m.geometry));
    };
    if (m.geometryFirst) geometry();
    for (const auto& s : m.skeletons) chunks.push_back(writeG1mSkeleton(s));
    for (const auto& matrices : m.matrixChunks) {
        G1mBytes p;
        p.u32(std::uint32_t(matrices.size()) + m.matrixCountDelta);
        for (const auto& mat : matrices)
            for (float f : mat) p.f32(f);
        chunks.push_back(writeG1mChunk(kG1mMatrix, g1mVersion("0010"), p.b));
    }
    if (!m.geometryFirst) geometry();
    for (const auto& c : m.physics) chunks.push_back(writeG1mEntryChunk(c));
    for (const auto& r : m.rawChunks) chunks.push_back(writeG1mChunk(r.magic, r.version, r.payload, r.forcedSize));

    G1mBytes out;
    out.u32(m.magic).u32(m.version).u32(0).u32(m.headerSize).u32(0);
    out.u32(std::uint32_t(std::int64_t(chunks.size()) + m.chunkCountDelta));
    if (m.headerSize > 24) out.zeros(m.headerSize - 24);
    for (const auto& c : chunks) out.raw(c.data(), c.size());
    return out.b;
}

G1mModel oneTriangleG1m(std::uint32_t geometryVersion) {
    G1mModel m;
    G1mSkeleton s;
    s.nodeMap = {0, 1};
    s.second = {2};
    G1mJoint root;
    G1mJoint child;
    child.parent = 0;
    child.translation[1] = 1.0f;
    s.joints = {root, child};
    m.skeletons.push_back(s);

    G1mGeometry& g = m.geometry;
    g.version = geometryVersion;
    std::array<std::uint32_t, 16> material{};
    material[7] = 0x5;  // feature word
    g.materials.push_back(material);
    g.stageSets.push_back(G1mStageSet{1, 2, {{{7, 0, 1}}}});
    G1mProperty colour;
    colour.name = "vColor";
    colour.valueType = 3;
    G1mBytes v;
    v.f32(1.0f).f32(0.5f).f32(0.25f).f32(1.0f);
    colour.value = v.b;
    g.propertySets.push_back({colour});
    G1mVertexStream positions;
    positions.stride = 12;
    positions.count = 3;
    G1mBytes pv;
    pv.f32(0).f32(0).f32(0).f32(1).f32(0).f32(0).f32(0).f32(1).f32(0);
    positions.data = pv.b;
    g.vertexStreams.push_back(positions);
    G1mStreamSet set;
    set.streams = {0};
    set.elements = {G1mElement{0, 0, 2, 0, 0, 0}};
    g.streamSets.push_back(set);
    g.matrixSets.push_back({{{0, 0, 0}}, {{1, 0, 0}}});
    G1mIndexStream indices;
    indices.indices = {0, 1, 2};
    g.indexStreams.push_back(indices);
    g.materialItems.push_back(G1mMaterialItem{});
    G1mSubUnit unit;
    G1mSubUnitItem body;
    body.name = "body";
    body.items = {0};
    unit.first.push_back(body);
    g.subUnits.push_back(unit);
    return m;
}

}  // namespace testsupport
