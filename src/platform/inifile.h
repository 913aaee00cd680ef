// INI text as Windows private-profile files hold it: "[section]" lines, then
// "key=value" lines.
//
// Section and key names match ignoring case (CP932 aware); blanks around
// names and values are dropped, and a value in matching double quotes loses
// them. The first section of a name counts, and in it the first line of a
// key. Used for settings files read by the system and for drives.ini.
#ifndef QUILL_PLATFORM_INIFILE_H_
#define QUILL_PLATFORM_INIFILE_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

typedef std::vector<std::pair<std::string_view, std::string_view>> PlIniEntries;

// The key/value pairs of the first section named `section`, in file order
// (the views point into `text`). False when the section is missing.
bool PlIniSection(std::string_view text, std::string_view section, PlIniEntries* entries);

// The value of `key` in `section`. False when either is missing.
bool PlIniFind(std::string_view text, std::string_view section, std::string_view key,
               std::string_view* value);

// Reads a whole file by POSIX path, through the open and read fault points.
// False on any failure.
bool PlReadWholeFile(const std::string& posixPath, std::string* out);

#endif  // QUILL_PLATFORM_INIFILE_H_
