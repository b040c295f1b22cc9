#pragma once
// What a Windows GUI program has to fetch for itself at start: the console of the program that
// started it, and its arguments in UTF-8.
#include <string>
#include <vector>

namespace lumi {

// A GUI program started from a console has no standard handles of its own: its messages go to
// that console. Handles it was given (redirections, a pipe) stay as they are.
void AttachParentConsole();

// The command line's arguments in UTF-8, without the program's own name.
std::vector<std::string> CommandArguments();

}  // namespace lumi
