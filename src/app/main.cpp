#include "app/flow.h"

int main() { runProgram(); }
