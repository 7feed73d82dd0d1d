#pragma once
// The folder a build is made in: private, beside OUT, and renamed to OUT only when complete, so
// that a failed, killed or concurrent build never leaves or removes a partial OUT.

#include <QString>

#include <memory>

namespace vok {

class FlushesDeferredInside;

class BuildFolder {
public:
    // Refuses (Error) an OUT that exists and is not an empty folder; removes the leftovers of
    // earlier builds of the same OUT whose process has ended; makes the private folder.
    explicit BuildFolder(const QString& out);
    // Removes the private folder unless published.
    ~BuildFolder();
    BuildFolder(const BuildFolder&) = delete;
    BuildFolder& operator=(const BuildFolder&) = delete;

    // Where the build is written. Files saved there are not flushed one by one: publish flushes
    // them all at once, before the rename makes them visible.
    const QString& path() const { return private_; }
    // Flushes everything in the private folder to disk, then renames it to OUT: refused (Error, nothing at OUT changed) when OUT was
    // missing at the start and appeared meanwhile, or was empty and is not any more.
    void publish();

private:
    QString out_;
    QString private_;
    bool outExisted_ = false;
    bool published_ = false;
    std::unique_ptr<FlushesDeferredInside> deferred_;
};

// The prefix of the private folders of builds of `out`, in its parent folder: ".NAME.vok-build-".
QString buildFolderPrefix(const QString& out);

} // namespace vok
