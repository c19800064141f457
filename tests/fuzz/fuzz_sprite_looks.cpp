// The sprite-look table: any text. Reading it never crashes, and every name finds a look.
#include <cstdint>

#include "platform/present/SpriteLooks.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    const platform::SpriteLooks looks = platform::SpriteLooks::Parse(fuzz::AsText(data, size), "fuzz");
    for (const char* name : {"archer_torso", "zombie_torso", "", "_", "*_torso", "x_"}) looks.Find(name);
    for (const platform::BackdropBand& band : looks.backdrop()) (void)band;
    return 0;
}
