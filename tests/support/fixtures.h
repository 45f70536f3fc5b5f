#pragma once
// Small fixtures shared by the tests.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/scripted_host.h"

// Resets the machine, the interface state and the grade list, and registers
// the program's stop handler with the host as main does.
void resetAll();

// The screen file tests/e2e/screens/<name> (8 rows, trailing blanks left
// out, as the terminal tests compare them) as a recorded screen's text: the
// screens that both the terminal tests and these tests check.
std::string screenFile(std::string_view name);

// Joins eight rows (each padded or cut to 40 characters) into a screen text.
std::string screenOf(std::initializer_list<std::string_view> rows);

// Runs fn under the current script, swallowing the script's end; returns how
// the run ended: "returned", "ended" (keys ran out), "stopped" or "exit N".
template <typename F> std::string runScripted(F&& fn) {
    try {
        fn();
        return "returned";
    } catch (const script::Ended&) {
        return "ended";
    } catch (const script::Stopped&) {
        return "stopped";
    } catch (const script::Exited& e) {
        return "exit " + std::to_string(e.code);
    }
}

// The test fixture for everything that draws or reads keys.
class ScreenTest : public testing::Test {
  protected:
    void SetUp() override { resetAll(); }
};
