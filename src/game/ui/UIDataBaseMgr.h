// The registry of every live layout database and of the mouse listeners,
// the list of layouts drawn this frame, and the per-frame maintenance of all
// layouts. Databases register and unregister themselves; the manager owns
// none of them.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "framework/core/QVSingleton.h"

class UIDataBase;
class UIMouseListener;
class UINode;
class UITraverser;

class UIDataBaseMgr : public brisal::QVSingleton<UIDataBaseMgr> {
public:
    static constexpr std::size_t kVertexReportLines = 30;

    UIDataBaseMgr() = default;
    ~UIDataBaseMgr() override = default;

    // Moves a database registered already to the end.
    void addDataBase(UIDataBase* database);
    // Also drops every occurrence from the drawn list.
    void removeDataBase(UIDataBase* database);
    void addMouseListener(UIMouseListener* listener);
    void removeMouseListener(UIMouseListener* listener);
    // Offers a hover or click on a mouse-event image to the listeners in
    // registration order; true when one of them took it. Other nodes are
    // offered to nobody.
    bool notifyMouseOver(UINode* node);
    bool notifyMouseClick(UINode* node);

    void addDrawn(UIDataBase* database);
    void clearDrawn();
    void getDrawnList(std::vector<UIDataBase*>& out);

    void updateTransformsAll(bool force);
    // Frees render memory when the pad is plugged or unplugged or the
    // key-assignment mode changed, then rebuilds dirty primitives.
    void update();
    void freeRenderMemoryAll();
    void traverseAll(UITraverser& traverser);
    void traverseAllReverse(UITraverser& traverser);
    // The 30 nodes with the most vertices over all layouts, most first.
    void dumpVertices();

    std::vector<UIDataBase*> getDataBases();
    std::vector<UIMouseListener*> getMouseListeners();
    bool isPadConnected() const { return padConnected_; }

private:
    std::recursive_mutex lock_;
    std::vector<UIDataBase*> databases_;
    std::vector<UIMouseListener*> listeners_;
    std::vector<UIDataBase*> drawn_;
    bool padConnected_ = false;
};
