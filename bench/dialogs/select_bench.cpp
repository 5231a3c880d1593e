// The cost of opening the Select Location dialog over the bundled places and over a full table
// of 399 (every place inserted into the sorted list while the wait pointer shows) and of
// confirming a selection.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "dialogs/dialogs.h"
#include "resources/resources.h"
#include "startup/veltrax.h"
#include "tests/support/program/program.h"

namespace {

std::string BundledReferenceFile()
{
    std::ifstream in(VELTRAX_SOURCE_DIR "/data/VELTRAX.REF", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// A full table: 399 places whose names come in descending order, the worst order for an
// insertion that keeps the list sorted.
std::string FullReferenceFile()
{
    std::string file;
    for (int i = MAX_LOCATIONS; i > 0; i--) {
        std::string line = "  0  0 E  0  0 N  0.00   Place " + std::to_string(1000 + i) + ", Somewhere";
        line.resize(REFERENCE_LINE_LENGTH - 2, ' ');
        file += line + "\r\n";
    }
    return file;
}

// Opens the dialog in mode 0 and, at its first wait for input, selects every tenth item and
// confirms, so the measured time covers filling, the selection walk and the teardown.
void BM_SelectDialog(benchmark::State& state, bool full)
{
    testprogram::Program program(full ? FullReferenceFile() : BundledReferenceFile());
    if (!program.start()) {
        state.SkipWithError("the program did not start");
        return;
    }
    program.desktop().onIdle([] {
        HWND dlg = WinQueryActiveWindow(HWND_DESKTOP, FALSE);
        SHORT n = (SHORT)SHORT1FROMMR(WinSendDlgItemMsg(dlg, IDC_LOCATIONLIST, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
        for (SHORT i = 0; i < n; i += 10)
            WinSendDlgItemMsg(dlg, IDC_LOCATIONLIST, LM_SELECTITEM, MPFROMSHORT(i), MPFROMSHORT(TRUE));
        WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(IDC_ENTER), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        return true;
    });
    for (auto _ : state) {
        SelectMode = 0;
        WinDlgBox(HWND_DESKTOP, MapClient, SelectDlgProc, NULLHANDLE, IDD_SELECT, NULL);
        benchmark::DoNotOptimize(SelectionList[0]);
    }
    state.counters["places"] = LocationCount;
}
BENCHMARK_CAPTURE(BM_SelectDialog, bundled, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SelectDialog, full_table, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
