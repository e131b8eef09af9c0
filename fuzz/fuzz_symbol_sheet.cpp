// The symbol sheet: the input replaces the fixture edition's fx_Symbols.symbols.json.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::BreakOneFile("states", "fx_Symbols.symbols.json", data, size);
    return 0;
}
