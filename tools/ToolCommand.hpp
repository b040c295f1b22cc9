#pragma once
// Sub-commands of lumiscape-tool register themselves with a static TToolCommandRegistrar.
#include <string>
#include <vector>

namespace lumi::tool {

struct TToolCommand {
  const char* Name;
  std::string (*Usage)();  // one line, after the command name
  std::string (*Help)();   // the rows of its options; null for a command without options
  int (*Run)(const std::vector<std::string>& args);  // args behind the command name; returns exit code
};

struct TToolCommandRegistrar {
  explicit TToolCommandRegistrar(const TToolCommand& command);
};

const std::vector<TToolCommand>& ToolCommands();

// Creates the output folder `dir` when it does not exist; returns it ending in the system's
// separator. Throws std::runtime_error when it cannot be made or is something other than a folder.
std::string PrepareOutputFolder(std::string dir);
// `path` as the tool prints it: control bytes and backslashes escaped as EscapeControlBytes does,
// except the system's own separators (on Windows a backslash between names is no escape).
std::string PrintablePath(const std::string& path);

}  // namespace lumi::tool
