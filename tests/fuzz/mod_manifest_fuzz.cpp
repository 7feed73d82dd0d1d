// mod.json: a text that is refused says why with an Error; one that is read, written again as
// mod init writes it and read back, gives the same description.
#include "mods/game_folder.h"
#include "fuzz_support.h"
#include "files/errors.h"

using namespace vok;
using vok::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString folder = fuzz::fuzzPath(QStringLiteral("mod"));
    QDir().mkpath(folder);
    fuzz::writeInput(fuzz::bytesOf(data, size), QStringLiteral("mod/mod.json"));
    ModManifest read;
    try {
        read = readModManifest(folder);
    } catch (const Error&) {
        return 0;
    }
    fuzz::writeInput(modManifestText(read), QStringLiteral("mod/mod.json"));
    const ModManifest again = readModManifest(folder);
    check(again.name == read.name && again.version == read.version && again.author == read.author
              && again.description == read.description,
          "the texts come back");
    check(again.documents == read.documents && again.sprites == read.sprites && again.newLevels == read.newLevels,
          "the documents, the sprite file and the new levels come back");
    check(again.blood == read.blood, "the blood value comes back");
    return 0;
}
