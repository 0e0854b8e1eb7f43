// X protocol errors under the SDL2 backend's X11 driver.
#pragma once

namespace ui::detail {

// Xlib's own handler of a protocol error prints it and ends the process.
// Some errors are no fault of the program: SDL2 can send its wake-up event
// to a window the program has just destroyed (a closed dialog), and the
// server answers BadWindow. This handler lets such errors pass and prints
// any other, once per kind, without ending anything. Call it before SDL2
// opens the display: its X11 driver keeps the handler it finds, calls it
// from its own, and puts it back before it closes the display, which is
// when the answers to the last requests arrive.
//
// A lost connection (the server ended) cannot be lived with: the process
// then says "NAME: the display went away" on stderr and ends at once with
// status 1, without running any clean-up that would call Xlib again.
void keepX11ErrorsFromEndingTheProgram();

} // namespace ui::detail
