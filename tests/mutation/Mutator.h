// Deterministic damage of seed files: every try number names one damaged file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<unsigned char> FileBytes;

// A valid file made by the program, with the offsets where its records begin and end.
struct SeedFile {
    std::string name;
    FileBytes bytes;
    std::vector<size_t> boundaries;
};

// The boundaries of an archive stream: new-class tags and their object bodies, list tags.
std::vector<size_t> ArchiveBoundaries(const FileBytes& bytes);
// The starts of the lines of a text file.
std::vector<size_t> LineBoundaries(const FileBytes& bytes);
// Every step bytes from first, and the end.
std::vector<size_t> StepBoundaries(size_t first, size_t step, size_t size);

// The damaged file of try number `seed`. The first tries cut each seed at each of its
// boundaries in turn; later ones stack bit flips, byte overwrites, inserted and deleted runs,
// count and length fields set to extremes, object tags turned into back references, and
// splices of two seeds.
FileBytes MutateSeed(uint64_t seed, const std::vector<SeedFile>& seeds);
