// The capture of the screen to a text file or a device.
#pragma once

class console;

// Asks for a name (24 characters) on the cursor's row r and writes screen
// rows 1 to 24 to that file or device: 80 code page 437 bytes and CR LF
// each, 1968 bytes, an existing file emptied first. An empty entry, Esc or
// a leading blank saves nothing. When the file cannot be created, or any
// write or the close fails, a message on row r and the bell say so, the
// message ends with "Press a key to go on." and the routine waits for one
// key before it returns. After a complete
// capture the cursor stands on (80, 24), the last cell read.
void save_scrn_to_disk(console& con);
