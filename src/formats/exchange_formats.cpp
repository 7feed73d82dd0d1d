/*
 * Picks a file format by the extension of a name, then reads or writes pictures and palettes
 * through that format's function pointers. The dialog filters, extension lists and save names are
 * built from the same list of formats. Lookups go through exchangeFormats(), one process-wide list
 * of pointers that ExchangeFormatRegistration lengthens and shortens at run time. Picture calls
 * fall back to the default format for a name they do not know, while palette calls throw.
 */
#include "formats/exchange_formats.h"

#include "files/errors.h"
#include "files/files.h"
#include "formats/bitmap_file.h"

#include <algorithm>

namespace vok {

// Each defined in the file of its format.
const ExchangeFormat& pngFormat();
const ExchangeFormat& bitmapFormat();
const ExchangeFormat& gimpPaletteFormat();
const ExchangeFormat& jascPaletteFormat();

namespace {

// Built on the first call, so a registration made during static initialisation still finds the
// list filled. It holds addresses, not copies, so each format must live as long as its entry.
QList<const ExchangeFormat*>& registeredFormats()
{
    static QList<const ExchangeFormat*> formats{
        &pngFormat(),
        &bitmapFormat(),
        &gimpPaletteFormat(),
        &jascPaletteFormat(),
    };
    return formats;
}

// The default first, then the others in list order: "*.bmp;*.png".
QString patternsOf(ExchangeContent content, FileAccess access)
{
    // Moving the default must not disturb the rest, hence a stable partition. With PNG listed
    // before BMP, the pointers become BMP, PNG. For palettes no entry is the default, so list
    // order stays.
    QList<const ExchangeFormat*> formats;
    for (const ExchangeFormat* format : exchangeFormats())
        if (format->content == content && format->can(access))
            formats << format;
    std::stable_partition(formats.begin(), formats.end(),
                          [](const ExchangeFormat* format) { return format == &defaultPictureFormat(); });
    QStringList patterns;
    for (const ExchangeFormat* format : formats)
        for (const QString& extension : format->extensions)
            patterns << QLatin1Char('*') + extension;
    return patterns.join(QLatin1Char(';'));
}

// "*.bmp|*.bmp", the filter every picture dialog had on its own, stays as an entry.
QString dialogFilter(FileAccess access, bool withPalettes)
{
    QStringList entries{QStringLiteral("Pictures"), patternsOf(ExchangeContent::Picture, access)};
    if (withPalettes)
        entries << QStringLiteral("Palettes") << patternsOf(ExchangeContent::Colours, access);
    // The leading star serves the first extension and the separator brings one for each further,
    // so ".a" and ".b" would give "*.a;*.b".
    const QString defaultPatterns = QStringLiteral("*") + defaultPictureFormat().extensions.join(QStringLiteral(";*"));
    // Entries go in as pairs of description and pattern. The default's pattern is its own
    // description, so it is added twice; an odd number of items would shift every later pair.
    entries << defaultPatterns << defaultPatterns << QStringLiteral("All files") << QStringLiteral("*");
    return entries.join(QLatin1Char('|'));
}

// Null stands for three cases alike: an unknown extension, a format of the other content, and one
// that lacks the access.
const ExchangeFormat* formatOf(const QString& path, ExchangeContent content, FileAccess access)
{
    const ExchangeFormat* format = exchangeFormatOf(path);
    return format && format->content == content && format->can(access) ? format : nullptr;
}

// A name of a format that cannot do what is asked of it.
Error formatCannot(const QString& path, const ExchangeFormat& format, FileAccess access)
{
    const bool reading = access == FileAccess::Read;
    return Error(QStringLiteral("%1: the program %2 %3 files but does not %4 them")
                     .arg(path, reading ? QStringLiteral("writes") : QStringLiteral("reads"), format.name,
                          reading ? QStringLiteral("read") : QStringLiteral("write")));
}

// There is no default here: unknown names and picture names both reach the last throw, and a
// palette format lacking the access gets its own message.
const ExchangeFormat& paletteFormatFor(const QString& path, FileAccess access)
{
    const ExchangeFormat* format = exchangeFormatOf(path);
    if (format && !format->holdsPicture()) {
        if (!format->can(access))
            throw formatCannot(path, *format, access);
        return *format;
    }
    // Both texts go into one arg() call, so a "%2" inside the path is not replaced. With two
    // extensions the text ends "neither in .gpl nor in .pal".
    throw Error(QStringLiteral("%1 is no palette file: its name ends neither in %2")
                    .arg(path, extensionList(ExchangeContent::Colours, access, QStringLiteral(" nor in "))));
}

// The name's own picture format when it is one, otherwise the default, which takes any name.
const ExchangeFormat& pictureFormatFor(const QString& path, FileAccess access)
{
    // A palette name such as "x.gpl" also gets the default here, since only a picture format's own
    // name is checked for access.
    const ExchangeFormat* format = exchangeFormatOf(path);
    if (!format || !format->holdsPicture())
        return defaultPictureFormat();
    if (!format->can(access))
        throw formatCannot(path, *format, access);
    return *format;
}

} // namespace

bool ExchangeFormat::can(FileAccess access) const
{
    switch (access) {
    case FileAccess::Read:
        return reads();
    case FileAccess::Write:
        return writes();
    case FileAccess::ReadOrWrite:
        return reads() || writes();
    }
    return false;
}

// The reference is to the live list, so a registration made or ended while a caller loops over it
// changes what that loop walks.
const QList<const ExchangeFormat*>& exchangeFormats()
{
    return registeredFormats();
}

const ExchangeFormat& defaultPictureFormat()
{
    return bitmapFormat();
}

// Keeps a reference only, so the format must outlive this object. Being appended, it cannot take
// over an extension that an earlier entry already has.
ExchangeFormatRegistration::ExchangeFormatRegistration(const ExchangeFormat& format) : format_(format)
{
    registeredFormats().append(&format_);
}

ExchangeFormatRegistration::~ExchangeFormatRegistration()
{
    registeredFormats().removeOne(&format_);
}

// The first entry with the extension wins. The comparison is exact, so a format's extensions must
// be lower case and start with the dot.
const ExchangeFormat* exchangeFormatOf(const QString& path)
{
    const QString extension = lowerExtension(path);
    for (const ExchangeFormat* format : exchangeFormats())
        if (format->extensions.contains(extension))
            return format;
    return nullptr;
}

bool isPictureFileName(const QString& path, FileAccess access)
{
    return formatOf(path, ExchangeContent::Picture, access);
}

bool isPaletteFileName(const QString& path, FileAccess access)
{
    return formatOf(path, ExchangeContent::Colours, access);
}

QStringList extensionsOf(ExchangeContent content, FileAccess access)
{
    QStringList extensions;
    for (const ExchangeFormat* format : exchangeFormats())
        if (format->content == content && format->can(access))
            extensions << format->extensions;
    return extensions;
}

QString extensionList(ExchangeContent content, FileAccess access, const QString& lastSeparator)
{
    QStringList extensions = extensionsOf(content, access);
    // Taking the last one out first leaves the list empty for none and for one alike, and both
    // then return without a separator. Three extensions with " or " give ".a, .b or .c".
    const QString last = extensions.isEmpty() ? QString() : extensions.takeLast();
    return extensions.isEmpty() ? last : extensions.join(QStringLiteral(", ")) + lastSeparator + last;
}

QString pictureDialogFilter(FileAccess access)
{
    return dialogFilter(access, false);
}

QString paletteDialogFilter(FileAccess access)
{
    return dialogFilter(access, true);
}

QString pictureSaveName(const QString& chosen)
{
    // The default's own names get its extension as listed too: "upper.BMP" is saved as "upper.bmp".
    const ExchangeFormat* format = formatOf(chosen, ExchangeContent::Picture, FileAccess::Write);
    return format && format != &defaultPictureFormat()
               ? chosen
               : changeExtension(chosen, defaultPictureFormat().extensions.front());
}

// The palette check must come first, because pictureSaveName would replace a palette extension
// with the default picture's.
QString paletteSaveName(const QString& chosen)
{
    return isPaletteFileName(chosen, FileAccess::Write) ? chosen : pictureSaveName(chosen);
}

Picture readPicture(const QString& path)
{
    return pictureFormatFor(path, FileAccess::Read).readPicture(path);
}

Picture readPictureTopLeft(const QString& path, QSize most)
{
    const ExchangeFormat& format = pictureFormatFor(path, FileAccess::Read);
    if (format.readPictureTopLeft)
        return format.readPictureTopLeft(path, most);
    return topLeftPart(format.readPicture(path), most);
}

// The path is used as given, so a name of no picture format receives the default format's data
// under that very name; pictureSaveName is what fits the extension beforehand.
void writePicture(const QString& path, const Picture& picture)
{
    pictureFormatFor(path, FileAccess::Write).writePicture(path, picture);
}

QList<Rgb> readPaletteFile(const QString& path)
{
    return paletteFormatFor(path, FileAccess::Read).readColours(path);
}

void writePaletteFile(const QString& path, const Palette& palette)
{
    paletteFormatFor(path, FileAccess::Write).writeColours(path, palette);
}

} // namespace vok
