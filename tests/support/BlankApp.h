#pragma once

#include "image/RadioImage.h"
#include "image/modMain.h"

#include <cstdint>

namespace ostrilo::test {

// The program's data as a freshly started program of `band` holds it.
inline void StartBlank(modMain& app, std::uint8_t band)
{
    app.image().set(Addr::BandCharacter, band);
    app.ApplyModelCode();
    app.ResetImageData();
}

} // namespace ostrilo::test
