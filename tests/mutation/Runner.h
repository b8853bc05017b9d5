// Runs tries in child processes, a batch of seeds each, and tallies the outcome per reader.
// A batch whose child crashes or hangs is split and run again until the seed is found.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ReaderTally {
    std::string name;
    uint64_t planned = 0, tried = 0, clean = 0, accepted = 0, crashed = 0, hung = 0, unsound = 0;
    std::vector<std::string> findings;   // "crashed seed 123", ...
};

// The environment variable that makes the test program run one batch:
// "<reader index> <first seed> <count> <result file>".
extern const char kBatchVariable[];

// The child's side: runs the batch named by the variable and writes its result file.
void RunBatchFromEnvironment();

// The parent's side: tries seeds 0 .. tries[r]-1 of every reader r, at most `jobs` children at once.
std::vector<ReaderTally> RunMutationPass(const std::vector<uint64_t>& tries, int jobs, uint64_t batchSize);
std::string FormatTallies(const std::vector<ReaderTally>& tallies);
