#pragma once

// Runs a program with its standard output and error in files: directly, never
// through a shell, so that no shell's quoting rules come between a test and
// the arguments it means.

#include <filesystem>
#include <string>
#include <vector>

namespace ostrilo::testing {

// The program's exit code, or -1 when it could not be started or did not end
// normally (a signal). Standard input is the null device.
int RunChild(const std::filesystem::path& program, const std::vector<std::string>& utf8Arguments,
             const std::filesystem::path& stdoutPath, const std::filesystem::path& stderrPath);

} // namespace ostrilo::testing
