#pragma once
// The solver's vector kernels: one template each, by the number of lanes, compiled twice, once
// for SSE2 (every x86-64) and, where KORVAT_WIDE_VECTORS, once for AVX2 and FMA alone, the
// latter run where the processor has them (elsewhere the plain vector code only).

#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#define KORVAT_WIDE_VECTORS 1
#endif

namespace korvat {

namespace solver {

// Which code a kernel runs: the AVX2 one where the processor has it, or the SSE2 one always
// (for the tests, which hold the two to the same results).
enum class VectorCode { best, portable };

inline bool wideVectors() {
#ifdef KORVAT_WIDE_VECTORS
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
#else
    return false;
#endif
}

// W lanes of T, loaded and stored at any alignment. The kernels keep these between inlined
// helpers only, never across a call, so the note that their ABI would differ without AVX does
// not apply (hence the warning off here and in the kernels' files).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
template <class T, int W>
struct Lanes {
    typedef T Vec __attribute__((vector_size(W * sizeof(T))));

    [[gnu::always_inline]] static inline Vec load(const T* p) {
        Vec v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    [[gnu::always_inline]] static inline void store(T* p, Vec v) { std::memcpy(p, &v, sizeof v); }
};
#pragma GCC diagnostic pop

}  // namespace solver

}  // namespace korvat
