/*
 * Ties a uniquely named temporary folder to the life of one object and hands out paths inside it;
 * static helpers write and read whole files in binary mode, so bytes pass unchanged.
 */
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A fresh folder under the test temp path, removed with everything in it at the end of the test.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix = "scratch-") {
        std::string pattern = ::testing::TempDir() + prefix + "XXXXXX";
        // mkdtemp fills in the six X's in place, so afterwards the pattern itself is the folder's
        // name.
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
        path_ = pattern;
    }
    ~ScratchDir() {
        // With an error_code, filesystem errors are returned instead of thrown out of a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the folder while the other object still uses it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }

    static void Write(const std::string& file, const std::string& bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static std::string Read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path path_;
};
