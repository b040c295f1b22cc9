/*
 * Gives tests a folder and environment settings that last as long as an object does, with helpers
 * for whole files and folder listings. TempDir and ScopedEnv do their work in the constructor and
 * undo it in the destructor, so a test that leaves early still cleans up. Three small functions
 * hide the platform's own calls. Settings belong to the whole process, so nested ScopedEnv objects
 * for one name must end in reverse order.
 */
#include "support/TempDir.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <random>
#include <stdexcept>

namespace lumi::test {

namespace {
#ifdef _WIN32
// Windows has no mkdtemp: a random name, created only if it is new.
bool MakeTempDir(std::string& tmpl) {
  static std::mt19937_64 gen{std::random_device{}()};
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // Drops the six X's, which the loop replaces with random characters.
  const std::string base = tmpl.substr(0, tmpl.size() - 6);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = base;
    for (int i = 0; i < 6; ++i) name += kChars[gen() % 36];
    std::error_code ec;
    // False without an error when the folder already exists, so a taken name leads to another try.
    if (std::filesystem::create_directory(name, ec)) {
      tmpl = name;
      return true;
    }
  }
  return false;
}
int SetEnv(const char* name, const char* value) { return ::_putenv_s(name, value); }
int UnsetEnv(const char* name) { return ::_putenv_s(name, ""); }
#else
// mkdtemp writes the final name over the X's inside `tmpl`.
bool MakeTempDir(std::string& tmpl) { return ::mkdtemp(tmpl.data()) != nullptr; }
int SetEnv(const char* name, const char* value) { return ::setenv(name, value, 1); }
int UnsetEnv(const char* name) { return ::unsetenv(name); }
#endif
}  // namespace

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "lumitest-XXXXXX").string();
  if (!MakeTempDir(tmpl)) throw std::runtime_error("cannot create a temporary folder");
  // The system's own separator, as the paths the program builds from the temporary folder.
  Dir = tmpl + kSystemSeparator;
}

TempDir::~TempDir() {
  // The error code keeps remove_all from throwing out of a destructor.
  std::error_code ec;
  std::filesystem::remove_all(Dir, ec);
}

ScopedEnv::ScopedEnv(std::string name, const std::string& value) : Name(std::move(name)) {
  if (const char* old = std::getenv(Name.c_str())) {
    Had = true;
    // Copied before SetEnv, which may invalidate getenv's pointer.
    Saved = old;
  }
  SetEnv(Name.c_str(), value.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (Had)
    SetEnv(Name.c_str(), Saved.c_str());
  else
    UnsetEnv(Name.c_str());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), std::streamsize(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  // An unreadable file yields an empty string.
  ss << f.rdbuf();
  return ss.str();
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  // Directory order is unspecified; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace lumi::test
