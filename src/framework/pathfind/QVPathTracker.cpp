#include "framework/pathfind/QVPathTracker.h"

#include <new>

#include "framework/pathfind/QVPathFinder.h"

namespace brisal {

NaviQuery::NaviQuery() = default;
NaviQuery::~NaviQuery() = default;

QVPathTracker::QVPathTracker(QVPathFinder* holder) : pathFinder(holder) {
    if (!holder || !holder->naviMesh) return;
    query = new (std::nothrow) NaviQuery();
    if (query) query->trackerBlock = &queryWord;
}

QVPathTracker::~QVPathTracker() {
    delete query;
    query = nullptr;
}

}  // namespace brisal
