#include "files/output_mode.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/temp_dir.h"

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

// A list of mode 0644 in a folder that the others may not search is read by
// no other: its outputs get no bits for them. Beside the list, where the
// same accounts reach it, an output keeps the group's bits.
using OutputReach = TempDirTest;

TEST_F(OutputReach, NoBitsForThoseWhoCannotReachTheList) {
    ASSERT_EQ(0, ::mkdir("closed", 0750));
    writeFile("closed/KLNE3B_.SDF", "list");
    ASSERT_EQ(0, ::chmod("closed/KLNE3B_.SDF", 0644));
    struct stat st;
    ASSERT_EQ(0, ::stat("closed/KLNE3B_.SDF", &st));
    rememberOutputSource(st, (dir + "/closed/KLNE3B_.SDF").c_str());
    EXPECT_EQ(0u, newOutputMode() & 0007);
    EXPECT_EQ(0640u, newOutputMode((dir + "/closed/klas.csv").c_str()));
    // Another group's folder with the set-group-ID bit gives a new file
    // that group: no group bits there, whoever the list's group reaches.
    ASSERT_EQ(0, ::mkdir("other", 02755));
    // (Only root may give the folder any group; others try their groups.)
    gid_t groups[64];
    int n = ::getgroups(64, groups);
    if (::geteuid() == 0)
        groups[n > 0 ? 0 : n++] = st.st_gid + 1;
    for (int i = 0; i < n; ++i) {
        if (groups[i] != st.st_gid && ::chown("other", static_cast<uid_t>(-1), groups[i]) == 0)
            break;
    }
    struct stat other;
    ASSERT_EQ(0, ::stat("other", &other));
    if (other.st_gid != st.st_gid) {
        EXPECT_EQ(0u, newOutputMode((dir + "/other/klas.csv").c_str()) & 0077);
    }
    forgetOutputSource();
}

} // namespace
