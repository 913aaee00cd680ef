// The installation compatibility check.
//
// The installation puts "VuzuroduDef.ini" in the program's folder; its key
// GK13 in section ProgramLevel states the interface level the installation
// provides. This program works with level 3 only; anything else stops the
// run with a message telling the user which side to bring up to date.
#ifndef QUILL_APP_LEVELCHECK_H_
#define QUILL_APP_LEVELCHECK_H_

#include <cstdio>

// Where a failed check is also explained in this system's terms (UTF-8, one
// line prefixed with `programName`): the Windows and POSIX path of the file
// looked for and what it held, or that the programs' folder lies on no
// drive. Batch mode points it at standard error; null (the default) keeps
// the check to its message box.
void SetProgramLevelExplanation(std::FILE* out, const char* programName);

// Level codes: -1 no file or empty value, 0 level 3, 1 below, 2 above.
int ReadProgramLevelCode();

// 1 when the program may run; 0 otherwise, after showing the failure message
// through the host link when showMessage is not 0.
int CheckProgramLevel(int showMessage);

#endif  // QUILL_APP_LEVELCHECK_H_
