// The weapon plugin: the file reader gives the lines the whole text splits into, or only the first
// one when that is not the header; an export splits back into its lines.
#include "formats/weapon_plugin.h"
#include "formats/weapon_table.h"
#include "fuzz_support.h"

using namespace vok;
using vok::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytesOf(data, size);
    const QStringList whole = splitPluginText(input);
    const QStringList read = readWeaponPlugin(fuzz::writeInput(input, QStringLiteral("in.lwp")));
    check(read == (isWeaponPlugin(whole) ? whole : whole.mid(0, 1)), "the reader gives the text's lines");

    for (const QString& line : whole) {
        const PluginLine split = splitPluginLine(line);
        check(split.key + split.value == line, "a line is its key and its value");
        const int field = weaponFieldForPluginKey(split.key);
        check(field >= -1 && field < kWeaponFieldCount, "a key names a field or none");
    }
    pluginQuestions(whole);

    // The first lines as the name and the fields' texts: the export keeps them.
    std::array<QString, kWeaponFieldCount> texts;
    for (int i = 0; i < kWeaponFieldCount && i + 1 < whole.size(); ++i)
        texts[size_t(i)] = whole[i + 1];
    const QString name = whole.value(0);
    const QStringList lines = splitPluginText(writeWeaponPlugin(name, texts));
    check(lines.size() == 52 && isWeaponPlugin(lines), "an export is 52 lines under the header");
    for (int i = 0; i < kWeaponFieldCount - 1; ++i) {
        const int field = weaponPluginFieldOrder()[size_t(i)];
        const PluginLine split = splitPluginLine(lines[4 + i]);
        check(weaponFieldForPluginKey(split.key) == field
                  && split.value == QString::fromLatin1(texts[size_t(field)].toLatin1()),
              "every field's text comes back under its key");
    }
    return 0;
}
