#include "files/output_mode.h"

namespace {

bool known = false;
mode_t listMode = 0;

} // namespace

void rememberOutputSource(const struct stat& list) {
    known = true;
    listMode = list.st_mode;
}

void forgetOutputSource() {
    known = false;
}

mode_t outputModeFor(const struct stat* list) {
    if (list == nullptr)
        return 0600;
    // Its owner reads and writes it (a list that may only be read would
    // otherwise give a report that the next one cannot replace); the group
    // and the others get at most what they have of the list. Never execute,
    // set-id or sticky bits: an output is data.
    return 0600 | (list->st_mode & 0066);
}

mode_t newOutputMode() {
    if (!known)
        return 0600;
    struct stat st{};
    st.st_mode = listMode;
    return outputModeFor(&st);
}
