#pragma once
// Our stand-ins for the system's ini-file ("private profile") functions, cut
// to what the settings profile needs. The file is text with "[section]"
// headers and "key=value" lines, stored as UTF-8 (a leading byte-order mark
// is skipped); both "\n" and "\r\n" line ends are read, and a written file
// keeps the line end it already uses.
//
// As on the system the program was written for, sections and keys are found
// ignoring ASCII letter case: writing key "screenwidth" of section
// "graphics" replaces the line "ScreenWidth=..." of "[Graphics]", keeping the
// spelling already in the file. Lines before the first section and lines
// starting with ';' are comments. Nothing is ever removed from a file, and
// a write keeps every byte it does not change (line ends, a byte-order mark,
// a last line without its line end).
//
// Files are read line by line, never held whole: memory is bounded by the
// longest line. The batch forms read and write a file once for any number of
// sections and keys, so a whole profile loads and saves in time linear in the
// file's size.
//
// `file` is a program path (Windows form, see NativePath.h) as UTF-16; it is
// opened through resolveNativePath, so letter case on disk does not matter.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The names of all sections in file order. False (and no names) when the
// file cannot be read.
bool getPrivateProfileSectionNames(std::u16string_view file, std::vector<std::u16string>& names);

// The entries of the first section named `section`, in file order, each as
// "key=value" with the blanks around key and value removed; a line without
// "=" is given as it stands. False when the file cannot be read or has no
// such section.
bool getPrivateProfileSection(std::u16string_view file, std::u16string_view section,
                              std::vector<std::u16string>& entries);

// Sets `key` of `section` to `value`: an existing line of the key is
// rewritten, else the key is added after the last entry of the section, and a
// missing section is added at the end of the file. The file is created when
// missing, but not its folder. The file is replaced as a whole (written
// beside it, then renamed), so a failed write leaves the old file. False when
// anything fails, when a name is empty, or when a name or value holds a line
// break (or the section name a ']', or the key a '=').
bool writePrivateProfileString(std::u16string_view file, std::u16string_view section, std::u16string_view key,
                               std::u16string_view value);

// Every section in file order with its entries, as the two functions above
// give them (UTF-8 here): a name repeated in another spelling or case gets
// the entries of its first section. One pass over the file.
struct ProfileSection {
    std::string name;
    std::vector<std::string> entries;
};
bool readPrivateProfile(std::u16string_view file, std::vector<ProfileSection>& sections);

// The writes in order, with the result writePrivateProfileString would give
// one by one, reading the file twice and writing it once. A refused write
// (see above) is skipped and makes the result false; nothing is written when
// the file cannot be read.
struct ProfileWrite {
    std::string section;
    std::string key;
    std::string value;
};
bool writePrivateProfileStrings(std::u16string_view file, const std::vector<ProfileWrite>& writes);

}  // namespace platform
