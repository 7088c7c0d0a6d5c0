#pragma once
// Development sequences: the layout vertex check loads every screen layout
// of the common and Japanese UI folders in turn and reports the nodes that
// draw more than 5000 vertices, heaviest first; the add-on test sequence
// only waits for cancel. Nothing in the game pushes them.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/QVSequence.h"
#include "game/ui/UIDataBase.h"

class UINode;

class SequenceUIVerticesCheck : public brisal::QVSequenceBase {
public:
    static constexpr std::uint32_t kReportAbove = 5000;
    enum Step : std::int32_t { kLoad = 0, kMeasure = 1, kReport = 2, kDone = 3 };
    struct Record {
        std::uint32_t vertices;
        std::string layout;
        std::string path;
        std::string text;
    };
    struct File {
        std::string path;
        std::string name;
    };

    SequenceUIVerticesCheck();
    ~SequenceUIVerticesCheck() override;

    void earlyUpdate(float dt) override;
    void update(float dt) override;
    void draw() override;

    // Appends the layout files under "ROOT:" + folder (depth first; folders
    // naming "q44" or "q45" skipped; "uil_" ".xml" files that are not "uis_").
    void collectFiles(const std::string& folder);
    // Keeps the nodes of the pairs above the limit.
    void measure(const std::vector<std::pair<UINode*, std::int32_t>>& counts, const std::string& layout);
    // Sorts the report, heaviest first, and prints it.
    void printReport();

    std::int32_t getStep() const { return step_; }
    const std::vector<File>& getFiles() const { return files_; }
    const std::vector<Record>& getReport() const { return report_; }

private:
    UIDataBase layout_;
    std::int32_t fileIndex_ = 0;
    std::vector<Record> report_;
    std::vector<File> files_;
    std::int32_t step_ = kLoad;
};

class SequenceDLCTest : public brisal::QVSequenceBase {
public:
    void earlyUpdate(float dt) override;

private:
    UIDataBase layout_;
};
