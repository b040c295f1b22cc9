#pragma once
// Files and folders of the operating system: whole-file reads and writes, files read piece by
// piece, the user's private temporary folder, the user's data folder and the program's own path.
// One implementation per system under os/<system>/.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumi {

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
bool DeleteFileIfExists(const std::string& path);
bool RemoveEmptyDirectory(const std::string& path);
// Creates one folder level readable by others (the tool's output folders); true when it exists
// afterwards as a folder.
bool CreateFolder(const std::string& path);
// Marks a written file as a program others may run (true) or a file others may read (false).
bool SetFileRunnable(const std::string& path, bool runnable);

// Whole file into memory; nullopt when it cannot be read or is no regular file.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path);
// Writes all bytes to a new or truncated file (no symlink followed); false on any failure.
bool WriteFileBytes(const std::string& path, const void* data, size_t size);
// Writes the file under a temporary name beside it and renames it into place, so that a reader
// sees the old or the new content, never a mix. A symbolic link at `path` is written through: the
// file it points at is replaced and the link stays. An existing file keeps its mode and, where
// the process may keep it, its owner (else it is rewritten in place, so that it stays its
// owner's); a new one gets mode 0644 less the umask. When the folder takes no new names but the
// file is writable, the file is rewritten in place (not atomic). False on any failure.
bool WriteFileAtomically(const std::string& path, const std::string& content);

// A regular file read front to back, with seeks. Anything else (a FIFO, a device, a folder) does
// not open, without waiting: OpenError says "not a regular file". Reads that meet the end of the
// file or an error deliver fewer bytes; an interrupted read is retried.
class TInputFile {
 public:
  explicit TInputFile(const std::string& path);
  ~TInputFile();
  TInputFile(const TInputFile&) = delete;
  TInputFile& operator=(const TInputFile&) = delete;
  bool Ok() const { return Handle >= 0; }
  // Why the open failed, in the system's words.
  const std::string& OpenError() const { return Error; }

  // Up to n bytes; 0 at the end of the file or on an error.
  size_t Read(void* buf, size_t n);
  // As many of the n bytes as the file still holds.
  size_t ReadFull(void* buf, size_t n);
  bool Seek(int64_t pos);
  bool Skip(int64_t n);
  // The file's size when it was opened.
  int64_t Size() const { return Length; }

 private:
  int64_t Handle = -1;
  int64_t Length = -1;
  std::string Error;
};

// A new or truncated file written front to back, mode 0600. The name is never followed as a
// symlink and the open never waits for a FIFO's reader. With `replaceLink` whatever stands at the
// name (a symlink, a hard link, a FIFO, a file; not a folder) is removed first and a new file is
// created exclusively, so nothing planted there is written through; otherwise a symlink makes
// the open fail and an existing file is truncated.
class TOutputFile {
 public:
  TOutputFile(const std::string& path, bool replaceLink);
  ~TOutputFile();
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;
  bool Ok() const { return Handle >= 0; }
  // All n bytes, or false.
  bool Write(const void* data, size_t n);
  // False when the last bytes could not be stored.
  bool Close();

 private:
  int64_t Handle = -1;
};

// The user's private temporary directory, ending in kPathSeparator: $TMPDIR, else
// $XDG_RUNTIME_DIR, else /tmp/lumiscape-<uid>. $TMPDIR and $XDG_RUNTIME_DIR are taken as they are
// (the user chose them); the /tmp fallback is created 0700 and must be a real directory owned by
// the user.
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
  std::string Folder;  // ends in kPathSeparator
  std::vector<std::string> Files;
};

// What a folder holds, names only ("." and ".." left out), each entry's kind seen without
// following links. Empty when the folder cannot be read.
struct TFolderEntry {
  enum class TKind { File, Folder, Link, Other };
  std::string Name;
  TKind Kind = TKind::Other;
};
std::vector<TFolderEntry> ListFolder(const std::string& folder);
// Removes a folder (not through a link: a link there is removed itself) with the files and links
// directly in it; a folder inside it is left, and then so is the folder. A folder or link owned
// by another user is left alone. True when it is gone.
bool RemoveFlatFolder(const std::string& folder);

// The running process's id, for names no other running process uses.
int64_t ProcessId();

// $XDG_DATA_HOME, else ~/.local/share (on Windows the Program Files folder); ends in
// kPathSeparator.
std::string UserDataDir();

// The separator between a folder and a name in every path the program builds: '/' on POSIX,
// '\\' on Windows. (Names read from scene files may hold any of '\\', '/' and ':', FileNames.hpp.)
extern const char kPathSeparator;
// `folder` ready to have a name appended: kPathSeparator added unless it already ends in a
// separator of the system ('/' on POSIX; '\\', '/' or a drive's ':' on Windows). An empty
// folder, the current one, stays empty.
std::string WithTrailingSeparator(std::string folder);

// Path of the running program's file, links resolved.
std::string SelfExePath();

// True when messages on standard error reach a person at a terminal rather than a file or pipe.
bool StandardErrorIsTerminal();

}  // namespace lumi
