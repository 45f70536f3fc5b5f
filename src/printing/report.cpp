#include "printing/report.h"

#include "console/ui_state.h"

// Printing is not built yet: the choice returns to the menu.
void printGradeList() { ui.lastKey = ' '; }
