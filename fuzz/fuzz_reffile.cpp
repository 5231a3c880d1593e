// Fuzzes the reference-file loader on the input as VELTRAX.REF, then parses every record it
// took, as the clocks, marks and list do.
#include <cstdint>
#include <string>

#include "startup/veltrax.h"
#include "tests/support/program/program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static harness::Desktop desktop;  // error boxes need a desktop
    // A folder of its own for each run, left again at its end, so that the fuzzer's own
    // relative paths keep working.
    testprogram::TempDir dir;
    dir.write(REFERENCE_FILE_NAME, std::string(reinterpret_cast<const char*>(data), size));
    testprogram::ResetProgramState();
    if (LoadReferenceFile()) {
        for (SHORT i = 0; i < LocationCount; ++i) {
            ParseLocation(i);
            ParseLocationCoordinates(i);
        }
        if (LocationCount > 0)
            (void)FindPlace(LocationTable[LocationCount - 1].Text);
    }
    return 0;
}
