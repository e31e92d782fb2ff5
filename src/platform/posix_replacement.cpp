// Files that replace another one whole: written beside it under a hidden
// temporary name and renamed over it when closed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/posix_platform.h"
#include "platform/posix_streams.h"

namespace korven {

namespace {

class PosixReplacementFile final : public OutputFile {
public:
    PosixReplacementFile(std::unique_ptr<PosixOutputFile> file, std::string temporary, std::string target)
        : file(std::move(file)), temporary(std::move(temporary)), target(std::move(target)) {}
    ~PosixReplacementFile() override {
        if (finished) return;
        file.reset();
        ::unlink(temporary.c_str());
    }
    PosixReplacementFile(const PosixReplacementFile&) = delete;
    PosixReplacementFile& operator=(const PosixReplacementFile&) = delete;

    bool write(std::string_view text) override { return !finished && file->write(text); }

    bool close() override {
        if (finished) return replaced;
        finished = true;
        // rename() is atomic: readers see the old file or the new one whole.
        replaced = file->close() && ::rename(temporary.c_str(), target.c_str()) == 0;
        if (!replaced) ::unlink(temporary.c_str());
        return replaced;
    }

private:
    std::unique_ptr<PosixOutputFile> file;
    std::string temporary;
    std::string target;
    bool finished = false;
    bool replaced = false;
};

}  // namespace

std::unique_ptr<OutputFile> PosixPlatform::openReplacement(const std::string& written) {
    if (written.empty() || holdsNul(written)) return nullptr;
    // Through a symbolic link the file it names is replaced, not the link.
    char* real = ::realpath(written.c_str(), nullptr);
    if (!real) return nullptr;
    std::string path(real);
    std::free(real);
    struct stat original;
    if (::stat(path.c_str(), &original) != 0 || !S_ISREG(original.st_mode)) return nullptr;
    std::size_t slash = path.rfind('/');
    std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A leading "." keeps the temporary file out of LISTDSI's searches.
    std::string temporary = directory + "." + name + ".XXXXXX";
    int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    if (::fchmod(descriptor, original.st_mode & 07777) != 0) {
        ::close(descriptor);
        ::unlink(temporary.c_str());
        return nullptr;
    }
    return std::make_unique<PosixReplacementFile>(std::make_unique<PosixOutputFile>(*this, descriptor),
                                                  std::move(temporary), path);
}

}  // namespace korven
