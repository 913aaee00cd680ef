// Opening the validation log for the user and waiting until it is closed.
//
// The log is shown in the system's text editor, started as a separate
// process on the log file; the program waits for it to end, handling only
// repaint work meanwhile, and drops the input given to its own windows while
// the editor was open.
#ifndef QUILL_APP_LOGVIEWER_H_
#define QUILL_APP_LOGVIEWER_H_

#include <string>

// The editor's command line for `logPath` and the folder it runs in:
// "<drive>:\Program Files\Windows NT\Accessories\Wordpad.exe "<logPath>"" on
// the NT family, with the drive of the Windows folder.
void BuildViewerCommandLine(const char* logPath, std::string* commandLine,
                            std::string* folder);

// Starts `commandLine` in `currentFolder`. 0 when it could not be started,
// else 1; with wait 1 only after the process has ended.
int ExecuteProcess(char* commandLine, const char* currentFolder, char wait);

#endif  // QUILL_APP_LOGVIEWER_H_
