// How a step tells its caller that it was refused, said once for the whole
// program:
//
//  - a step whose refusal the caller must handle (an input read, a file
//    opened, an orbit propagated, an output written) returns outcome<T>:
//    its value, or a refusal that says what was wrong and what to do;
//  - what ends the run (a refusal no caller below the door can mend) is
//    thrown as run_ended, which carries the refusal's message and exit
//    status to the door that reports it (standard error and the exit
//    status; a page's words; the library's exception).
//
// A refusal's status is one of exit_status: exit_refused for an input,
// exit_failed for an output not written.
#pragma once

#include "status/exit_status.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

// Why a step gives no value: one line, in the words of the program, and
// how a run that ends on it ends.
struct refusal {
    std::string message;
    exit_status status = exit_refused;
};

// An input refused: a value out of range, a file that is not there.
inline refusal refused(std::string message) { return {std::move(message), exit_refused}; }
// An output that could not be written.
inline refusal not_written(std::string message) { return {std::move(message), exit_failed}; }

// The end of a run on a refusal, carried up to the door.
struct run_ended : std::runtime_error {
    explicit run_ended(refusal r) : std::runtime_error(r.message), status(r.status) {}
    exit_status status;
    refusal why() const { return {what(), status}; }
};

// A value, or the refusal that stands in its place.
template <class T>
class [[nodiscard]] outcome {
public:
    template <class U = T>
        requires std::is_constructible_v<T, U&&> && (!std::is_same_v<std::remove_cvref_t<U>, refusal>) &&
                 (!std::is_same_v<std::remove_cvref_t<U>, outcome>)
    outcome(U&& value) : v_(std::in_place_index<0>, std::forward<U>(value))
    {
    }
    outcome(refusal r) : v_(std::in_place_index<1>, std::move(r)) {}

    bool ok() const noexcept { return v_.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }

    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // The refusal; only when !ok().
    const refusal& error() const { return std::get<1>(v_); }
    const std::string& message() const { return error().message; }

    // The value, or the end of the run on the refusal.
    T take() &&
    {
        if (!ok())
            throw run_ended(error());
        return std::get<0>(std::move(v_));
    }

private:
    std::variant<T, refusal> v_;
};

// A step that gives nothing but may be refused.
template <>
class [[nodiscard]] outcome<void> {
public:
    outcome() = default;
    outcome(refusal r) : r_(std::move(r)) {}

    bool ok() const noexcept { return !r_.has_value(); }
    explicit operator bool() const noexcept { return ok(); }
    const refusal& error() const { return *r_; }
    const std::string& message() const { return r_->message; }
    void take() &&
    {
        if (r_)
            throw run_ended(*r_);
    }

private:
    std::optional<refusal> r_;
};

using done = outcome<void>;
