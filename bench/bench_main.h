#pragma once
// Shared by the benchmark runs: where they work.

#include <filesystem>

namespace bench {

// The scratch directory of the run (KWANTO_BENCH_DIR), prepared by
// `kwanto_bench prepare`.
std::filesystem::path scratchDir();

// A directory in a memory file system (/dev/shm), or empty when there is none.
std::filesystem::path memoryDir();

} // namespace bench
