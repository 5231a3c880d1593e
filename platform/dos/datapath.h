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

// The user's own folders for DosQueryUserFolder and DosQueryFileOrigin, set with the data
// path; "" when no home folder is known (the calls then fail).
void SetUserFolders(std::string config, std::string state);
const std::string& UserFolder(unsigned which);

// The error information of a failed file call that writes: the PMERR_FILE_ error for a
// control-program return code. Returns rc.
unsigned short NoteFileError(unsigned short rc);
// The control-program return code of the errno values every file call gives alike (a missing
// file or folder, no access, a lock held elsewhere), or 0 for one whose meaning is the call's.
unsigned short SharedFileError(int err);
// The control-program return code of a failed write, rename or mode change.
unsigned short WriteErrorFromErrno(int err);

// The last plain name that DosFindFirst found neither in the current folder nor along the data
// path; "" when none was missed, or the name was found again since. Taking it clears it.
std::string TakeMissedName();

}  // namespace dos
