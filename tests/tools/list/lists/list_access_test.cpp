// kwanto-list's hold of a list for a change: a list that another kwanto-list
// holds is refused with words that say so, and is left as it is.
#include "tools/list/lists/list_access.h"

#include <errno.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "files/save/held_list.h"
#include "support/temp_dir.h"
#include "tools/list/command_line.h"
#include "tools/list/commands/list_commands.h"

namespace {

const std::string aList = "SCHOOL:Oost\r\nCURSUS:1993\r\nDOCENT:X\r\nVAK:NE\r\nKLAS:3B_\r\n"
                          "WERK:,,\r\nWEGING:,,\r\nDATUM: 5/ 3/93,,\r\n---\r\n1,Een,\r\n---\r\n";

using ListAccess = TempDirTest;

TEST_F(ListAccess, AnAddWhileAnotherKwantoListChangesTheListSaysSo) {
    writeFile("KLNE3B_.SDF", aList);
    int ready[2];
    ASSERT_EQ(0, ::pipe(ready));
    pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // Another kwanto-list, as its note names it, holding the list.
        static char name[] = "kwanto-list";
        program_invocation_short_name = name;
        char ok = holdListFile("KLNE3B_.SDF") == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(1, ::read(ready[0], &ok, 1));
    ASSERT_EQ('y', ok);

    ListCommand c;
    c.command = Subcommand::add;
    c.args = {"KLNE3B_.SDF", "Noor"};
    testing::internal::CaptureStderr();
    int status = runAdd(c);
    std::string said = testing::internal::GetCapturedStderr();
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ(1, status);
    EXPECT_NE(std::string::npos,
              said.find("kwanto-list: KLNE3B_.SDF: another kwanto-list, of ")) << said;
    EXPECT_NE(std::string::npos, said.find("is changing the list since")) << said;
    EXPECT_EQ(aList, readFile("KLNE3B_.SDF"));

    // Once it is gone, the add goes through.
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, runAdd(c));
    said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, readFile("KLNE3B_.SDF").find("2,Noor,\r\n")) << said;
}

} // namespace
