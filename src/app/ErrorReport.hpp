#pragma once
// How the player's messages reach the user: a start that cannot go on, a scene that cannot start,
// files left behind. Each system's platform pieces choose the way; the text carries no program
// name.
#include <functional>
#include <string>

namespace lumi {

using TErrorReport = std::function<void(const std::string& message)>;

// "lumiscape: <message>" on standard error: the way of a program started from a terminal or by a
// host that keeps its output.
void ReportOnStandardError(const std::string& message);

}  // namespace lumi
