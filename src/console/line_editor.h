#pragma once
// The one line editor for all typed input, and the key translation that it
// shares with the list picker.
//
// A field is edited in place on the screen, in overwrite mode, at its fixed
// width: "►text◄" while editing, " text " afterwards. The cursor and page
// keys are translated into moves: Up/PgUp/F7 and Down/PgDn/Alt+M move the
// current entry of `ui.currentKind` by one and end the edit; Left and Right
// move the editor's cursor; Delete acts as Backspace one position further on.

#include "gradelist/fixed_string.h"

#include <string_view>

// Reads one key into `ui.lastKey`; an extended key is acted on and replaced by
// 0, or by 44 (the cursor moved) for Left and Right, or by 8 for Delete.
void readEditKey();

// Edits `initial` at the cursor, starting on position `ui.editCursor` modulo
// the last position. Returns the text at its original width; `ui.lastKey`
// holds the code below 32 that ended the edit. A one-character text gives "?"
// without reading a key; an empty text is returned as it is.
FixedString<50> editLine(std::string_view initial);
