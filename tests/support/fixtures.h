#pragma once
// Files made by the tests: no file of the real game is ever used.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <map>

namespace vok::test {

// Size of the synthetic game executable: long enough for every table and block.
constexpr qsizetype kSyntheticExeSize = 140000;

// Byte at `offset` of the synthetic executable: a fixed function of the offset.
inline char syntheticExeByte(qsizetype offset)
{
    return char((offset * 7 + (offset >> 8) * 13 + 5) & 0xFF);
}

QByteArray syntheticExeBytes(qsizetype size = kSyntheticExeSize);
// The synthetic executable with its constants set for the tests of their rules: the further sites
// hold other values than the first ones, the weapon bonus explosion byte (200) has no list entry
// and the health bonus's (4) has one, the weapon bonus minimum time is 0, the health bonus's 5.
QByteArray constantsExeBytes();

// A sprite file whose every byte is a known function of its offset, with a header that is not
// the game's, so that nothing can pass by reading the header.
QByteArray patternedSpriteFile(qsizetype size);

// A temporary folder for one test, removed afterwards.
class TempFolder {
public:
    TempFolder();
    QString path(const QString& name) const;
    QString write(const QString& name, const QByteArray& bytes) const; // returns the path
    QByteArray read(const QString& name) const;

private:
    QTemporaryDir dir_;
};

// Limits the size of files this process may write while it lives, so that a save fails part
// way through (file permissions cannot do that for root). Writing past the limit fails with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();

private:
    struct Saved;
    Saved* saved_;
};

// Every file below `folder` (hidden ones too) by its path relative to it, with its bytes: two
// folders hold the same files exactly when these are equal.
std::map<QString, QByteArray> filesOf(const QString& folder);

} // namespace vok::test
