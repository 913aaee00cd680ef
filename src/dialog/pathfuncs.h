// Path functions of the destination checks: Windows paths in CP932.
//
// The conditions dialog checks a typed destination with these before the
// export may write there: the character and drive rules, the folder part of a
// path, whether a folder exists, and the creation of a missing chain of
// folders with the removal of what was made when a level cannot be created.
// Every scan steps over double-byte characters whole, so a second byte with
// the code of a backslash (0x5C) or another special character never counts as
// one. Texts are NUL-terminated; results are 1 for yes or done, 0 otherwise.
#ifndef QUILL_DIALOG_PATHFUNCS_H_
#define QUILL_DIALOG_PATHFUNCS_H_

#include <cstddef>
#include <string>
#include <string_view>

// Size of a path buffer: MAX_PATH bytes and the NUL.
constexpr std::size_t kPathBufSize = 261;

// Bytes by which `path` is longer than the longest path a path buffer holds
// (MAX_PATH bytes); 0 when it fits. Such a path is refused, never cut.
std::size_t PathExcess(std::string_view path);

// The first component of `path` (a folder or the file name) that Windows
// keeps for a device in every folder: CON, PRN, AUX, NUL, COM1-COM9 or
// LPT1-LPT9, in any case, with any extension ("nul.csv", "Com1.txt.csv").
// Such a name opens the device on Windows, never a file, so a destination
// holding one is refused on every system the files may be read on. Empty
// when there is none.
std::string ReservedDeviceName(std::string_view path);

// 1 when text[index] is the first or the second byte of a double-byte
// character of `text` (scanning from the start), else 0.
int IsDbcsByteAt(const char* text, std::size_t index);

// Makes `text` (in a buffer of `capacity` bytes) end with a backslash. A
// text ending with a double-byte character always gets one, even when that
// character's second byte is 0x5C. 0 for a null or empty text, and when the
// backslash does not fit; 1 otherwise.
int EnsureTrailingBackslash(char* text, std::size_t capacity);

// In place: keeps the drive and the folders of a path and drops a final file
// name; a result shorter than the text gets a trailing backslash. 0 for an
// empty text or an empty result, else 1.
int GetFolderPart(char* text);

// 1 when the folder part of `text` is an existing folder.
int IsExistingFolder(const char* text);

// Creates every missing level of a folder path. 1 when all levels exist
// afterwards; 0 otherwise, after removing the levels made in this call.
int CreateFolderChain(const char* folder);

// Removes the levels of `failedPath` below `deepestExisting` that exist as
// folders, deepest first; the deepest existing folder and everything above
// it are kept. 0 when the two do not share root and leading levels, or a
// removal fails; else 1.
int RemoveCreatedFolders(const char* failedPath, const char* deepestExisting);

// 1 when `path` has no doubled backslash after its start and none of
// / : , ; * ? " > < | behind its drive or server part.
int CheckInvalidChars(const char* path);

// 1 when the drive of `path`, or its network share, can be used for the
// output: a share must be readable and writable.
int CheckDrive(const char* path);

// 1 when the drive of `letter` (A-Z, a-z) is usable with `accessMode` (the
// runtime's access modes). A letter without a volume passes; CD-ROM and RAM
// drives and unknown letters do not.
int CheckDriveLetter(int letter, int accessMode);

// The text up to and including the last backslash (empty when none), the
// text after it (all of it when none), and the same two around the last
// colon.
std::string PathUpToLastBackslash(std::string_view path);
std::string PathAfterLastBackslash(std::string_view path);
std::string PathUpToLastColon(std::string_view path);
std::string PathAfterLastColon(std::string_view path);

// "*.csv" in `folder` (the system's temporary folder at start-up): a
// backslash goes between them unless the folder already ends with one, or
// would exceed MAX_PATH bytes with it; an empty folder gives bare "*.csv".
std::string CsvPatternIn(const char* folder);

#endif  // QUILL_DIALOG_PATHFUNCS_H_
