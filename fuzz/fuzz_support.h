// What the fuzz targets share: a headless program run on given reference-file bytes and
// arguments, with a short stretch of virtual time, and the bundled reference file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzsupport {

// The bytes of data/VELTRAX.REF, read once.
const std::string& BundledFile();

// Runs the program's start-up on a desktop of the given size in a fresh folder holding
// referenceFile, lets virtualMs of virtual time pass (timers, paints), then its teardown.
// Returns whether start-up reached the message loop.
bool RunProgram(const std::string& referenceFile, const std::vector<std::string>& args, int width, int height,
                int64_t virtualMs);

// The fuzzer's input split at NUL bytes, at most max pieces.
std::vector<std::string> Split(const uint8_t* data, size_t size, size_t max);

}  // namespace fuzzsupport
