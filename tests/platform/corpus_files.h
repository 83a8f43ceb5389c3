/*
 * Locates and loads test input files: the folder is found under ZORVINE_SOURCE_DIR or, when that
 * is unset, under the working directory.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The committed inputs under tests/platform/corpus/ (also the fuzz targets' seeds).
inline std::filesystem::path corpusFolder(const char* name = "corpus") {
    const char* src = std::getenv("ZORVINE_SOURCE_DIR");
    return std::filesystem::path(src ? src : ".") / "tests" / "platform" / name;
}

// A file that cannot be opened gives an empty vector, not an error.
inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
