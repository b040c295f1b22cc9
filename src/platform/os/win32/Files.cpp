// Files and folders through the Win32 file functions. Names are UTF-8; '/' and '\' both separate.
#include "platform/os/Files.hpp"

#include <shlobj.h>
#include <windows.h>

#include <stdexcept>

#include "platform/os/win32/Wide.hpp"

namespace lumi {

using win32::Narrow;
using win32::Widen;

namespace {

// For a link these are the attributes of the link itself, not of its target.
DWORD Attributes(const std::string& path) { return GetFileAttributesW(Widen(path).c_str()); }

// INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing file would count
// as a link.
bool IsLinkAttr(DWORD a) { return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT); }

// "C:\" keeps its separator, as "C:" alone would mean the drive's current folder; a lone "/" stays
// too. "a\b\\" becomes "a\b".
std::string WithoutTrailingSeparator(std::string p) {
  while (p.size() > 1 && (p.back() == '/' || p.back() == '\\') && !(p.size() == 3 && p[1] == ':')) p.pop_back();
  return p;
}

HANDLE Handle(int64_t h) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(h)); }
// No handle is stored as -1, which is why the file classes test for a negative value before they
// use theirs.
int64_t Stored(HANDLE h) { return h == INVALID_HANDLE_VALUE ? -1 : static_cast<int64_t>(reinterpret_cast<intptr_t>(h)); }

// A last name component that Windows would not store as a plain file of that name: a device
// (CON, NUL, COM1...), a stream of another file ("a:b"), or a name its trailing dots and spaces
// would shorten.
bool IsDeviceOrStreamName(const std::string& path) {
  size_t start = path.find_last_of("/\\");
  std::string name = path.substr(start == std::string::npos ? 0 : start + 1);
  // A drive-relative "C:name" is judged as "name"; a colon left after this marks a stream.
  if (name.size() >= 2 && name[1] == ':' && start == std::string::npos) name = name.substr(2);
  // An empty name, as in a path that ends in a separator, is refused as well.
  if (name.empty() || name.find(':') != std::string::npos) return true;
  if (name.back() == '.' || name.back() == ' ') return true;
  // Only the part before the first dot counts: "nul.txt" gives the stem "NUL" and is refused.
  std::string stem = name.substr(0, name.find('.'));
  for (char& c : stem) c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (stem == device) return true;
  // A port name is exactly three letters and a digit: "COM1" matches, "COM10" and "COMA" do not.
  return stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) && stem[3] >= '0' &&
         stem[3] <= '9';
}

// Opens a new or truncated file for writing; a reparse point (a link) at the name is never
// written through, and a name that is a device or a stream is refused.
HANDLE CreateNoFollow(const std::string& path, bool replaceLink) {
  if (IsDeviceOrStreamName(path)) return INVALID_HANDLE_VALUE;
  const std::wstring w = Widen(path);
  const DWORD a = GetFileAttributesW(w.c_str());
  if (IsLinkAttr(a)) {
    if (!replaceLink) return INVALID_HANDLE_VALUE;
    // A link to a folder goes with RemoveDirectoryW, a link to a file with DeleteFileW; either
    // removes the link and leaves its target alone.
    if (!((a & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(w.c_str()) : DeleteFileW(w.c_str())))
      return INVALID_HANDLE_VALUE;
  }
  // Share mode 0: nobody else can open the file until this handle is closed.
  return CreateFileW(w.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

}  // namespace

bool FileExists(const std::string& path) {
  const DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path) {
  const DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// False also when there was no such file, so false alone does not mean that something is left.
bool DeleteFileIfExists(const std::string& path) { return DeleteFileW(Widen(path).c_str()) != 0; }

bool RemoveEmptyDirectory(const std::string& path) {
  return RemoveDirectoryW(Widen(WithoutTrailingSeparator(path)).c_str()) != 0;
}

bool CreateFolder(const std::string& path) {
  CreateDirectoryW(Widen(WithoutTrailingSeparator(path)).c_str(), nullptr);
  // The outcome is judged by what is there now: a folder that existed before counts as success.
  // Missing parents are not created, and then this gives false.
  return DirectoryExists(path);
}

// Windows has no execute bit: a program is one by its name.
bool SetFileRunnable(const std::string& path, bool) { return FileExists(path); }

// No value means the file could not be opened; an empty file gives an empty vector.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path) {
  TInputFile in(path);
  if (!in.Ok()) return std::nullopt;
  std::vector<uint8_t> data;
  uint8_t buf[65536];
  size_t n;
  while ((n = in.Read(buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + n);
  return data;
}

bool WriteFileAtomically(const std::string& path, const std::string& content) {
  // In the same folder as the target, so that the final rename stays on one volume; the process id
  // keeps two programs writing the same file from sharing a temporary one.
  const std::string tmp = path + ".tmp-" + std::to_string(GetCurrentProcessId());
  // The target is not touched until the new content is complete, so a failure here leaves the old
  // file as it was.
  if (!WriteFileBytes(tmp, content.data(), content.size())) {
    DeleteFileIfExists(tmp);
    return false;
  }
  // An existing file keeps its attributes and security through ReplaceFile; a new one, or one
  // ReplaceFile cannot take (another volume, a file system without it), is renamed into place.
  const std::wstring wideTmp = Widen(tmp), widePath = Widen(path);
  // ReplaceFileW needs a file to replace; with nothing at the name, or a folder, the code goes
  // straight to the move.
  const DWORD attributes = Attributes(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
      ReplaceFileW(widePath.c_str(), wideTmp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
    return true;
  if (!MoveFileExW(wideTmp.c_str(), widePath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileIfExists(tmp);
    return false;
  }
  return true;
}

// ---- TInputFile ---------------------------------------------------------------------------------

TInputFile::TInputFile(const std::string& path) {
  // Shared for reading and writing, so that a file another program has open still reads.
  HANDLE h = CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    Error = win32::ErrorText(GetLastError());
    return;
  }
  Handle = Stored(h);
  LARGE_INTEGER size;
  // Only a file on disk has a size to ask for; for a pipe or a device Length keeps its initial
  // value.
  if (GetFileType(h) == FILE_TYPE_DISK && GetFileSizeEx(h, &size)) Length = size.QuadPart;
}

TInputFile::~TInputFile() {
  // Qualified because the member Handle hides the function of that name inside the class.
  if (Handle >= 0) CloseHandle(lumi::Handle(Handle));
}

size_t TInputFile::Read(void* buf, size_t n) {
  if (Handle < 0) return 0;
  DWORD got = 0;
  // ReadFile counts in 32 bits, so one call asks for 1 GiB at most. The result may be less than n;
  // 0 stands for the end, a failure or a file that never opened.
  const DWORD want = n > 0x40000000u ? 0x40000000u : DWORD(n);
  if (!ReadFile(lumi::Handle(Handle), buf, want, &got, nullptr)) return 0;
  return got;
}

// Repeats Read, which may return early (a pipe does), until n bytes are there or nothing more
// comes. A result below n means the end or a failure.
size_t TInputFile::ReadFull(void* buf, size_t n) {
  size_t got = 0;
  while (got < n) {
    const size_t r = Read(static_cast<char*>(buf) + got, n - got);
    if (r == 0) break;
    got += r;
  }
  return got;
}

bool TInputFile::Seek(int64_t pos) {
  LARGE_INTEGER to, now;
  to.QuadPart = pos;
  return Handle >= 0 && SetFilePointerEx(lumi::Handle(Handle), to, &now, FILE_BEGIN) && now.QuadPart == pos;
}

bool TInputFile::Skip(int64_t n) {
  LARGE_INTEGER by;
  by.QuadPart = n;
  // Relative to the current position, and a negative n goes back. Windows lets the position pass
  // the end of the file, so true does not prove that n more bytes exist.
  return Handle >= 0 && SetFilePointerEx(lumi::Handle(Handle), by, nullptr, FILE_CURRENT);
}

// ---- TOutputFile --------------------------------------------------------------------------------

TOutputFile::TOutputFile(const std::string& path, bool replaceLink) {
  // Left unopened: Write and Close then return false.
  if (path.empty()) return;
  Handle = Stored(CreateNoFollow(path, replaceLink));
}

TOutputFile::~TOutputFile() { Close(); }

bool TOutputFile::Write(const void* data, size_t n) {
  if (Handle < 0) return false;
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    // WriteFile also counts in 32 bits: 2.5 GiB go out as 1, 1 and 0.5 GiB if each call takes its
    // whole chunk.
    const DWORD chunk = n > 0x40000000u ? 0x40000000u : DWORD(n);
    DWORD w = 0;
    // A call that succeeds but writes nothing counts as a failure, or the loop would never end.
    if (!WriteFile(lumi::Handle(Handle), p, chunk, &w, nullptr) || w == 0) return false;
    p += w;
    n -= w;
  }
  return true;
}

bool TOutputFile::Close() {
  if (Handle < 0) return false;
  const bool ok = CloseHandle(lumi::Handle(Handle)) != 0;
  // Marks the file as closed, so that the destructor does not close the handle twice; a second
  // Close returns false.
  Handle = -1;
  return ok;
}

// ---- Folders ------------------------------------------------------------------------------------

void EnsurePrivateDirectory(const std::string& path) {
  const std::string p = WithoutTrailingSeparator(path);
  // A plain file at the name also gives ERROR_ALREADY_EXISTS, so the attributes are checked next.
  if (!CreateDirectoryW(Widen(p).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    throw std::runtime_error("Unable to create folder " + p + ": " + win32::ErrorText(GetLastError()));
  const DWORD a = Attributes(p);
  if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY))
    throw std::runtime_error("Unable to create folder " + p + ": not a directory");
  // A link to a folder carries the directory bit too and passes the test above, so it needs its
  // own.
  if (IsLinkAttr(a)) throw std::runtime_error("Unable to use folder " + p + ": a link");
}

// GetTempPath: the user's own temporary folder (%TMP%, %TEMP%, else the profile's), with its
// trailing backslash.
std::string UserTempDir() {
  wchar_t buf[MAX_PATH + 2];
  const DWORD n = GetTempPathW(MAX_PATH + 1, buf);
  // With too small a buffer the call returns the size it needs instead of the length written,
  // hence the upper limit.
  if (n == 0 || n > MAX_PATH + 1) throw std::runtime_error("the system names no temporary folder");
  std::string s = Narrow(buf, int(n));
  if (!DirectoryExists(s)) throw std::runtime_error("the temporary folder " + s + " does not exist");
  return WithTrailingSeparator(s);
}

TTempFolder::TTempFolder(const std::string& prefix) {
  const std::string base = UserTempDir() + prefix + "-";
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  uint64_t seed = GetTickCount64() ^ (uint64_t(GetCurrentProcessId()) << 20) ^ reinterpret_cast<uintptr_t>(this);
  // CreateDirectoryW tests and claims a name in one step, so two programs cannot both get the same
  // folder. A taken name leads to another try; a different error would repeat and ends the loop.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = base;
    for (int i = 0; i < 6; ++i) {
      // A linear congruential step that relies on unsigned wrap-around. The letter is taken from
      // the high bits, since the low bits of such a generator repeat after short periods.
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      name += kChars[(seed >> 33) % 36];
    }
    if (CreateDirectoryW(Widen(name).c_str(), nullptr)) {
      // Ends in a separator, so that file names can be appended directly.
      Folder = name + "\\";
      return;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("cannot create a temporary folder in " + UserTempDir());
}

std::vector<TFolderEntry> ListFolder(const std::string& folder) {
  std::vector<TFolderEntry> entries;
  const std::string base = WithTrailingSeparator(folder);
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(Widen(base + "*").c_str(), &fd);
  // A folder that is missing or cannot be read looks the same as one without entries.
  if (h == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::string name = Narrow(fd.cFileName);
    if (name == "." || name == "..") continue;
    TFolderEntry::TKind kind = TFolderEntry::TKind::File;
    // Tested before the directory bit: a link to a folder has both, and must not be taken for a
    // real folder.
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) kind = TFolderEntry::TKind::Link;
    else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) kind = TFolderEntry::TKind::Folder;
    entries.push_back({name, kind});
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return entries;
}

// Deletes the files and links directly inside, then the folder. A real subfolder is left alone,
// which makes the last step fail and the result false.
bool RemoveFlatFolder(const std::string& folder) {
  const std::string path = WithoutTrailingSeparator(folder);
  const DWORD a = Attributes(path);
  // A folder that is already gone counts as removed.
  if (a == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
  if (IsLinkAttr(a) || !(a & FILE_ATTRIBUTE_DIRECTORY)) {
    const std::wstring w = Widen(path);
    // A link or a plain file at the name is itself removed; what a link points to is not listed or
    // emptied.
    return (a & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(w.c_str()) != 0 : DeleteFileW(w.c_str()) != 0;
  }
  for (const TFolderEntry& e : ListFolder(path)) {
    const std::wstring w = Widen(path + "\\" + e.Name);
    // Failures here are not checked one by one: a file that stays keeps the folder from being
    // removed below.
    if (e.Kind == TFolderEntry::TKind::File) DeleteFileW(w.c_str());
    else if (e.Kind == TFolderEntry::TKind::Link) {
      // The entry does not tell a link to a file from one to a folder, so both calls are tried.
      if (!DeleteFileW(w.c_str())) RemoveDirectoryW(w.c_str());
    }
  }
  return RemoveDirectoryW(Widen(path).c_str()) != 0;
}

int64_t ProcessId() { return int64_t(GetCurrentProcessId()); }

// The folder the shared pictures live under: the system's Program Files folder (%ProgramFiles%,
// else the shell's), ending in '\'.
std::string UserDataDir() {
  wchar_t buf[MAX_PATH];
  std::string s;
  const DWORD n = GetEnvironmentVariableW(L"ProgramFiles", buf, MAX_PATH);
  // A value too long for the buffer returns the size needed, at least MAX_PATH, and the next
  // source is asked instead.
  if (n > 0 && n < MAX_PATH) s = Narrow(buf, int(n));
  if (s.empty() && SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, buf))) s = Narrow(buf);
  if (s.empty()) s = "C:\\Program Files";
  return WithTrailingSeparator(s);
}

const char kPathSeparator = '\\';

// An empty name stays empty, as adding a separator would turn it into the root of the current
// drive.
std::string WithTrailingSeparator(std::string folder) {
  // "C:" is the current folder of drive C, not its root: it takes a name as it is.
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/' && folder.back() != ':') folder += '\\';
  return folder;
}

std::string SelfExePath() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), DWORD(buf.size()));
    if (n == 0) return {};
    // A path that does not fit is cut and n equals the buffer size, so the buffer doubles (260,
    // 520, 1040...) until n is smaller.
    if (n < buf.size()) return Narrow(buf.c_str(), int(n));
    buf.resize(buf.size() * 2);
  }
}

bool StandardErrorIsTerminal() {
  HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode;
  // The NUL device is a character device too; only a console also answers GetConsoleMode.
  return h && h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_CHAR && GetConsoleMode(h, &mode);
}

}  // namespace lumi
