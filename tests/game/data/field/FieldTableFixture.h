// In-memory data files and a captured diagnostic sink for the field table
// tests: each test installs its own files as the program's file layer.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "framework/xml/QVXmlFileAccess.h"
#include "game/data/FileIO.h"
#include "platform/DebugOutput.h"

namespace fieldtest {

class MemoryFiles : public FileIO::IReader {
public:
    std::map<std::string, std::string> files;
    std::vector<std::string> reads;

    void put(const std::string& path, const std::string& text) { files["ROOT:" + path] = text; }

    std::uint32_t getFileSize(const char* path) override {
        auto it = files.find(path);
        return it == files.end() ? 0 : std::uint32_t(it->second.size());
    }
    bool read(const char* path, void* destination, std::uint32_t count, std::uint32_t* readCount) override {
        reads.push_back(path);
        auto it = files.find(path);
        if (it == files.end()) return false;
        const std::uint32_t n = std::min<std::uint32_t>(count, std::uint32_t(it->second.size()));
        if (n) std::memcpy(destination, it->second.data(), n);
        *readCount = n;
        return true;
    }
    std::int32_t getOpenError(const char* path) override { return files.count(path) ? 0 : -26; }
};

// The same files as the documents' file layer.
class MemoryXmlAccess : public brisal::IXmlFileAccess {
public:
    explicit MemoryXmlAccess(MemoryFiles& files) : files_(files) {}
    bool readWholeFile(const std::string& path, std::vector<char>* out) override {
        files_.reads.push_back(path);
        auto it = files_.files.find(path);
        if (it == files_.files.end()) return false;
        out->assign(it->second.begin(), it->second.end());
        return true;
    }
    std::unique_ptr<brisal::IXmlFileWriter> openForWrite(const std::string&) override { return nullptr; }

private:
    MemoryFiles& files_;
};

// The debugger output of the running test: the data layer's reports and the
// engine's land there alike.
inline platform::DebugCapture*& activeCapture() {
    static platform::DebugCapture* capture = nullptr;
    return capture;
}

inline std::string capturedLog() { return activeCapture() ? activeCapture()->text() : std::string(); }
inline void clearLog() {
    if (activeCapture()) activeCapture()->clear();
}

inline int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// One XML table: a root with one element per row.
inline std::string table(const std::vector<std::string>& rows) {
    std::string text = "<?xml version=\"1.0\"?>\n<root>\n";
    for (const auto& r : rows) text += "  <row " + r + "/>\n";
    return text + "</root>\n";
}

inline std::string rows(int count, const std::string& attributes = "") {
    std::string text = "<root>";
    for (int i = 0; i < count; ++i) text += "<row " + attributes + "/>";
    return text + "</root>";
}

class FieldTableTest : public ::testing::Test {
protected:
    MemoryFiles files;
    MemoryXmlAccess xmlAccess{files};
    brisal::IXmlFileAccess* previousXmlAccess = nullptr;
    FileIO::IReader* previousReader = nullptr;
    platform::DebugCapture capture;

    void SetUp() override {
        previousReader = FileIO::setReader(&files);
        previousXmlAccess = brisal::setXmlFileAccess(&xmlAccess);
        activeCapture() = &capture;
    }
    void TearDown() override {
        FileIO::setReader(previousReader);
        brisal::setXmlFileAccess(previousXmlAccess);
        activeCapture() = nullptr;
    }
    static int assertions() { return countOf(capturedLog(), "ASSERTION -> "); }
};

}  // namespace fieldtest
