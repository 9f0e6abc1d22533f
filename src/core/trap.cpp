#include "core/trap.h"

std::int16_t trappedError = 0;

void raiseFault(int code) { throw RuntimeFault{code}; }
