/*
 * Prints a message to standard error through "%s", so percent signs stay literal.
 */
#include "app/ErrorReport.hpp"

#include <cstdio>

namespace lumi {

void ReportOnStandardError(const std::string& message) { std::fprintf(stderr, "lumiscape: %s\n", message.c_str()); }

}  // namespace lumi
