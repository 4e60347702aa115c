#pragma once

#include "CliCommon.h"

namespace ostrilo::cli {

// read and write: the radio over a serial port. Built only with Qt
// (OSTRILO_CLI_SERIAL).
int RunRead(const ParsedArguments& args);
int RunWrite(const ParsedArguments& args);

// Retries when --retries is not given.
inline constexpr int kDefaultRetries = 2;

} // namespace ostrilo::cli
