#pragma once
// File and folder helpers. Names authored on Windows ("D:\x\bell.wav") take '\\', '/' and ':'
// as separators; paths the program builds itself use '/'.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumi {

// Part behind the last separator.
std::string ExtractFileName(std::string_view path);
// Part up to and including the last separator.
std::string ExtractFilePath(std::string_view path);
// From the last dot behind the last separator, dot included; empty without such a dot.
std::string ExtractFileExt(std::string_view path);
// A name a container may give a resource: a plain file name, no separator, not "." or "..",
// not empty, no NUL.
bool IsPlainFileName(std::string_view name);

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
bool DeleteFileIfExists(const std::string& path);
bool RemoveEmptyDirectory(const std::string& path);

// Whole file into memory; nullopt when it cannot be read.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path);
// Creates or truncates `path` without following a symlink at its last component, mode 0600.
// Returns the descriptor or -1.
int CreateFileNoFollow(const std::string& path);
// Writes all bytes to a new or truncated file (no symlink followed); false on any failure.
bool WriteFileBytes(const std::string& path, const void* data, size_t size);
// Writes the file under a temporary name beside it and renames it into place.
bool WriteFileAtomically(const std::string& path, const std::string& content);

// The user's private temporary directory, ending in '/': $TMPDIR, else $XDG_RUNTIME_DIR, else
// /tmp/lumiscape-<uid>. $TMPDIR and $XDG_RUNTIME_DIR are taken as they are (the user chose them);
// the /tmp fallback is created 0700 and must be a real directory owned by the user.
// Throws std::runtime_error when no usable directory exists.
std::string UserTempDir();
// Creates `path` (one level) as a private directory (0700), or accepts an existing one when it
// is a real directory (not a symlink) owned by the user. Throws std::runtime_error otherwise.
void EnsurePrivateDirectory(const std::string& path);
// A fresh private folder under UserTempDir(), named <prefix>-XXXXXX. The files recorded with Add
// (or assigned to Files) and then the folder itself are removed when it goes, also on failure.
class TTempFolder {
 public:
  explicit TTempFolder(const std::string& prefix);
  ~TTempFolder();
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;
  // Records Folder + name for removal and returns that path.
  std::string Add(const std::string& name);
  std::string Folder;  // ends in '/'
  std::vector<std::string> Files;
};

// $XDG_DATA_HOME, else ~/.local/share; ends in '/'.
std::string UserDataDir();

// Path of the running program (/proc/self/exe).
std::string SelfExePath();

}  // namespace lumi
