#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "../resource/ResourceTestSupport.h"
#include "engine/model/CModelDrawContext.h"
#include "engine/shader/CShader.h"
#include "engine/shaders/FeatureAccessories.h"
#include "framework/resource/QVResourceNode.h"
#include "framework/shader/QVShaderCoordinator.h"
#include "framework/shader/QVShaderTable.h"
#include "platform/DebugOutput.h"

using brisal::QVShaderCoordinator;
using brisal::QVShaderEntry;

namespace {

int gTableShadersLive = 0;
// What each created shader's file said: its accessories, one name a line.
// "FAIL" makes no shader.
class TableTestShader : public vexa::CShader {
public:
    static TableTestShader* make(std::string path, std::set<std::string> accessories) {
        void* memory = std::malloc(sizeof(TableTestShader));
        return new (memory) TableTestShader(std::move(path), std::move(accessories));
    }
    void Destroy() override {
        this->~TableTestShader();
        std::free(this);
    }
    vexa::CShaderAccessory* FindAccessory(const char* name) override {
        return accessories.count(name) ? reinterpret_cast<vexa::CShaderAccessory*>(this) : nullptr;
    }
    std::string path;
    std::set<std::string> accessories;
    vexa::CShadowMapper* mapper = nullptr;
    vexa::CShadowBiasParameter* bias = nullptr;

private:
    TableTestShader(std::string p, std::set<std::string> a)
        : vexa::CShader(nullptr), path(std::move(p)), accessories(std::move(a)) {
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
    TableTestShader* shader = TableTestShader::make(request->path, std::move(accessories));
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
        for (std::uint32_t type : {0u, 1u, 5u, 7u, 8u, 10u, 14u, 17u, 36u})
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
