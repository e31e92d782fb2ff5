// Files that replace another one whole: written beside it under a hidden
// temporary name and moved over it when closed.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include "platform/windows_platform.h"
#include "platform/windows_streams.h"
#include "platform/windows_text.h"

namespace korven {

namespace {

// Output gathers in the temporary file, and the target is touched only in close, once everything
// has been written out. An object destroyed without close drops the temporary file and leaves the
// target as it was.
class WindowsReplacementFile final : public OutputFile {
public:
    WindowsReplacementFile(std::unique_ptr<WindowsOutputFile> file, std::string temporary, std::string target)
        : file(std::move(file)), temporary(std::move(temporary)), target(std::move(target)) {}
    ~WindowsReplacementFile() override {
        if (finished) return;
        // The temporary file was opened without sharing, so its stream has to be gone before the
        // deletion by name can succeed.
        file.reset();
        ::DeleteFileW(wideOf(temporary).c_str());
    }
    WindowsReplacementFile(const WindowsReplacementFile&) = delete;
    WindowsReplacementFile& operator=(const WindowsReplacementFile&) = delete;

    bool write(std::string_view text) override { return !finished && file->write(text); }

    // ReplaceFile keeps the original's attributes and security; a file
    // that cannot be replaced so is moved over it.
    bool close() override {
        if (finished) return replaced;
        // Set before the work, so that a failed close is not tried again: later calls give the
        // same result and write refuses.
        finished = true;
        std::wstring wideTemporary = wideOf(temporary);
        std::wstring wideTarget = wideOf(target);
        // The order matters: a failed close of the stream, such as on a full disk, stops here
        // before an incomplete file can take the target's place.
        replaced = file->close() &&
                   (::ReplaceFileW(wideTarget.c_str(), wideTemporary.c_str(), nullptr,
                                   REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) ||
                    ::MoveFileExW(wideTemporary.c_str(), wideTarget.c_str(), MOVEFILE_REPLACE_EXISTING));
        if (!replaced) ::DeleteFileW(wideTemporary.c_str());
        return replaced;
    }

private:
    std::unique_ptr<WindowsOutputFile> file;
    std::string temporary;
    std::string target;
    bool finished = false;
    bool replaced = false;
};

}  // namespace

std::unique_ptr<OutputFile> WindowsPlatform::openReplacement(const std::string& path) {
    if (!isRegularFile(path)) return nullptr;
    // The temporary file shares the target's directory, since MoveFileExW without
    // MOVEFILE_COPY_ALLOWED cannot cross volumes. For "out\a.txt" the cut is 4 and the stem
    // "out\.a.txt.".
    std::size_t cut = directoryPartLength(path);
    // A leading "." keeps the temporary file out of LISTDSI's searches.
    std::string stem = path.substr(0, cut) + "." + path.substr(cut) + ".";
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        // The tick count may stand still between two quick attempts; adding attempt still gives a
        // new name.
        std::string temporary = stem + std::to_string(::GetCurrentProcessId()) + "-" +
                                std::to_string(::GetTickCount64() + attempt);
        HANDLE handle = ::CreateFileW(wideOf(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            // CREATE_NEW never opens an existing file, so a taken name only leads to the next one.
            if (::GetLastError() == ERROR_FILE_EXISTS) continue;
            return nullptr;
        }
        int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | _O_NOINHERIT);
        std::FILE* stream = descriptor >= 0 ? ::_fdopen(descriptor, "wb") : nullptr;
        if (!stream) {
            // The descriptor owns the handle once made, so just one of the two is closed.
            if (descriptor >= 0) ::_close(descriptor);
            else ::CloseHandle(handle);
            ::DeleteFileW(wideOf(temporary).c_str());
            return nullptr;
        }
        return std::make_unique<WindowsReplacementFile>(std::make_unique<WindowsOutputFile>(*this, stream),
                                                        std::move(temporary), path);
    }
    return nullptr;
}

}  // namespace korven
