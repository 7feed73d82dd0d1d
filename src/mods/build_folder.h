#pragma once
// The folder a build is made in: private, beside OUT, and renamed to OUT only when complete, so
// that a failed, killed or concurrent build never leaves or removes a partial OUT.

#include <QString>

namespace vok {

class BuildFolder {
public:
    // Refuses (Error) an OUT that exists and is not an empty folder; removes the leftovers of
    // earlier builds of the same OUT whose process has ended; makes the private folder.
    explicit BuildFolder(const QString& out);
    // Removes the private folder unless published.
    ~BuildFolder();
    BuildFolder(const BuildFolder&) = delete;
    BuildFolder& operator=(const BuildFolder&) = delete;

    // Where the build is written.
    const QString& path() const { return private_; }
    // Renames the private folder to OUT: refused (Error, nothing at OUT changed) when OUT was
    // missing at the start and appeared meanwhile, or was empty and is not any more.
    void publish();

private:
    QString out_;
    QString private_;
    bool outExisted_ = false;
    bool published_ = false;
};

// The prefix of the private folders of builds of `out`, in its parent folder: ".NAME.vok-build-".
QString buildFolderPrefix(const QString& out);

} // namespace vok
