#pragma once
// The program's control flow from the start banner to the closing screen.

// Runs the program; every way out ends it through exitProgram.
[[noreturn]] void runProgram();

// Program start: the list and the interface state as the flow expects them.
void startState();

// The stop handler that main registers with the host: when the program is
// told to stop (the terminal went away, SIGTERM) a modified list is saved
// before the program ends.
void saveBeforeStop();
