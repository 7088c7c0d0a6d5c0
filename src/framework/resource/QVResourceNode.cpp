#include "framework/resource/QVResourceNode.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/CResource.h"
#include "engine/core/DebugPrint.h"
#include "framework/resource/QVResourceManager.h"
#include "platform/Sleep.h"

namespace brisal {

namespace {

class ResourceNodeManagerLock {
public:
    ResourceNodeManagerLock() { QVResourceManager::lock(); }
    ~ResourceNodeManagerLock() { QVResourceManager::unlock(); }
    ResourceNodeManagerLock(const ResourceNodeManagerLock&) = delete;
    ResourceNodeManagerLock& operator=(const ResourceNodeManagerLock&) = delete;
};

}  // namespace

QVResourceNode::QVResourceNode(const std::string& nodeName, std::uint32_t nodeChannel, std::uint32_t id)
    : channel(nodeChannel), requestId(id), name(nodeName) {}

QVResourceNode::~QVResourceNode() = default;

void QVResourceNode::addRef() {
    ResourceNodeManagerLock lock;
    ++refCount;
}

void QVResourceNode::dropData(const char* logFormat) {
    vexa::DebugPrint(logFormat, name.c_str());
    if (data) data->Release();
    data = nullptr;
}

std::uint32_t QVResourceNode::Release() {
    ResourceNodeManagerLock lock;
    if (refCount == 0) {
        vexa::ReportAssertion(__FILE__, __LINE__, "brisal::QVResourceNode::Release");
        return 0;
    }
    const std::uint32_t count = --refCount;
    if (count == 0) {
        std::vector<QVResourceNode*> removed;
        for (QVResourceNode* child : children) {
            // A child listed twice that an outside release has already let go
            // of must not be touched again once it is gone.
            if (!child || std::find(removed.begin(), removed.end(), child) != removed.end()) continue;
            if (child->refCount == 0) continue;
            if (--child->refCount == 0) {
                child->dropData("releaseData(releasePack)=%s\n");
                QVResourceManager::removeNode(child);
                removed.push_back(child);
            }
        }
        children.clear();
        dropData("releaseData(Release)=%s\n");
        // Destroys this node: nothing of it may be touched afterwards.
        QVResourceManager::removeNode(this);
    }
    return count;
}

std::uint32_t QVResourceNode::releaseNoRemove(bool force) {
    ResourceNodeManagerLock lock;
    if (refCount == 0) {
        vexa::ReportAssertion(__FILE__, __LINE__, "brisal::QVResourceNode::releaseNoRemove");
    } else {
        --refCount;
    }
    if (refCount > 0 && !force) return refCount;
    dropData("releaseData(releaseNoRemove)=%s\n");
    return refCount;
}

bool QVResourceNode::isReady() {
    if (!isInProgress(getState())) return true;
    QVResourceManager::kickBusyChannel();
    return false;
}

void QVResourceNode::waitReady() {
    while (isInProgress(getState())) {
        if (QVResourceManager::isApplicationQuitting()) return;
        if (!QVResourceManager::hasWorkers()) {
            // Nothing else would ever serve the queue.
            if (channel < QVResourceManager::kChannelCount) QVResourceManager::serviceChannel(channel);
            if (isInProgress(getState()) && QVResourceManager::getPending(channel) == 0) return;
            continue;
        }
        QVResourceManager::kickBusyChannel();
        platform::sleepMs(1);
    }
}

bool QVResourceNode::cancelIfLoading() {
    if (!isInProgress(getState())) return true;
    QVResourceManager::kickBusyChannel();
    return QVResourceManager::cancel(this);
}

std::uint64_t QVResourceNode::getTotalSize() const {
    std::uint64_t total = size;
    for (const QVResourceNode* child : children) {
        if (child) total += child->getTotalSize();
    }
    return total;
}

void QVResourceNode::setData(vexa::CResource* object) {
    if (data) vexa::ReportAssertion(__FILE__, __LINE__, "brisal::QVResourceNode::setData");
    data = object;
}

void QVResourceNode::getInfo(S_IO_RSC_INFO* out) const {
    if (!out) return;
    out->requestId = requestId;
    out->name = name;
    out->refCount = refCount;
    out->type = type;
    out->size = size;
    out->children.clear();
    for (const QVResourceNode* child : children) out->children.push_back(child ? child->requestId : 0);
}

}  // namespace brisal
