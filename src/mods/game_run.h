#pragma once
// The private folders a run of the game uses (play's copy of the game, DOSBox's configuration and
// its link to the game): each records the processes that use it, so that a later run removes the
// folders of runs that were killed or outlived by their DOSBox, and never one still in use.

#include <QList>
#include <QString>

namespace vok {

// What every such folder's name starts with.
constexpr char kRunFolderPrefix[] = "zeziv-vok-game-";

// Makes a new folder of the user's own, closed to others, in `base` ("BASE/zeziv-vok-game-XXXXXX"),
// recording this process as its user; empty when it cannot be made.
QString makeRunFolder(const QString& base);

// Records the processes that use the folder, in place of those it held: it is kept while any of
// them runs. Throws InOutError when the record cannot be written.
void recordRunFolderUsers(const QString& folder, const QList<qint64>& processes);

// The folders runs make their folders in: the runtime folder, TMPDIR and /tmp.
QStringList runFolderBases();

// Removes the run folders in `bases` that are this user's own, hold a record of their users and
// whose users have all ended (a process id taken again by a new process counts as ended). Links
// inside are removed, never followed, so the game a link reaches stays.
void removeEndedRunFolders(const QStringList& bases = runFolderBases());

// A run folder that goes with the object, whatever ends the run short of a kill.
class RunFolder {
public:
    // Throws OpenError naming `base` when the folder cannot be made.
    explicit RunFolder(const QString& base);
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    const QString& path() const { return path_; }

private:
    QString path_;
};

} // namespace vok
