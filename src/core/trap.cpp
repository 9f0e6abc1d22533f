#include "core/trap.h"

void raiseFault(int code) { throw RuntimeFault{code}; }
