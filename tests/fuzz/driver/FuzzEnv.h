#pragma once
// The process-wide surroundings some fuzz targets need, built once on first
// use and kept for the process: an engine system object with its file
// system, the file manager with its mount points over a private temporary
// folder ("ROOT:", with "RES:" on its data/x64), and the resource manager
// served inline.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzenv {

// Builds everything on first call; false when it could not be built.
bool ready();
// The native path of a file below the temporary root ("data/x64/pack/a.brisal"
// is "RES:pack/a.brisal").
std::string nativePath(const std::string& relative);
// Writes bytes below the temporary root, making folders as needed.
bool writeFile(const std::string& relative, const uint8_t* data, size_t size);

inline std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace fuzzenv
