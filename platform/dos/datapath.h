// The data path: the folders where the file calls look for a plain file name that is not in the
// current folder. The entry point sets it; until then it is empty and only the current folder counts.
#pragma once

#include <string>
#include <vector>

namespace dos {

void SetDataPath(std::vector<std::string> folders);
const std::vector<std::string>& DataPath();

// Where DosFindFirst and DosOpen find a plain file name: the name itself when it is in the
// current folder, else the path of the first regular file of that name along the data path;
// "" when there is none.
std::string LocateFile(const char* name);

// The last plain name that DosFindFirst found neither in the current folder nor along the data
// path; "" when none was missed, or the name was found again since. Taking it clears it.
std::string TakeMissedName();

}  // namespace dos
