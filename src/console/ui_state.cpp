/*
 * Value-initialises the shared state on reset: numbers become 0, flags false.
 */
#include "console/ui_state.h"

UiState ui;

void resetUiState() {
    ui = UiState{};
}
