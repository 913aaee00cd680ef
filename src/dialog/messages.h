// The message catalogue of the dialog and the application.
//
// Every message box the program shows of its own has an id here, and its
// text (CP932) is kept once, in messages.cc. The dialog frame's message box
// carries the id beside the text, so a frame that answers questions without
// a person (the command line) knows them by id: a text can be reworded
// without turning an answer into another. Formats (the ids that say so) are
// filled by the functions below. The host's own messages (shown through its
// message display) are not in the catalogue; they come with Message_None.
#ifndef QUILL_DIALOG_MESSAGES_H_
#define QUILL_DIALOG_MESSAGES_H_

#include <cstddef>
#include <string>

enum _MessageId {
  Message_None = 0,  // a text from outside the catalogue

  // The conditions dialog.
  Message_PastData,         // past-results data cannot be exported
  Message_Cancelled,        // the user cancelled
  Message_NoPath,           // no destination
  Message_PathTooLong,      // format: the bytes over the limit (%zu)
  Message_ReservedName,     // format: a name Windows keeps for a device (%s)
  Message_InvalidChar,      // a character a path may not hold
  Message_BadDrive,         // an unusable drive or share
  Message_NoFileName,       // no file name, or a folder
  Message_AskCreateFolder,  // question: create the missing folder?
  Message_CreateFailed,     // the folder could not be made
  Message_AskOverwrite,     // question: overwrite the existing file?

  // The run.
  Message_ExportRemarks,    // exported, the log has entries
  Message_ExportDone,       // format: data file path, kind file path
  Message_Leftovers,        // exported, but earlier files stayed (names follow)
  Message_LevelBroken,      // the compatibility check found no level
  Message_LevelHostOld,     // the host is older than the program
  Message_LevelProgramOld,  // the program is older than the host

  Message_Count
};

// The caption of every box of the program ("減価償却").
extern const char kMessageCaption[];

// The text of `id` (CP932); "" for Message_None and out of range.
const char* MessageText(_MessageId id);

// Message_PathTooLong for a path `excess` bytes too long.
std::string PathTooLongText(std::size_t excess);
// Message_ReservedName for the path component `name`.
std::string ReservedNameText(const std::string& name);
// Message_ExportDone for the two files written.
std::string ExportDoneText(const char* dataPath, const char* kindPath);

#endif  // QUILL_DIALOG_MESSAGES_H_
