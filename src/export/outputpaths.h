// The three output files of an export and their places.
//
// The asset kind file and the validation log lie in the folder of the asset
// data file: the folder part of a path is the text up to and including its
// last backslash (a 0x5C byte that is not the second byte of a double-byte
// character) or, when there is none, its last colon, so that "C:out.csv"
// gives "C:syurui.SSC" and "out.csv" gives "syurui.SSC". The files are written
// under temporary names in that folder and renamed into place when the whole
// export has succeeded (outputtransaction.h).
#ifndef QUILL_EXPORT_OUTPUTPATHS_H_
#define QUILL_EXPORT_OUTPUTPATHS_H_

#include <cstddef>
#include <string>

enum _OutFile {
  OutFile_Data = 0,  // the asset data file, at the path the user chose
  OutFile_Ssc = 1,   // "syurui.SSC" beside it
  OutFile_Log = 2,   // the validation log beside it
};

// Name of the asset kind file.
extern const char kKindFileName[];

// Windows paths name the same file whatever the case of their ASCII letters.
bool SameWinPath(const std::string& a, const std::string& b);

// Bytes of the folder part of path (0 when it has none).
std::size_t FolderPartLength(const char* path);

// The final path of `which` for the asset data file at dataPath; logFileName
// is the build's log name ("QuillTalSysErr.txt" and so on).
std::string OutputPath(_OutFile which, const char* dataPath, const char* logFileName);

#endif  // QUILL_EXPORT_OUTPUTPATHS_H_
