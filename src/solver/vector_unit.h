#pragma once
// Whether this processor runs the solver's AVX2 and FMA code: each vector kernel has an SSE2
// version too, so the program runs on any x86-64 (and elsewhere on plain vector code).

namespace korvat {

namespace solver {

// Which code a kernel runs: the AVX2 one where the processor has it, or the SSE2 one always
// (for the tests, which hold the two to the same results).
enum class VectorCode { best, portable };

inline bool wideVectors() {
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
#else
    return false;
#endif
}

}  // namespace solver

}  // namespace korvat
