#include "support/TempDir.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lumi::test {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "lumitest-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  Dir = tmpl + "/";
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(Dir, ec);
}

ScopedEnv::ScopedEnv(std::string name, const std::string& value) : Name(std::move(name)) {
  if (const char* old = std::getenv(Name.c_str())) {
    Had = true;
    Saved = old;
  }
  ::setenv(Name.c_str(), value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (Had)
    ::setenv(Name.c_str(), Saved.c_str(), 1);
  else
    ::unsetenv(Name.c_str());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), std::streamsize(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

}  // namespace lumi::test
