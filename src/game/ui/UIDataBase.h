// One loaded screen layout: reads a "root" XML layout into a tree of nodes,
// owns every node it created and the 2D camera that shows 1280 x 720 units,
// and drives the tree each frame (animation, input, transform updates).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tinyxml2 {
class XMLElement;
class XMLDocument;
}
namespace vexa {
class CCamera;
class CDisplayList;
class CTexture;
}  // namespace vexa
namespace brisal {
class QVPrimSprite2D;
}
struct UIDataBaseDraw;
struct UIDataBaseDrawDeleter {
    void operator()(UIDataBaseDraw* draw) const;
};

class UINode;
class UIAnimCtrl;
class UIStyleMgr;
class UIAnimDataMgr;

class UIDataBase {
public:
    // Loaded into the animation set before every layout.
    static constexpr const char* kCommonAnimFile = "Saves/ui_CMN/uia_common.xml";
    static constexpr std::uint32_t kSwitchCulling = 0x4;
    // Clones a layout file asks for stop at this many nodes in the database:
    // clones of clones double with every level, so a few lines of a file
    // could otherwise ask for billions of nodes.
    static constexpr std::size_t kMaxClonedLayoutNodes = 1u << 16;
    static constexpr float kDefaultFovDegrees = 30.0f;
    static constexpr float kDefaultNear = 1000.0f;
    static constexpr float kDefaultFar = 8500.0f;

    UIDataBase();
    // Kept out of the manager's registry (the preloader's templates, which
    // are built on the loading thread and never drawn).
    struct Unregistered {};
    explicit UIDataBase(Unregistered);
    ~UIDataBase();
    UIDataBase(const UIDataBase&) = delete;
    UIDataBase& operator=(const UIDataBase&) = delete;

    void initialize(bool createRoot);
    // Reads "ROOT:" + path; false (tree empty) when the file cannot be read
    // or its root element is missing or not "root".
    bool load(const char* path);
    // The same from layout text held in memory; `path` names it in messages.
    bool loadText(const char* text, std::size_t size, const char* path);
    // Reads the file's "root" element into an existing node.
    bool load(const char* path, UINode* node);
    void unload();

    void addNode(UINode* node);
    void deleteNode(UINode* node);
    void deleteNodes(const std::vector<UINode*>& nodes);
    void deleteAllNodes();
    UINode* cloneTree(UINode* source, UINode* parent);
    void cloneChildTree(UINode* source, UINode* parent);

    void animate(float dt);
    void handleInputs(float dt);
    void updateTransforms(bool force);
    void setEnableUICulling(bool on);
    void freeRenderMemory();
    // Rebuilds the primitives of the shown nodes of this database.
    void updateDirtyPrims();
    // (node, vertex count) of every node with vertices.
    void collectVertexInfo(std::vector<std::pair<UINode*, std::int32_t>>& out);
    bool hasSwitch(std::uint32_t mask) const { return (switches_ & mask) != 0; }

    UIAnimCtrl* findAnimCtrl(const char* path);
    // Runs one "command" element of a layout read under `node`: style and
    // animation loads, the warning switch and changes to a node read earlier.
    void parseCommand(UINode* node, const tinyxml2::XMLElement* element);

    UINode* getRoot() const { return root_; }
    const std::string& getFileName() const { return fileName_; }
    const std::vector<UINode*>& getNodes() const { return nodes_; }
    const vexa::CCamera& getCamera() const { return *camera_; }
    UIStyleMgr* getStyleMgr() const { return styles_.get(); }
    UIAnimDataMgr* getAnimDataMgr() const { return anims_.get(); }
    float getFov() const { return fov_; }
    float getNear() const { return near_; }
    float getFar() const { return far_; }
    bool isOrtho() const { return ortho_; }
    bool transformsUpdated() const { return transformsUpdated_; }

    // Drawing through the UI display list (UI_getDrawList): the tree over
    // the 2D camera with the normal renderer, or sorted by depth; the
    // full-screen sprite into alpha.
    void render(bool depth, bool alphaWrite);
    void renderDepthSort();
    void renderSprite();
    void applyRenderStates(vexa::CDisplayList* device);
    void resetBlurStates();
    // What a blur node blurs while this database draws; null: the
    // framework's screen copy.
    void setBlurSource(vexa::CTexture* texture);
    vexa::CTexture* getBlurSource() const;
    // Feed nodes: 0x1 lets them make their sprite, 0x2 lets them draw.
    static constexpr std::uint32_t kFeedCreate = 0x1, kFeedDraw = 0x2;
    void setFeedFlags(std::uint32_t flags);
    std::uint32_t getFeedFlags() const;
    brisal::QVPrimSprite2D* getSprite() const;
    bool getDepthFlag() const;

private:
    bool loadDocument(tinyxml2::XMLDocument& doc, int error, const char* path);
    // Clears the sets, loads the common animations and, when the preloader
    // holds a template of the path, clones it (true: loaded).
    bool beginLoad(const char* path);
    void setCamera(float fovRadians, float nearClip, float farClip, bool ortho);
    void removeMarked();

    std::vector<UINode*> nodes_;
    UINode* root_ = nullptr;
    std::unique_ptr<vexa::CCamera> camera_;
    std::unique_ptr<UIStyleMgr> styles_;
    std::unique_ptr<UIAnimDataMgr> anims_;
    std::string fileName_;
    std::uint32_t switches_ = 0;
    float fov_ = 0, near_ = 0, far_ = 0;
    bool ortho_ = false;
    bool transformsUpdated_ = false;
    // Files being read into nodes right now: a layout whose "load" names
    // itself (directly or through others) is refused instead of recursing.
    std::vector<std::string> loading_;
    std::mutex lock_;
    // Made on first use by the drawing side.
    UIDataBaseDraw& drawState() const;
    mutable std::unique_ptr<UIDataBaseDraw, UIDataBaseDrawDeleter> draw_;
};

bool UI_hasNodeNamed(const std::vector<UINode*>& nodes, const std::string& name);
