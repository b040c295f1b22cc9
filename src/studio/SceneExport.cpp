#include "studio/SceneExport.hpp"

#include <cstdlib>

#include "platform/os/Files.hpp"

namespace lumi {

TExportPrograms FindExportPrograms(const std::string& programFolder, const std::string& builtWindowsPlayer,
                                   const std::function<bool(const std::string&)>& exists) {
  TExportPrograms p;
  p.Tool = programFolder + "lumiscape-tool";
  p.LinuxPlayer = programFolder + "lumiscape";
  const std::string installed = programFolder + "../share/lumiscape/windows/lumiscape.exe";
  if (exists(installed))
    p.WindowsPlayer = installed;
  else if (!builtWindowsPlayer.empty() && exists(builtWindowsPlayer))
    p.WindowsPlayer = builtWindowsPlayer;
  else
    p.WindowsMissing = "No Windows player: this installation has no " + installed +
                       " (a build with the Windows player installs it there)";
  return p;
}

std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

TPackedScene::TPackedScene(const TSceneDocument& document, const TExportPrograms& programs, const std::string& out,
                           const std::string& packArguments, const std::string& what)
    : Temp("lumiscape-studio"), Out(out.find('/') == std::string::npos ? Temp.Add(out) : out) {
  if (!FileExists(programs.Tool)) throw EDocumentError("cannot " + what + ": " + programs.Tool + " is missing");
  const TSceneDescription description = document.SavedDescription();
  Temp.Add(kDescriptionFileName);
  for (const auto& [name, bytes] : description.Files) Temp.Add(name);
  const std::string errors = Temp.Add("pack-errors.txt");
  try {
    WriteDescriptionFolder(description, Temp.Folder);
  } catch (const std::exception& e) {
    throw EDocumentError(e.what());
  }
  const std::string command = ShellQuote(programs.Tool) + " pack " + ShellQuote(Temp.Folder + kDescriptionFileName) +
                              " -o " + ShellQuote(Out) + " " + packArguments + " >/dev/null 2>" + ShellQuote(errors);
  if (std::system(command.c_str()) == 0) return;
  std::string report;
  if (auto bytes = ReadFileBytes(errors)) report.assign(bytes->begin(), bytes->end());
  while (!report.empty() && (report.back() == '\n' || report.back() == '\r')) report.pop_back();
  throw EDocumentError("cannot " + what + (report.empty() ? std::string() : ": " + report));
}

void ExportScene(const TSceneDocument& document, const TExportPrograms& programs, const std::string& player,
                 const std::string& out) {
  if (!FileExists(player)) throw EDocumentError("cannot export: the player " + player + " is missing");
  TPackedScene packed(document, programs, out, "--player " + ShellQuote(player), "export " + out);
}

}  // namespace lumi
