#pragma once
// A fresh folder under the system's temporary directory, removed with everything in it when
// the test ends.
#include <string>
#include <vector>

namespace lumi::test {

// The environment variables that move the user's temporary folder and the folder the shared
// pictures live under, so that a test can point them at a folder of its own; the system's own
// separator, which ends every folder the program builds.
#ifdef _WIN32
inline constexpr char kTempDirVariable[] = "TMP";
inline constexpr char kDataDirVariable[] = "ProgramFiles";
inline constexpr char kSystemSeparator = '\\';
#else
inline constexpr char kTempDirVariable[] = "TMPDIR";
inline constexpr char kDataDirVariable[] = "XDG_DATA_HOME";
inline constexpr char kSystemSeparator = '/';
#endif

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return Dir; }  // ends in kSystemSeparator
  std::string File(const std::string& name) const { return Dir + name; }

 private:
  std::string Dir;
};

// Sets an environment variable for the life of the object and restores what was there before.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string Name, Saved;
  bool Had = false;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
// What a folder holds, names only, sorted; empty when it cannot be read.
std::vector<std::string> FolderEntries(const std::string& folder);

}  // namespace lumi::test
