/*
 * Connects a GUI program to its parent's console and splits its command line into UTF-8 arguments.
 */
#include "bindings/win32/Win32Process.hpp"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>

#include "platform/os/win32/Wide.hpp"

namespace lumi {

void AttachParentConsole() {
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (err && err != INVALID_HANDLE_VALUE && GetFileType(err) != FILE_TYPE_UNKNOWN) return;
  // Fails when the parent has no console; the streams are then left alone.
  if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
  }
}

std::vector<std::string> CommandArguments() {
  std::vector<std::string> args;
  int n = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &n);
  if (!argv) return args;
  for (int i = 1; i < n; ++i) args.push_back(win32::Narrow(argv[i]));
  // CommandLineToArgvW returns one block, so a single LocalFree releases all the strings.
  LocalFree(argv);
  return args;
}

}  // namespace lumi
