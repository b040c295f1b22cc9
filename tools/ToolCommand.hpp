#pragma once
// Sub-commands of lumiscape-tool register themselves with a static TToolCommandRegistrar.
#include <string>
#include <vector>

namespace lumi::tool {

struct TToolCommand {
  const char* Name;
  const char* Usage;  // one line, after the command name
  int (*Run)(const std::vector<std::string>& args);  // args behind the command name; returns exit code
};

struct TToolCommandRegistrar {
  explicit TToolCommandRegistrar(const TToolCommand& command);
};

const std::vector<TToolCommand>& ToolCommands();

}  // namespace lumi::tool
