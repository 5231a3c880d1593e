// Fuzzes a whole start-up on the input as VELTRAX.REF, with clocks and marks asked for by
// names taken from the input's own place lines (so that they are found), then two seconds of
// virtual time: clocks painted and moved, marks drawn.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    const char* const kinds[] = {"/C:", "/c:", "/L:", "/l:"};
    for (size_t at = 0, k = 0; at + 63 <= bytes.size() && args.size() < 18; at += 63, ++k) {
        const char first = bytes[at];
        if (first == '*' || first == '#')
            continue;
        // A name of 1 to 8 characters from the place text, length chosen by the line's last byte.
        const size_t length = 1 + static_cast<unsigned char>(bytes[at + 62]) % 8;
        args.push_back(kinds[k % 4] + bytes.substr(at + 25, length));
    }
    if (size > 0 && (data[0] & 1))
        args.push_back("/m");
    fuzzsupport::RunProgram(bytes, args, 640, 480, 2000);
    return 0;
}
