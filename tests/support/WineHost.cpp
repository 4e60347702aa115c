#include "WineHost.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace ostrilo::test {

bool RunningUnderWine()
{
#ifdef _WIN32
    // Wine's own ntdll says which Wine it is; Windows' has no such entry.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

} // namespace ostrilo::test
