// The remembered destination file: the last destination of each host user
// and selection.
//
// The file holds one line per key, each the key ("user/no1/dataNo:")
// directly followed by the destination path and a single LF, in CP932 with
// no header. A key counts only at the start of a line, so a user id that ends
// with another user's id never picks up or removes that user's line. Saving
// moves the key's line to the end. A save holds the folder's lock
// (folderlock.h) from reading the old content to renaming the new one, so
// two saves at once never lose or tear a line; the new content goes to a
// temporary of its own beside the old file and is renamed over it, so a save
// that fails part-way leaves the previous file as it was. Only a regular file
// of a bounded size is read.
#ifndef QUILL_DIALOG_LASTDEST_H_
#define QUILL_DIALOG_LASTDEST_H_

#include <cstdint>
#include <string>
#include <string_view>

// "%s/%d/%d:" of the user id and the two selection numbers, in full.
std::string MakeDestinationKey(std::string_view userId, std::int32_t selectedNo1,
                               std::int32_t selectedDataNo);

// Finds the first line of the file at `filePath` (Windows path) that begins
// with `key` and stores the rest of that line in *path. 1 when found; 0 when
// the file is missing or unreadable or holds no such line.
int LoadDestinationLine(const char* filePath, const std::string& key, std::string* path);

// Rewrites the file at `filePath` with every line of `key` removed and the
// line of `key` and `path` at the end; creates the file when missing. 1 when
// the new file is in place; 0 when the old file could not be read or the new
// one could not be written, in which case the old file is unchanged.
int SaveDestinationLine(const char* filePath, const std::string& key, const char* path);

#endif  // QUILL_DIALOG_LASTDEST_H_
