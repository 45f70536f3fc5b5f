#pragma once
// The .BAK of a saved file: the file as it was before the save, kept beside
// it under its name with the extension BAK (KLNE3B_.SDF: KLNE3B_.BAK), one
// generation, written the safe way like the save itself.

#include <sys/stat.h>

#include <cstddef>
#include <string_view>

#include "files/dos_paths.h"

// The name of the .BAK of the file `base` (a name without folders): its
// name with the extension BAK, in lower case when the extension is.
// False when it does not fit.
bool backupNameOf(std::string_view base, char* out, std::size_t capacity);

// Keeps the open file `source` (whose status is `old`) as the .BAK of the
// file `base` in `dir`: a copy with its owner, permissions and extended
// attributes, renamed over the old .BAK when whole. `name` gets the .BAK's
// name, or "" when none fits. 0 or the errno of the failure; a failure leaves
// nothing new behind. The hidden files that killed saves left of the .BAK
// are the caller's to clear first (files/save/hidden_file.h).
int keepBackup(int source, const struct stat& old, const HostPath& dir, std::string_view base,
               char (&name)[256]);
