// File system of the Win32 platform: names as the system resolves them
// (its file names ignore case already), whole-file reads, the text streams
// and the file search of LISTDSI.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/wildcard.h"
#include "platform/windows_platform.h"
#include "platform/windows_streams.h"
#include "platform/windows_text.h"

namespace korven {

namespace {

// Turns UTF-8 paths into wide Win32 calls and gives back UTF-8 names, file contents and line
// streams. Path checks go through attributesOf, and files are opened through openStream in binary
// mode, so line ends and the end-of-file byte are handled here and not by the C runtime. Input is
// cleaned block by block before it is split into lines; output gathers in a string that goes out
// when it is large enough, flushed or closed. Output files register with the platform object for
// as long as they live.
constexpr std::size_t streamBlockSize = std::size_t{1} << 16;
constexpr char endOfFileByte = 0x1A;   // Ctrl-Z

DWORD attributesOf(const std::string& path) {
    // An empty name or one holding a NUL gives the same answer as a missing file, so callers need
    // no check of their own before asking.
    if (path.empty() || holdsNul(path)) return INVALID_FILE_ATTRIBUTES;
    return ::GetFileAttributesW(wideOf(path).c_str());
}

bool isDirectory(const std::string& path) {
    DWORD attributes = attributesOf(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so it has to be ruled
    // out before that bit is tested.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// "N" keeps the file's handle from the programs korven starts.
std::FILE* openStream(const std::string& path, const wchar_t* mode) {
    if (path.empty() || holdsNul(path) || isDirectory(path)) return nullptr;
    return ::_wfopen(wideOf(path).c_str(), mode);
}

LocalTime localTimeOf(const FILETIME& stamp) {
    SYSTEMTIME universal;
    SYSTEMTIME local;
    // The stamp is in UTC. The null argument selects the system's current time zone, and a failed
    // conversion gives an empty LocalTime.
    if (!::FileTimeToSystemTime(&stamp, &universal) || !::SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
        return {};
    return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

}  // namespace

// ---- Streams -------------------------------------------------------------------

WindowsInputFile::~WindowsInputFile() { close(); }

// Carriage returns are dropped as the bytes arrive, and a Ctrl-Z ends the
// file wherever it stands.
bool WindowsInputFile::readLine(std::string& line) {
    if (!stream) return false;
    // The callback removes the carriage returns itself, hence Kept: the line buffer has none left
    // to look for.
    return lines.takeLine(line, CarriageReturn::Kept, [this](char* into, std::size_t room) {
        std::size_t got = std::fread(into, 1, room, stream);
        // fread comes back short only at the end of the file or on an error.
        bool ended = got < room;
        std::string_view block(into, got);
        if (std::size_t stop = block.find(endOfFileByte); stop != std::string_view::npos) {
            got = stop;
            ended = true;
        }
        // Runs after the cut at Ctrl-Z, so only bytes before it count. For "a\r\n", Ctrl-Z, "b",
        // got goes from 5 to 3, and 2 bytes, "a\n", are reported with ended set.
        char* kept = std::remove(into, into + got, '\r');
        return BlockRead{static_cast<std::size_t>(kept - into), ended};
    });
}

bool WindowsInputFile::close() {
    if (!stream) return true;
    int result = std::fclose(stream);
    stream = nullptr;
    return result == 0;
}

// Takes over the stream. The owner is kept by reference and must outlive this object, whose
// destructor calls it again.
WindowsOutputFile::WindowsOutputFile(WindowsPlatform& owner, std::FILE* stream) : owner(owner), stream(stream) {
    owner.registerOutput(this);
}

WindowsOutputFile::~WindowsOutputFile() {
    close();
    owner.unregisterOutput(this);
}

bool WindowsOutputFile::flush() {
    if (!stream) return !failed;
    // A failure is remembered in failed and the buffer is emptied all the same, so the lost text
    // is not tried again and later writes are refused.
    if (!buffer.empty() && std::fwrite(buffer.data(), 1, buffer.size(), stream) != buffer.size()) failed = true;
    if (std::fflush(stream) != 0) failed = true;
    buffer.clear();
    return !failed;
}

bool WindowsOutputFile::write(std::string_view text) {
    if (!stream || failed) return false;
    for (;;) {
        std::size_t newline = text.find('\n');
        // With no newline left, substr takes the whole rest. "a\nb" is buffered as "a\r\nb", the
        // last part without a line end of its own.
        buffer.append(text.substr(0, newline));
        if (newline == std::string_view::npos) break;
        buffer.append("\r\n");
        text.remove_prefix(newline + 1);
    }
    if (buffer.size() >= streamBlockSize) return flush();
    return true;
}

bool WindowsOutputFile::close() {
    if (!stream) return !failed;
    // The flush must come first, as it needs the open stream. The stream is closed even when the
    // flush failed.
    bool flushed = flush();
    bool closed = std::fclose(stream) == 0;
    stream = nullptr;
    return flushed && closed;
}

// ---- Names -------------------------------------------------------------------

bool WindowsPlatform::exists(const std::string& path) { return attributesOf(path) != INVALID_FILE_ATTRIBUTES; }

std::vector<std::string> WindowsPlatform::listDirectory(const std::string& directory) {
    std::vector<std::string> names;
    if (holdsNul(directory)) return names;
    WIN32_FIND_DATAW entry;
    HANDLE search = ::FindFirstFileExW(wideOf(joinPath(directory, "*")).c_str(), FindExInfoBasic, &entry,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        std::wstring_view name = entry.cFileName;
        // Subdirectories are listed as well, in the order the system returns them; only the two
        // self and parent entries are left out.
        if (name != L"." && name != L"..") names.push_back(utf8Of(name));
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
    return names;
}

// Devices such as CON and NUL have names but are no files.
bool WindowsPlatform::isRegularFile(const std::string& path) {
    DWORD attributes = attributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    // Access 0 asks only for information about the file, and sharing everything lets the open
    // succeed while others use it.
    HANDLE file = ::CreateFileW(wideOf(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool onDisk = ::GetFileType(file) == FILE_TYPE_DISK;
    ::CloseHandle(file);
    return onDisk;
}

std::string WindowsPlatform::currentDirectory() {
    DWORD length = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring directory(length, L'\0');
    for (;;) {
        // Success returns the length without the final NUL, a buffer too small the size with it.
        // For "C:\tmp" the first call gives 7 and this one 6. If the directory grew in between,
        // the loop retries with the new size.
        length = ::GetCurrentDirectoryW(static_cast<DWORD>(directory.size()), directory.data());
        if (length == 0) return ".";
        if (length < directory.size()) {
            directory.resize(length);
            return utf8Of(directory);
        }
        directory.resize(length);
    }
}

bool WindowsPlatform::changeDirectory(const std::string& path) {
    return !path.empty() && !holdsNul(path) && ::SetCurrentDirectoryW(wideOf(path).c_str());
}

// ---- Whole files and streams ---------------------------------------------------

std::optional<std::string> WindowsPlatform::readWholeFile(const std::string& path) {
    std::FILE* stream = openStream(path, L"rbN");
    if (!stream) return std::nullopt;
    std::string bytes;
    std::string block(streamBlockSize, '\0');
    while (std::size_t got = std::fread(block.data(), 1, block.size(), stream)) bytes.append(block, 0, got);
    // fread returns 0 both at the end and on an error, so the stream is asked before it is closed.
    // An empty file gives an empty string, not nullopt.
    bool failed = std::ferror(stream) != 0;
    std::fclose(stream);
    if (failed) return std::nullopt;
    return bytes;
}

std::unique_ptr<InputFile> WindowsPlatform::openInput(const std::string& path) {
    std::FILE* stream = openStream(path, L"rbN");
    if (!stream) return nullptr;
    return std::make_unique<WindowsInputFile>(stream);
}

std::unique_ptr<OutputFile> WindowsPlatform::openOutput(const std::string& path, WriteMode mode) {
    // Append keeps what the file holds; any other mode empties an existing file on opening.
    std::FILE* stream = openStream(path, mode == WriteMode::Append ? L"abN" : L"wbN");
    if (!stream) return nullptr;
    return std::make_unique<WindowsOutputFile>(*this, stream);
}

// ---- Search ----------------------------------------------------------------------

// The directory is listed whole and matched here: FindFirstFile's own
// patterns also match the short 8.3 names and read "*.*" and "?" in ways
// of their own.
std::vector<FileEntry> WindowsPlatform::findFiles(std::string_view pattern) {
    std::vector<FileEntry> found;
    if (holdsNul(pattern)) return found;
    std::size_t cut = directoryPartLength(pattern);
    std::string_view last = pattern.substr(cut);
    if (last.empty()) return found;
    std::string directory(pattern.substr(0, cut));
    // The directory part is taken literally, without wildcards. One that ends in ":" names a drive
    // and skips the directory test.
    if (!directory.empty() && !isDirectory(directory) && directory.back() != ':') return found;
    WIN32_FIND_DATAW entry;
    HANDLE search = ::FindFirstFileExW(wideOf(joinPath(directory, "*")).c_str(), FindExInfoBasic, &entry,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return found;
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        std::string name = utf8Of(entry.cFileName);
        // Names with a leading "." are never found. "*.*" is accepted here for every other name,
        // as matchesWildcard would demand a dot in it.
        if (name.empty() || name[0] == '.' || !(last == "*.*" || matchesWildcard(last, name))) continue;
        // The size comes in two 32-bit halves: high 1 and low 0 make 4294967296.
        std::uint64_t size = (std::uint64_t{entry.nFileSizeHigh} << 32) | entry.nFileSizeLow;
        std::string path = directory + name;
        found.push_back({std::move(name), std::move(path), size, localTimeOf(entry.ftLastWriteTime)});
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
    // Sorted by byte value, so "B" comes before "a".
    std::sort(found.begin(), found.end(), [](const FileEntry& a, const FileEntry& b) { return a.name < b.name; });
    return found;
}

}  // namespace korven
