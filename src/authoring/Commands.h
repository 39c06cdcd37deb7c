#pragma once
// The authoring subcommands of kapitel: lint, explore and map (docs/authoring.md). main() hands
// the command line over when its first word names one.

#include <string>
#include <vector>

namespace kap::authoring {

bool IsAuthoringCommand(const std::vector<std::string>& args);
// Runs the subcommand args[0] with the rest of args; returns the exit code (64 for a command
// line that does not fit).
int RunAuthoringCommand(const std::vector<std::string>& args);

} // namespace kap::authoring
