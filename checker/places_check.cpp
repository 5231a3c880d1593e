// What --check says of the files beside the reference file that the program reads besides it:
// the gazetteer of the Add Location dialog (found, missing or damaged) and the remembered
// screen. Neither changes the reference file's own verdict.
#include <ostream>
#include <string>

#include "checker/check.h"
#include "dialogs/places.h"
#include "startup/statefile.h"

namespace checker {

// Prints one verdict on the gazetteer, then hands the same stream to the state-file report, which
// walks the remembered screen line by line. Results go out only as text: neither function returns
// a status, so a caller can't learn of damage from them. The gazetteer's counts and bad line
// number are globals, read between the load and the second ForgetGazetteer.
void ReportPlacesFiles(std::ostream& out)
{
    char path[512];
    USHORT origin = 0;
    // The path buffer is used only when the query succeeds; otherwise the bare file name stands
    // in, so every message below still names a file.
    const std::string name = DosQueryFileOrigin(GAZETTEER_FILE_NAME, path, sizeof path, &origin) == NO_ERROR
                                 ? std::string(path)
                                 : std::string(GAZETTEER_FILE_NAME);
    ForgetGazetteer();
    switch (LoadGazetteer()) {
    case GAZETTEER_READ:
        out << name << ": " << GazetteerCount << " places in " << GazetteerZoneCount << " time zones and "
            << GazetteerCountryCount << " countries, for Add Location\n";
        break;
    case GAZETTEER_MISSING:
        out << name << ": warning (gazetteer): not found in the current folder or along the data path; "
            << "Add Location can't be used\n";
        break;
    // Any result other than read or missing is reported as damage, at the line held in
    // GazetteerBadLine.
    default:
        out << name << ":" << GazetteerBadLine << ": error (gazetteer): the line can't be read; the file is "
            << "damaged and Add Location can't be used\n";
        break;
    }
    ForgetGazetteer();
    ReportStateFile(out);
}

void ReportStateFile(std::ostream& out)
{
    char folder[512];
    if (DosQueryUserFolder(USER_FOLDER_STATE, folder, sizeof folder, FALSE) != NO_ERROR)
        return;
    const std::string path = std::string(folder) + "/" STATE_FILE_NAME;
    HFILE file;
    USHORT action, got;
    // Opens an existing file only and never creates one, so checking leaves no empty state file
    // behind; other writers are denied while it is read.
    if (DosOpen(path.c_str(), &file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE | OPEN_FLAGS_NOINHERIT, 0) != NO_ERROR)
        return;  // no screen remembered: nothing to say
    std::string text;
    char chunk[4096];
    while (DosRead(file, chunk, sizeof chunk, &got) == NO_ERROR && got > 0)
        text.append(chunk, got);
    DosClose(file);
    int lines = 0, skipped = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // For "a\nb", at goes from 0 to 2, then to 3, the size, which ends the loop. A final line
        // end adds no empty line to the count.
        at = end == std::string::npos ? text.size() : end + 1;
        ++lines;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        STATELINE state;
        const char* why = nullptr;
        // Tested before parsing: a cut line is skipped even if what remains of it would still read
        // as valid.
        if (end == std::string::npos)
            why = "it has no line end (the file was cut)";
        else if (line.size() >= STATE_LINE_SIZE || ReadStateLine(line.c_str(), &state) == STATE_BAD)
            why = "it is damaged or of a kind this Veltrax does not know";
        if (why) {
            ++skipped;
            out << path << ":" << lines << ": warning (remembered screen): the line is skipped: " << why << "\n";
        }
    }
    out << path << ": the remembered screen, " << lines << " line" << (lines == 1 ? "" : "s") << ", " << skipped
        << " skipped\n";
}

}  // namespace checker
