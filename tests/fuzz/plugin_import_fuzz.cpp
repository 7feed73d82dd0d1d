// A plugin imported into the weapon table of a synthetic executable, under the window's rules and
// the command's: only the weapon it goes into changes, its index never; a plugin the command
// refuses leaves the model and the draft as they were.
#include "formats/weapon_plugin.h"
#include "formats/weapon_table.h"
#include "model/weapon_table_model.h"
#include "fuzz_support.h"
#include "files/errors.h"

using namespace vok;
using vok::fuzz::check;

namespace {

// Both rule sets start from identical bytes, whatever the input. The i >> 8 term shifts each
// 256-byte block by 13, so blocks don't simply repeat: byte 0 is 5, byte 256 is 18.
WeaponTableModel readModel(EditRules rules)
{
    QByteArray exe(140000, '\0');
    for (qsizetype i = 0; i < exe.size(); ++i)
        exe[i] = char((i * 7 + (i >> 8) * 13 + 5) & 0xFF);
    WeaponTableModel model(rules);
    model.open(fuzz::writeInput(exe, QStringLiteral("zeziv.exe")));
    return model;
}

// The sizes are compared first, so the loop can index b by a's positions.
bool sameDraft(const WeaponDraft& a, const WeaponDraft& b)
{
    if (a.name != b.name || a.values.size() != b.values.size())
        return false;
    for (size_t i = 0; i < a.values.size(); ++i)
        if (a.values[i].field != b.values[i].field || a.values[i].text != b.values[i].text
            || a.values[i].choice != b.values[i].choice)
            return false;
    return true;
}

void checkOthersKept(const WeaponTableModel& before, const WeaponTableModel& after, int weapon)
{
    for (int w = 0; w < kWeaponCount; ++w) {
        if (w == weapon)
            continue;
        check(after.name(w) == before.name(w), "no other weapon's name changes");
        for (int f = 0; f < kWeaponFieldCount; ++f)
            check(after.value(w, f) == before.value(w, f), "no other weapon's value changes");
    }
    // The loop skips the imported weapon, whose name and other values may change, so its index
    // needs this check of its own.
    check(after.value(weapon, kWeaponIndexField) == before.value(weapon, kWeaponIndexField), "the weapon index never changes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytesOf(data, size);
    // Built once, on the first input, and kept const: each run imports into copies, so no input
    // sees an earlier one's changes.
    static const WeaponTableModel window = readModel(EditRules::Window);
    static const WeaponTableModel command = readModel(EditRules::Command);
    const QStringList lines = splitPluginText(input);
    // The input's length picks the weapon, always within 0 to kWeaponCount - 1; an empty input
    // goes to weapon 0.
    const int weapon = int(size % kWeaponCount);

    WeaponTableModel windowed = window;
    // No try here: an Error under the window's rules would escape and end the run as a failure.
    windowed.importPlugin(lines, weapon);
    checkOthersKept(window, windowed, weapon);

    WeaponTableModel commanded = command;
    WeaponDraft draft = commanded.draft(weapon);
    // Taken before the import, to compare with the draft after a refusal.
    const WeaponDraft drafted = draft;
    try {
        commanded.importPlugin(lines, weapon, draft);
    } catch (const Error&) {
        check(commanded.table() == command.table(), "a refused plugin leaves the model unchanged");
        check(sameDraft(draft, drafted), "a refused plugin leaves the draft unchanged");
        return 0;
    }
    checkOthersKept(command, commanded, weapon);
    return 0;
}
