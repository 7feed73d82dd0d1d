#pragma once
// BPS patches, the format Floating IPS and beat read and write: "BPS1", the source, target and
// metadata sizes as variable-length numbers, the metadata, the actions that write the target from
// its first byte to its last (SourceRead, TargetRead, SourceCopy, TargetCopy), then the CRC32 of
// the source, of the target and of the patch before that last value, little-endian.

#include <QByteArray>
#include <QString>

namespace vok {

// The CRC32 of zip and PNG (reflected, polynomial 0xEDB88320), which BPS uses.
quint32 crc32(const QByteArray& bytes);
// A CRC32 as patches and messages show it: eight lower-case hex digits.
QString crcText(quint32 crc);

// A number as BPS writes it: seven bits a byte, low first, the last byte marked by its top bit,
// each further byte standing for one more than its bits say (so every number has one spelling).
QByteArray encodeBpsNumber(quint64 number);

// What a patch says of itself before any action is read.
struct BpsPatchHeader {
    quint64 sourceSize = 0;
    quint64 targetSize = 0;
    QByteArray metadata;
    quint32 sourceCrc = 0;
    quint32 targetCrc = 0;
};

// Reads the header and checks the patch's own CRC; throws Error saying what is wrong.
BpsPatchHeader readBpsPatchHeader(const QByteArray& patch);

// A patch that makes `target` of `source`: bytes found in the source, in place or moved, are read
// from it, bytes repeated in the target are copied from where they were written first, and only
// the others are carried in the patch. The same two files always give the same patch.
QByteArray makeBpsPatch(const QByteArray& source, const QByteArray& target, const QByteArray& metadata = {});

// The target the patch makes of `source`. Throws Error, with both values, when the
// source's size or CRC is not the patch's, when the patch is damaged or an action reaches past
// either file, when the target would be larger than `targetLimit`, and when the result's CRC is
// not the one the patch carries.
QByteArray applyBpsPatch(const QByteArray& patch, const QByteArray& source, qint64 targetLimit);

// The patch file applied to the file `base`, written whole into `out` (saveFileAtomically): a
// patch that is refused writes nothing. Its error names the patch and the base.
void applyBpsPatchFile(const QString& patch, const QString& base, const QString& out);

} // namespace vok
