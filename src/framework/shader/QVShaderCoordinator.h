#pragma once
// Shader coordinator and shadow-map manager as the framework starts and ends
// them. The coordinator keeps the program's shader table: one row per shader
// with its type code, and the two outline shaders.
#include <cstdint>
#include <vector>

namespace vexa {
class CDisplayList;
class CGraphicsDevice;
class CModelDrawContext;
class CShadowProjection;
class CTexture;
class CShader;
class CShadowBiasParameter;
class CShadowMapper;
}

namespace brisal {

class IShadowMapReferenceShader;
class IUnderWaterOptionShader;
class QVGaussianBlurShader;
class QVResourceNode;
struct QVShaderEntry;

class QVShaderCoordinator {
public:
    // Runs initializeShading once, then marks the coordinator started.
    static void startUp();
    // Makes every material feature's creator exist, in a fixed order, and
    // creates and installs the feature settings objects they share.
    static void initializeShading();
    // The two shadow-bias settings objects (0 or 1) the start-up made;
    // null before it or after end().
    static vexa::CShadowBiasParameter* getShadowBiasSettings(int which);
    static void end();
    // Releases the shared resources on the framework's failure path.
    static void releaseSharedResources();
    static bool isStarted();

    static constexpr std::uint32_t kTableReserve = 128;
    // Type codes of the physically based shaders.
    static constexpr std::int32_t kTypePhysicallyBased = 8;
    static constexpr std::int32_t kTypePhysicallyBasedAlt = 14;

    // Empties the shader table (room for 128 rows) and the outline shaders.
    static void initialize();
    // Builds the shaders of a shader table file (and the two outline shaders),
    // through the installed creator when a test installs one; false when the
    // file cannot be read or the framework is ending. Then the 2D primitives
    // get their four shaders by name.
    using ShaderCreator = bool (*)(const char* path);
    static void setShaderCreator(ShaderCreator creator);
    static bool createShaders(const char* path);
    // What a creator fills: rows in table order, and the outline shaders.
    static void addShader(std::int32_t type, vexa::CShader* shader);
    static void setOutlineShaders(vexa::CShader* outline, vexa::CShader* outlineC);

    // Appends the shaders of a type code, in table order.
    static void getShadersOfType(std::int32_t type, std::vector<vexa::CShader*>& out);
    // Appends the shaders of types 8 and 14, in table order.
    static void getPhysicallyBasedShaders(std::vector<vexa::CShader*>& out);
    // The shader of a table row; null outside the table.
    static vexa::CShader* getShader(std::int32_t index);
    // The shader registered under a name; null when none is (or no name).
    static vexa::CShader* getShader(const char* name);
    static void registerShaderName(const char* name, vexa::CShader* shader);
    // Finds the four 2D shaders by name for the 2D primitives (null where
    // absent) and has them look up their parameters.
    static void setUp2DShaders();
    static vexa::CShader* getOutlineShader();
    static vexa::CShader* getOutlineCShader();

    // --- The shader table ---
    // Path of the table the load step reads.
    static constexpr const char* kTablePath = "Saves/shader/shader.xml";
    // Load channel the shaders are created on.
    static constexpr std::uint32_t kCreateChannel = 1;
    // Registry key of the outline shaders' class.
    static constexpr std::uint32_t kOutlineShaderClass = 0xFFFFFFFFu;

    // Queues the creation of one shader of a class from its collection
    // file; the node carries one reference for the caller, null when
    // refused. `mapper` is the cascade shadow mapper where the class takes one.
    using ShaderEnqueue = QVResourceNode* (*)(const char* path, std::uint32_t channel,
                                              vexa::CShadowMapper* mapper);
    // The classes of the type codes register here as they come; a row whose
    // type has no class (yet) is kept without a shader.
    static void registerShaderType(std::uint32_t type, ShaderEnqueue enqueue, bool takesShadowMapper);
    static void unregisterShaderTypes();
    static bool isShaderTypeRegistered(std::uint32_t type);
    // The classes that exist so far, for the types not registered yet; the
    // table reader runs it first.
    static void registerBuiltInShaderTypes();
    // Where createShaders asks whether the framework is ending (null: the
    // framework's own end request).
    using EndQuery = bool (*)();
    static void setEndQuery(EndQuery query);

    // Releases what the table holds, then makes empty lists.
    static void create();
    static void destroy();
    // Releases every row's shader and empties the table; the 2D shaders are
    // no longer ready.
    static void releaseShaders();
    static bool are2DShadersReady();

    static std::uint32_t getEntryCount();
    // The row of an index; null outside the table.
    static const QVShaderEntry* getEntry(std::uint32_t index);
    static vexa::CShader* getShaderByIndex(std::int32_t index);
    static void getAllShaders(std::vector<vexa::CShader*>& out);
    static void getToonShaders(std::vector<vexa::CShader*>& out);
    static void getShadowMapShaders(std::vector<vexa::CShader*>& out);
    static void getPhysicallyBasedStandardShaders(std::vector<vexa::CShader*>& out);
    static void getPhysicallyBasedGrassShaders(std::vector<vexa::CShader*>& out);
    static void getPhysicallyBasedDeferredShadingShaders(std::vector<vexa::CShader*>& out);
    // Refraction kind of a row: 0 none, 1 a refraction shader whose name has
    // "Rrahp", 2 any other.
    static std::uint32_t getRefractionMode(std::uint32_t index);

    // Slot bindings of a draw context, one per pass kind.
    static void bindAutoloadShaders(vexa::CModelDrawContext* context);
    static void bindOutlineShaders(vexa::CModelDrawContext* context);
    static void bindRefractionShaders(vexa::CModelDrawContext* context, std::int32_t variant);
    static void bindRefractionPrePassShaders(vexa::CModelDrawContext* context);
    static void unbindNoShadowShaders(vexa::CModelDrawContext* context);
    // Pass 0 and 1: each row's own shader; pass 2: its G-buffer shader.
    static void bindPassShaders(vexa::CModelDrawContext* context, std::int32_t pass);

    // Start values of the indexed-ramp parameters of a shader with that
    // feature (nothing without it), and of the shared ramp settings.
    static void setupIndexedRamp(vexa::CShader* shader);
    // Start values of the 16 entries of the shared rim table, for a shader
    // with the "IndexedRim" feature (nothing without it).
    static void setupIndexedRim(vexa::CShader* shader);
    static constexpr std::uint32_t kIndexedRimEntries = 16;

    // One record of the rim table the frame hands over: colour, three
    // integer parameters, two blocks of eight floats, four words unread.
    struct IndexedRimRecord {
        float colour[4];
        std::int32_t parameter[3];
        float first[8];
        float second[8];
        std::uint32_t unused[4];
    };
    // Copies 16 records into the shared rim table (nothing without one).
    static void setIndexedRimTable(const IndexedRimRecord* table);

    // Hands the two refraction textures (scene colour, scene depth) to every
    // autoloaded shader with the "Refraction" feature; null clears.
    static void setRefractionTextures(vexa::CTexture* scene, vexa::CTexture* depth);

    // Drops the coordinator's references to the shared feature settings
    // objects the start-up made; no shadow-bias set stays current.
    static void releaseSharedAccessoryObjects();

    // The under-water receivers: the shaders of types 8, 14 and 16, in
    // creation order. Their classes answer the query that turns a shader
    // into its under-water interface (null: not one).
    using UnderWaterQuery = IUnderWaterOptionShader* (*)(vexa::CShader* shader);
    static void setUnderWaterQuery(UnderWaterQuery query);
    static UnderWaterQuery getUnderWaterQuery();
    static const std::vector<IUnderWaterOptionShader*>& getUnderWaterReceivers();

    // The named shaders of the frame passes (the first row of each name).
    enum PassShader : std::uint32_t {
        kPassDSCll,
        kPassDSEmCll,
        kPassDSCharaCll,
        kPassDSCllRr,
        kPassDSRainDropCllRr,
        kPassDSSd,
        kPassDSEmSd,
        kPassRLR,
        kPassMRLR,
        kPassWID,
        kPassAfterRain,
        kPassShaderCount
    };
    static const char* const kPassShaderNames[kPassShaderCount];
    static vexa::CShader* getPassShader(PassShader which);
    // Looks the named pass shaders up again and builds the pass objects on
    // them (createShaders does it after the table).
    static void setUpPassShaders();
    // The blur pass objects on "GaussianBlurX" (0) and "GaussianBlurY" (1);
    // null before the pass shaders are set up.
    static QVGaussianBlurShader* getGaussianBlurShader(int axis);
    // The effect drawers' shaders: "G1E", "EFFECT_2D_PRE", "EFFECT_2D_AFTER".
    static vexa::CShader* getEffectShader();
    static vexa::CShader* getEffect2DPreShader();
    static vexa::CShader* getEffect2DAfterShader();
};

// Marks a stretch of frame work with a name for GPU profiling; keeps its
// own copy of the name while it lives and records nothing else.
class QVGPUProfileScope {
public:
    explicit QVGPUProfileScope(const char* name);
    ~QVGPUProfileScope();
    QVGPUProfileScope(const QVGPUProfileScope&) = delete;
    QVGPUProfileScope& operator=(const QVGPUProfileScope&) = delete;
    const char* name() const { return name_; }

private:
    char* name_ = nullptr;
};

class QVShadowMapManager {
public:
    static QVShadowMapManager* Create();
    static QVShadowMapManager* instance();
    void setUpTargets();
    void setUpShaders();
    void releaseShaders();
    void releaseTargets();
    static void Destroy();
    // Screen-size resources, rebuilt on a resolution change.
    void releaseScreenResources();
    void createScreenResources();
    // "Graphics"/"Shadow" read when the shadow maps were created.
    int shadowSetting = 1;
    // The cascade shadow mapper handed to the shaders that draw with it.
    vexa::CShadowMapper* cascadeMapper = nullptr;

    // --- Shadow targets ---
    static constexpr std::uint32_t kCascades = 3;
    static constexpr std::uint32_t kShadowFormat = 2;
    static constexpr std::uint32_t kDepthFormat = 78;
    // Formats from this code on mean "none".
    static constexpr std::uint32_t kNoFormat = 125;
    struct Sizes {
        std::uint32_t width[kCascades];
        std::uint32_t height[kCascades];
        std::uint32_t semiStatic;  // square
    };
    // Sizes of a "Shadow" setting: 0 low, 2 high, 3 off (1 x 1), any other
    // the middle sizes.
    static Sizes sizesFor(int setting);
    // The framework's "Graphics"/"Shadow" (default 1); without a framework
    // the value held in shadowSetting. Setting 3 turns shadows off.
    int readShadowSetting();

    // The cascade mapper, then the semi-static texture pair.
    void Initialize();
    bool CreateShadowMapper();
    void CreateSemiStaticShadowMapperAndBuffer();
    // The three cascade textures and depth surfaces at the setting's sizes,
    // handed to the cascade mapper.
    bool CreateDefaultShadowMapRTT();
    // False at the first texture that cannot be made (those made stay).
    bool CreateShadowMapRTT(std::uint32_t shadowFormat, std::uint32_t depthFormat);
    bool CreateShadowMapRTT(const std::uint32_t widths[kCascades], const std::uint32_t heights[kCascades],
                            std::uint32_t shadowFormat, std::uint32_t depthFormat);
    // A quality change: the cascade textures made again at the given sizes.
    bool RecreateShadowMapRTT(const std::uint32_t widths[kCascades], const std::uint32_t heights[kCascades]);
    void ReleaseShadowMapRTT();
    // Releases the mappers and every texture.
    void Terminate();

    // A receiver gets the current values at once, then every change.
    void RegisterReceiver(IShadowMapReferenceShader* receiver);
    void SetShadowValue(float value);
    // Mode 0 whatever is asked while shadows are off.
    void SetShadowMode(std::uint32_t mode);

    // Reshapes the cascades from the environment's shadow parameter record
    // (16 floats: end distances in words 0, 1 and 4, the range in words 3
    // and 4, values A and B per cascade in words 10 to 15).
    static constexpr std::uint32_t kShadowParameterWords = 16;
    void SetShadowParameters(const float* record);
    // Puts the device into the state shadow casters are drawn in.
    void SetupShadowCasterState(vexa::CDisplayList* list);
    // Set 0 clears every shadow texture (depth 1.0, stencil 3); set 1 does
    // nothing; any other set is refused with an assertion.
    void ClearRenderTarget(vexa::CDisplayList* list, std::uint32_t set);

    const float* shadowParams = nullptr;
    float cascadeValueA[kCascades] = {};
    float cascadeValueB[kCascades] = {};
    std::uint32_t cascadeCount = 0;
    // The engine's shared shadow projection (one reference held).
    vexa::CShadowProjection* projection = nullptr;

    // Null: the framework's device.
    vexa::CGraphicsDevice* device = nullptr;
    vexa::CTexture* shadowTextures[kCascades] = {};
    vexa::CTexture* depthTextures[kCascades] = {};
    vexa::CShadowMapper* semiStaticMapper = nullptr;
    vexa::CTexture* semiStaticTexture = nullptr;
    vexa::CTexture* semiStaticDepth = nullptr;
    std::vector<IShadowMapReferenceShader*> receivers;
    float shadowValue = 0.0f;
    bool shadowsOff = false;
    std::uint32_t shadowMode = 0;
};

}  // namespace brisal
