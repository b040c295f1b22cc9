/*
 * Wraps POSIX file calls for reading, writing and temporary storage, next to a few pure
 * path-string functions. Writes go through CreateFileNoFollow, and WriteFileAtomically adds a
 * rename on top of WriteFileBytes. TTempFolder builds on UserTempDir, which falls back to a folder
 * checked by EnsurePrivateDirectory. Plain file calls report failure in their return value, while
 * setting up a private or temporary folder throws.
 */
#include "platform/FileUtil.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace lumi {

namespace {
bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

size_t AfterLastSeparator(std::string_view path) {
  // i stands one past the character under test, so the unsigned counter ends at 0 without
  // wrapping.
  for (size_t i = path.size(); i > 0; --i)
    if (IsSeparator(path[i - 1])) return i;
  return 0;
}
}  // namespace

std::string ExtractFileName(std::string_view path) { return std::string(path.substr(AfterLastSeparator(path))); }

std::string ExtractFilePath(std::string_view path) { return std::string(path.substr(0, AfterLastSeparator(path))); }

std::string ExtractFileExt(std::string_view path) {
  size_t start = AfterLastSeparator(path);
  size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot < start) return {};
  return std::string(path.substr(dot));
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // Refuses two dots in a row anywhere, so even "a..b" is not accepted.
  if (name.find("..") != std::string_view::npos) return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

bool FileExists(const std::string& path) {
  struct stat st{};
  // stat follows symlinks, so a link to a regular file counts as a file.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFileIfExists(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool RemoveEmptyDirectory(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::vector<uint8_t> data;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
  // fread returns 0 both at the end of the file and on an error; the stream has to be asked which
  // it was before fclose ends it.
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) return std::nullopt;
  return data;
}

int CreateFileNoFollow(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
}

bool WriteFileBytes(const std::string& path, const void* data, size_t size) {
  int fd = CreateFileNoFollow(path);
  if (fd < 0) return false;
  const char* p = static_cast<const char*>(data);
  bool ok = true;
  while (size > 0) {
    // write may take fewer bytes than offered, so p and size move on by what it took and the loop
    // offers the rest.
    ssize_t w = ::write(fd, p, size);
    if (w < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += w;
    size -= size_t(w);
  }
  // Some write errors are first reported by close, so its result counts too.
  if (::close(fd) != 0) ok = false;
  return ok;
}

bool WriteFileAtomically(const std::string& path, const std::string& content) {
  // Staying in the target's folder keeps the rename within one file system, and the process id
  // keeps two processes from sharing a temporary file.
  std::string tmp = path + ".tmp-" + std::to_string(::getpid());
  if (!WriteFileBytes(tmp, content.data(), content.size())) {
    ::unlink(tmp.c_str());
    return false;
  }
  // rename replaces an existing target in one step: a reader finds the old content or the complete
  // new one.
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

void EnsurePrivateDirectory(const std::string& path) {
  // Trailing slashes must go before lstat below, because "link/" would resolve to the link's
  // target and hide the symlink.
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  // An existing entry is no error yet; the checks below decide whether it is acceptable.
  if (::mkdir(p.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::runtime_error("Unable to create folder " + p + ": " + std::strerror(errno));
  struct stat st{};
  if (::lstat(p.c_str(), &st) != 0)
    throw std::runtime_error("Unable to create folder " + p + ": " + std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) throw std::runtime_error("Unable to create folder " + p + ": not a directory");
  if (st.st_uid != ::geteuid()) throw std::runtime_error("Unable to use folder " + p + ": owned by another user");
  // 077 masks the group and other bits: mode 0755 leaves 055, so the folder is narrowed to 0700.
  if ((st.st_mode & 077) != 0 && ::chmod(p.c_str(), 0700) != 0)
    throw std::runtime_error("Unable to make folder " + p + " private: " + std::strerror(errno));
}

std::string UserTempDir() {
  for (const char* var : {"TMPDIR", "XDG_RUNTIME_DIR"}) {
    const char* v = std::getenv(var);
    // A variable that is unset, empty or names no existing directory is passed over for the next
    // one.
    if (v && *v && DirectoryExists(v)) {
      std::string s = v;
      if (s.back() != '/') s += '/';
      return s;
    }
  }
  std::string dir = "/tmp/lumiscape-" + std::to_string(::geteuid());
  EnsurePrivateDirectory(dir);
  return dir + "/";
}

TTempFolder::TTempFolder(const std::string& prefix) {
  std::string pattern = UserTempDir() + prefix + "-XXXXXX";
  // mkdtemp writes the chosen name over the X's in pattern, which therefore holds the real path
  // afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder in " + UserTempDir());
  Folder = pattern + "/";
}

TTempFolder::~TTempFolder() {
  // Files go first, since rmdir removes only an empty folder; results are ignored, so an already
  // deleted file does no harm.
  for (const std::string& f : Files) DeleteFileIfExists(f);
  RemoveEmptyDirectory(Folder);
}

std::string TTempFolder::Add(const std::string& name) {
  Files.push_back(Folder + name);
  return Files.back();
}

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
  if (s.back() != '/') s += '/';
  return s;
}

std::string SelfExePath() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  // readlink adds no terminator; the byte held back from its size leaves room for this one.
  buf[n] = 0;
  return buf;
}

}  // namespace lumi
