// The program's top: start-up, the message loop and shutdown over the map, the clocks and the
// resources, entered from the platform's entry point once it has taken its own options.
#pragma once

#include "platform/pm.h"

// The program's entry point (after the platform has taken its own options) and its pieces.
int VeltraxMain(int argc, char* argv[]);
BOOL Initialise(void);
// VeltraxMain is StartVeltrax, then RunMessageLoop when it returned TRUE, then EndVeltrax.
// StartVeltrax reads the command line, initialises the window manager, runs Initialise and
// applies the command-line requests (ApplyCommandLineRequests: marks, then clocks); it returns
// FALSE when start-up failed. EndVeltrax tears down what exists: the timer, the map frame, the
// message queue and the window manager, in that order.
BOOL StartVeltrax(int argc, char* argv[]);
void ApplyCommandLineRequests(void);
void RunMessageLoop(void);
void EndVeltrax(void);
