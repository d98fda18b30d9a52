// An exception that stops a command, in the words of the program: never
// its class name, and out of memory said as such.
#pragma once

#include <exception>
#include <string>

std::string stopped_by(const std::exception& e);
