#include "game/app/SequenceUIVerticesCheck.h"

#include <algorithm>

#include "engine/core/DebugPrint.h"
#include "engine/core/TextConversion.h"
#include "framework/core/QVFramework.h"
#include "framework/file/QVFileFind.h"
#include "framework/input/QVInputManager.h"
#include "game/ui/JText.h"
#include "game/ui/UINode.h"
#include "game/ui/UIText.h"

SequenceUIVerticesCheck::SequenceUIVerticesCheck() {
    request = kRequestNone;
    next = nullptr;
    // The measured layouts are drawn over a black frame.
    if (brisal::QVFramework* fw = brisal::QVFramework::instance()) fw->clearColor = 0;
    collectFiles("Saves/ui_CMN");
    collectFiles("Saves/ui_JP");
}

SequenceUIVerticesCheck::~SequenceUIVerticesCheck() = default;

void SequenceUIVerticesCheck::collectFiles(const std::string& folder) {
    brisal::QVFileDirectory dir;
    if (!dir.open(("ROOT:" + folder + "/").c_str(), "*")) return;
    while (dir.next()) {
        const std::string name = dir.getName();
        if (name == "." || name == "..") continue;
        if (dir.isDirectory()) {
            if (name.find("q44") == std::string::npos && name.find("q45") == std::string::npos)
                collectFiles(folder + "/" + name);
        } else if (name.find(".xml") != std::string::npos && name.find("uil_") != std::string::npos &&
                   name.find("uis_") == std::string::npos) {
            files_.push_back({folder + "/" + name, name});
        }
    }
}

void SequenceUIVerticesCheck::earlyUpdate(float dt) {
    layout_.handleInputs(dt);
    if (brisal::QVInputManager::isButton(9, 1, "PAD_R3", false, false, false, -1)) request = kRequestPop;
}

void SequenceUIVerticesCheck::measure(const std::vector<std::pair<UINode*, std::int32_t>>& counts,
                                      const std::string& layout) {
    for (const auto& [node, count] : counts) {
        if (!node || count <= std::int32_t(kReportAbove)) continue;
        Record r{std::uint32_t(count), layout, {}, {}};
        node->getPath(r.path);
        if (UIText* t = node->asText(); t && t->getJText())
            r.text = "[text=" + utf8ToSjis(t->getJText()->getText().c_str()) + "]";
        report_.push_back(std::move(r));
    }
}

void SequenceUIVerticesCheck::printReport() {
    std::stable_sort(report_.begin(), report_.end(),
                     [](const Record& a, const Record& b) { return a.vertices > b.vertices; });
    vexa::DebugPrint("------------------ error UI report ----------------------------\n");
    int rank = 1;
    for (const Record& r : report_)
        vexa::DebugPrint("%2d: %8d vertices. [db = %s][node = %s]%s\n", rank++, int(r.vertices), r.layout.c_str(),
                         r.path.c_str(), r.text.c_str());
    vexa::DebugPrint("---------------------------------------------------------------\n");
}

void SequenceUIVerticesCheck::update(float dt) {
    switch (step_) {
        case kLoad:
            // No layout file at all: nothing to load, straight to the report.
            if (fileIndex_ >= std::int32_t(files_.size())) {
                step_ = kReport;
                break;
            }
            vexa::DebugPrint("=================================================\n");
            vexa::DebugPrint("%s\n", files_[std::size_t(fileIndex_)].path.c_str());
            vexa::DebugPrint("=================================================\n");
            layout_.load(files_[std::size_t(fileIndex_)].path.c_str());
            layout_.animate(0.0f);
            step_ = kMeasure;
            break;
        case kMeasure: {
            std::vector<std::pair<UINode*, std::int32_t>> counts;
            layout_.collectVertexInfo(counts);
            measure(counts, layout_.getFileName());
            ++fileIndex_;
            step_ = fileIndex_ < std::int32_t(files_.size()) ? kLoad : kReport;
            break;
        }
        case kReport:
            printReport();
            step_ = kDone;
            break;
        default:
            break;
    }
    layout_.animate(dt);
}

void SequenceUIVerticesCheck::draw() { layout_.render(false, false); }

void SequenceDLCTest::earlyUpdate(float) {
    if (brisal::QVInputManager::isButton(18, 1, "PAD_CANCEL", false, false, false, -1)) request = kRequestPop;
}
