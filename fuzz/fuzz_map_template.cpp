// The map template: the input replaces fx_Map.json of the six-region fixture edition,
// which is then built as start-up builds it (template checks, overlay names, the scene
// load the map slots use).
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::BreakOneFile("states", "fx_Map.json", data, size);
    return 0;
}
