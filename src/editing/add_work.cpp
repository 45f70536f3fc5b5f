#include "editing/add_work.h"

#include "console/ui_state.h"

// Adding a work is not built yet: the choice returns to the menu.
void addWork() { ui.lastKey = ' '; }
