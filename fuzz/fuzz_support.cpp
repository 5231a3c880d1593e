// The shared helpers of the fuzz targets, over the program fixture of the scenario tests.
#include "fuzz/fuzz_support.h"

#include <fstream>
#include <iterator>

#include "tests/support/program/program.h"

namespace fuzzsupport {

const std::string& BundledFile()
{
    // A file that cannot be opened gives an empty string, which is then kept for all later calls.
    static const std::string bytes = [] {
        std::ifstream in(VELTRAX_DATA_DIR "/VELTRAX.REF", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

bool RunProgram(const std::string& referenceFile, const std::vector<std::string>& args, int width, int height,
                int64_t virtualMs)
{
    testprogram::Program p(referenceFile, width, height);
    const bool started = p.start(args);
    if (started)
        p.desktop().advance(virtualMs);
    // Runs after a failed start-up too; only the virtual time is skipped then.
    p.finish();
    return started;
}

std::vector<std::string> Split(const uint8_t* data, size_t size, size_t max)
{
    std::vector<std::string> out;
    std::string piece;
    for (size_t i = 0; i < size && out.size() < max; ++i) {
        if (data[i] == 0) {
            // An empty piece counts as an argument: the bytes a, NUL, NUL, b give "a", "" and "b".
            out.push_back(piece);
            piece.clear();
        } else {
            piece += static_cast<char>(data[i]);
        }
    }
    // The last piece needs no closing NUL, but an empty one is dropped: a, NUL gives just "a".
    if (!piece.empty() && out.size() < max)
        out.push_back(piece);
    return out;
}

}  // namespace fuzzsupport
