// Writes the seed inputs of every fuzz target: make_fuzz_seeds <folder> makes <folder>/<target>/
// with a few well-formed files (made by the program's own writers) and a few just too short.
#include "formats/bps_patch.h"
#include "formats/dat_file.h"
#include "formats/font_data.h"
#include "formats/level_file.h"
#include "formats/weapon_pack.h"
#include "formats/weapon_plugin.h"
#include "formats/weapon_table.h"
#include "palette/palette.h"
#include "formats/bitmap_file.h"
#include "files/files.h"
#include "formats/gimp_palette_file.h"
#include "formats/jasc_palette_file.h"
#include "formats/png_file.h"
#include "cli/commands.h"
#include "mods/game_folder.h"

#include <QtEndian>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <functional>

using namespace vok;

namespace {

// Main sets this from its one argument before anything else runs. Both seed and madeBy build their
// paths from it, so neither may be called earlier.
QString root;

// Creates the target's folder on demand and replaces a seed of the same name, so the program can
// be run again over an old folder. A file that can't be written ends the whole program with status
// 1, since a partial set of seeds could go unnoticed.
void seed(const char* target, const char* name, const QByteArray& bytes)
{
    const QString folder = QDir(root).filePath(QString::fromLatin1(target));
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QString::fromLatin1(name)));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write seed %s/%s\n", target, name);
        std::exit(1);
    }
}

// Repeatable filler. With step alone the bytes would repeat every 256; the i >> 8 term shifts each
// block of 256 by 13 more, so byte 0 is 5 and byte 256 is 18. Data read from the wrong block
// therefore tends to show up as different.
QByteArray pattern(qsizetype size, int step = 7)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * step + (i >> 8) * 13 + 5) & 0xFF);
    return bytes;
}

// For the targets that tile their input over an executable: two bytes that make it exactly the
// size the target centres on (the middle of its spread), then the pattern.
QByteArray tiledSeed(int spread, const QByteArray& tile)
{
    // The targets read these two bytes through fuzz::sizeFrom, low byte first. With a spread of 40
    // the value is 40, and 40 % 81 - 40 is 0, so the file ends exactly at the base size. A spread
    // passed as 0 to a target that uses 40 gives 0 - 40, a file 40 bytes short.
    const char size[2] = {char(spread), 0};
    return QByteArray(size, 2) + tile;
}

// Gets the bytes of a writer that only takes a path, by letting it write a scratch file and
// reading that back. The writer must have closed its file when it returns. Every call uses the
// same scratch name, so calls must not be nested.
QByteArray madeBy(const std::function<void(const QString&)>& write)
{
    const QString path = QDir(root).filePath(QStringLiteral("made"));
    write(path);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    QFile::remove(path);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <folder>\n");
        return 2;
    }
    root = QString::fromLocal8Bit(argv[1]);
    // Needed even though seed makes its own folders: madeBy puts its scratch file straight into
    // the root.
    QDir().mkpath(root);

    QByteArray sprite = pattern(35053);
    // The length is given because the header holds a zero byte, at which a plain C string would
    // end. Replacing ten bytes with ten keeps the size at 35053.
    sprite.replace(0, 10, QByteArray("Zeziv\x00\x02\x10\x10\x6E", 10));
    seed("sprite_file_fuzz", "whole.chr", sprite);
    // This and the next seed differ by one byte in length, 35028 against 35027.
    seed("sprite_file_fuzz", "shortest.chr", sprite.left(35028));
    seed("sprite_file_fuzz", "short.chr", sprite.left(35027));

    const Picture level = makeIndexedImage(kLevelWidth, kLevelHeight);
    seed("level_fuzz", "plain.lev", pattern(kPixelBlockSize));
    seed("level_fuzz", "power.lev", madeBy([&](const QString& p) {
             savePowerlevelFile(p, level, buildPaletteStrip(displayPalette()));
         }));
    seed("level_fuzz", "short.lev", pattern(777));

    seed("font_fuzz", "font.lft", madeBy([](const QString& p) { writeFontFile(p, defaultFontStrip()); }));
    seed("font_fuzz", "short.lft", pattern(900));

    std::array<QString, kWeaponFieldCount> texts;
    // Gives both signs: field 0 is -20, field 6 is -2 and field 7 is 1.
    for (int i = 0; i < kWeaponFieldCount; ++i)
        texts[size_t(i)] = QString::number(i * 3 - 20);
    seed("plugin_fuzz", "gun.lwp", writeWeaponPlugin(QStringLiteral("GUN"), texts));
    // The marker line stands second here, after a line of other text, while stop.lwp below has it
    // first.
    seed("plugin_fuzz", "text.lwp", "just a text\r\nRIVEZAZO:WEAPONPLUGIN\r\n");

    WeaponTable table;
    table.setBlock(pattern(kWeaponBlockSize, 3));
    QStringList names;
    for (int i = 0; i < kWeaponCount; ++i)
        names << QStringLiteral("WEAPON %1").arg(i);
    table.setNames(names);
    const QByteArray pack = madeBy([&](const QString& p) { saveWeaponPack(p, table, QStringLiteral("install?\nyes")); });
    // The same pack three ways: as written, with four bytes after its end, and cut off at 3099
    // bytes.
    seed("pack_fuzz", "all.wpk", pack);
    seed("pack_fuzz", "longer.wpk", pack + "tail");
    seed("pack_fuzz", "short.wpk", pack.left(3099));

    // Against bps_fuzz's base, 64 bytes of i * 7 + 3.
    QByteArray bpsBase(64, '\0');
    for (qsizetype i = 0; i < bpsBase.size(); ++i)
        bpsBase[i] = char(i * 7 + 3);
    // The target is 104 bytes: the 64 of the base with byte 10 changed from 73 to 'x' (120), then
    // 40 new ones. The patch thus has to cover bytes kept, a byte changed in the middle and
    // growth; the next one covers shrinking to 20 bytes.
    QByteArray bpsTarget = bpsBase + pattern(40, 5);
    bpsTarget[10] = 'x';
    const QByteArray bpsPatch = makeBpsPatch(bpsBase, bpsTarget);
    seed("bps_fuzz", "longer.bps", bpsPatch);
    seed("bps_fuzz", "shorter.bps", makeBpsPatch(bpsBase, bpsBase.left(20)));
    // A BPS patch ends with its own CRC32, so losing one byte cuts into that checksum.
    seed("bps_fuzz", "short.bps", bpsPatch.left(bpsPatch.size() - 1));

    seed("dat_fuzz", "zeziv.dat", pattern(kDatFileSize));
    seed("dat_fuzz", "short.dat", pattern(kDatFileSize - 1));

    seed("exe_tables_fuzz", "exact", tiledSeed(40, pattern(1500)));
    // Size bytes of 0 with the target's spread of 40 make the executable 40 bytes too short, so it
    // is refused.
    seed("exe_tables_fuzz", "short", tiledSeed(0, pattern(1500, 11)));
    seed("constants_fuzz", "exact", tiledSeed(40, pattern(1500)));
    seed("constants_fuzz", "short", tiledSeed(0, pattern(1500, 11)));

    Picture eight = makeIndexedImage(5, 3);
    // Fifteen different indices, 0 to 238, placed through scanLine so that nothing is assumed
    // about how rows are spaced in memory. Rows of 5 bytes also need padding in a bitmap, as do
    // the 9-byte rows of the next picture.
    for (int i = 0; i < 15; ++i)
        eight.scanLine(i / 5)[i % 5] = uchar(i * 17);
    Picture rgb(3, 2, Picture::Format_RGB888);
    rgb.fill(vok::rgb(10, 20, 30));
    Picture rgb32(4, 4, Picture::Format_RGB32);
    rgb32.fill(vok::rgb(200, 100, 50));
    seed("bitmap_fuzz", "eight.bmp", encodeBitmap(eight));
    seed("bitmap_fuzz", "rgb.bmp", encodeBitmap(rgb));
    seed("bitmap_fuzz", "rgb32.bmp", encodeBitmap(rgb32));
    // Starts with the JPEG signature instead of "BM". The explicit 11 keeps the zero bytes inside
    // the literal.
    seed("bitmap_fuzz", "jpeg-start.bin", QByteArray("\xff\xd8\xff\xe0\0\x10JFIF\0", 11) + QByteArray(40, '\xff'));
    // 9 x 5 pixels of 1 bit, all of entry 1 (white): rows of two bytes padded to four.
    QByteArray mono("BM", 2);
    mono += QByteArray(52, '\0');
    // Looks up mono.data() on each call, because appending to mono may move its bytes.
    const auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, mono.data() + at); };
    // The pixels start after the 14-byte file header, the 40-byte info header and two colour
    // entries of 4 bytes, at 62. The fields left at zero include the compression, which means
    // uncompressed.
    put32(10, 14 + 40 + 8);
    put32(14, 40);
    put32(18, 9);
    put32(22, 5);
    qToLittleEndian<quint16>(1, mono.data() + 26);
    qToLittleEndian<quint16>(1, mono.data() + 28);
    put32(46, 2);
    mono += QByteArray("\0\0\0\0\xff\xff\xff\0", 8);
    // Nine set bits, highest first, are 0xff and 0x80; two zero bytes fill the row to four.
    for (int row = 0; row < 5; ++row)
        mono += QByteArray("\xff\x80\0\0", 4);
    // Written last, when the length is final: 54 + 8 + 5 * 4 = 82.
    put32(2, quint32(mono.size()));
    seed("bitmap_fuzz", "mono.bmp", mono);

    for (int i = 0; i < 4; ++i)
        seed("palette_draw_fuzz", QByteArray("draw" + QByteArray::number(i)).constData(), pattern(3000, 3 + 4 * i));

    // Against apply_fuzz's executable, the tests' synthetic one: its whole dump and small documents.
    QByteArray exe(140000, '\0');
    // Must stay equal to fuzz::syntheticExe, or the dump would describe a different executable.
    for (qsizetype i = 0; i < exe.size(); ++i)
        exe[i] = char((i * 7 + (i >> 8) * 13 + 5) & 0xFF);
    // One path serves twice: it first holds the executable for dumpTables to read, then the tables
    // replace it, so madeBy returns the document. The close in between puts the bytes on disk and
    // lets the same QFile be opened again.
    const QByteArray dump = madeBy([&](const QString& p) {
        QFile file(p);
        file.open(QIODevice::WriteOnly);
        file.write(exe);
        file.close();
        const QByteArray tables = cli::dumpTables(p);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(tables);
    });
    seed("apply_fuzz", "dump.json", dump);
    seed("apply_fuzz", "short.json", dump.left(dump.size() / 2));
    seed("apply_fuzz", "palette.json", "{\"format\": 2, \"palette\": {\"5\": [1, 2, 63]},\n"
                                      " \"bytes\": [{\"offset\": 10, \"to\": \"abcd\"}]}\n");
    // The key "palette" appears twice in one object, the second time empty.
    seed("apply_fuzz", "twice.json", "{\"palette\": {\"5\": [1, 2, 3]},\n \"palette\": {}}\n");

    // Documents of apply_several_fuzz, each ended by a NUL byte.
    seed("apply_several_fuzz", "two.json",
         QList<QByteArray>{"{\"format\": 2, \"weapons\": {\"5\": {\"gravity\": 1300}}}\n",
                           "{\"weapons\": {\"5\": {\"gravity\": 1300, \"speed\": 7}}, "
                           "\"bytes\": [{\"offset\": 4, \"to\": \"0102\"}]}"}.join('\0'));
    // Entry 5 differs in its last component, 63 against 3, whereas the two documents above agree
    // on the gravity they share.
    seed("apply_several_fuzz", "disagree.json",
         QList<QByteArray>{"{\"palette\": {\"5\": [1, 2, 63]}}", "{\"palette\": {\"5\": [1, 2, 3]}}", dump}.join('\0'));

    // Edits of diff_apply_fuzz: a region's number (or past them: anywhere), two bytes of offset, a
    // length and the bytes.
    seed("diff_apply_fuzz", "weapon.bin", QByteArray("\x02\x10\x00\x04\x01\x02\x03\x04\x01\x03\x00\x02zz", 14));
    seed("diff_apply_fuzz", "everywhere.bin", pattern(600, 29));

    ModManifest manifest;
    manifest.name = QStringLiteral("a mod");
    manifest.version = QStringLiteral("1.0");
    manifest.author = QStringLiteral("someone");
    manifest.description = QStringLiteral("more blood");
    manifest.documents = QStringList{QStringLiteral("tables.json"), QStringLiteral("more/b.json")};
    manifest.sprites = QStringLiteral("zeziv.chr");
    manifest.newLevels = QStringList{QStringLiteral("extra.lev")};
    manifest.blood = 120;
    seed("mod_manifest_fuzz", "all.json", modManifestText(manifest));
    // Combines a document path that climbs out of the folder with a blood value above 32767.
    seed("mod_manifest_fuzz", "bad.json", "{\"name\": \"x\", \"blood\": 40000, \"documents\": [\"../a.json\"]}");

    // Mods for mod_build_fuzz's game: entries "NAME\nBYTES" between "\n====\n" lines.
    const auto modSeed = [](const char* name, const QList<QByteArray>& entries) {
        seed("mod_build_fuzz", name, entries.join("\n====\n"));
    };
    modSeed("tables", {"mod.json\n{\"name\": \"t\", \"documents\": [\"tables.json\"], \"blood\": 7}",
                       "tables.json\n{\"format\": 2, \"weapons\": {\"1\": {\"gravity\": 40}}, \"palette\": {\"3\": [1, 2, 3]}}"});
    modSeed("level", {"mod.json\n{\"documents\": [], \"new_levels\": [\"extra.lev\"]}",
                      "levels/level1.lev\n" + pattern(kPixelBlockSize, 3),
                      "levels/extra.bmp\n" + encodeBitmap(makeIndexedImage(12, 9))});
    modSeed("picture", {"mod.json\n{}", "levels/level1.bmp\n" + encodeBitmap(makeIndexedImage(30, 20)),
                        "sprites.bmp\n" + encodeBitmap(eight), "!crop"});
    modSeed("escape", {"mod.json\n{\"documents\": [\"../outside/secret.json\"]}", "!force"});
    // The first link climbs two folders because it lies in levels/, the second only one, so both
    // lead to the same outside folder.
    modSeed("link", {"mod.json\n{}", "levels/level1.lev\n-> ../../outside/secret.lev", "sprites.chr\n-> ../outside/secret.chr"});
    modSeed("folder_link", {"mod.json\n{}", "levels\n-> ../outside"});

    Palette colours = displayPalette();
    seed("palette_text_fuzz", "all.gpl", formatGimpPalette(colours, QStringLiteral("all")));
    seed("palette_text_fuzz", "all.pal", formatJascPalette(colours));
    // Has a comment, a blank line, uneven spacing and a colour name, and lists a single colour.
    seed("palette_text_fuzz", "one.gpl", "GIMP Palette\nName: one\n# a comment\n\n 10  20 30 red\n");
    seed("palette_text_fuzz", "two.pal", "JASC-PAL\r\n0100\r\n2\r\n1 2 3\r\n4 5 6\r\n");

    seed("png_fuzz", "eight.png", encodePng(eight));
    seed("png_fuzz", "rgb.png", encodePng(rgb));
    const QByteArray png = encodePng(makeIndexedImage(40, 30));
    // The closing IEND chunk takes 12 bytes, so cutting 20 also damages the chunk before it.
    seed("png_fuzz", "cut.png", png.left(png.size() - 20));

    seed("plugin_import_fuzz", "gun.lwp", writeWeaponPlugin(QStringLiteral("GUN"), texts));
    std::array<QString, kWeaponFieldCount> flags;
    for (int i = 0; i < kWeaponFieldCount; ++i)
        flags[size_t(i)] = QString::number(i % 3);
    seed("plugin_import_fuzz", "flags.lwp", writeWeaponPlugin(QStringLiteral("FLAGS"), flags));
    // BULLETTYPE has a letter where the seeds above have numbers, and most fields are absent.
    seed("plugin_import_fuzz", "stop.lwp", "RIVEZAZO:WEAPONPLUGIN\r\nNAME:X\r\nLASERSIGHT:2\r\nBULLETTYPE:x\r\n");
    return 0;
}
