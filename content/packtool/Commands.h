#pragma once

#include <string>
#include <vector>

namespace vorna::packtool {

// Each command returns the process exit code and throws std::runtime_error on failures that
// stop it outright.
int createCommand(const std::vector<std::string>& args);
int listCommand(const std::vector<std::string>& args);
int extractCommand(const std::vector<std::string>& args);
int verifyCommand(const std::vector<std::string>& args);

}  // namespace vorna::packtool
