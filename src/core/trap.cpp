#include "core/trap.h"

namespace korvat {

void raiseFault(int code) { throw RuntimeFault{code}; }

}  // namespace korvat
