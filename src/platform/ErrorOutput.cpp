/*
 * Asks Windows for the process's standard error handle; other systems need no check.
 */
#include "platform/ErrorOutput.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace ostrilo {

bool ErrorOutputIsSeen()
{
#ifdef Q_OS_WIN
    // Null means no handle was set; INVALID_HANDLE_VALUE means the query failed.
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    return error != nullptr && error != INVALID_HANDLE_VALUE;
#else
    return true;
#endif
}

} // namespace ostrilo
