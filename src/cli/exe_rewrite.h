#pragma once
// One command's changes to zeziv.exe: the file is read once, patched in memory and written whole
// through a temporary file that replaces it only when complete, so a command lands all of its
// patches or none.

#include <QByteArray>
#include <QString>

namespace vok {
class WeaponTable;
}

namespace vok::cli {

class ExeRewrite {
public:
    // Throws OpenError / InOutError.
    explicit ExeRewrite(const QString& path);

    const QString& path() const { return path_; }
    qint64 size() const { return bytes_.size(); }
    const QByteArray& bytes() const { return bytes_; }
    // Whether a patch has changed any byte since the file was read.
    bool changed() const { return bytes_ != original_; }

    // `length` bytes at `offset`; InOutError when they do not lie wholly inside the file.
    QByteArray read(qint64 offset, qint64 length) const;
    // Replaces bytes in memory; InOutError, changing nothing, when they would not lie wholly
    // inside the file.
    void patch(qint64 offset, const QByteArray& bytes);

    // Writes the whole file; the old one stays when anything fails.
    void commit();

private:
    void checkRange(qint64 offset, qint64 length) const;

    QString path_;
    QByteArray original_;
    QByteArray bytes_;
};

// The weapon names and data block as the file holds them, and both written back as the weapon
// window's "save" writes them.
WeaponTable readWeaponTable(const ExeRewrite& exe);
void writeWeaponTable(ExeRewrite& exe, const WeaponTable& table);

} // namespace vok::cli
