// The readers under test: each turns one damaged file into a clean error or an accepted
// document, which is then saved and read again.
#pragma once
#include "Mutator.h"

enum TryOutcome {
    TRY_CLEAN_ERROR,
    TRY_ACCEPTED,
    TRY_UNSOUND    // accepted, but what was read is inconsistent or does not save and read again
};

struct MutationReader {
    const char* name;
    std::vector<SeedFile> (*makeSeeds)();
    TryOutcome (*attempt)(const FileBytes& bytes);
    // Tries of the suite's run when fewer than its default (a slow reader's); 0: the default.
    uint64_t suiteTries = 0;
};

const std::vector<MutationReader>& MutationReaders();
// A whole file written, or read (empty when it cannot be read).
bool WriteFileBytes(const std::string& path, const FileBytes& bytes);
FileBytes ReadFileBytes(const std::string& path);
// A folder of this process's own for the files the readers open.
const std::string& ScratchFolder();
