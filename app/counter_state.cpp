/*
 * Lends out one shared state, built on first use and reset in place, so references stay valid.
 */
#include "app/counter_state.h"

namespace qelvon {

namespace {

CounterState& instance() {
    static CounterState state;
    return state;
}

} // namespace

CounterState& counterState() {
    return instance();
}

void resetCounterState() {
    CounterState& s = instance();
    // Releases the context while counterWindow still holds its handle.
    s.counterDC.reset();
    s = CounterState{};
}

} // namespace qelvon
