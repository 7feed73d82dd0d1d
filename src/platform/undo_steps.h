#pragma once
// The undo steps the editor windows keep on their QUndoStack. A step holds the whole state it
// replaced and the state it made (a table, a picture and its palette), so its undo and redo
// restore exactly whatever the edit was. The edit is made before its step is pushed: the push's
// redo does nothing.

#include "model/picture_state.h"

#include <QString>
#include <QUndoCommand>
#include <QUndoStack>
#include <QScopeGuard>
#include <algorithm>
#include <concepts>
#include <functional>
#include <optional>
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

// Makes each edit and its undo step together, so no handler pushes a step by hand. The state
// after the last edit, open or undo is kept; an edit runs its change and pushes one step from that
// state to the one it made, when they differ. A change made by a control before its handler runs
// (typing) is recorded by an edit with nothing left to change. While an edit or an undo runs,
// edits started by the controls it sets are part of it.
template <class State>
class UndoableEdits {
public:
    using Current = std::function<State()>;
    using Restore = typename StateStep<State>::Restore;

    UndoableEdits(QUndoStack& stack, Current current, Restore restore)
        : stack_(stack), current_(std::move(current)), restore_(std::move(restore))
    {
    }

    // A file was read or the state was set anew: nothing before it can be undone.
    void startOver()
    {
        stack_.clear();
        recorded_ = current_();
    }

    // A file was read into one part of the state: the steps keep what they did to the other
    // parts, and `takeOpened(state, now)` puts the part just read (from `now`) into each state
    // they hold; a step that changed only that part goes. The steps no longer merge with an edit
    // after the open.
    void startOverPart(const std::function<void(State& state, const State& now)>& takeOpened)
    {
        const State now = current_();
        struct Kept {
            QString text;
            State before;
            State after;
        };
        std::vector<Kept> kept;
        int index = 0;
        for (int i = 0; i < stack_.count(); ++i) {
            const auto* step = dynamic_cast<const StateStep<State>*>(stack_.command(i));
            if (!step)
                continue;
            Kept k{step->text(), step->before(), step->after()};
            takeOpened(k.before, now);
            takeOpened(k.after, now);
            if (k.before == k.after)
                continue;
            kept.push_back(std::move(k));
            if (i < stack_.index())
                index = int(kept.size());
        }
        stack_.clear();
        quiet_ = true;
        auto done = qScopeGuard([this] { quiet_ = false; });
        for (Kept& k : kept)
            stack_.push(new StateStep<State>(k.text, std::move(k.before), std::move(k.after),
                                             [this](const State& state) { restore(state); }));
        // The steps past the index wait for a redo; their undo here restores nothing.
        stack_.setIndex(index);
        recorded_ = now;
    }

    // Runs `change` and records what it did as one step; a change that throws is a step too, since
    // what it set so far stays set. Gives whether a step was pushed (or merged).
    template <class Change>
    bool edit(const QString& text, Change&& change, const QString& mergeKey = {})
    {
        if (busy_) {
            change();
            return false;
        }
        busy_ = true;
        try {
            change();
        } catch (...) {
            busy_ = false;
            record(text, mergeKey);
            throw;
        }
        busy_ = false;
        return record(text, mergeKey);
    }

    // What a control already changed, as one step.
    bool record(const QString& text, const QString& mergeKey = {})
    {
        if (busy_ || !recorded_)
            return false;
        State after = current_();
        if (after == *recorded_)
            return false;
        // A state that counts its bytes (a picture's) limits the steps; a table's bytes() are its bytes.
        if constexpr (requires(const State& s) { { s.bytes() } -> std::same_as<qint64>; }) {
            if (stack_.count() == 0)
                stack_.setUndoLimit(pictureUndoLimit(std::max(recorded_->bytes(), after.bytes())));
        }
        State before = std::exchange(*recorded_, after);
        const QString key = mergeKey.isEmpty() ? QString() : mergeKey + QLatin1Char('#') + QString::number(finishedEdits_);
        stack_.push(new StateStep<State>(text, std::move(before), std::move(after),
                                         [this](const State& state) { restore(state); }, key));
        return true;
    }

    // Inside an edit or an undo: a control's change belongs to it.
    bool busy() const { return busy_; }

    // The edit of a control ended (its focus left it): the next edit of it is a step of its own,
    // since steps merge only under equal keys and each finished edit changes the key.
    void finishEdit() { ++finishedEdits_; }

private:
    void restore(const State& state)
    {
        if (quiet_)
            return;
        busy_ = true;
        auto done = qScopeGuard([this] { busy_ = false; });
        restore_(state);
        recorded_ = current_();
    }

    QUndoStack& stack_;
    Current current_;
    Restore restore_;
    std::optional<State> recorded_;
    bool busy_ = false;
    bool quiet_ = false;
    quint64 finishedEdits_ = 0;
};

} // namespace vok
