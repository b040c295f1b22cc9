#pragma once
// Shared by the soak tests: the packed demo scene made by the built tool, a process's memory and
// descriptors read from /proc, and the check that both stay flat over a long run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace lumi::test {

inline std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs the built tool; its exit code, with stdout and stderr in `output`.
inline int RunTool(const std::vector<std::string>& args, std::string& output) {
  std::string cmd = ShellQuote(LUMI_TOOL_PATH);
  for (const auto& a : args) cmd += " " + ShellQuote(a);
  cmd += " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return -1;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) output.append(buf.data(), n);
  const int status = ::pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The demo scene generated into `dir` and packed behind the player as dir + "Forest.scr".
inline std::string PackDemoScene(const std::string& dir) {
  std::string out;
  EXPECT_EQ(RunTool({"demo", dir + "demo"}, out), 0) << out;
  EXPECT_EQ(RunTool({"pack", dir + "demo/scene.ini", "-o", dir + "Forest.scr"}, out), 0) << out;
  return dir + "Forest.scr";
}

// A number of seconds from the environment, or the default.
inline long SecondsFromEnvironment(const char* name, long def) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : def;
}

struct TUsage {
  long RssKb = 0;   // resident now
  long PeakKb = 0;  // the highest resident size so far
  long Fds = 0;     // open descriptors
};

// `pid` "self" or a number. Zero fields when the process is gone.
inline TUsage ReadUsage(const std::string& pid) {
  TUsage u;
  std::ifstream status("/proc/" + pid + "/status");
  long value = 0;
  std::string line;
  while (std::getline(status, line)) {
    if (std::sscanf(line.c_str(), "VmRSS: %ld", &value) == 1) u.RssKb = value;
    if (std::sscanf(line.c_str(), "VmHWM: %ld", &value) == 1) u.PeakKb = value;
  }
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator("/proc/" + pid + "/fd", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    ++u.Fds;
  return u;
}

// Flat: the last third of the samples reaches no higher resident size than the first third did
// plus `rssSlackKb`, the peak at the end is no more than that above the peak after the first
// third, and the last third holds no more descriptors than the first third held.
inline void ExpectFlat(const std::vector<TUsage>& samples, long rssSlackKb, const std::string& what) {
  ASSERT_GE(samples.size(), 3u) << what;
  const size_t third = samples.size() / 3;
  auto maxOf = [&](size_t from, size_t to, long TUsage::*field) {
    long m = 0;
    for (size_t i = from; i < to; ++i) m = std::max(m, samples[i].*field);
    return m;
  };
  const size_t n = samples.size();
  const long firstRss = maxOf(0, third, &TUsage::RssKb), lastRss = maxOf(n - third, n, &TUsage::RssKb);
  const long firstFds = maxOf(0, third, &TUsage::Fds), lastFds = maxOf(n - third, n, &TUsage::Fds);
  std::printf("%s: %zu samples, resident first third up to %ld KB, last third up to %ld KB, peak %ld KB; "
              "descriptors %ld then %ld\n",
              what.c_str(), n, firstRss, lastRss, maxOf(0, n, &TUsage::PeakKb), firstFds, lastFds);
  EXPECT_GT(firstRss, 0) << what;
  EXPECT_LE(lastRss, firstRss + rssSlackKb) << what << ": resident memory grows";
  EXPECT_LE(samples.back().PeakKb, samples[third - 1].PeakKb + rssSlackKb) << what << ": the peak grows";
  EXPECT_LE(lastFds, firstFds) << what << ": descriptors grow";
}

}  // namespace lumi::test
