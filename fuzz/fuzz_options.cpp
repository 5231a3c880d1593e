// Fuzzes the host options and the program's command line: the input, split at NUL bytes, is
// the command line; the host options are taken off as the entry point does, and what is left
// goes through a whole headless start-up on the bundled file with a second of virtual time.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/entry/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> args = fuzzsupport::Split(data, size, 24);
    std::vector<std::string> all{"veltrax"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    entry::HostOptions o;
    std::string error;
    if (!entry::ParseHostOptions(static_cast<int>(all.size()), argv.data(), o, error))
        return 0;
    // A snapshot would write a file and --help or --version end at once: the rest starts.
    if (o.help || o.version || !o.snapshot.empty())
        return 0;
    std::vector<std::string> programArgs;
    for (size_t i = 1; i + 1 < o.programArgs.size(); ++i)
        programArgs.push_back(o.programArgs[i]);
    fuzzsupport::RunProgram(fuzzsupport::BundledFile(), programArgs, o.desktopWidth, o.desktopHeight, 1000);
    return 0;
}
