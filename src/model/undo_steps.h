#pragma once
// The undo steps the editor windows keep on their QUndoStack. A step holds the whole state it
// replaced and the state it made (a table, a picture and its palette), so its undo and redo
// restore exactly whatever the edit was. The edit is made before its step is pushed: the push's
// redo does nothing.

#include <QImage>
#include <QString>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVector>
#include <QRgb>
#include <functional>
#include <vector>
#include <utility>

namespace vok {

// Steps of one kind and one key merge into one (the typing into one control); anything else
// starts a new step.
constexpr int kTypingStepId = 1;

template <class State>
class StateStep : public QUndoCommand {
public:
    using Restore = std::function<void(const State&)>;

    // `mergeKey` empty: the step never merges.
    StateStep(const QString& text, State before, State after, Restore restore, QString mergeKey = {})
        : QUndoCommand(text), before_(std::move(before)), after_(std::move(after)), restore_(std::move(restore)),
          mergeKey_(std::move(mergeKey))
    {
    }

    const State& before() const { return before_; }
    const State& after() const { return after_; }

    int id() const override { return mergeKey_.isEmpty() ? -1 : kTypingStepId; }
    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* next = dynamic_cast<const StateStep*>(other);
        if (!next || next->mergeKey_ != mergeKey_)
            return false;
        after_ = next->after_;
        // Typing that came back to where it started is no step at all.
        setObsolete(before_ == after_);
        return true;
    }
    void undo() override { restore_(before_); }
    void redo() override
    {
        if (pushed_) {
            pushed_ = false;
            return;
        }
        restore_(after_);
    }

private:
    State before_;
    State after_;
    Restore restore_;
    QString mergeKey_;
    bool pushed_ = true;
};

// What a picture window's step replaces: its pictures (sheets, a level, a font strip) and the
// palette they are shown in. QImage shares its pixels, so a state that is also the window's
// current picture costs no copy.
struct PictureState {
    std::vector<QImage> pictures;
    QVector<QRgb> palette;
    friend bool operator==(const PictureState&, const PictureState&) = default;
    // The bytes the state holds (pixels and colours), shared ones counted too.
    qint64 bytes() const
    {
        qint64 total = qint64(palette.size()) * qint64(sizeof(QRgb));
        for (const QImage& picture : pictures)
            total += picture.sizeInBytes();
        return total;
    }
};

// At most this many picture steps are kept per window and at most this many bytes of pictures in
// them; the oldest go first.
constexpr int kMostPictureSteps = 50;
constexpr qint64 kMostPictureStepBytes = qint64(200) << 20;

// The undo limit of a picture window whose steps hold states of `stateBytes` bytes each (a step
// holds two): the step count that keeps within both limits.
int pictureUndoLimit(qint64 stateBytes);

// Pushes a step only when the edit changed the state; gives whether it did.
template <class State>
bool pushStep(QUndoStack& stack, const QString& text, State before, State after,
              typename StateStep<State>::Restore restore, const QString& mergeKey = {})
{
    if (before == after)
        return false;
    stack.push(new StateStep<State>(text, std::move(before), std::move(after), std::move(restore), mergeKey));
    return true;
}

// Pushes a picture step as pushStep does; the first step after the stack was emptied sets the
// stack's limit for states of its size.
bool pushPictureStep(QUndoStack& stack, const QString& text, PictureState before, PictureState after,
                     StateStep<PictureState>::Restore restore);

} // namespace vok
