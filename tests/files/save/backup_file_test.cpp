// The name of a file's .BAK.

#include <gtest/gtest.h>

#include <string>

#include "files/save/backup_file.h"

namespace {

std::string backupName(std::string_view base, std::size_t capacity = 256) {
    char out[256];
    return backupNameOf(base, out, capacity) ? out : "<none>";
}

TEST(BackupName, TakesTheExtensionBakInTheCaseOfTheOldOne) {
    const struct {
        std::string_view base, expected;
    } cases[] = {
        {"KLNE3B_.SDF", "KLNE3B_.BAK"}, {"klne3b_.sdf", "klne3b_.bak"}, // the extension's case
        {"real.Sdf", "real.BAK"},       {"kl.3b.sdf", "kl.3b.bak"},     // mixed; the last dot
        {"LIJST", "LIJST.BAK"},         {"lijst.", "lijst.BAK"},        // no extension
        {"a.1", "a.bak"},                                               // no capital in it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base));
        EXPECT_EQ(c.expected, backupName(c.base));
    }
}

TEST(BackupName, ANameThatDoesNotFitIsNone) {
    EXPECT_EQ("KL.BAK", backupName("KL.SDF", 7));
    EXPECT_EQ("<none>", backupName("KL.SDF", 6)); // no room for the ending 0
}

} // namespace
