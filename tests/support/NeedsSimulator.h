#pragma once

#include "SimProcess.h"

#include <QTest>

// For a test that talks to the simulated radio. The Windows build has none of
// its own: under Wine the simulator is a program of the build machine, whose
// end a Windows test cannot wait for, so the serial layer is checked against
// it from the build machine's side there (cli_serial_wine).
#define OSTRILO_NEEDS_SIMULATOR()                                                                          \
    do {                                                                                                   \
        if (!ostrilo::test::SimProcess::available())                                                       \
            QSKIP("needs the simulated radio, which this build has not (Windows: checked by cli_serial_wine)"); \
    } while (false)
