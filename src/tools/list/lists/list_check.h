#pragma once
// What the program will do with a list file that it did not write itself:
// the bytes are walked by the same rules as the program's reader, and every
// place where the program would refuse the list, keep less than the file
// holds, or read something else than it says, is told with its line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CheckFinding {
    std::size_t line;  // 1-based line of the file
    bool loss;         // refused, or something is lost or changed at the next save
    std::string text;  // plain words, English; texts of the file in UTF-8
    std::string kind;  // what kind of finding: "refused", "cut", "after", ...
};

struct CheckReport {
    std::vector<CheckFinding> findings; // in file order, at most a few of each kind
    std::uint8_t refusal = 0;           // 0, or the error the load ends with: 3 or 106
    std::size_t students = 0, works = 0;
    bool closed = false; // the students end at a separator line
    bool loss() const;
};

// The work is linear in the size of the file.
CheckReport checkList(std::string_view bytes);
