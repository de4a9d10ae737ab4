/*
 * One-time setup behind a static flag, so later calls return at once.
 */
#include "fuzz/fuzz_support.h"

#include "app/game_types.h"
#include "platform/core/log.h"

namespace th::fuzz {

void prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    registerAllTypes();
    Log::get().setEcho(false);
}

}  // namespace th::fuzz
