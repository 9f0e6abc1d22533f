#pragma once
// A dense LU with partial pivoting in single precision, for the field solve's refinement (the
// residual and the correction in double precision are the caller's). Column-major, in place.
// Its block update runs with AVX2 and FMA where the processor has them, on SSE2 otherwise: the
// program runs on any x86-64, and the update is most of the solver's time on large sections.
//
//   SingleLU lu;
//   float* a = lu.prepare(n);   // column j at a + j * lu.stride(), n entries
//   ...fill...;
//   lu.factor();                // false on a zero pivot
//   lu.solve(b, x);             // x = A^-1 b, in single precision

#include <cstddef>
#include <vector>

#include "solver/vector_unit.h"

namespace korvat {

namespace solver {

class SingleLU {
public:
    // Room for an n * n matrix, to be filled column by column; the rows past n are kept zero.
    float* prepare(int n);
    std::ptrdiff_t stride() const { return ld_; }

    // Factors the matrix in place. False on a zero or non-finite pivot (singular in single
    // precision).
    bool factor(VectorCode code = VectorCode::best);

    // x = A^-1 b (n values each) with the factorisation, worked in single precision.
    void solve(const double* b, double* x);

private:
    std::vector<float> a_, work_, scratch_;
    std::vector<int> pivot_;
    int n_ = 0;
    std::ptrdiff_t ld_ = 0;
    bool wide_ = false;
};

}  // namespace solver

}  // namespace korvat
