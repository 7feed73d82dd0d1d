// Undo and redo in the constants, level, font and sprite windows, their modified mark, the
// questions before unsaved edits are lost, and a save into an executable whose constants changed
// on disk.
#include "platform/qimage_pictures.h"
#include "app/toolkit.h"
#include "formats/exe_constants.h"
#include "formats/font_data.h"
#include "formats/level_file.h"
#include "formats/sprite_file.h"
#include "palette/palette.h"
#include "support/pictures.h"
#include "support/fixtures.h"
#include "support/scripted_ui.h"
#include "support/typing.h"
#include "widgets/flat_edit.h"
#include "windows/constants_window.h"
#include "windows/edit_history.h"
#include "windows/font_window.h"
#include "windows/level_window.h"
#include "windows/sprite_window.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace vok;
using namespace vok::test;

namespace {

using R = ConstantRow;

FlatEdit* constantEdit(const ConstantsWindow& w, ConstantRow row)
{
    return w.constantBindings()[size_t(row)].row().edit;
}

// setCurrentIndex called from code does not emit activated, which Qt sends for a user's choice, so
// the signal is emitted by hand to make the window treat the new item as an edit.
void pick(QComboBox* list, int item)
{
    list->setCurrentIndex(item);
    emit list->activated(item);
}

// File offset of the first place that holds the constant; sites() must not be empty. The tests
// change the byte there to play another program writing to the file.
qint64 firstSite(ConstantRow row)
{
    return exeConstant(row).sites().front();
}

// An executable and a data file as the constants window saves them, so that a save of what it
// read gives the same bytes.
struct ConstantsFiles {
    // Writes both files, then opens them in a throwaway window and saves the executable once.
    // Later saves are compared byte for byte with this saved form, not with the synthetic bytes.
    // The data file is taken as generated: 155 bytes of i * 11 + 1 cut to eight bits, so byte 24
    // is 265 - 256 = 9, with bytes 14 and 15 set apart.
    ConstantsFiles()
    {
        exe = dir.write(QStringLiteral("zeziv.exe"), syntheticExeBytes());
        QByteArray datBytes(155, '\0');
        for (int i = 0; i < datBytes.size(); ++i)
            datBytes[i] = char(i * 11 + 1);
        datBytes[14] = char(0x10);
        datBytes[15] = char(0x27);
        dat = dir.write(QStringLiteral("zeziv.dat"), datBytes);
        ConstantsWindow w;
        open(w);
        w.saveExeFile();
        originalExe = dir.read(QStringLiteral("zeziv.exe"));
        originalDat = datBytes;
    }
    // Queues each path just before the open that needs it, because the scripted file dialog
    // answers from this list in place of a user.
    void open(ConstantsWindow& w)
    {
        ui.openAnswers.push_back(exe);
        w.openExeFile();
        ui.openAnswers.push_back(dat);
        w.openDatFile();
    }
    QByteArray exeBytes() const { return dir.read(QStringLiteral("zeziv.exe")); }
    QByteArray datBytes() const { return dir.read(QStringLiteral("zeziv.dat")); }

    TempFolder dir;
    ScriptedUserInterface ui;
    CapturedErrors errors;
    QString exe, dat;
    QByteArray originalExe, originalDat;
};

// Seven steps: typing into one edit merges until another control is touched.
void editConstants(ConstantsWindow& w)
{
    typeInto(constantEdit(w, R::RopeGravity), QStringLiteral("321"));
    typeInto(constantEdit(w, R::RopeXSpeed), QStringLiteral("12"));
    w.applyGoodCpuPreset();
    // The edits in between keep this from merging with the first change of the same field, so it
    // becomes step four. The list choice, the value cell and the custom value are steps five to
    // seven. Taken together, the seven steps change both files, which the save test relies on.
    typeInto(constantEdit(w, R::RopeGravity), QStringLiteral("77"));
    pick(w.constantBindings()[size_t(R::HealthBonusExplosionType)].row().list, 2);
    typeInto(w.valueCellEditor(), QStringLiteral("1234"));
    typeInto(w.customValueEdit, QStringLiteral("9"));
}

} // namespace

// The mark reads what changed since the open or the save: a value typed back to the one read
// leaves none, a save takes it away, an undo after the save brings it back.
TEST(ConstantsWindowUndo, TheMarkReadsWhatChangedSinceTheSave)
{
    // Declared before the window, so that the scripted user interface is in place when the window
    // is made and is still there when it is destroyed.
    ConstantsFiles f;
    ConstantsWindow w;
    f.open(w);
    FlatEdit* gravity = constantEdit(w, R::RopeGravity);
    const QString read = gravity->text();
    typeInto(gravity, QStringLiteral("321"));
    // The title carries Qt's [*] placeholder only while there are edits, so comparing titles
    // checks the mark as well as the name.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("zeziv vok[*]"));
    // No other control was touched, so this typing merges into the step made by 321. As the merged
    // result equals the text that was read, the step disappears and the stack is empty.
    typeInto(gravity, read);
    EXPECT_EQ(w.history().stack().count(), 0);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("zeziv vok"));

    typeInto(gravity, QStringLiteral("5"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("zeziv vok[*]"));
    w.saveExeFile();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("zeziv vok"));
    w.history().undoAction->trigger();
    EXPECT_EQ(gravity->text(), read);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("zeziv vok[*]"));
    EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(QLatin1Char('\n')).toStdString();
}

// One round trip: edit, save both files, undo everything, save, redo everything, save. Saving must
// keep the undo and redo steps, since the same stack has to lead back to the original bytes and
// then forward to the edited ones.
TEST(ConstantsWindowUndo, UndoToTheOpenSavesTheFilesUnchangedAndRedoSavesTheEdits)
{
    ConstantsFiles f;
    ConstantsWindow w;
    f.open(w);
    EditHistory& history = w.history();
    const QString gravityRead = constantEdit(w, R::RopeGravity)->text();
    EXPECT_EQ(history.stack().count(), 0);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("zeziv vok"));
    editConstants(w);
    EXPECT_EQ(history.stack().count(), 7);
    EXPECT_TRUE(w.isWindowModified());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("zeziv vok[*]"));

    // The window is saved once both of its files are.
    w.saveExeFile();
    EXPECT_TRUE(w.isWindowModified());
    w.saveDatFile();
    EXPECT_FALSE(w.isWindowModified());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("zeziv vok"));
    const QByteArray editedExe = f.exeBytes();
    const QByteArray editedDat = f.datBytes();
    EXPECT_NE(editedExe, f.originalExe);
    EXPECT_NE(editedDat, f.originalDat);

    // Undo after a save makes the window modified again; undo of all and a save give the files back.
    history.undoAction->trigger();
    EXPECT_TRUE(w.isWindowModified());
    while (history.stack().canUndo())
        history.undoAction->trigger();
    EXPECT_EQ(constantEdit(w, R::RopeGravity)->text(), gravityRead);
    w.saveExeFile();
    w.saveDatFile();
    EXPECT_EQ(f.exeBytes(), f.originalExe);
    EXPECT_EQ(f.datBytes(), f.originalDat);

    while (history.stack().canRedo())
        history.redoAction->trigger();
    EXPECT_EQ(w.customValueEdit->text(), QStringLiteral("9"));
    w.saveAllEdits();
    EXPECT_EQ(f.exeBytes(), editedExe);
    EXPECT_EQ(f.datBytes(), editedDat);
    EXPECT_FALSE(w.isWindowModified());
    EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(QLatin1Char('\n')).toStdString();

    // An open starts over.
    f.ui.openAnswers.push_back(f.exe);
    w.openExeFile();
    EXPECT_EQ(history.stack().count(), 0);
}

TEST(ConstantsWindowUndo, APresetIsOneStep)
{
    ConstantsFiles f;
    ConstantsWindow w;
    f.open(w);
    // Has to be a constant that the preset changes, as the inequality below asserts; with one it
    // left alone, the check after the undo would prove nothing.
    const QString before = constantEdit(w, R::CpuChangeWeaponLeft)->text();
    w.applyGoodCpuPreset();
    EXPECT_EQ(w.history().stack().count(), 1);
    EXPECT_NE(constantEdit(w, R::CpuChangeWeaponLeft)->text(), before);
    w.history().stack().undo();
    EXPECT_EQ(constantEdit(w, R::CpuChangeWeaponLeft)->text(), before);
    EXPECT_FALSE(w.isWindowModified());
}

TEST(ConstantsWindowUndo, AnOpenOverUnsavedEditsOfItsFileAsksFirst)
{
    ConstantsFiles f;
    ConstantsWindow w;
    f.open(w);
    typeInto(constantEdit(w, R::RopeGravity), QStringLiteral("5"));

    // The data file's open drops nothing of the executable's edits: no question.
    f.ui.openAnswers.push_back(f.dat);
    w.openDatFile();
    EXPECT_TRUE(f.ui.unsavedEditsQuestions().empty());
    EXPECT_TRUE(w.isWindowModified()); // the constants are still unsaved

    f.ui.openAnswers.push_back(f.exe);
    w.openExeFile(); // unanswered: cancel
    ASSERT_EQ(f.ui.unsavedEditsQuestions().size(), 1u);
    EXPECT_EQ(f.ui.unsavedEditsQuestions().back(), QStringList{QStringLiteral("zeziv vok")});
    EXPECT_EQ(constantEdit(w, R::RopeGravity)->text(), QStringLiteral("5"));

    f.ui.unsavedEditsAnswers.push_back(UnsavedEditsAnswer::SaveAll);
    w.openExeFile();
    // The test typed 5 but did not save it itself, so finding it in the file shows that the Save
    // all answer wrote it during the open.
    EXPECT_EQ(readConstants(f.exe)[size_t(R::RopeGravity)], 5);
    EXPECT_FALSE(w.isWindowModified());
}

TEST(ConstantsWindowUndo, ASaveIntoAnExecutableChangedOnDiskAsksFirst)
{
    ConstantsFiles f;
    ConstantsWindow w;
    f.open(w);
    typeInto(constantEdit(w, R::RopeXSpeed), QStringLiteral("12"));

    // A byte the window does not own changes nothing for it.
    QByteArray elsewhere = f.exeBytes();
    // An exclusive or with a value other than zero is sure to change the byte. It has to survive
    // the save, so the window must put its constants into the file as it is now, not write back a
    // whole copy from the time of the open.
    elsewhere[10] = char(elsewhere[10] ^ 0x55);
    f.dir.write(QStringLiteral("zeziv.exe"), elsewhere);
    w.saveExeFile();
    EXPECT_NE(f.ui.shown.back().kind, Shown::FileChanged);
    EXPECT_EQ(f.exeBytes()[10], elsewhere[10]);

    // Another writer's change of a constant: cancel writes nothing, reload takes it as one step
    // that undoes, overwrite writes the window's values.
    typeInto(constantEdit(w, R::RopeXSpeed), QStringLiteral("13"));
    QByteArray changed = f.exeBytes();
    changed[firstSite(R::RopeGravity)] = char(changed[firstSite(R::RopeGravity)] ^ 0x11);
    f.dir.write(QStringLiteral("zeziv.exe"), changed);
    w.saveExeFile(); // unanswered: cancel
    ASSERT_EQ(f.ui.shown.back().kind, Shown::FileChanged);
    EXPECT_EQ(f.ui.shown.back().text, f.exe);
    EXPECT_EQ(f.exeBytes(), changed);
    EXPECT_TRUE(w.isWindowModified());

    // Reload drops the typed 13 in favour of the 12 that the first save put on disk, and takes
    // over the changed gravity as well. Both arrive as one step, so a single undo brings back 13
    // and marks the window modified.
    f.ui.fileChangedAnswers.push_back(FileChangedAnswer::Reload);
    w.saveExeFile();
    EXPECT_EQ(f.exeBytes(), changed);
    EXPECT_FALSE(w.isWindowModified());
    EXPECT_EQ(constantEdit(w, R::RopeGravity)->text(), QString::number(readConstants(f.exe)[size_t(R::RopeGravity)]));
    EXPECT_EQ(constantEdit(w, R::RopeXSpeed)->text(), QString::number(readConstants(f.exe)[size_t(R::RopeXSpeed)]));
    w.history().stack().undo();
    EXPECT_EQ(constantEdit(w, R::RopeXSpeed)->text(), QStringLiteral("13"));
    EXPECT_TRUE(w.isWindowModified());

    // A further change on top of the first, which the reload has already taken in, so that the
    // save has something new to ask about.
    changed[firstSite(R::RopeGravity)] = char(changed[firstSite(R::RopeGravity)] ^ 0x22);
    f.dir.write(QStringLiteral("zeziv.exe"), changed);
    f.ui.fileChangedAnswers.push_back(FileChangedAnswer::Overwrite);
    w.saveExeFile();
    EXPECT_EQ(readConstants(f.exe)[size_t(R::RopeXSpeed)], 13);
    EXPECT_FALSE(w.isWindowModified());
    EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(QLatin1Char('\n')).toStdString();
}

namespace {

// A picture of `size` in colours of the display palette, different for each seed.
Picture patternPicture(QSize size, int seed)
{
    Picture picture(size, Picture::Format_RGB32);
    const Palette& colours = displayPalette();
    // Blocks of 8 x 8 pixels, one palette index further per block across and three per block down:
    // pixel (16, 8) with seed 1 gets 2 + 3 + 17 = 22. Because 17 is odd, seeds from 0 to 255 all
    // start at different indices.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, colours[size_t((x / 8 + y / 8 * 3 + seed * 17) % 256)]);
    return picture;
}

void paste(const Picture& picture, const std::function<void()>& command)
{
    QGuiApplication::clipboard()->setImage(toQImage(picture));
    command();
}

// The pixel block, the POWERLEVEL tag and 768 bytes in the range 0 to 63. The term with i / 504
// adds 7 per row of 504, so that rows differ: the second pixel is 34 in the first row and 49 in
// the next.
QByteArray powerlevelFile()
{
    QByteArray bytes(kPixelBlockSize, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 31 + (i / 504) * 7 + 3) & 0xFF);
    bytes += QByteArray("POWERLEVEL");
    for (int i = 0; i < 768; ++i)
        bytes += char((i * 5 + 3) % 64);
    return bytes;
}

// Font bytes are picked from faithfulIndices() because the undo test compares the whole file after
// a save, so each index must come back from the window as it went in.
QByteArray exeWithFaithfulFont()
{
    const auto& f = faithfulIndices();
    QByteArray exe = syntheticExeBytes();
    for (qsizetype i = 0; i < kFontBlockSize; ++i)
        exe[kExeFontOffset + i] = char(f[size_t((i * 5 + i / 8 * 11) % qsizetype(f.size()))]);
    return exe;
}

// One picture window, its file, three steps on it and its save into the file.
struct PictureCase {
    // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    // A maker instead of a window, because the table is built during static initialisation and a
    // QWidget needs a QApplication first.
    std::function<std::unique_ptr<QWidget>()> make;
    QByteArray (*file)();
    std::function<void(QWidget&, ScriptedUserInterface&, const QString& path)> open;
    std::function<void(QWidget&, ScriptedUserInterface&, const QString& exe)> edit;
    std::function<void(QWidget&, ScriptedUserInterface&, const QString& path)> save;
    // The lambdas for this spell out EditHistory& as their return type; a deduced one would drop
    // the reference and ask for a copy.
    std::function<EditHistory&(QWidget&)> history;
};

// An unchecked cast: the widget must come from the make function of the same case. The cast in
// fonts relies on the same pairing.
LevelWindow& levels(QWidget& w)
{
    return static_cast<LevelWindow&>(w);
}

FontWindow& fonts(QWidget& w)
{
    return static_cast<FontWindow&>(w);
}

// Each edit entry makes exactly three undo steps, the number the test expects. Between two pastes
// the level loads a palette and the font goes back to its default, and each of these is a step
// too. The level's save asks for a name and so gets one queued, while the font is saved into the
// executable it was opened from.
const PictureCase kPictureWindows[] = {
    {"powerlevel", [] { return std::make_unique<LevelWindow>(); }, powerlevelFile,
     [](QWidget& w, ScriptedUserInterface& ui, const QString& path) {
         ui.openAnswers.push_back(path);
         levels(w).openPowerlevel();
     },
     [](QWidget& w, ScriptedUserInterface& ui, const QString& exe) {
         paste(patternPicture({200, 120}, 1), [&] { levels(w).pastePowerlevel(); });
         ui.openAnswers.push_back(exe);
         levels(w).loadExePalette();
         paste(patternPicture({504, 350}, 2), [&] { levels(w).pastePowerlevel(); });
     },
     [](QWidget& w, ScriptedUserInterface& ui, const QString& path) {
         ui.saveAnswers.push_back(path);
         levels(w).savePowerlevel();
     },
     [](QWidget& w) -> EditHistory& { return levels(w).history(); }},
    {"font", [] { return std::make_unique<FontWindow>(); }, exeWithFaithfulFont,
     [](QWidget& w, ScriptedUserInterface& ui, const QString& path) {
         ui.openAnswers.push_back(path);
         fonts(w).openExe();
     },
     [](QWidget& w, ScriptedUserInterface&, const QString&) {
         paste(patternPicture({60, 40}, 3), [&] { fonts(w).pastePicture(); });
         fonts(w).restoreDefaultFont();
         paste(patternPicture({120, 126}, 4), [&] { fonts(w).pastePicture(); });
     },
     [](QWidget& w, ScriptedUserInterface&, const QString&) { fonts(w).saveExe(); },
     [](QWidget& w) -> EditHistory& { return fonts(w).history(); }},
};

class PictureWindowUndo : public ::testing::TestWithParam<PictureCase> {};

} // namespace

TEST_P(PictureWindowUndo, UndoToTheOpenSavesTheFileUnchangedAndRedoSavesTheEdits)
{
    const PictureCase& c = GetParam();
    TempFolder dir;
    ScriptedUserInterface ui;
    CapturedErrors errors;
    const QByteArray original = c.file();
    const QString path = dir.write(QStringLiteral("in.lev"), original);
    const QString exe = dir.write(QStringLiteral("zeziv.exe"), syntheticExeBytes());
    std::unique_ptr<QWidget> w = c.make();
    const QString caption = w->windowTitle();
    EditHistory& history = c.history(*w);
    c.open(*w, ui, path);
    c.edit(*w, ui, exe);
    EXPECT_EQ(history.stack().count(), 3);
    EXPECT_EQ(w->windowTitle(), caption + QStringLiteral("[*]"));

    c.save(*w, ui, path);
    const QByteArray edited = dir.read(QStringLiteral("in.lev"));
    EXPECT_NE(edited, original);
    EXPECT_FALSE(w->isWindowModified());
    EXPECT_EQ(w->windowTitle(), caption);

    history.undoAction->trigger();
    EXPECT_TRUE(w->isWindowModified());
    while (history.stack().canUndo())
        history.undoAction->trigger();
    c.save(*w, ui, path);
    EXPECT_EQ(dir.read(QStringLiteral("in.lev")), original);

    while (history.stack().canRedo())
        history.redoAction->trigger();
    c.save(*w, ui, path);
    EXPECT_EQ(dir.read(QStringLiteral("in.lev")), edited);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();

    // An open over unsaved edits asks; cancel keeps them, and an open starts over.
    history.undoAction->trigger();
    // The undo has left the window different from the file just saved, so this open has edits to
    // ask about. With no answer queued, the question counts as cancelled.
    c.open(*w, ui, path);
    ASSERT_EQ(ui.unsavedEditsQuestions().size(), 1u);
    EXPECT_EQ(ui.unsavedEditsQuestions().back(), QStringList{caption});
    EXPECT_TRUE(w->isWindowModified());
    // Each open queues a path. Whatever the cancelled one left waiting is removed, so that the
    // next open finds its own path alone.
    ui.openAnswers.clear();
    ui.unsavedEditsAnswers.push_back(UnsavedEditsAnswer::Discard);
    c.open(*w, ui, path);
    EXPECT_EQ(history.stack().count(), 0);
    EXPECT_FALSE(w->isWindowModified());
}

INSTANTIATE_TEST_SUITE_P(Windows, PictureWindowUndo, ::testing::ValuesIn(kPictureWindows),
                         [](const auto& info) { return std::string(info.param.name); });

// Pastes more often than the history has room for, so the oldest steps must fall away until both
// the number of steps and the bytes they hold are within their limits.
TEST(PictureWindowUndo, SixtyLevelPastesKeepWithinTheLimit)
{
    ScriptedUserInterface ui;
    LevelWindow w;
    for (int i = 0; i < 60; ++i)
        paste(patternPicture({64, 64}, i), [&] { w.pasteLevel(); });
    const QUndoStack& stack = w.history().stack();
    ASSERT_EQ(stack.count(), kMostPictureSteps);
    qint64 held = 0;
    for (int i = 0; i < stack.count(); ++i) {
        // The cast holds because pastes are the only steps on this stack. The state after one step
        // is also the state before the next and is counted in both, so the sum is an upper bound
        // on the picture memory held.
        const auto* step = static_cast<const StateStep<PictureState>*>(stack.command(i));
        held += step->before().bytes() + step->after().bytes();
    }
    EXPECT_LE(held, kMostPictureStepBytes);
    std::printf("60 level pastes: %d steps kept, %lld bytes of pictures in them at most\n", stack.count(),
                static_cast<long long>(held));
}

TEST(UnsavedEdits, AFileOpenedFromTheLauncherAsksBeforeItReplacesUnsavedEdits)
{
    TempFolder dir;
    ScriptedUserInterface ui;
    CapturedErrors errors;
    const QString first = dir.write(QStringLiteral("first.chr"), patternedSpriteFile(kSpriteFileSize));
    QByteArray otherBytes = patternedSpriteFile(kSpriteFileSize);
    otherBytes[400] = char(otherBytes[400] ^ 0x3C);
    const QString second = dir.write(QStringLiteral("second.chr"), otherBytes);
    Toolkit toolkit;
    SpriteWindow& sprites = toolkit.spriteWindow();
    toolkit.openInEditor(first);
    EXPECT_TRUE(ui.unsavedEditsQuestions().empty());
    sprites.copyPicture();
    Picture exchange = sprites.exchangePicture.convertToFormat(Picture::Format_RGB32);
    // Changes one pixel in each of the first 40 rows, with x running from 0 to 15 and starting
    // over: row 17 gets x = 1 and index 57. That is enough for the paste to count as an edit.
    for (int y = 0; y < 40; ++y)
        exchange.setPixel(y % 16, y, displayPalette()[size_t(40 + y)]);
    paste(exchange, [&] { sprites.pastePicture(); });
    const Picture pasted = sprites.largeSprites;
    ASSERT_TRUE(sprites.isWindowModified());

    toolkit.openInEditor(second); // unanswered: cancel
    ASSERT_EQ(ui.unsavedEditsQuestions().size(), 1u);
    EXPECT_EQ(ui.unsavedEditsQuestions().back(), QStringList{QStringLiteral("chr vok")});
    EXPECT_EQ(sprites.largeSprites, pasted);

    ui.unsavedEditsAnswers.push_back(UnsavedEditsAnswer::Discard);
    toolkit.openInEditor(second);
    EXPECT_NE(sprites.largeSprites, pasted);
    EXPECT_FALSE(sprites.isWindowModified());

    // The same for a level and a font file.
    const QString level = dir.write(QStringLiteral("a.lev"), powerlevelFile().left(kPixelBlockSize));
    // No file has been opened in the level window, yet the paste alone makes it modified, so
    // opening a file there has to ask as well.
    paste(patternPicture({30, 30}, 5), [&] { toolkit.levelWindow().pasteLevel(); });
    toolkit.openInEditor(level);
    // Two questions came from the second sprite file, one cancelled and one answered with discard.
    // The third is the level's, cancelled because no answer was left.
    EXPECT_EQ(ui.unsavedEditsQuestions().size(), 3u);
    EXPECT_TRUE(toolkit.levelWindow().isWindowModified());
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
}

TEST(UnsavedEdits, TheQuestionBeforeTheEndListsExactlyTheModifiedPictureAndConstantsWindows)
{
    ConstantsFiles f;
    Toolkit toolkit;
    f.open(toolkit.constantsWindow());
    const QString fontExe = f.dir.write(QStringLiteral("font.exe"), exeWithFaithfulFont());
    f.ui.openAnswers.push_back(fontExe);
    toolkit.fontWindow().openExe();
    typeInto(constantEdit(toolkit.constantsWindow(), R::RopeGravity), QStringLiteral("5"));
    paste(patternPicture({30, 30}, 6), [&] { toolkit.levelWindow().pasteLevel(); });
    paste(patternPicture({30, 30}, 7), [&] { toolkit.fontWindow().pastePicture(); });
    paste(patternPicture({30, 30}, 8), [&] { toolkit.spriteWindow().pastePicture(); });
    toolkit.spriteWindow().history().stack().undo(); // back where it started: not modified
    // The list follows the toolkit's own order of windows, not the order of the edits, which began
    // with the constants.
    EXPECT_EQ(toolkit.modifiedWindows(),
              (QStringList{QStringLiteral("lev vok"), QStringLiteral("zeziv vok"), QStringLiteral("Font vok")}));

    f.ui.unsavedEditsAnswers.push_back(UnsavedEditsAnswer::Cancel);
    EXPECT_FALSE(toolkit.mayEndRun());
    ASSERT_EQ(f.ui.unsavedEditsQuestions().size(), 1u);
    EXPECT_EQ(f.ui.unsavedEditsQuestions().back(), toolkit.modifiedWindows());

    // Save all saves each: the level asks for a name, the font goes back into its executable.
    f.ui.unsavedEditsAnswers.push_back(UnsavedEditsAnswer::SaveAll);
    // One name is enough, since the constants and the font go back into the files they were opened
    // from. That the list is empty afterwards shows that the level's save used it.
    f.ui.saveAnswers = {f.dir.path(QStringLiteral("out.lev"))};
    EXPECT_TRUE(toolkit.mayEndRun());
    EXPECT_TRUE(toolkit.modifiedWindows().isEmpty()) << toolkit.modifiedWindows().join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(f.ui.saveAnswers.empty());
    EXPECT_EQ(readConstants(f.exe)[size_t(R::RopeGravity)], 5);
    EXPECT_TRUE(QFile::exists(f.dir.path(QStringLiteral("out.lev"))));
    EXPECT_NE(f.dir.read(QStringLiteral("font.exe")), exeWithFaithfulFont());
    EXPECT_TRUE(f.errors.messages.isEmpty()) << f.errors.messages.join(QLatin1Char('\n')).toStdString();
}
