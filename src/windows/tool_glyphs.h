#pragma once
// The 16 x 16 pictures on the toolbar buttons of the level, font and sprite windows, all drawn here.

#include <QIcon>

namespace vok {

enum class ToolGlyph {
    // The level window's: a folder or disk filling the glyph, what it opens or saves in its corner.
    OpenLevel,
    SaveLevel,
    OpenLevelBitmap,
    SaveLevelBitmap,
    LoadPalette,
    SavePalette,
    PaletteFromExe,
    PaletteToExe,
    // The font window's: a smaller folder or disk beside the mark of what it opens or saves.
    OpenFontExe,
    SaveFontExe,
    OpenFontBitmap,
    SaveFontBitmap,
    ImportFontFile,
    ExportFontFile,
    // The level and font windows' clipboard commands.
    Copy,
    Paste,
    // The sprite window's, in a style of their own.
    OpenSpriteFile,
    SaveSpriteFile,
    OpenSpriteBitmap,
    SaveSpriteBitmap,
    CopySprites,
    PasteSprites,
};

QIcon toolGlyph(ToolGlyph which);

} // namespace vok
