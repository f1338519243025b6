#pragma once

#include <atomic>

// A change on its way to the stored list, which the user may give up while it waits for the
// credential store. Whichever comes first decides: the change taking effect (its text is
// written) or being abandoned. Safe to use from the thread that asked for the change and the one
// that writes it.
class ChangeTicket {
public:
    // False when the change has taken effect, or was abandoned, already.
    bool abandon() { return settle(State::Abandoned); }
    // False when the change was abandoned: it must leave nothing behind.
    bool takeEffect() { return settle(State::Effective); }
    bool isAbandoned() const { return state_ == State::Abandoned; }
    // Once true, the change can no longer be given up.
    bool hasTakenEffect() const { return state_ == State::Effective; }

private:
    enum class State { Waiting, Abandoned, Effective };

    bool settle(State outcome) {
        State expected = State::Waiting;
        return state_.compare_exchange_strong(expected, outcome);
    }

    std::atomic<State> state_ = State::Waiting;
};
