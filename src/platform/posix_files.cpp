// File system of the POSIX platform: entries and directory listings,
// whole-file reads, the text streams and the file search of LISTDSI.
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>

#include "platform/posix_platform.h"
#include "platform/posix_streams.h"

namespace korven {

namespace {

constexpr std::size_t streamBlockSize = std::size_t{1} << 16;

std::string withSlashes(std::string_view name) {
    std::string path(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Every name of a directory but "." and ".."; empty when it cannot be read.
std::vector<std::string> directoryNames(const std::string& directory) {
    std::vector<std::string> names;
    DIR* stream = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!stream) return names;
    while (const dirent* entry = ::readdir(stream)) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(stream);
    return names;
}

std::string joined(const std::string& directory, std::string_view name) {
    if (directory.empty()) return std::string(name);
    if (directory.back() == '/') return directory + std::string(name);
    return directory + "/" + std::string(name);
}

LocalTime localTimeOf(std::time_t stamp) {
    std::tm local{};
    ::localtime_r(&stamp, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

bool matchesPattern(const std::string& pattern, const std::string& name) {
    return pattern == "*.*" || ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

}  // namespace

// ---- Streams -------------------------------------------------------------------

PosixInputFile::~PosixInputFile() { close(); }

bool PosixInputFile::readLine(std::string& line) {
    if (descriptor < 0) return false;
    return lines.takeLine(line, CarriageReturn::DroppedBeforeLineFeed, [this](char* into, std::size_t room) {
        ssize_t n;
        do n = ::read(descriptor, into, room);
        while (n < 0 && errno == EINTR);
        return BlockRead{n > 0 ? static_cast<std::size_t>(n) : 0, n <= 0};
    });
}

bool PosixInputFile::close() {
    if (descriptor < 0) return true;
    int result = ::close(descriptor);
    descriptor = -1;
    return result == 0;
}

PosixOutputFile::PosixOutputFile(PosixPlatform& owner, int descriptor) : owner(owner), descriptor(descriptor) {
    owner.registerOutput(this);
}

PosixOutputFile::~PosixOutputFile() {
    close();
    owner.unregisterOutput(this);
}

bool PosixOutputFile::flush() {
    if (descriptor < 0 || buffer.empty()) return !failed;
    std::size_t done = 0;
    while (done < buffer.size()) {
        ssize_t n = ::write(descriptor, buffer.data() + done, buffer.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            failed = true;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    buffer.clear();
    return !failed;
}

bool PosixOutputFile::write(std::string_view text) {
    if (descriptor < 0 || failed) return false;
    buffer.append(text);
    if (buffer.size() >= streamBlockSize) return flush();
    return true;
}

bool PosixOutputFile::close() {
    if (descriptor < 0) return !failed;
    bool flushed = flush();
    bool closed = ::close(descriptor) == 0;
    descriptor = -1;
    return flushed && closed;
}

// ---- Names -------------------------------------------------------------------

bool PosixPlatform::exists(const std::string& path) {
    struct stat info;
    return !holdsNul(path) && ::stat(path.c_str(), &info) == 0;
}

std::vector<std::string> PosixPlatform::listDirectory(const std::string& directory) {
    if (holdsNul(directory)) return {};
    return directoryNames(directory);
}

bool PosixPlatform::isRegularFile(const std::string& path) {
    struct stat info;
    return !holdsNul(path) && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string PosixPlatform::currentDirectory() {
    std::string buffer(256, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) {
            buffer.resize(std::char_traits<char>::length(buffer.c_str()));
            return buffer;
        }
        if (errno != ERANGE) return ".";
        buffer.resize(buffer.size() * 2);
    }
}

bool PosixPlatform::changeDirectory(const std::string& path) { return !holdsNul(path) && ::chdir(path.c_str()) == 0; }

// ---- Whole files and streams ---------------------------------------------------

namespace {

// The bytes of an open file, read straight into one buffer of the size
// expected and a byte more, so that the read that meets its end needs no
// larger one: a large script is neither copied nor held twice while it
// grows. A file that grows meanwhile, or has no size, still reads whole.
// Closes the descriptor.
std::optional<std::string> readDescriptorWhole(int descriptor, std::size_t expected, bool regular) {
    constexpr std::size_t unknownSizeStart = 4096;
    std::string bytes(expected > 0 ? expected + 1 : unknownSizeStart, '\0');
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) bytes.resize(2 * bytes.size());
        ssize_t n = ::read(descriptor, bytes.data() + used, bytes.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(descriptor);
            return std::nullopt;
        }
        if (n == 0) break;
        bool shortRead = static_cast<std::size_t>(n) < bytes.size() - used;
        used += static_cast<std::size_t>(n);
        // A regular file that came short of the room offered once it gave
        // the size it was found to have is at its end: no further read is
        // needed to find that out. (Files of the system's own, which tell
        // no size, are read to the end.)
        if (regular && expected > 0 && shortRead && used >= expected) break;
    }
    ::close(descriptor);
    bytes.resize(used);
    return bytes;
}

}  // namespace

std::optional<std::string> PosixPlatform::readWholeFile(const std::string& path) {
    if (holdsNul(path)) return std::nullopt;
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    struct stat info;
    if (::fstat(descriptor, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(descriptor);
        return std::nullopt;
    }
    std::size_t expected = S_ISREG(info.st_mode) && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
    return readDescriptorWhole(descriptor, expected, S_ISREG(info.st_mode));
}

// One stat tells a regular file and its size: a file read whole takes one
// read, unless it grew meanwhile.
std::optional<std::string> PosixPlatform::readRegularFile(const std::string& path) {
    struct stat info;
    if (holdsNul(path) || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    return readDescriptorWhole(descriptor, static_cast<std::size_t>(info.st_size), true);
}

std::string PosixPlatform::openFailureReason(const std::string& path) {
    if (holdsNul(path)) return std::strerror(EINVAL);
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
    if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
    if (!S_ISREG(info.st_mode)) return "Not a regular file";
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return std::strerror(errno);
    ::close(descriptor);
    return std::strerror(EIO);
}

// Opening a FIFO waits for its other end: whoever is to open that end may
// be waiting for what korven wrote so far, so it is written out first.
std::unique_ptr<InputFile> PosixPlatform::openInput(const std::string& path) {
    if (holdsNul(path)) return nullptr;
    flushOut();
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    struct stat info;
    if (::fstat(descriptor, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(descriptor);
        return nullptr;
    }
    return std::make_unique<PosixInputFile>(descriptor);
}

std::unique_ptr<OutputFile> PosixPlatform::openOutput(const std::string& path, WriteMode mode) {
    if (holdsNul(path)) return nullptr;
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == WriteMode::Append ? O_APPEND : O_TRUNC);
    flushOut();
    int descriptor = ::open(path.c_str(), flags, 0666);
    if (descriptor < 0) return nullptr;
    return std::make_unique<PosixOutputFile>(*this, descriptor);
}

// ---- Search ----------------------------------------------------------------------

std::vector<FileEntry> PosixPlatform::findFiles(std::string_view pattern) {
    std::vector<FileEntry> found;
    std::string path = withSlashes(pattern);
    if (holdsNul(path)) return found;
    std::size_t slash = path.rfind('/');
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    if (last.empty()) return found;
    std::string directory;
    if (slash != std::string::npos) {
        std::string written = slash == 0 ? "/" : path.substr(0, slash);
        auto resolved = resolvePath(written);
        if (!resolved) return found;
        directory = *resolved;
    }
    for (const std::string& name : directoryNames(directory)) {
        if (name[0] == '.' || !matchesPattern(last, name)) continue;
        std::string entryPath = joined(directory, name);
        struct stat info;
        if (::stat(entryPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        found.push_back({name, entryPath, static_cast<std::uint64_t>(info.st_size), localTimeOf(info.st_mtime)});
    }
    std::sort(found.begin(), found.end(), [](const FileEntry& a, const FileEntry& b) { return a.name < b.name; });
    return found;
}

}  // namespace korven
