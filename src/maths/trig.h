#pragma once
// Sine and cosine of our own, for the rules of play. The C library's sin and
// cos may take different code paths on different processors (and with
// different settings of the library), which changes the last bits of their
// results; online play and replays need the very same bits on every computer.
// These use only additions, multiplications and divisions in a fixed order,
// which IEEE arithmetic rounds the same everywhere (the build turns off
// fused multiply-add contraction).
//
// Within one unit in the last place for |x| up to 2^20 radians; beyond that
// the results stay the same on every computer but lose accuracy.

namespace maths {

double sine(double x);
double cosine(double x);

}  // namespace maths
