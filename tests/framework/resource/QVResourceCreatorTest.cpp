#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ResourceTestSupport.h"
#include "framework/resource/QVResourceCreator.h"
#include "framework/resource/QVResourceData.h"
#include "framework/resource/QVResourceLight.h"
#include "platform/DebugOutput.h"
#include "support/ResourceContainerWriter.h"

using brisal::QVResourceCreator;
using brisal::QVResourceManager;
using brisal::QVResourceNode;
using brisal::ResourceReaderKind;
using restest::TestObject;

namespace {

// What each registered test reader saw, by entry name.
struct Seen {
    ResourceReaderKind kind;
    brisal::ResourceReadArgs args;
    std::string prefix;
};
std::map<std::string, Seen> gSeen;
bool gUnderRead = false;

template <ResourceReaderKind K>
vexa::CResource* recordingReader(vexa::IInputStream* stream, const brisal::ResourceReadArgs& args) {
    gSeen[args.entryName] = {K, args, args.namePrefix ? args.namePrefix : ""};
    // Reads its entry; the window stops it at the entry's end.
    std::string bytes = gUnderRead ? restest::readAll(stream, 1) : restest::readAll(stream);
    if (bytes.rfind("FAIL", 0) == 0) return nullptr;
    return TestObject::make(bytes);
}

class ResourceCreator : public restest::ResourceFixture {
protected:
    void SetUp() override {
        restest::ResourceFixture::SetUp();
        gSeen.clear();
        gUnderRead = false;
    }
    void TearDown() override {
        for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(ResourceReaderKind::Count); ++k) {
            brisal::setResourceReader(static_cast<ResourceReaderKind>(k), nullptr);
        }
        restest::ResourceFixture::TearDown();
    }
    template <ResourceReaderKind... Ks>
    void registerReaders() {
        (brisal::setResourceReader(Ks, &recordingReader<Ks>), ...);
    }
    QVResourceNode* load(const std::string& name, const testsupport::ResourceContainerWriter& w,
                         brisal::CreateCallback callback, const void* block, std::uint32_t size) {
        writeRes("pack/" + name, w.build());
        QVResourceNode* n =
            QVResourceManager::enqCreateResource(("pack/" + name).c_str(), 0, callback, block, size, 0);
        EXPECT_NE(n, nullptr);
        QVResourceManager::serviceChannel(0);
        EXPECT_EQ(n->getState(), QVResourceNode::RSC_STATE_READY);
        EXPECT_EQ(n->getData(), nullptr) << "packs carry no object of their own";
        return n;
    }
    static std::string bytesOf(QVResourceNode* child) {
        if (!child || !child->getData()) return "<none>";
        if (auto* raw = dynamic_cast<brisal::QVResourceData*>(child->getData())) {
            return std::string(reinterpret_cast<const char*>(raw->buffer), raw->size);
        }
        return static_cast<TestObject*>(child->getData())->bytes;
    }
};

TEST_F(ResourceCreator, EntriesWithoutAReaderArePassedOverAndPublishedWithoutData) {
    registerReaders<ResourceReaderKind::ObjectIds>();
    testsupport::ResourceContainerWriter w(1);
    w.add("body.g1m", "MODEL").add("notes.txt", "SKIPPED").add("empty.g1t", "").add("ids.bin", "BBB");
    const brisal::S_RSC_CHARA_PARAM block{0, nullptr, 0, 12, 0xFFFFFFFF, 0x1234};
    platform::DebugCapture capture;
    QVResourceNode* pack =
        load("c_001.brisal", w, QVResourceCreator::createCallback_CCharaDataPack, &block, sizeof(block));
    // The unknown and the empty entries take no child position.
    ASSERT_EQ(pack->children.size(), 2u);
    EXPECT_EQ(pack->children[0]->name, "body.g1m");
    EXPECT_EQ(pack->children[0]->getData(), nullptr);
    EXPECT_EQ(pack->children[0]->size, 5u);
    EXPECT_EQ(bytesOf(pack->children[1]), "BBB");
    EXPECT_NE(capture.text().find("brisal::QVResourceCreator::createCallback_CCharaDataPack"),
              std::string::npos);
    EXPECT_NE(capture.text().find("insertErr>body.g1m\n"), std::string::npos);
    EXPECT_EQ(pack->getTotalSize(), pack->size + 5 + 3);
}

TEST_F(ResourceCreator, CharaPackReadsByNameAndG1hNeedsTheDefaultModel) {
    registerReaders<ResourceReaderKind::Model, ResourceReaderKind::Texture, ResourceReaderKind::G1H,
                    ResourceReaderKind::Swing, ResourceReaderKind::RigParam>();
    testsupport::ResourceContainerWriter w(0);
    w.add("early.g1h", "H0")
        .add("c.g1t.g1m", "M1")
        .add("c_default.g1m", "DM")
        .add("c.g1h", "H1")
        .add("c.g1t", "T1")
        .add("c.swg", "SW")
        .add("c.rigbin", "RB");
    const brisal::S_RSC_CHARA_PARAM block{0, nullptr, 2, 9, 0xFFFFFFFF, 0x1234};
    QVResourceNode* pack =
        load("chara.brisal", w, QVResourceCreator::createCallback_CCharaDataPack, &block, sizeof(block));
    ASSERT_EQ(pack->children.size(), 6u);
    EXPECT_EQ(gSeen.count("early.g1h"), 0u);
    EXPECT_EQ(gSeen["c.g1t.g1m"].kind, ResourceReaderKind::Model);
    EXPECT_EQ(gSeen["c.g1t.g1m"].args.purpose, brisal::ResourceReadPurpose::CharaModel);
    EXPECT_EQ(gSeen["c.g1h"].kind, ResourceReaderKind::G1H);
    EXPECT_EQ(gSeen["c.g1h"].args.defaultModel, pack->children[1]->getData());
    EXPECT_EQ(gSeen["c.g1t"].args.purpose, brisal::ResourceReadPurpose::CharaTexture);
    EXPECT_EQ(gSeen["c.g1t"].args.firstMip, 2);
    EXPECT_EQ(gSeen["c.g1t"].args.mipCount, 9);
    EXPECT_EQ(gSeen["c.swg"].kind, ResourceReaderKind::Swing);
    EXPECT_EQ(gSeen["c.rigbin"].kind, ResourceReaderKind::RigParam);
    EXPECT_EQ(bytesOf(pack->children[5]), "RB");
}

TEST_F(ResourceCreator, FieldPackReadsFixedPositionsAndAsksForExtrasWhenShort) {
    registerReaders<ResourceReaderKind::SwingData, ResourceReaderKind::TerrainShader,
                    ResourceReaderKind::Texture, ResourceReaderKind::Placement,
                    ResourceReaderKind::CollisionData, ResourceReaderKind::Light,
                    ResourceReaderKind::CollisionShapes, ResourceReaderKind::Decal, ResourceReaderKind::Grass,
                    ResourceReaderKind::River, ResourceReaderKind::CommonInfo>();
    const ResourceReaderKind expected[] = {
        ResourceReaderKind::SwingData,       ResourceReaderKind::TerrainShader, ResourceReaderKind::Texture,
        ResourceReaderKind::Placement,       ResourceReaderKind::CollisionData, ResourceReaderKind::Count,
        ResourceReaderKind::Texture,         ResourceReaderKind::Count,         ResourceReaderKind::Light,
        ResourceReaderKind::CollisionShapes, ResourceReaderKind::Decal,         ResourceReaderKind::Texture,
        ResourceReaderKind::Grass,           ResourceReaderKind::Texture,       ResourceReaderKind::River,
        ResourceReaderKind::CommonInfo};
    int collisionWorld = 0;
    const brisal::S_RSC_FIELD_PARAM block{0, nullptr, &collisionWorld, 0, 12, 5};
    for (std::uint32_t count : {12u, 16u}) {
        gSeen.clear();
        testsupport::ResourceContainerWriter w(1);
        for (std::uint32_t i = 0; i < count; ++i) {
            w.add("f" + std::to_string(count) + "_" + std::to_string(i),
                  i == 1 ? "FAIL" : "E" + std::to_string(i));
        }
        platform::DebugCapture capture;
        QVResourceNode* pack = load("FM_" + std::to_string(count) + "_a.brisal", w,
                                    QVResourceCreator::createCallback_CFieldDataPack, &block, sizeof(block));
        ASSERT_EQ(pack->children.size(), count);
        // A reader that made nothing leaves a null child and publishes nothing.
        EXPECT_EQ(pack->children[1], nullptr);
        EXPECT_EQ(QVResourceManager::findResource(("f" + std::to_string(count) + "_1").c_str()), nullptr);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::string name = "f" + std::to_string(count) + "_" + std::to_string(i);
            if (expected[i] == ResourceReaderKind::Count) {
                EXPECT_EQ(gSeen.count(name), 0u) << i;
                EXPECT_NE(dynamic_cast<brisal::QVResourceData*>(pack->children[i]->getData()), nullptr) << i;
            } else {
                ASSERT_EQ(gSeen.count(name), 1u) << i;
                EXPECT_EQ(gSeen[name].kind, expected[i]) << i;
            }
            if (i != 1) {
                EXPECT_EQ(bytesOf(pack->children[i]), "E" + std::to_string(i)) << i;
            }
        }
        const std::string placement = "f" + std::to_string(count) + "_3";
        EXPECT_EQ(gSeen[placement].args.readExtra, count < 13);
        EXPECT_EQ(gSeen[placement].prefix, "FM_");
        EXPECT_EQ(gSeen[placement].args.collisionWorld, &collisionWorld);
        EXPECT_EQ(gSeen["f" + std::to_string(count) + "_2"].args.purpose,
                  brisal::ResourceReadPurpose::FieldTexture);
    }
}

TEST_F(ResourceCreator, ObjectPackPublishesUnderThePackPrefixInGroupsOfThirteen) {
    registerReaders<ResourceReaderKind::Model, ResourceReaderKind::Motion, ResourceReaderKind::Texture>();
    testsupport::ResourceContainerWriter w(1);
    for (int i = 0; i < 13; ++i) w.add("o" + std::to_string(i), i == 0 ? "FAIL" : "O" + std::to_string(i));
    const brisal::S_RSC_FIELD_PARAM block{0, vexa::CSystem::Get()->GetAllocator(), nullptr, 0, 12, 0};
    platform::DebugCapture capture;
    QVResourceNode* pack = load("BF_0123456789_obj.brisal", w,
                                QVResourceCreator::createCallback_CFieldObjectPack, &block, sizeof(block));
    ASSERT_EQ(pack->children.size(), 13u);
    EXPECT_EQ(pack->children[0]->name, "BF_01234567_o0");
    EXPECT_EQ(pack->children[0]->getData(), nullptr);
    EXPECT_NE(capture.text().find("o0(4) createErr\nPoolMem = "), std::string::npos);
    EXPECT_EQ(gSeen["o2"].kind, ResourceReaderKind::Model);
    EXPECT_NE(gSeen["o2"].args.modelCallback, nullptr);
    EXPECT_EQ(gSeen.count("o3"), 0u);
    EXPECT_EQ(bytesOf(pack->children[10]), "O10");
    EXPECT_EQ(gSeen["o11"].kind, ResourceReaderKind::Motion);
    EXPECT_EQ(gSeen["o12"].kind, ResourceReaderKind::Texture);
    EXPECT_NE(QVResourceManager::findResource("BF_01234567_o12"), nullptr);
}

TEST_F(ResourceCreator, NamePrefixRules) {
    const std::pair<const char*, const char*> cases[] = {
        {"BF_0123456789_x.brisal.gz", "BF_01234567_"},
        {"BF_ab", "BF_ab_"},
        {"FM_001_obj", "FM_"},
        {"nounderscore.brisal", ""},
        {"_lead", "_"},
        {"", ""},
    };
    for (const auto& [name, prefix] : cases) {
        char out[64];
        brisal::makePackNamePrefix(name, out, sizeof(out));
        EXPECT_STREQ(out, prefix) << name;
    }
}

TEST_F(ResourceCreator, ModelNameIds) {
    brisal::QVCreateModelDataCallBack cb;
    EXPECT_EQ(cb.getNameId("@1aF", 4), 0x1AFu);
    EXPECT_EQ(cb.getNameId("A", 1), 32u * 'A');
    EXPECT_EQ(cb.getNameId("Z", 0), static_cast<std::uint32_t>('Z'));
    // h = 'a', then + 'a'*31 + 'b'*961 + 0*29791 (stops after the zero byte).
    EXPECT_EQ(cb.getNameId("ab", 10), 97u + 97u * 31 + 98u * 961);
    EXPECT_EQ(cb.getNameId("\xE3", 1), 32u * 0xFFFFFFE3u);
}

TEST_F(ResourceCreator, EffectMotionSphereAndPostEffectPacks) {
    registerReaders<ResourceReaderKind::EffectXF1G, ResourceReaderKind::EffectME1G,
                    ResourceReaderKind::Texture, ResourceReaderKind::Model,
                    ResourceReaderKind::PostEffectParam>();
    int device = 0;
    const brisal::S_RSC_EFFECT_PARAM effectBlock{&device, nullptr, 0, 12, 0};
    testsupport::ResourceContainerWriter effects(1);
    effects.add("x0", "a").add("x1", "b").add("tex", "c").add("me", "d");
    QVResourceNode* e = load("eff.brisal", effects, QVResourceCreator::createCallback_CEffectDataPack,
                             &effectBlock, sizeof(effectBlock));
    EXPECT_EQ(e->children.size(), 4u);
    EXPECT_EQ(gSeen["x1"].kind, ResourceReaderKind::EffectXF1G);
    EXPECT_EQ(gSeen["tex"].kind, ResourceReaderKind::Texture);
    EXPECT_EQ(gSeen["me"].kind, ResourceReaderKind::EffectME1G);
    EXPECT_EQ(gSeen["me"].args.graphicsDevice, &device);

    const brisal::S_RSC_MOTION_PARAM motionBlock{nullptr, 0};
    testsupport::ResourceContainerWriter motions(1);
    motions.add("m0", "").add("m1", "xyz");
    platform::DebugCapture capture;
    QVResourceNode* m = load("mot_a.brisal", motions, QVResourceCreator::createCallback_CMotionDataPack,
                             &motionBlock, sizeof(motionBlock));
    ASSERT_EQ(m->children.size(), 2u);
    EXPECT_EQ(m->children[0], nullptr);
    EXPECT_EQ(m->children[1]->getData(), nullptr);
    EXPECT_NE(capture.text().find("File Load Error:mot_a.brisal"), std::string::npos);

    const brisal::S_RSC_FIELD_PARAM sphereBlock{0, nullptr, nullptr, 0, 12, 0};
    testsupport::ResourceContainerWriter spheres(1);
    spheres.add("s0", "m").add("s1", "t");
    load("sph.brisal", spheres, QVResourceCreator::createCallback_CSphereDataPack, &sphereBlock,
         sizeof(sphereBlock));
    EXPECT_EQ(gSeen["s0"].kind, ResourceReaderKind::Model);
    EXPECT_EQ(gSeen["s1"].kind, ResourceReaderKind::Texture);

    const brisal::S_RSC_POST_EFFECT_PARAM postBlock{&device, 0};
    testsupport::ResourceContainerWriter posts(1);
    posts.add("pe_bloom", "p");
    capture.clear();
    load("pe_pack.brisal", posts, QVResourceCreator::createCallback_CPostEffectPack, &postBlock,
         sizeof(postBlock));
    EXPECT_NE(capture.text().find("postEffectName=pe_bloom\n"), std::string::npos);
    EXPECT_EQ(gSeen["pe_bloom"].args.postEffectSystem, &device);
}

TEST_F(ResourceCreator, AReaderThatStopsEarlyDoesNotShiftTheNextEntry) {
    registerReaders<ResourceReaderKind::Texture>();
    gUnderRead = true;
    testsupport::ResourceContainerWriter w(1);
    w.add("t0", "LONGENTRY").add("t1", "Zq");
    const brisal::S_RSC_TEXTURE_PARAM block{0, 0, 12, 0, 0};
    QVResourceNode* pack =
        load("tex.brisal", w, QVResourceCreator::createCallback_CTexContextPack, &block, sizeof(block));
    ASSERT_EQ(pack->children.size(), 2u);
    EXPECT_EQ(bytesOf(pack->children[0]), "L");
    EXPECT_EQ(bytesOf(pack->children[1]), "Z");
}

TEST_F(ResourceCreator, CreatorsWithoutNodeOrBlockMakeNothing) {
    testsupport::ResourceContainerWriter w(1);
    w.add("a", "b");
    writeRes("lost.brisal", w.build());
    QVResourceNode* n = QVResourceManager::enqCreateResource(
        "lost.brisal", 0, QVResourceCreator::createCallback_CTexContextPack, nullptr, 0, 0);
    QVResourceManager::serviceChannel(0);
    EXPECT_EQ(n->getState(), QVResourceNode::RSC_STATE_READY);
    EXPECT_TRUE(n->children.empty());
}

// Each pack request queues its pack's creator on the channel asked for and
// marks the node with the pack kind; the field kinds hand the installed
// collision world to their readers.
TEST_F(ResourceCreator, PackRequestsQueueTheirCreatorAndMarkTheirKind) {
    registerReaders<ResourceReaderKind::Texture, ResourceReaderKind::Motion, ResourceReaderKind::SwingData,
                    ResourceReaderKind::Environment, ResourceReaderKind::Model, ResourceReaderKind::EffectXF1G,
                    ResourceReaderKind::EffectME1G, ResourceReaderKind::PostEffectParam>();
    int world = 0, post = 0;
    QVResourceCreator::setCollisionWorld(&world);
    QVResourceCreator::setPostEffectSystem(&post);
    using Enqueue = QVResourceNode* (*)(const char*, std::uint32_t, std::int32_t);
    const struct {
        const char* file;
        Enqueue enqueue;
        std::uint32_t kind;
        const char* firstEntry;
        ResourceReaderKind firstReader;
        bool seesWorld;
    } cases[] = {
        {"tc.brisal", &QVResourceCreator::enqCreateTexContextPack, 0, "tc_t", ResourceReaderKind::Texture, false},
        {"mo.brisal", &QVResourceCreator::enqCreateMotionDataPack, 1, "mo_m", ResourceReaderKind::Motion, false},
        {"fd.brisal", &QVResourceCreator::enqCreateFieldDataPack, 2, "fd_s", ResourceReaderKind::SwingData, true},
        {"fe.brisal", &QVResourceCreator::enqCreateFieldEnvPack, 3, "fe_e", ResourceReaderKind::Environment, false},
        {"fo.brisal", &QVResourceCreator::enqCreateFieldObjectPack, 4, "fo_m", ResourceReaderKind::Model, false},
        {"sp.brisal", &QVResourceCreator::enqCreateSphereDataPack, 5, "sp_m", ResourceReaderKind::Model, false},
        // Two entries: the texture and the effect model.
        {"ef.brisal", &QVResourceCreator::enqCreateEffectDataPack, 6, "ef_t", ResourceReaderKind::Texture, false},
        {"ss.brisal", &QVResourceCreator::enqCreateSphereDataPackSystem, 8, "ss_m", ResourceReaderKind::Model, false},
        {"pe.brisal", &QVResourceCreator::enqCreatePostEffectPack, 9, "pe_p", ResourceReaderKind::PostEffectParam,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        testsupport::ResourceContainerWriter w(1);
        w.add(c.firstEntry, "a").add("second", "b");
        writeRes(c.file, w.build());
        QVResourceNode* node = c.enqueue(c.file, 2, -1);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->type, c.kind);
        EXPECT_EQ(QVResourceManager::getPending(2), 1u);
        QVResourceManager::serviceChannel(2);
        ASSERT_TRUE(gSeen.count(c.firstEntry));
        EXPECT_EQ(gSeen[c.firstEntry].kind, c.firstReader);
        if (c.seesWorld) EXPECT_EQ(gSeen[c.firstEntry].args.collisionWorld, &world);
        node->Release();
    }
    EXPECT_EQ(gSeen["pe_p"].args.postEffectSystem, &post);

    // The character pack: default parameters, or the caller's.
    registerReaders<ResourceReaderKind::ObjectIds>();
    testsupport::ResourceContainerWriter chara(1);
    chara.add("ids.bin", "i");
    writeRes("ch.brisal", chara.build());
    QVResourceNode* c0 = QVResourceCreator::enqCreateCharaDataPack("ch.brisal", 1);
    ASSERT_NE(c0, nullptr);
    EXPECT_EQ(c0->type, 7u);
    QVResourceManager::serviceChannel(1);
    EXPECT_EQ(gSeen["ids.bin"].args.mipCount, 12);
    c0->Release();
    const brisal::S_RSC_CHARA_PARAM own{0, nullptr, 1, 5, 0, 0};
    QVResourceNode* c1 = QVResourceCreator::enqCreateCharaDataPack("ch.brisal", 1, own);
    ASSERT_NE(c1, nullptr);
    QVResourceManager::serviceChannel(1);
    EXPECT_EQ(gSeen["ids.bin"].args.firstMip, 1);
    EXPECT_EQ(gSeen["ids.bin"].args.mipCount, 5);
    c1->Release();
    QVResourceCreator::setCollisionWorld(nullptr);
    QVResourceCreator::setPostEffectSystem(nullptr);
}

// Single-file requests: the object is what the kind's reader makes of the
// whole file, with the request's world or post-effect object.
TEST_F(ResourceCreator, SingleFileRequestsMakeTheirObjectThroughTheirReader) {
    registerReaders<ResourceReaderKind::SwingData, ResourceReaderKind::Swing, ResourceReaderKind::EffectXF1G,
                    ResourceReaderKind::EffectME1G, ResourceReaderKind::CollisionData,
                    ResourceReaderKind::CollisionShapes, ResourceReaderKind::Model, ResourceReaderKind::Motion,
                    ResourceReaderKind::PostEffectParam>();
    int world = 0, post = 0;
    QVResourceCreator::setCollisionWorld(&world);
    QVResourceCreator::setPostEffectSystem(&post);
    using Enqueue = QVResourceNode* (*)(const char*, std::uint32_t, std::int32_t);
    const struct {
        const char* file;
        Enqueue enqueue;
        ResourceReaderKind reader;
    } cases[] = {
        {"one/swd.bin", &QVResourceCreator::enqCreateSwingData, ResourceReaderKind::SwingData},
        {"one/swg.bin", &QVResourceCreator::enqCreateSwing, ResourceReaderKind::Swing},
        {"one/xf.bin", &QVResourceCreator::enqCreateEffectXF1G, ResourceReaderKind::EffectXF1G},
        {"one/me.bin", &QVResourceCreator::enqCreateEffectME1G, ResourceReaderKind::EffectME1G},
        {"one/col.bin", &QVResourceCreator::enqCreateCollisionData, ResourceReaderKind::CollisionData},
        {"one/shp.bin", &QVResourceCreator::enqCreateCollisionShapes, ResourceReaderKind::CollisionShapes},
        {"one/mdl.bin", &QVResourceCreator::enqCreateModelData, ResourceReaderKind::Model},
        {"one/ani.bin", &QVResourceCreator::enqCreateAnimation, ResourceReaderKind::Motion},
        {"one/pep.bin", &QVResourceCreator::enqCreatePostEffectParam, ResourceReaderKind::PostEffectParam},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        writeRes(c.file, std::string("BODY ") + c.file);
        QVResourceNode* node = c.enqueue(c.file, 0, -1);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->type, QVResourceNode::kNoType);
        QVResourceManager::serviceChannel(0);
        EXPECT_EQ(bytesOf(node), std::string("BODY ") + c.file);
        EXPECT_EQ(gSeen[node->name].kind, c.reader);
        node->Release();
    }
    // Readers see the node's name.
    EXPECT_EQ(gSeen["col.bin"].args.collisionWorld, &world);
    EXPECT_EQ(gSeen["shp.bin"].args.collisionWorld, &world);
    EXPECT_EQ(gSeen["pep.bin"].args.postEffectSystem, &post);
    EXPECT_NE(gSeen["mdl.bin"].args.modelCallback, nullptr);

    // A reader that fails leaves the node without an object.
    writeRes("one/bad.bin", "FAIL");
    QVResourceNode* bad = QVResourceCreator::enqCreateModelData("one/bad.bin", 0, -1);
    QVResourceManager::serviceChannel(0);
    EXPECT_EQ(bad->getData(), nullptr);
    EXPECT_EQ(bad->getState(), QVResourceNode::RSC_STATE_READY);
    bad->Release();
    // The texture form with a channel and value queues where it is told.
    brisal::setResourceReader(ResourceReaderKind::Texture, [](vexa::IInputStream* stream, const brisal::ResourceReadArgs&) {
        return static_cast<vexa::CResource*>(TestObject::make(restest::readAll(stream)));
    });
    writeRes("one/t.g1t", "T");
    QVResourceNode* t = QVResourceCreator::enqCreateTexture("one/t.g1t", 1, -1);
    EXPECT_EQ(QVResourceManager::getPending(1), 1u);
    QVResourceManager::serviceChannel(1);
    EXPECT_EQ(bytesOf(t), "T");
    t->Release();
    QVResourceCreator::setCollisionWorld(nullptr);
    QVResourceCreator::setPostEffectSystem(nullptr);
}

TEST(LightDisplay, ColoursScaleTheAlternativeSetsAndFiltersPickTheirKinds) {
    brisal::LightDataPoint p{{0, 0, 0}, {1, 2, 3}, 10, 1, 1, 0};
    float out[4] = {9, 9, 9, 9};
    const auto a = brisal::LightColourScaler::firstForKind2(0.5f, 0.25f);
    const auto b = brisal::LightColourScaler::firstForKind1(0.5f, 0.25f);
    const struct {
        std::uint32_t kind;
        float a, b;  // scale of each form
        bool first, second;
    } cases[] = {{0, 1, 1, true, true}, {1, 0.25f, 0.5f, true, false}, {2, 0.5f, 0.25f, false, true},
                 {3, 1, 1, false, false}};
    for (const auto& c : cases) {
        p.kind = c.kind;
        a(p, out);
        EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{c.a, 2 * c.a, 3 * c.a, 0})) << c.kind;
        b(p, out);
        EXPECT_EQ(out[2], 3 * c.b) << c.kind;
        EXPECT_EQ(brisal::isLightOfFirstSet(p), c.first) << c.kind;
        EXPECT_EQ(brisal::isLightOfSecondSet(p), c.second) << c.kind;
    }
}

}  // namespace
