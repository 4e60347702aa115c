#pragma once

namespace ostrilo::test {

// Whether this Windows test runs under Wine. Its COM ports over a
// pseudo-terminal differ from Windows' own in two ways that tests meet: a
// port can be opened twice, and the far end going away is not reported.
bool RunningUnderWine();

} // namespace ostrilo::test

// For a test of what Wine's COM ports do not do; `what` says which.
#define OSTRILO_SKIP_UNDER_WINE(what)                                                                      \
    do {                                                                                                   \
        if (ostrilo::test::RunningUnderWine())                                                             \
            QSKIP("Wine's COM ports do not do this: " what);                                               \
    } while (false)
