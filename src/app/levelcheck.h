// The installation compatibility check.
//
// The installation puts "VuzuroduDef.ini" in the program's folder; its key
// GK13 in section ProgramLevel states the interface level the installation
// provides. This program works with level 3 only; anything else stops the
// run with a message telling the user which side to bring up to date.
#ifndef QUILL_APP_LEVELCHECK_H_
#define QUILL_APP_LEVELCHECK_H_

// Level codes: -1 no file or empty value, 0 level 3, 1 below, 2 above.
int ReadProgramLevelCode();

// 1 when the program may run; 0 otherwise, after showing the failure message
// through the host link when showMessage is not 0.
int CheckProgramLevel(int showMessage);

#endif  // QUILL_APP_LEVELCHECK_H_
