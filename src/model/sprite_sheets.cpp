/*
 * Holds three sprite sheets beside one exchange picture, which is composed from them for export
 * and taken apart into them on import. Reading a file fills the sheets alone, so rebuildExchange
 * has to run before the exchange picture shows them.
 */
#include "model/sprite_sheets.h"

#include "formats/sprite_file.h"
#include "palette/palette.h"

namespace vok {

SpriteSheets::SpriteSheets()
    : large(builtInSpriteSheet(1)), small(builtInSpriteSheet(2)), smallest(builtInSpriteSheet(3)),
      exchange(makeIndexedImage(16, 16)), working_(makeIndexedImage(16, 16))
{
}

void SpriteSheets::read(const QString& path)
{
    readSpriteFile(path, working_, large, small, smallest);
}

void SpriteSheets::write(const QString& path) const
{
    writeSpriteFile(path, large, small, smallest);
}

const Picture& SpriteSheets::rebuildExchange()
{
    rebuildExchangeImage(exchange, large, small, smallest);
    return exchange;
}

void SpriteSheets::applyExchange(const Picture& picture, DrawnIndices order)
{
    applyExchangeImage(picture, large, small, smallest, order);
    // Replaced only after the sheets have taken their pixels from the picture.
    exchange = exchangeImageAfterImport(picture);
}

PictureState SpriteSheets::state() const
{
    return {{large, small, smallest, exchange}, {}};
}

void SpriteSheets::restore(const PictureState& state)
{
    // The positions must match the order in which state() lists the pictures.
    large = state.pictures[0];
    small = state.pictures[1];
    smallest = state.pictures[2];
    exchange = state.pictures[3];
}

} // namespace vok
