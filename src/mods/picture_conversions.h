#pragma once
// The picture conversions of the commands and of a build: sprites, levels, the font and the
// palette between the game's files and pictures. Each writes its output whole or throws.

#include "mods/file_errors.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace vok {

struct ConvertOptions {
    QString onto;            // the sheets (.chr) or level (.lev) a picture is drawn over, instead of the built-in or black ones
    bool powerlevel = false; // a picture becomes a powerlevel with its own palette
    bool crop = false;       // a picture larger than a level or the sheets gives its top-left part instead of a refusal
};

// .chr to a picture and back, .lev to a picture and back. Names of no kind it converts: UsageError.
void convert(const QString& in, const QString& out, const ConvertOptions& options);

// Files done, of all, and the one just done.
using BatchProgress = std::function<void(int done, int all, const QString& file)>;
// Each input converted into `extension` (".png"), beside it or in `folder` (made if missing),
// over all cores; one that fails does not stop the others. Returns the failures as "FILE: reason",
// in the inputs' order, and calls `written` with each output made.
QStringList convertFiles(const QStringList& inputs, const QString& extension, const QString& folder,
                         const ConvertOptions& options, const BatchProgress& progress,
                         const std::function<void(const QString& out)>& written);

// The font between zeziv.exe, a font file (.lft) and the font picture.
// With `crop`, the top-left part of a picture larger than the font picture instead of a refusal.
void convertFont(const QString& in, const QString& out, bool crop = false);
// A palette from zeziv.exe, a powerlevel, a picture's colour table or a palette file, into
// zeziv.exe, a palette file or the palette strip picture.
void convertPalette(const QString& in, const QString& out);

} // namespace vok
