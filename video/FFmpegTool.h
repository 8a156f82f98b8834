#pragma once

// FFmpeg's command-line tool, entered with an argument vector to cut clips.
//
// Debian ships the tool only as a program, not as a library, so the entry
// runs the packaged `ffmpeg` with the same argument vector through
// posix_spawnp and waits for it: no shell is involved, so no argument can
// become a command, and the program run is always `ffmpeg` from PATH
// whatever argv[0] says. Its standard input is /dev/null (the tool never
// waits for a key); its log goes to the game's standard error.
//
// The call is synchronous on the caller's thread (the rendering thread).
// Calls never overlap: a second caller waits until the running call has
// returned. Each call starts from nothing, as a new process.

// argv[0] is the program name ("ffmpeg"), argc the number of arguments.
// Returns the tool's exit code: 0 on success, 1 when the arguments name no
// output file (after the tool's message) or cannot be parsed, 69 after too
// many decoding errors, 255 when the tool was ended by a signal; 127 when the
// tool could not be started; 1 for an empty argument vector.
int ffmpeg_function(char** argv, int argc);
