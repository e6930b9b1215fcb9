#pragma once
// The three standard descriptors (input, output, error), held open.
//
// A program started with one of them closed (`2>&-`) would hand that number
// to the next file or connection it opens: the X connection, say, which then
// receives every line meant for the error stream as if it were a request, and
// the X server waits for the rest of a request that never comes. So before
// anything else opens a descriptor, each closed one is opened on /dev/null.

namespace platform {

// Opens /dev/null onto each of descriptors 0, 1 and 2 that is closed (or,
// where /dev/null cannot be opened, a descriptor that takes no writes at
// all), so that none of them can be handed out again. Uses no library but
// the C library's own system calls; call it first thing in main().
void hold_standard_descriptors_open();

}  // namespace platform
