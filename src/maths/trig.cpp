#include "maths/trig.h"

#include <cmath>

namespace maths {

namespace {

// pi / 2 in three parts: the first two have 33 significant bits, so n times
// either is exact for |n| < 2^20, and the third carries the rest.
constexpr double kHalfPi1 = 0x1.921fb54400000p+0;
constexpr double kHalfPi2 = 0x1.0b4611a600000p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;

// 1 / k! for the Taylor series; the compiler rounds each quotient once.
constexpr double inverse_factorial(int k) {
    double f = 1;
    for (int i = 2; i <= k; ++i) f *= i;
    return 1 / f;
}

// sin(r + tail) for |r| <= pi / 4 (a little beyond is fine), where tail is
// far below a unit of r: r + r^3 S(r^2) + tail cos(r), the small correction
// added to r last, so its rounding costs a fraction of a unit. The series
// runs to r^21, far below a unit in the last place there.
double sine_kernel(double r, double tail) {
    const double z = r * r;
    const double s = -inverse_factorial(3) +
                     z * (inverse_factorial(5) +
                          z * (-inverse_factorial(7) +
                               z * (inverse_factorial(9) +
                                    z * (-inverse_factorial(11) +
                                         z * (inverse_factorial(13) +
                                              z * (-inverse_factorial(15) +
                                                   z * (inverse_factorial(17) +
                                                        z * (-inverse_factorial(19) + z * inverse_factorial(21)))))))));
    return r + ((r * z) * s + tail * (1.0 - 0.5 * z));
}

// cos(r + tail) for |r| <= pi / 4: 1 - r^2/2 + r^4 C(r^2) - tail sin(r).
// The rounding of 1 - r^2/2 is measured and added back with the small
// terms, so the result is within a unit however close it comes to one half.
double cosine_kernel(double r, double tail) {
    const double z = r * r;
    const double c = inverse_factorial(4) +
                     z * (-inverse_factorial(6) +
                          z * (inverse_factorial(8) +
                               z * (-inverse_factorial(10) +
                                    z * (inverse_factorial(12) +
                                         z * (-inverse_factorial(14) +
                                              z * (inverse_factorial(16) +
                                                   z * (-inverse_factorial(18) + z * inverse_factorial(20))))))));
    const double half_z = 0.5 * z;
    const double w = 1.0 - half_z;
    return w + (((1.0 - w) - half_z) + ((z * z) * c - r * tail));
}

// x as (r + tail) + n pi/2 with |r| <= pi/4 (about), n taken modulo 4. The
// remainder is kept to about twice a double's precision: one rounding of r
// alone would already cost a whole unit of the result.
struct Reduced {
    double r;
    double tail;
    int quadrant;
};

Reduced reduce(double x) {
    if (std::fabs(x) <= 0x1.921fb54442d18p-1) return {x, 0.0, 0};
    const double n = std::nearbyint(x * kTwoOverPi);
    const double t = x - n * kHalfPi1;  // exact
    const double w = n * kHalfPi2;      // exact
    // t - w with its rounding error (Knuth's two-sum), then the third part.
    const double hi = t - w;
    const double back = hi - t;
    const double err = (t - (hi - back)) + (-w - back);
    const double lo = err - n * kHalfPi3;
    const double r = hi + lo;
    const double tail = (hi - r) + lo;
    // fmod is exact, so the quadrant is right for any n a double can hold.
    const int quadrant = static_cast<int>(std::fmod(n, 4.0));
    return {r, tail, (quadrant + 4) % 4};
}

}  // namespace

double sine(double x) {
    if (!std::isfinite(x)) return x - x;  // NaN for infinities and NaN
    if (x == 0) return x;                 // keeps the sign of zero
    const Reduced v = reduce(x);
    switch (v.quadrant) {
        case 0: return sine_kernel(v.r, v.tail);
        case 1: return cosine_kernel(v.r, v.tail);
        case 2: return -sine_kernel(v.r, v.tail);
        default: return -cosine_kernel(v.r, v.tail);
    }
}

double cosine(double x) {
    if (!std::isfinite(x)) return x - x;
    const Reduced v = reduce(x);
    switch (v.quadrant) {
        case 0: return cosine_kernel(v.r, v.tail);
        case 1: return -sine_kernel(v.r, v.tail);
        case 2: return -cosine_kernel(v.r, v.tail);
        default: return sine_kernel(v.r, v.tail);
    }
}

}  // namespace maths
