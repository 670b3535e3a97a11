// libFuzzer entry of the dispatcher fuzz target (clang builds only).
#include <cstddef>
#include <cstdint>

#include "dispatcher_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    runDispatcherInput(data, size);
    return 0;
}
