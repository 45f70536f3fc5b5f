#pragma once
// Which student of the list in memory a row of an incoming file means: by
// its student number first, then by its name (import_values.h: nameKey). A
// row that fits no student, or more than one, is never given one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class StudentMatcher {
  public:
    // The students of the list in memory as they are now.
    StudentMatcher();

    // Numbers are used only when some of the file's numbers are the list's:
    // a file that numbers its students otherwise (a test's own numbers for a
    // list numbered 1, 2, 3) is matched by name alone.
    void useNumbers(bool use) { numbers = use; }
    // Whether the label is that of a student of the list.
    bool knowsLabel(const std::string& label) const;

    // The student (1..) of a row with this number and name, or 0 with the
    // reason in `why`. A student already given to an earlier row is not
    // given again: the row's `line` is remembered for that. `held` is the
    // name as a list holds a name too long for it ("M.-A. de Vries"), tried
    // where the name itself finds no one.
    std::uint8_t match(const std::string& label, const std::string& name, std::size_t line,
                       std::string& why, const std::string& held = "");

  private:
    struct Known {
        std::string label, name, key, words;
        std::size_t line = 0; // the row that took the student, 0 while none
    };
    std::vector<Known> students;
    bool numbers = true;
    std::uint8_t taken(std::size_t index, std::size_t line, std::string& why);
};
