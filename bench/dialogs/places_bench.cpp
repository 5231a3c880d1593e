// The Add Location dialog's list update over the bundled gazetteer: the search alone, and the
// search with the list refilled, as each key typed into the entry field does it, for a
// one-letter and a five-letter query; the first reading of the gazetteer; and what start-up
// spends noting the bundled reference file for the safe writer.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "dialogs/places.h"
#include "resources/resources.h"
#include "startup/refwrite.h"
#include "startup/veltrax.h"
#include "tests/support/program/program.h"

namespace {

std::string Bundled(const char* name)
{
    std::ifstream in(std::string(VELTRAX_SOURCE_DIR "/data/") + name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void BM_Search(benchmark::State& state, const char* query)
{
    testprogram::Program program(Bundled("VELTRAX.REF"));
    program.dir().write(GAZETTEER_FILE_NAME, Bundled(GAZETTEER_FILE_NAME));
    ForgetGazetteer();
    if (LoadGazetteer() != GAZETTEER_READ) {
        state.SkipWithError("the gazetteer was not read");
        return;
    }
    for (auto _ : state) {
        FindPlaces(query);
        benchmark::DoNotOptimize(MatchCount);
    }
    state.counters["matches"] = MatchCount;
    state.counters["places"] = (double)GazetteerCount;
}
BENCHMARK_CAPTURE(BM_Search, one_letter, "s")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Search, five_letters, "londo")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Search, no_match, "qqqqq")->Unit(benchmark::kMicrosecond);

// The dialog open (made without its modal loop); each iteration is one key's list update: the
// field's text changes and the dialog hears EN_CHANGE, searches and refills the list.
void BM_ListUpdate(benchmark::State& state, const char* query)
{
    testprogram::Program program(Bundled("VELTRAX.REF"));
    program.dir().write(GAZETTEER_FILE_NAME, Bundled(GAZETTEER_FILE_NAME));
    ForgetGazetteer();
    if (!program.start()) {
        state.SkipWithError("the program did not start");
        return;
    }
    ClockOffered = TRUE;
    HWND dialog = WinLoadDlg(HWND_DESKTOP, MapClient, AddLocationDlgProc, NULLHANDLE, IDD_ADDLOCATION, NULL);
    if (dialog == NULLHANDLE || GazetteerState != GAZETTEER_READ) {
        state.SkipWithError("the dialog did not open");
        return;
    }
    WinShowWindow(dialog, TRUE);
    program.desktop().pump();
    HWND field = WinWindowFromID(dialog, IDC_PLACEQUERY);
    for (auto _ : state) {
        WinSetWindowText(field, query);
        WinSendMsg(dialog, WM_CONTROL, MPFROM2SHORT(IDC_PLACEQUERY, EN_CHANGE), MPFROMHWND(field));
        program.desktop().pump();  // the list's paint
    }
    state.counters["items"] = SHORT1FROMMR(WinSendDlgItemMsg(dialog, IDC_MATCHLIST, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
    WinDestroyWindow(dialog);
}
BENCHMARK_CAPTURE(BM_ListUpdate, one_letter, "s")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ListUpdate, five_letters, "londo")->Unit(benchmark::kMillisecond);

// The gazetteer read and parsed, as the dialog's first opening does it.
void BM_LoadGazetteer(benchmark::State& state)
{
    testprogram::Program program(Bundled("VELTRAX.REF"));
    program.dir().write(GAZETTEER_FILE_NAME, Bundled(GAZETTEER_FILE_NAME));
    for (auto _ : state) {
        ForgetGazetteer();
        benchmark::DoNotOptimize(LoadGazetteer());
    }
    state.counters["places"] = (double)GazetteerCount;
}
BENCHMARK(BM_LoadGazetteer)->Unit(benchmark::kMillisecond);

// The second reading of the reference file at start-up (path, state, checksum, places).
void BM_NoteReferenceFile(benchmark::State& state)
{
    testprogram::Program program(Bundled("VELTRAX.REF"));
    if (!program.start()) {
        state.SkipWithError("the program did not start");
        return;
    }
    for (auto _ : state) {
        NoteReferenceFile();
        benchmark::DoNotOptimize(ReferenceNote.Checksum);
    }
    state.counters["stale"] = ReferenceNote.Stale ? 1 : 0;
}
BENCHMARK(BM_NoteReferenceFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
