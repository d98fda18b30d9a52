// How a run of the program ends: its exit statuses, named once. Every
// command returns one of these; the server's and the screen's ends too.
#pragma once

enum exit_status : int {
    // Done: the report or listing written, the session ended by the user,
    // the server stopped by a signal after finishing its requests.
    exit_ok = 0,
    // An output could not be written (a full disk, a closed pipe, a folder
    // that is not there), a part of the program could not be loaded, or the
    // server could not listen on its address.
    exit_failed = 1,
    // An input was refused: a value out of range, a file that cannot be
    // read or holds no good entry, an option that does not fit; nothing is
    // written. The message on standard error says what to give.
    exit_refused = 2,
    // Stopped by Ctrl-C (SIGINT), as a shell reports it (128 + 2). Other
    // signals that stop a run re-raise themselves, so the shell sees
    // 128 + the signal.
    exit_interrupted = 130,
};
