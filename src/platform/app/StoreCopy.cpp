/*
 * Copies a store file together with its "-wal" companion and fingerprints the pair. Take clears
 * the old copy, copies what exists and hashes it; Restore hashes the copy again and overwrites the
 * store only on a match. Nothing here keeps the hash, so the caller must hold on to it between the
 * two calls.
 */
#include "platform/app/StoreCopy.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/app/RecordingWriter.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

bool ReadAll(const std::string& path, std::string& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::stringstream ss;
    ss << f.rdbuf();
    out = ss.str();
    return !f.bad();
}

bool CopyOne(const std::string& from, const std::string& to, std::string& error) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) error = to + ": cannot copy the store there (" + ec.message() + ")";
    return !ec;
}

}  // namespace

bool StoreCopy::HashOf(const std::string& storeFile, uint64_t& hash, std::string& error) {
    std::string bytes;
    if (!ReadAll(storeFile, bytes)) {
        error = storeFile + ": cannot read the store";
        return false;
    }
    // The output is set before the journal is read, so it counts only when the function returns
    // true.
    hash = RecordingWriter::Hash(bytes);
    std::error_code ec;
    if (fs::exists(storeFile + "-wal", ec)) {
        if (!ReadAll(storeFile + "-wal", bytes)) {
            error = storeFile + "-wal: cannot read the store's journal";
            return false;
        }
        // The marker goes in between the two files, and each call carries on from the hash so far.
        hash = RecordingWriter::Hash("wal", hash);
        hash = RecordingWriter::Hash(bytes, hash);
    }
    return true;
}

bool StoreCopy::Take(const std::string& storeFile, const std::string& copy, std::optional<uint64_t>& hash,
                     std::string& error) {
    std::error_code ec;
    // A journal left from an earlier copy would otherwise end up paired with the new database
    // file.
    fs::remove(copy, ec);
    fs::remove(copy + "-wal", ec);
    hash.reset();
    // No store is a success with an empty hash, unlike a failed copy, which returns false.
    if (!fs::exists(storeFile, ec)) return true;
    if (!CopyOne(storeFile, copy, error)) return false;
    if (fs::exists(storeFile + "-wal", ec) && !CopyOne(storeFile + "-wal", copy + "-wal", error)) return false;
    uint64_t h = 0;
    // Hashes the copy, not the source, since these are the bytes Restore will check.
    if (!HashOf(copy, h, error)) return false;
    hash = h;
    return true;
}

bool StoreCopy::Restore(const std::string& copy, uint64_t expectedHash, const std::string& storeFile,
                        std::string& error) {
    std::error_code ec;
    if (!fs::exists(copy, ec)) {
        error = copy + ": the recording's starting store is missing (it is kept beside the recording)";
        return false;
    }
    uint64_t h = 0;
    if (!HashOf(copy, h, error)) return false;
    if (h != expectedHash) {
        error = copy + ": not the store the recording began with (hash " + RecordingWriter::Hex(h) + ", recorded " +
                RecordingWriter::Hex(expectedHash) + ")";
        return false;
    }
    if (!CopyOne(copy, storeFile, error)) return false;
    if (fs::exists(copy + "-wal", ec) && !CopyOne(copy + "-wal", storeFile + "-wal", error)) return false;
    return true;
}

}  // namespace platform
