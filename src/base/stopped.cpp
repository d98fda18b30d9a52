/*
 * Picks the message by the exception's dynamic type; length_error is tested before its base
 * logic_error, which would otherwise report it as an internal error.
 */
#include "base/stopped.h"

#include <new>
#include <stdexcept>

std::string stopped_by(const std::exception& e)
{
    if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr || dynamic_cast<const std::length_error*>(&e) != nullptr)
        return "out of memory; give smaller files, fewer dishes or a shorter range";
    if (dynamic_cast<const std::logic_error*>(&e) != nullptr)
        return std::string("stopped by an internal error (") + e.what() + "); please report it with the command line";
    return e.what();
}
