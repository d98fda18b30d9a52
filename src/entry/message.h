// A message on the command line: why something was refused or cannot be
// done, and what to do instead.
#pragma once

#include <string>

class console;

// The widest message the command line shows, in cells.
constexpr int message_width = 78;

// `why` as it fits in `width` cells: whole when it fits; otherwise its
// advice (what follows its last "; ") kept whole and the beginning cut at a
// blank, with "..." between; a message without advice, or with advice too
// long to leave room for a beginning, is cut at a blank and ends in "...".
// Wide characters count two cells, and none is cut in half.
std::string shortened(const std::string& why, int width = message_width);

// The bell, and `why` in reverse video on the command line for a while or
// until a key is typed (the key stays to be read). A message longer than
// the line stands whole, word-wrapped, in the table's place meanwhile, and
// the command line shows it shortened; the screen is then as it was.
// UTF-8 text.
void say(console& con, const std::string& why);
