#include "files/output_mode.h"

#include <gtest/gtest.h>

namespace {

const struct {
    mode_t list;
    mode_t expected;
} modeCases[] = {
    {0600, 0600}, {0640, 0640}, {0660, 0660}, {0644, 0644}, // the group's and others' bits
    {0400, 0600}, {0440, 0640},                             // the owner may always replace it
    {0755, 0644}, {04770, 0660}, {01666, 0666},             // no execute, set-id or sticky bits
    {0000, 0600},
};

TEST(OutputMode, NoMoreOpenThanTheList) {
    for (const auto& c : modeCases) {
        SCOPED_TRACE(c.list);
        struct stat st{};
        st.st_mode = S_IFREG | c.list;
        EXPECT_EQ(c.expected, outputModeFor(&st));
        rememberOutputSource(st);
        EXPECT_EQ(c.expected, newOutputMode());
    }
}

TEST(OutputMode, OwnersAloneWithoutAList) {
    EXPECT_EQ(0600u, outputModeFor(nullptr));
    struct stat st{};
    st.st_mode = S_IFREG | 0666;
    rememberOutputSource(st);
    forgetOutputSource();
    EXPECT_EQ(0600u, newOutputMode());
}

} // namespace
