// The transcendental functions of the simulator's arithmetic: copies of
// musl's sin, cos, atan, exp, log and pow (libm/), compiled into every
// build, so that each stored float comes out the same whatever C library
// (and whatever processor-specific variant of it) the program runs on.
#pragma once

extern "C" {
double bathysim_libm_sin(double x);
double bathysim_libm_cos(double x);
double bathysim_libm_atan(double x);
double bathysim_libm_exp(double x);
double bathysim_libm_log(double x);
double bathysim_libm_pow(double x, double y);
}
