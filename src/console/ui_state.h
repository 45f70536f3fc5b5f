#pragma once
// The shared state of the user interface, one instance. Control returns
// through it: every prompt leaves its key in `lastKey`, every file operation
// its result in `errorCode`, and callers decide what happens next.

#include <cstdint>

#include "gradelist/fixed_string.h"
#include "gradelist/gradelist.h"

struct UiState {
    // The last key: its character code, 0 for an extended key, or an internal
    // code of the key translation (44: the editor's cursor moved).
    std::uint8_t lastKey;
    // Result of the last file operation: 0, a DOS error number, or the
    // loader's own 3 (no students) and 106 (too many students or grades).
    std::uint8_t errorCode;
    bool modified;           // the list in memory differs from its file
    ListKind currentKind;    // the list that the picker shows and Up/Down move
    std::uint8_t editCursor; // line editor: cursor, 0-based
    std::uint8_t editMax;    // line editor: last cursor position
    FixedString<50> editBuffer;
    FixedString<5> numBuf; // text of the grade entry field
};

extern UiState ui;

void resetUiState();
