#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "../resource/ResourceTestSupport.h"
#include "engine/model/CModelDrawContext.h"
#include "engine/shader/CShader.h"
#include "engine/graphics/CTexture.h"
#include "engine/shaders/CIndexedRampAccessory.h"
#include "engine/shaders/CIndexedRimAccessory.h"
#include "engine/shaders/CSSSTransmitAccessory.h"
#include "engine/shaders/FeatureAccessories.h"
#include "framework/resource/QVResourceNode.h"
#include "framework/shader/IShaderMaterialSettings.h"
#include "framework/shader/IShadowMapReferenceShader.h"
#include "framework/shader/QVShaderCoordinator.h"
#include "framework/shader/QVShaderTable.h"
#include "platform/DebugOutput.h"

using brisal::QVShaderCoordinator;
using brisal::QVShaderEntry;

namespace {

int gTableShadersLive = 0;
// What each created shader's file said: its accessories, one name a line.
// "FAIL" makes no shader. The shader answers as a shadow receiver and as a
// material holder, and notes what it is handed.
class TableTestShader : public vexa::CShader,
                        public brisal::IShadowMapReferenceShader,
                        public brisal::IShaderMaterialSettings {
public:
    static TableTestShader* make(std::string path, const std::set<std::string>& accessories) {
        void* memory = std::malloc(sizeof(TableTestShader));
        return new (memory) TableTestShader(std::move(path), accessories);
    }
    void Destroy() override {
        this->~TableTestShader();
        std::free(this);
    }
    vexa::CShaderAccessory* FindAccessory(const char* name) override {
        const auto it = accessories.find(name);
        return it == accessories.end() ? nullptr : it->second.get();
    }
    void OnSetTextureByKind(std::uint32_t kind, std::uint64_t value, vexa::CResource* texture) override {
        calls.push_back("texture " + std::to_string(kind) + (texture ? " set" : " cleared") +
                        (value == (texture ? reinterpret_cast<std::uint64_t>(&static_cast<vexa::CTexture*>(texture)->body)
                                           : 0)
                             ? ""
                             : " bad view"));
    }
    void SetOverallShadow(float value) override { calls.push_back("overall " + std::to_string(value)); }
    void SetShadowMap(vexa::CTexture*, vexa::CShadowMapper*, vexa::CShadowMapper*) override {
        calls.push_back("shadow map");
    }
    void SetShadowMode(std::uint32_t mode) override { calls.push_back("mode " + std::to_string(mode)); }
    void SetMaterialFloat(std::uint32_t index, float value) override {
        calls.push_back("float " + std::to_string(index) + "=" + std::to_string(value));
    }
    void SetMaterialOption(std::int32_t value) override { calls.push_back("option " + std::to_string(value)); }
    vexa::CSSSTransmitAccessory* sss() {
        return dynamic_cast<vexa::CSSSTransmitAccessory*>(FindAccessory("SSSTransmit"));
    }

    std::string path;
    std::map<std::string, std::unique_ptr<vexa::CShaderAccessory>> accessories;
    vexa::CShadowMapper* mapper = nullptr;
    vexa::CShadowBiasParameter* bias = nullptr;
    std::vector<std::string> calls;

private:
    TableTestShader(std::string p, const std::set<std::string>& names)
        : vexa::CShader(nullptr), path(std::move(p)) {
        for (const std::string& n : names)
            accessories[n] = n == "SSSTransmit" ? std::make_unique<vexa::CSSSTransmitAccessory>()
                                                : std::make_unique<vexa::CShaderAccessory>();
        ++gTableShadersLive;
    }
    ~TableTestShader() override { --gTableShadersLive; }
};

struct TableRequest {
    char path[272];
    vexa::CShadowMapper* mapper;
};

vexa::CResource* tableTestCallback(vexa::IInputStream* stream, brisal::QVResourceNode* node, std::uint32_t,
                                   void* userData) {
    if (!node) return nullptr;
    const std::string text = restest::readAll(stream);
    if (text.rfind("FAIL", 0) == 0) return nullptr;
    std::set<std::string> accessories;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty()) accessories.insert(line);
        at = end == std::string::npos ? text.size() : end + 1;
    }
    const auto* request = static_cast<const TableRequest*>(userData);
    TableTestShader* shader = TableTestShader::make(request->path, accessories);
    shader->mapper = request->mapper;
    shader->bias = vexa::CShadowBiasParameter::GetDefault();
    return shader;
}

std::vector<std::string> gTableQueued;
brisal::QVResourceNode* tableTestEnqueue(const char* path, std::uint32_t channel, vexa::CShadowMapper* mapper) {
    gTableQueued.push_back(path + std::string("@") + std::to_string(channel));
    TableRequest request{};
    std::snprintf(request.path, sizeof request.path, "%s", path);
    request.mapper = mapper;
    return brisal::QVResourceManager::enqCreateResource(path, channel, &tableTestCallback, &request,
                                                        sizeof request, 0);
}

bool gTableEnd = false;

class ShaderTableTest : public restest::ResourceFixture {
protected:
    void SetUp() override {
        restest::ResourceFixture::SetUp();
        gTableQueued.clear();
        gTableEnd = false;
        gTableShadersLive = 0;
        QVShaderCoordinator::setEndQuery([] { return gTableEnd; });
        for (std::uint32_t type : {0u, 1u, 5u, 7u, 8u, 10u, 14u, 16u, 17u, 26u, 36u})
            QVShaderCoordinator::registerShaderType(type, &tableTestEnqueue, type == 5 || type == 8 || type == 36);
        QVShaderCoordinator::registerShaderType(QVShaderCoordinator::kOutlineShaderClass, &tableTestEnqueue, false);
        QVShaderCoordinator::create();
        writeRes("Shader/Outline.g1s", "");
        writeRes("Shader/OutlineC.g1s", "");
    }
    void TearDown() override {
        QVShaderCoordinator::destroy();
        EXPECT_EQ(gTableShadersLive, 0) << "every shader released";
        QVShaderCoordinator::unregisterShaderTypes();
        QVShaderCoordinator::setEndQuery(nullptr);
        restest::ResourceFixture::TearDown();
    }
    void table(const std::string& rows) {
        sys.tmp.write("Saves/shader/shader.xml", "<?xml version=\"1.0\"?>\n<ShaderTable>\n" + rows + "</ShaderTable>\n");
    }
    static std::string row(int type, int id, const std::string& name, const std::string& file,
                           const std::string& extra = "") {
        return "<Shader Type=\"" + std::to_string(type) + "\" Id=\"" + std::to_string(id) + "\" String=\"" + name +
               "\" File=\"" + file + "\" " + extra + "/>\n";
    }
    static const TableTestShader* made(const char* name) {
        return static_cast<const TableTestShader*>(QVShaderCoordinator::getShader(name));
    }
    platform::DebugCapture capture;
};

TEST_F(ShaderTableTest, RowsBecomeEntriesInOrderWithTheirColumns) {
    writeRes("Shader/toon.g1s", "");
    writeRes("Shader/pb.g1s", "IndexedRamp\n");
    writeRes("Shader/sm.g1s", "");
    writeRes("Shader/broken.g1s", "FAIL");
    table(row(0, 3, "Toon", "toon.g1s", "GbString=\"PB\" RsmString=\"r\" Autoload=\"1\" OutlineFlg=\"2\" Scm=\" 7x\"") +
          row(8, 4, "PB", "pb.g1s") +           // physically based: takes the cascade mapper
          row(28, 5, "Layout", "layout.g1s") +  // a type whose class is not registered
          row(45, 6, "Unknown", "unknown.g1s") + row(5, -1, "SM-Ex", "sm.g1s") + row(5, -1, "SM-Ex2", "sm.g1s") +
          row(1, 8, "Broken", "broken.g1s") + row(0, 9, "Toon", "toon2.g1s"));
    writeRes("Shader/toon2.g1s", "");
    brisal::QVShadowMapManager* manager = brisal::QVShadowMapManager::Create();
    auto* mapper = reinterpret_cast<vexa::CShadowMapper*>(0x1000);
    manager->cascadeMapper = mapper;

    ASSERT_TRUE(QVShaderCoordinator::createShaders(QVShaderCoordinator::kTablePath)) << capture.text();
    manager->cascadeMapper = nullptr;
    brisal::QVShadowMapManager::Destroy();

    ASSERT_EQ(QVShaderCoordinator::getEntryCount(), 8u);
    const QVShaderEntry* toon = QVShaderCoordinator::getEntry(0);
    EXPECT_EQ(toon->name, "Toon");
    EXPECT_EQ(toon->gBufferName, "PB");
    EXPECT_EQ(toon->rsmName, "r");
    EXPECT_EQ(toon->slot, 3);
    EXPECT_EQ(toon->autoload, 1);
    EXPECT_EQ(toon->outlineFlag, 2);
    EXPECT_EQ(toon->noShadow, 7);
    EXPECT_EQ(toon->path, "Shader/toon.g1s");
    for (std::uint32_t i = 0; i < 8; ++i) EXPECT_EQ(QVShaderCoordinator::getEntry(i)->rowIndex, std::int32_t(i));
    EXPECT_EQ(QVShaderCoordinator::getEntry(8), nullptr);

    // One creation per row with a class, on channel 1; then the two outlines.
    const std::vector<std::string> queued = {"Shader/toon.g1s@1", "Shader/pb.g1s@1",     "Shader/sm.g1s@1",
                                             "Shader/sm.g1s@1",   "Shader/broken.g1s@1", "Shader/toon2.g1s@1",
                                             "Shader/Outline.g1s@1", "Shader/OutlineC.g1s@1"};
    EXPECT_EQ(gTableQueued, queued);
    EXPECT_NE(capture.text().find("no shader class for type 28"), std::string::npos);

    // Lookups: the first row of a name; rows without a shader answer null.
    ASSERT_NE(made("Toon"), nullptr);
    EXPECT_EQ(QVShaderCoordinator::getShaderByIndex(0), made("Toon"));
    EXPECT_NE(QVShaderCoordinator::getShaderByIndex(7), made("Toon"));
    EXPECT_EQ(made("Layout"), nullptr);
    EXPECT_EQ(made("Unknown"), nullptr);
    EXPECT_EQ(made("Broken"), nullptr);
    EXPECT_EQ(QVShaderCoordinator::getShader("toon"), nullptr) << "names compare case by case";
    EXPECT_EQ(QVShaderCoordinator::getShaderByIndex(-1), nullptr);
    EXPECT_EQ(QVShaderCoordinator::getShaderByIndex(8), nullptr);
    EXPECT_EQ(made("PB")->mapper, mapper);
    EXPECT_EQ(made("Toon")->mapper, nullptr);
    EXPECT_NE(QVShaderCoordinator::getOutlineShader(), nullptr);
    EXPECT_NE(QVShaderCoordinator::getOutlineCShader(), nullptr);
    EXPECT_TRUE(QVShaderCoordinator::are2DShadersReady());

    std::vector<vexa::CShader*> out;
    QVShaderCoordinator::getToonShaders(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], made("Toon"));
    out.clear();
    QVShaderCoordinator::getShadowMapShaders(out);
    EXPECT_EQ(out.size(), 2u);
    out.clear();
    QVShaderCoordinator::getAllShaders(out);
    ASSERT_EQ(out.size(), 8u);
    EXPECT_EQ(out[2], nullptr);
    out.clear();
    QVShaderCoordinator::getPhysicallyBasedShaders(out);
    EXPECT_EQ(out, std::vector<vexa::CShader*>{QVShaderCoordinator::getShader("PB")});

    QVShaderCoordinator::releaseShaders();
    EXPECT_EQ(QVShaderCoordinator::getEntryCount(), 0u);
    EXPECT_FALSE(QVShaderCoordinator::are2DShadersReady());
    EXPECT_EQ(gTableShadersLive, 2) << "the outline shaders live until destroy";
}

TEST_F(ShaderTableTest, ShadowMapRowsDrawWithTheBiasSetOfTheirName) {
    // The start-up makes the two bias sets.
    QVShaderCoordinator::startUp();
    vexa::CShadowBiasParameter* const sets[2] = {QVShaderCoordinator::getShadowBiasSettings(0),
                                                 QVShaderCoordinator::getShadowBiasSettings(1)};
    ASSERT_NE(sets[0], nullptr);
    ASSERT_NE(sets[1], nullptr);
    ASSERT_NE(sets[0], sets[1]);
    // Each row its own file: rows of one file share its object.
    for (int i = 0; i < 4; ++i) writeRes("Shader/sm" + std::to_string(i) + ".g1s", "");
    table(row(5, -1, "SM-Ex", "sm0.g1s") + row(5, -1, "SM-CEx", "sm1.g1s") + row(5, -1, "SM-Ex2", "sm2.g1s") +
          row(36, -1, "SM-Ex", "sm3.g1s"));
    vexa::CShadowBiasParameter::SetDefault(sets[1]);
    ASSERT_TRUE(QVShaderCoordinator::createShaders(QVShaderCoordinator::kTablePath));
    for (std::uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(static_cast<const TableTestShader*>(QVShaderCoordinator::getShaderByIndex(std::int32_t(i)))->bias,
                  sets[i < 2 ? 1 : 0])
            << i;
    QVShaderCoordinator::destroy();
    QVShaderCoordinator::end();
}

TEST_F(ShaderTableTest, BadRowsAreKeptWithoutAShaderAndReachNoSlot) {
    writeRes("Shader/s.g1s", "");
    const std::string longFile(253, 'f');  // "Shader/" + 253 = 260 characters
    table("<Shader Type=\"0\" String=\"NoId\" File=\"s.g1s\" Autoload=\"1\"/>\n"
          "<Shader Id=\"1\" String=\"NoType\" File=\"s.g1s\"/>\n"
          "<Shader Type=\"0\" Id=\"2\" File=\"s.g1s\"/>\n"
          "<Shader Type=\"0\" Id=\"3\" String=\"NoFile\"/>\n" +
          row(0, 512, "Slot512", "s.g1s", "Autoload=\"1\" Scm=\"1\" OutlineFlg=\"1\"") +
          row(0, 99999999, "SlotHuge", "s.g1s", "Autoload=\"1\"") + row(0, 4, "Long", longFile) +
          row(0, 5, "Fits", "s.g1s", "Autoload=\"1\""));
    ASSERT_TRUE(QVShaderCoordinator::createShaders(QVShaderCoordinator::kTablePath));
    ASSERT_EQ(QVShaderCoordinator::getEntryCount(), 8u);
    for (std::uint32_t i = 0; i < 7; ++i) {
        const QVShaderEntry* e = QVShaderCoordinator::getEntry(i);
        EXPECT_FALSE(e->usable) << i;
        EXPECT_EQ(e->shader, nullptr) << i;
        EXPECT_EQ(e->resource, nullptr) << i;
    }
    EXPECT_NE(made("Fits"), nullptr);
    // Only the outline shaders and "Fits" were queued.
    EXPECT_EQ(gTableQueued.size(), 3u);

    vexa::CModelDrawContext context;
    QVShaderCoordinator::bindAutoloadShaders(&context);
    QVShaderCoordinator::bindOutlineShaders(&context);
    QVShaderCoordinator::unbindNoShadowShaders(&context);
    QVShaderCoordinator::bindAutoloadShaders(&context);
    for (int pass = 0; pass < 3; ++pass) QVShaderCoordinator::bindPassShaders(&context, pass);
    QVShaderCoordinator::bindPassShaders(&context, 0);
    for (int slot = 0; slot <= vexa::CModelDrawContext::kShaderTableSize; ++slot)
        EXPECT_EQ(context.shaders[slot], slot == 5 ? QVShaderCoordinator::getShader("Fits") : nullptr) << slot;
    EXPECT_NE(capture.text().find("brisal::QVShaderCoordinator::createShaders"), std::string::npos);
}

TEST_F(ShaderTableTest, SlotBindingsOfEachPassKind) {
    writeRes("Shader/a.g1s", "");
    writeRes("Shader/gb.g1s", "");
    writeRes("Shader/rr.g1s", "Refraction\nRefractionPrePass\n");
    writeRes("Shader/rf.g1s", "Refraction\n");
    table(row(0, 10, "Plain", "a.g1s", "Autoload=\"1\" GbString=\"GB\" OutlineFlg=\"1\"") +
          row(0, 11, "GB", "gb.g1s", "OutlineFlg=\"2\" Scm=\"1\"") +
          row(0, 12, "WaterRrahp", "rr.g1s", "Autoload=\"1\" OutlineFlg=\"3\"") +
          row(0, 13, "Glass", "rf.g1s", "Autoload=\"1\" Scm=\"1\"") +
          row(0, -1, "Loose", "a.g1s") +                        // no slot: found by name only
          row(0, 14, "NoRefractAuto0", "rf.g1s") +              // refraction, not autoload
          row(0, 15, "Dangling", "a.g1s", "GbString=\"None\""));  // G-buffer name of no row
    ASSERT_TRUE(QVShaderCoordinator::createShaders(QVShaderCoordinator::kTablePath));
    vexa::CShader* plain = QVShaderCoordinator::getShader("Plain");
    vexa::CShader* gb = QVShaderCoordinator::getShader("GB");
    vexa::CShader* rr = QVShaderCoordinator::getShader("WaterRrahp");
    vexa::CShader* glass = QVShaderCoordinator::getShader("Glass");
    ASSERT_NE(QVShaderCoordinator::getShader("Loose"), nullptr);
    EXPECT_EQ(QVShaderCoordinator::getRefractionMode(2), 1u);
    EXPECT_EQ(QVShaderCoordinator::getRefractionMode(3), 2u);
    EXPECT_EQ(QVShaderCoordinator::getRefractionMode(5), 0u);

    struct Case {
        const char* what;
        void (*bind)(vexa::CModelDrawContext*);
        std::vector<std::pair<int, vexa::CShader*>> slots;  // slots 10..15 after binding over a filled table
    };
    vexa::CShader* const o1 = QVShaderCoordinator::getOutlineShader();
    vexa::CShader* const o2 = QVShaderCoordinator::getOutlineCShader();
    vexa::CShader* const mark = QVShaderCoordinator::getShader("Dangling");
    const Case cases[] = {
        {"autoload", &QVShaderCoordinator::bindAutoloadShaders,
         {{10, plain}, {11, mark}, {12, rr}, {13, glass}, {14, mark}, {15, mark}}},
        {"outline", &QVShaderCoordinator::bindOutlineShaders,
         {{10, o1}, {11, o2}, {12, nullptr}, {13, nullptr}, {14, nullptr}, {15, nullptr}}},
        {"refraction 0", [](vexa::CModelDrawContext* c) { QVShaderCoordinator::bindRefractionShaders(c, 0); },
         {{10, nullptr}, {11, mark}, {12, rr}, {13, nullptr}, {14, mark}, {15, mark}}},
        {"refraction 1", [](vexa::CModelDrawContext* c) { QVShaderCoordinator::bindRefractionShaders(c, 1); },
         {{10, nullptr}, {11, mark}, {12, nullptr}, {13, glass}, {14, mark}, {15, mark}}},
        {"refraction 2", [](vexa::CModelDrawContext* c) { QVShaderCoordinator::bindRefractionShaders(c, 2); },
         {{10, nullptr}, {11, mark}, {12, nullptr}, {13, nullptr}, {14, mark}, {15, mark}}},
        {"pre-pass", &QVShaderCoordinator::bindRefractionPrePassShaders,
         {{10, nullptr}, {11, mark}, {12, rr}, {13, nullptr}, {14, mark}, {15, mark}}},
        {"no shadow", &QVShaderCoordinator::unbindNoShadowShaders,
         {{10, mark}, {11, nullptr}, {12, mark}, {13, nullptr}, {14, mark}, {15, mark}}},
        {"pass 0", [](vexa::CModelDrawContext* c) { QVShaderCoordinator::bindPassShaders(c, 0); },
         {{10, plain}, {11, gb}, {12, rr}, {13, glass}, {14, QVShaderCoordinator::getShader("NoRefractAuto0")},
          {15, mark}}},
        {"pass 2", [](vexa::CModelDrawContext* c) { QVShaderCoordinator::bindPassShaders(c, 2); },
         {{10, gb}, {11, nullptr}, {12, nullptr}, {13, nullptr}, {14, nullptr}, {15, nullptr}}},
        {"pass 3", [](vexa::CModelDrawContext* c) { QVShaderCoordinator::bindPassShaders(c, 3); },
         {{10, mark}, {11, mark}, {12, mark}, {13, mark}, {14, mark}, {15, mark}}},
    };
    for (const Case& c : cases) {
        vexa::CModelDrawContext context;
        for (vexa::CShader*& s : context.shaders) s = mark;
        c.bind(&context);
        for (const auto& [slot, shader] : c.slots) EXPECT_EQ(context.shaders[slot], shader) << c.what << " slot " << slot;
        EXPECT_EQ(context.shaders[0], mark) << c.what;
    }
}

TEST_F(ShaderTableTest, TheEndRequestStopsTheTableAndKeepsWhatWasMade) {
    writeRes("Shader/a.g1s", "");
    table(row(0, 1, "A", "a.g1s") + row(0, 2, "B", "a.g1s") + row(0, 3, "C", "a.g1s"));
    QVShaderCoordinator::registerShaderType(
        0,
        [](const char* path, std::uint32_t channel, vexa::CShadowMapper* mapper) {
            brisal::QVResourceNode* node = tableTestEnqueue(path, channel, mapper);
            if (gTableQueued.size() == 2) gTableEnd = true;
            return node;
        },
        false);
    EXPECT_FALSE(QVShaderCoordinator::createShaders(QVShaderCoordinator::kTablePath));
    EXPECT_EQ(gTableQueued.size(), 2u);
    ASSERT_EQ(QVShaderCoordinator::getEntryCount(), 1u);
    EXPECT_NE(QVShaderCoordinator::getShader("A"), nullptr);
    EXPECT_EQ(gTableShadersLive, 1) << "the interrupted row's shader is released";

    // Ending before the first row: nothing is queued.
    QVShaderCoordinator::create();
    gTableQueued.clear();
    EXPECT_FALSE(QVShaderCoordinator::createShaders(QVShaderCoordinator::kTablePath));
    EXPECT_TRUE(gTableQueued.empty());
}

TEST_F(ShaderTableTest, AMissingOrEmptyTable) {
    EXPECT_FALSE(QVShaderCoordinator::createShaders(QVShaderCoordinator::kTablePath));
    EXPECT_NE(capture.text().find("brisal::QVShaderCoordinator::createShaders"), std::string::npos);
    EXPECT_FALSE(QVShaderCoordinator::are2DShadersReady());

    table("");
    ASSERT_TRUE(QVShaderCoordinator::createShaders(QVShaderCoordinator::kTablePath));
    EXPECT_EQ(QVShaderCoordinator::getEntryCount(), 0u);
    EXPECT_TRUE(QVShaderCoordinator::are2DShadersReady());
    std::vector<vexa::CShader*> out;
    QVShaderCoordinator::getAllShaders(out);
    EXPECT_TRUE(out.empty());
}

TEST_F(ShaderTableTest, ATableOutlivingTheResourceManagerIsDroppedWithoutItsNodes) {
    writeRes("Shader/a.g1s", "");
    table(row(0, 1, "A", "a.g1s"));
    ASSERT_TRUE(QVShaderCoordinator::createShaders(QVShaderCoordinator::kTablePath));
    ASSERT_NE(QVShaderCoordinator::getShader("A"), nullptr);
    // The manager's end takes the nodes and their shaders with it.
    brisal::QVResourceManager::end();
    EXPECT_EQ(gTableShadersLive, 0);
    QVShaderCoordinator::destroy();
    EXPECT_EQ(QVShaderCoordinator::getEntryCount(), 0u);
    EXPECT_EQ(QVShaderCoordinator::getOutlineShader(), nullptr);
}

std::uint32_t tableBits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

TEST_F(ShaderTableTest, EachTypeGetsItsSettingsReceiversAndUnderWaterList) {
    QVShaderCoordinator::startUp();  // the shared ramp settings and rim table
    vexa::CIndexedRimTable* rim = vexa::CIndexedRimTable::GetDefault();
    ASSERT_NE(rim, nullptr);
    const float marked[4] = {9, 9, 9, 9};
    rim->SetColour(16, marked);
    writeRes("Shader/pb.g1s", "IndexedRamp\nIndexedRim\nSSSTransmit\n");
    // Rows naming one file share its object: each row its own file.
    for (const char* f : {"ds", "mrlr", "wid", "grass", "eye", "toon", "none"}) writeRes(std::string("Shader/") + f + ".g1s", "");
    table(row(8, 1, "PB", "pb.g1s") + row(14, 2, "DS", "ds.g1s") + row(16, 3, "MRLR", "mrlr.g1s") +
          row(17, 4, "WID", "wid.g1s") + row(10, 5, "Grass", "grass.g1s") + row(26, 6, "Eye", "eye.g1s") +
          row(0, 7, "Toon", "toon.g1s") + row(1, 8, "NoSettings", "none.g1s"));
    brisal::QVShadowMapManager* manager = brisal::QVShadowMapManager::Create();
    manager->SetShadowValue(0.5f);
    manager->SetShadowMode(2);
    QVShaderCoordinator::setUnderWaterQuery(
        [](vexa::CShader* s) { return reinterpret_cast<brisal::IUnderWaterOptionShader*>(s); });
    ASSERT_TRUE(QVShaderCoordinator::createShaders(QVShaderCoordinator::kTablePath)) << capture.text();
    QVShaderCoordinator::setUnderWaterQuery(nullptr);
    auto* pb = const_cast<TableTestShader*>(made("PB"));
    const std::vector<std::string> receiver = {"overall 0.500000", "shadow map", "mode 2"};
    // Types 8 and 17 read the shadow maps and get the current values at once.
    EXPECT_EQ(pb->calls, receiver);
    EXPECT_EQ(made("WID")->calls, receiver);
    EXPECT_EQ(manager->receivers,
              (std::vector<brisal::IShadowMapReferenceShader*>{pb, const_cast<TableTestShader*>(made("WID"))}));
    brisal::QVShadowMapManager::Destroy();
    // Types 8, 14 and 16 take the under-water values, in creation order.
    std::vector<const void*> underWater;
    for (brisal::IUnderWaterOptionShader* u : QVShaderCoordinator::getUnderWaterReceivers()) underWater.push_back(u);
    EXPECT_EQ(underWater, (std::vector<const void*>{QVShaderCoordinator::getShader("PB"),
                                                    QVShaderCoordinator::getShader("DS"),
                                                    QVShaderCoordinator::getShader("MRLR")}));
    // Grass and eye shaders: their material values.
    EXPECT_EQ(made("Grass")->calls, (std::vector<std::string>{"float 0=2500.000000", "float 1=5000.000000",
                                                              "float 2=10.000000", "option 1"}));
    EXPECT_EQ(made("Eye")->calls, (std::vector<std::string>{"float 0=5.000000", "float 1=1.000000"}));
    for (const char* name : {"DS", "MRLR", "Toon", "NoSettings"}) EXPECT_TRUE(made(name)->calls.empty()) << name;

    // Subsurface transmission of the physically based shader.
    ASSERT_NE(pb->sss(), nullptr);
    EXPECT_EQ(tableBits(pb->sss()->scatterA), 0x3F733333u);
    EXPECT_EQ(tableBits(pb->sss()->scatterB), 0x3C67F0BAu);
    EXPECT_EQ(tableBits(pb->sss()->screenScale), 0x3D2FB031u);
    // The shared ramp settings: both rim sets, the hair values, direction.
    const vexa::CIndexedRampParameter* ramp = vexa::CIndexedRampParameter::GetDefault();
    ASSERT_NE(ramp, nullptr);
    const std::vector<float> rimStart = {0, 0, 15, 10, 0, 0, 0};
    EXPECT_EQ(std::vector<float>(ramp->rimA1, ramp->rimA1 + 7), rimStart);
    EXPECT_EQ(std::vector<float>(ramp->rimA2, ramp->rimA2 + 7), rimStart);
    EXPECT_EQ(std::vector<float>(ramp->hair, ramp->hair + 10),
              (std::vector<float>{-1.0f, 0.4f, -8.0f, 0, 0, 0.1f, 0.1f, 0.3f, 0.3f, 0.3f}));
    EXPECT_EQ(std::vector<float>(ramp->highlightDirection, ramp->highlightDirection + 3),
              (std::vector<float>{0, -1, -1}));
    // The 16 start entries of the rim table; the 17th keeps its value.
    for (std::uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(std::vector<float>(rim->colour[i], rim->colour[i] + 4), (std::vector<float>{1, 1, 1, 2})) << i;
        EXPECT_EQ(rim->GetExtraX(i), 0u);
        EXPECT_EQ(rim->GetExtraY(i), 2u);
        EXPECT_EQ(rim->GetExtraZ(i), 0xFFFFFFFFu);
        EXPECT_EQ(rim->emission[2 * i + 1][3], 0.0f);
        EXPECT_EQ(rim->reflection[2 * i][0], 1.0f);
        EXPECT_EQ(rim->reflection[2 * i + 1][3], 1.0f);
    }
    EXPECT_EQ(rim->colour[16][0], 9.0f);

    QVShaderCoordinator::releaseShaders();
    EXPECT_TRUE(QVShaderCoordinator::getUnderWaterReceivers().empty());
    QVShaderCoordinator::end();
}

TEST_F(ShaderTableTest, TheRimTableTakesTheFramesRecordsAndShadersWithoutTheFeatureLeaveIt) {
    QVShaderCoordinator::startUp();
    vexa::CIndexedRimTable* rim = vexa::CIndexedRimTable::GetDefault();
    ASSERT_NE(rim, nullptr);
    QVShaderCoordinator::IndexedRimRecord records[16] = {};
    for (int i = 0; i < 16; ++i) {
        records[i].colour[0] = float(i);
        records[i].parameter[0] = i;
        records[i].parameter[1] = -i;
        records[i].parameter[2] = 7;
        for (int k = 0; k < 8; ++k) records[i].first[k] = float(100 * i + k), records[i].second[k] = float(-k);
    }
    QVShaderCoordinator::setIndexedRimTable(records);
    EXPECT_EQ(rim->colour[15][0], 15.0f);
    EXPECT_EQ(rim->GetExtraX(3), 3u);
    EXPECT_EQ(rim->GetExtraY(3), std::uint32_t(-3));
    EXPECT_EQ(rim->GetExtraZ(3), 7u);
    EXPECT_EQ(rim->emission[2 * 3][0], 300.0f);
    EXPECT_EQ(rim->emission[2 * 3 + 1][3], 307.0f);
    EXPECT_EQ(rim->reflection[2 * 5 + 1][0], -4.0f);
    // A shader without the feature leaves the table as the frame set it.
    writeRes("Shader/plain.g1s", "IndexedRamp\n");
    table(row(14, 1, "DS", "plain.g1s"));
    ASSERT_TRUE(QVShaderCoordinator::createShaders(QVShaderCoordinator::kTablePath));
    EXPECT_EQ(rim->colour[15][0], 15.0f);
    QVShaderCoordinator::setIndexedRimTable(nullptr);
    QVShaderCoordinator::destroy();
    // Releasing the shared objects: no table, no current bias set.
    QVShaderCoordinator::releaseSharedAccessoryObjects();
    EXPECT_EQ(vexa::CIndexedRimTable::GetDefault(), nullptr);
    EXPECT_EQ(vexa::CShadowBiasParameter::GetDefault(), nullptr);
    EXPECT_EQ(QVShaderCoordinator::getShadowBiasSettings(0), nullptr);
    QVShaderCoordinator::setIndexedRimTable(records);  // no table: nothing happens
    QVShaderCoordinator::end();
}

TEST_F(ShaderTableTest, NamedPassAndEffectShadersAreTheFirstRowOfTheirName) {
    writeRes("Shader/a.g1s", "");
    writeRes("Shader/b.g1s", "");
    table(row(14, -1, "DS-Cll", "a.g1s") + row(14, -1, "DS-Cll", "b.g1s") + row(15, -1, "RLR", "a.g1s") +
          row(17, -1, "WID", "b.g1s") + row(1, -1, "G1E", "a.g1s") + row(7, -1, "EFFECT_2D_AFTER", "b.g1s"));
    QVShaderCoordinator::registerShaderType(15, &tableTestEnqueue, false);
    ASSERT_TRUE(QVShaderCoordinator::createShaders(QVShaderCoordinator::kTablePath));
    vexa::CShader* first = QVShaderCoordinator::getShaderByIndex(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(static_cast<TableTestShader*>(first)->path, "Shader/a.g1s");
    EXPECT_EQ(QVShaderCoordinator::getPassShader(QVShaderCoordinator::kPassDSCll), first);
    EXPECT_EQ(QVShaderCoordinator::getPassShader(QVShaderCoordinator::kPassRLR), QVShaderCoordinator::getShader("RLR"));
    EXPECT_EQ(QVShaderCoordinator::getPassShader(QVShaderCoordinator::kPassWID), QVShaderCoordinator::getShader("WID"));
    EXPECT_EQ(QVShaderCoordinator::getPassShader(QVShaderCoordinator::kPassMRLR), nullptr);
    EXPECT_EQ(QVShaderCoordinator::getPassShader(QVShaderCoordinator::kPassShaderCount), nullptr);
    EXPECT_EQ(QVShaderCoordinator::getEffectShader(), QVShaderCoordinator::getShader("G1E"));
    EXPECT_EQ(QVShaderCoordinator::getEffect2DPreShader(), nullptr);
    EXPECT_EQ(QVShaderCoordinator::getEffect2DAfterShader(), QVShaderCoordinator::getShader("EFFECT_2D_AFTER"));
    // Released shaders leave no named shader behind.
    QVShaderCoordinator::releaseShaders();
    EXPECT_EQ(QVShaderCoordinator::getPassShader(QVShaderCoordinator::kPassDSCll), nullptr);
    EXPECT_EQ(QVShaderCoordinator::getEffectShader(), nullptr);
}

TEST_F(ShaderTableTest, RefractionTexturesReachAutoloadedRefractionShadersOnly) {
    writeRes("Shader/rf.g1s", "Refraction\n");
    writeRes("Shader/rf2.g1s", "Refraction\n");
    writeRes("Shader/a.g1s", "");
    table(row(0, 1, "Glass", "rf.g1s", "Autoload=\"1\"") + row(0, 2, "Sleeping", "rf2.g1s") +
          row(0, 3, "Plain", "a.g1s", "Autoload=\"1\""));
    ASSERT_TRUE(QVShaderCoordinator::createShaders(QVShaderCoordinator::kTablePath));
    vexa::CTexture scene(nullptr, nullptr, nullptr, nullptr, 4, 4, 0, 1, false, false, 1);
    vexa::CTexture depth(nullptr, nullptr, nullptr, nullptr, 4, 4, 0, 1, false, false, 1);
    QVShaderCoordinator::setRefractionTextures(&scene, &depth);
    QVShaderCoordinator::setRefractionTextures(nullptr, &depth);
    EXPECT_EQ(made("Glass")->calls, (std::vector<std::string>{"texture 34 set", "texture 35 set", "texture 34 cleared",
                                                              "texture 35 set"}));
    EXPECT_TRUE(made("Sleeping")->calls.empty());
    EXPECT_TRUE(made("Plain")->calls.empty());
}

TEST(GPUProfileScope, KeepsItsOwnCopyOfTheName) {
    char name[] = "HBAO";
    brisal::QVGPUProfileScope scope(name);
    name[0] = 'X';
    EXPECT_STREQ(scope.name(), "HBAO");
    brisal::QVGPUProfileScope none(nullptr);
    EXPECT_STREQ(none.name(), "");
}

TEST(ShaderTableColumns, IntegersReadLikeAtoiAndSaturate) {
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {{"12", 12},  {"  -7", -7}, {"+3x", 3},          {"x3", 0},           {"", 0},
                 {nullptr, 0}, {"- 4", 0},  {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN}, {"0511", 511}};
    for (const auto& c : cases) EXPECT_EQ(brisal::shaderTableInt(c.text), c.value) << (c.text ? c.text : "null");

    std::vector<QVShaderEntry> rows;
    const std::string text = "<T><a Type=\"3\" Id=\"1\" String=\"x\" File=\"f\"/><b/></T>";
    ASSERT_TRUE(brisal::parseShaderTable(text.data(), text.size(), rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].usable);
    EXPECT_FALSE(rows[1].usable);
    EXPECT_EQ(rows[1].rowIndex, 1);
    EXPECT_FALSE(brisal::parseShaderTable("<T>", 3, rows));

    // The collection path may reach 259 characters, not 260.
    rows.clear();
    const std::string limits = "<T><a Type=\"0\" Id=\"1\" String=\"x\" File=\"" + std::string(252, 'f') +
                               "\"/><b Type=\"0\" Id=\"1\" String=\"y\" File=\"" + std::string(253, 'f') +
                               "\"/><c Type=\"0\" Id=\"511\" String=\"z\" File=\"f\"/></T>";
    ASSERT_TRUE(brisal::parseShaderTable(limits.data(), limits.size(), rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].usable);
    EXPECT_EQ(rows[0].path.size(), 259u);
    EXPECT_FALSE(rows[1].usable);
    EXPECT_TRUE(rows[2].hasSlot());
}

}  // namespace
