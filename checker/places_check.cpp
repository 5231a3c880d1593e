// What --check says of the files beside the reference file that the program reads besides it:
// the gazetteer of the Add Location dialog (found, missing or damaged) and the remembered
// screen. Neither changes the reference file's own verdict.
#include <ostream>
#include <string>

#include "checker/check.h"
#include "dialogs/places.h"

namespace checker {

void ReportPlacesFiles(std::ostream& out)
{
    char path[512];
    USHORT origin = 0;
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
    default:
        out << name << ":" << GazetteerBadLine << ": error (gazetteer): the line can't be read; the file is "
            << "damaged and Add Location can't be used\n";
        break;
    }
    ForgetGazetteer();
}

}  // namespace checker
