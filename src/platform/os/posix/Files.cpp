#include "platform/os/Files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace lumi {

namespace {
// Opens for writing without following a symlink at the name and without waiting for a FIFO's
// reader; `fresh` creates a new file and fails when the name exists.
int OpenNoFollow(const std::string& path, bool fresh) {
  const int fd = ::open(path.c_str(),
                        O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (fresh ? O_EXCL : O_TRUNC),
                        0600);
  if (fd >= 0) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  return fd;
}

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t w = ::write(fd, p, size);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    size -= size_t(w);
  }
  return true;
}
}  // namespace

bool FileExists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFileIfExists(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool RemoveEmptyDirectory(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

bool CreateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
  return DirectoryExists(path);
}

bool SetFileRunnable(const std::string& path, bool runnable) {
  return ::chmod(path.c_str(), runnable ? 0755 : 0644) == 0;
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path) {
  TInputFile in(path);
  if (!in.Ok()) return std::nullopt;
  std::vector<uint8_t> data;
  uint8_t buf[65536];
  while (size_t n = in.Read(buf, sizeof buf)) data.insert(data.end(), buf, buf + n);
  return data;
}

namespace {
// The file a name stands for: a symbolic link at the name (or a chain of them) is followed to
// the file it points at, which need not exist yet. A loop is given up on after the system's own
// limit; whatever the chain then ends in fails to open later.
std::string FollowLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    std::string to(size_t(PATH_MAX), '\0');
    const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
    if (n <= 0 || size_t(n) >= to.size()) break;
    to.resize(size_t(n));
    if (to[0] != '/') {
      const size_t slash = path.rfind('/');
      to = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + to;
    }
    path = std::move(to);
  }
  return path;
}

// Rewrites an existing file where it stands: the folder may refuse new names while the file
// itself is writable. Not atomic, but the file keeps its inode, mode, owner and links.
bool RewriteInPlace(const std::string& path, const std::string& content) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st{};
  // Written first and cut after: a failure half-way leaves the old tail rather than nothing.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && WriteAll(fd, content.data(), content.size()) &&
            ::ftruncate(fd, off_t(content.size())) == 0;
  ok = ::close(fd) == 0 && ok;
  return ok;
}
}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& content) {
  const std::string target = FollowLinks(path);
  struct stat old{};
  const bool exists = ::lstat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return false;  // a folder, a FIFO or a device is no file to replace

  // A new file is readable by others as the umask allows, like any file a program saves; the
  // temporary is created with that mode and replaced by the existing file's below.
  const std::string tmp = target + ".tmp-" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0 && errno == EEXIST && ::unlink(tmp.c_str()) == 0)  // left by a crash of a process of our id
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    const bool folderRefused = errno == EACCES || errno == EPERM;
    return exists && folderRefused && RewriteInPlace(target, content);
  }
  bool ok = WriteAll(fd, content.data(), content.size());
  bool sameOwner = true;
  if (ok && exists) {
    // The owner first: a change of owner clears the set-id bits that the mode then restores.
    // Only a privileged process may give a file away; anyone may keep their own.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
      sameOwner = ::fchown(fd, old.st_uid, old.st_gid) == 0;
    ok = ::fchmod(fd, old.st_mode & 07777) == 0;
  }
  ok = ::close(fd) == 0 && ok;
  // A file of another owner that we may write but not give away is rewritten where it stands, so
  // that it stays theirs.
  if (ok && !sameOwner && RewriteInPlace(target, content)) {
    ::unlink(tmp.c_str());
    return true;
  }
  if (!ok || ::rename(tmp.c_str(), target.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

// ---- TInputFile ---------------------------------------------------------------------------------

TInputFile::TInputFile(const std::string& path) {
  // Opened without waiting, so that a FIFO with no writer cannot block the open; only regular
  // files are read (a device or a FIFO would never end).
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    Error = std::strerror(errno);
    return;
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    Error = "not a regular file";
    ::close(fd);
    return;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  Handle = fd;
  Length = st.st_size;
}

TInputFile::~TInputFile() {
  if (Handle >= 0) ::close(int(Handle));
}

size_t TInputFile::Read(void* buf, size_t n) {
  for (;;) {
    ssize_t r = ::read(int(Handle), buf, n);
    if (r >= 0) return size_t(r);
    if (errno != EINTR) return 0;
  }
}

size_t TInputFile::ReadFull(void* buf, size_t n) {
  size_t got = 0;
  while (got < n) {
    size_t r = Read(static_cast<char*>(buf) + got, n - got);
    if (r == 0) break;
    got += r;
  }
  return got;
}

bool TInputFile::Seek(int64_t pos) { return ::lseek(int(Handle), off_t(pos), SEEK_SET) == off_t(pos); }

bool TInputFile::Skip(int64_t n) { return ::lseek(int(Handle), off_t(n), SEEK_CUR) >= 0; }

// ---- TOutputFile --------------------------------------------------------------------------------

TOutputFile::TOutputFile(const std::string& path, bool replaceLink) {
  if (path.empty()) return;
  if (!replaceLink) {
    Handle = OpenNoFollow(path, false);
    return;
  }
  // Whatever stands at the name (a symlink, a hard link, a FIFO, a file) is removed, never
  // written through, and a new file is made in its place; a folder stays and the open fails.
  int fd = OpenNoFollow(path, true);
  if (fd < 0 && errno == EEXIST && ::unlink(path.c_str()) == 0) fd = OpenNoFollow(path, true);
  Handle = fd;
}

TOutputFile::~TOutputFile() { Close(); }

bool TOutputFile::Write(const void* data, size_t n) { return Handle >= 0 && WriteAll(int(Handle), data, n); }

bool TOutputFile::Close() {
  if (Handle < 0) return false;
  const bool ok = ::close(int(Handle)) == 0;
  Handle = -1;
  return ok;
}

// ---- Folders ------------------------------------------------------------------------------------

void EnsurePrivateDirectory(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (::mkdir(p.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::runtime_error("Unable to create folder " + p + ": " + std::strerror(errno));
  struct stat st{};
  if (::lstat(p.c_str(), &st) != 0)
    throw std::runtime_error("Unable to create folder " + p + ": " + std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) throw std::runtime_error("Unable to create folder " + p + ": not a directory");
  if (st.st_uid != ::geteuid()) throw std::runtime_error("Unable to use folder " + p + ": owned by another user");
  if ((st.st_mode & 077) != 0 && ::chmod(p.c_str(), 0700) != 0)
    throw std::runtime_error("Unable to make folder " + p + " private: " + std::strerror(errno));
}

std::string UserTempDir() {
  for (const char* var : {"TMPDIR", "XDG_RUNTIME_DIR"}) {
    const char* v = std::getenv(var);
    if (v && *v && DirectoryExists(v)) {
      return WithTrailingSeparator(v);
    }
  }
  std::string dir = "/tmp/lumiscape-" + std::to_string(::geteuid());
  EnsurePrivateDirectory(dir);
  return dir + "/";
}

TTempFolder::TTempFolder(const std::string& prefix) {
  std::string pattern = UserTempDir() + prefix + "-XXXXXX";
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder in " + UserTempDir());
  Folder = pattern + "/";
}

std::vector<TFolderEntry> ListFolder(const std::string& folder) {
  std::vector<TFolderEntry> entries;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return entries;
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st{};
    TFolderEntry::TKind kind = TFolderEntry::TKind::Other;
    if (::lstat((base + name).c_str(), &st) == 0) {
      if (S_ISREG(st.st_mode)) kind = TFolderEntry::TKind::File;
      else if (S_ISDIR(st.st_mode)) kind = TFolderEntry::TKind::Folder;
      else if (S_ISLNK(st.st_mode)) kind = TFolderEntry::TKind::Link;
    }
    entries.push_back({name, kind});
  }
  ::closedir(dir);
  return entries;
}

bool RemoveFlatFolder(const std::string& folder) {
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  // Another user's folder (or link) is not ours to clear, even where we could.
  if (st.st_uid != ::geteuid()) return false;
  if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0;
  for (const TFolderEntry& e : ListFolder(path))
    if (e.Kind != TFolderEntry::TKind::Folder) ::unlink((path + "/" + e.Name).c_str());
  return ::rmdir(path.c_str()) == 0;
}

int64_t ProcessId() { return int64_t(::getpid()); }

std::string UserDataDir() {
  const char* x = std::getenv("XDG_DATA_HOME");
  std::string s;
  if (x && *x) {
    s = x;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* pw = ::getpwuid(::geteuid());
      home = pw ? pw->pw_dir : "/";
    }
    s = std::string(home) + "/.local/share";
  }
  return WithTrailingSeparator(s);
}

const char kPathSeparator = '/';

std::string WithTrailingSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::string SelfExePath() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  buf[n] = 0;
  return buf;
}

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace lumi
