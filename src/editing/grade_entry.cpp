#include "editing/grade_entry.h"

#include "console/ui_state.h"

// Grade entry is not built yet: the choice returns to the menu.
void gradeEntry() { ui.lastKey = ' '; }
