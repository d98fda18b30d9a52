// What a test's temporary file holds, read back whole.
#pragma once

#include <cstdio>
#include <string>

// The text written to f from its start; f is closed.
inline std::string read_back(std::FILE* f)
{
    std::string s;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;)
        s.push_back(static_cast<char>(c));
    std::fclose(f);
    return s;
}
