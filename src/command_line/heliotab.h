// The program: start-up, the main screen, the command cycle and the quit
// sequence.
#pragma once

struct state;
struct options;
class console;

// Runs the program on `con` after the options have been read: they preset
// the state (the six arguments among them), and when any option is given
// the first screen is computed at once. Returns the exit status when the
// user quits.
int run(state& st, console& con, const options& opt);

// Start-up: clears the screen, draws the banner and the frame, shows today's
// date and the six inputs of the arguments the state holds.
void start_up(state& st, console& con);
// The same after presetting the state from the options, with the hours,
// the frequency and the noise they give shown.
void start_up(state& st, console& con, const options& opt);

// The command cycle; returns the exit status when the user quits.
int command_cycle(state& st, console& con);

// The I command: the help viewer over a saved screen.
void info(state& st, console& con);

// Reads the system date into st.today and shows it at (70, 2).
void do_date(state& st, console& con);

// The fixed frame of rows 3 to 24, and the banner of row 1.
extern const char* const frame_rows[22];
extern const char banner[];
extern const char main_prompt[];
// The command line after a key that is no command: every key, M, N, G and V
// among them, which the main prompt has no room to name.
extern const char key_line[];
