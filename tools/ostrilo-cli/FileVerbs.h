#pragma once

#include "CliCommon.h"

namespace ostrilo::cli {

// The verbs that work on files only; they need no Qt.
int RunDecode(const ParsedArguments& args);
int RunEncode(const ParsedArguments& args);
int RunInfo(const ParsedArguments& args);
int RunDump(const ParsedArguments& args);
int RunHexdump(const ParsedArguments& args);
int RunDiff(const ParsedArguments& args);
int RunExportCsv(const ParsedArguments& args);
int RunImportCsv(const ParsedArguments& args);

} // namespace ostrilo::cli
