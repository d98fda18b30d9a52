// The program: start-up, the main screen, the command cycle and the quit
// sequence.
#pragma once

struct state;
struct options;
class console;

// Runs the program on `con` with the words of its command line (argv[0] is
// the program's name), all of them positional arguments. Returns the exit
// status when the user quits.
int run(state& st, console& con, int argc, const char* const* argv);
// The same after the options have been read: they preset the state, and
// when any is given the first screen is computed at once.
int run(state& st, console& con, const options& opt);

// Sets what the options give (--utc, --season with --year) in the state and
// on the screen.
void apply_options(state& st, console& con, const options& opt);
// The same in the state alone.
void preset(state& st, const options& opt);
// Positional argument i (1 to 6: satellite longitude, name, location,
// latitude, longitude, size) into the state; a refused value stays unset
// (0). The name and the location are the caller's to keep.
void set_argument(state& st, int i, const char* word);

// Start-up: clears the screen, draws the banner and the frame, shows today's
// date and takes the positional arguments (up to six).
void start_up(state& st, console& con, int argc, const char* const* argv);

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
