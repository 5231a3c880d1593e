// Fuzzes the reference-file checker on the same bytes the loader target takes: the checker on
// the bytes, and the --check command on them as a file.
#include <cstdint>
#include <sstream>
#include <string>

#include "checker/check.h"
#include "startup/veltrax.h"
#include "tests/support/program/tempdir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    testprogram::TempDir dir;  // entered for this run only
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    checker::Report r = checker::Check(bytes, 64 + size % 1024, 64 + size % 768);
    if (r.errors() < 0 || r.warnings() < 0)
        __builtin_trap();
    dir.write(REFERENCE_FILE_NAME, bytes);
    std::ostringstream out;
    const int status = checker::RunCheck(REFERENCE_FILE_NAME, out);
    if (status != 0 && status != 1)
        __builtin_trap();
    // The command reads the file a piece at a time, the checker the bytes whole: on a file
    // start-up can open they find the same errors.
    if (status != (r.errors() > 0 ? 1 : 0))
        __builtin_trap();
    return 0;
}
