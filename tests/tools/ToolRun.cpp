/*
 * Passes a command line to the shell through a pipe, drains the merged output, then collects the
 * exit code.
 */
#include "tools/ToolRun.hpp"

#include <sys/wait.h>

#include <cstdio>

namespace lumi {

TRun Tool(const std::string& args) {
  TRun r;
  std::string cmd = std::string(LUMI_TOOL_PATH) + " " + args + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.Out.append(buf, n);
  int status = ::pclose(p);
  // Without a normal exit there is no exit code, so Code is -1, as when popen fails.
  r.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Within single quotes the shell neither splits at spaces nor expands $.
std::string Q(const std::string& path) { return "'" + path + "'"; }

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

}  // namespace lumi
